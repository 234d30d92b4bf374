// The three radius searches: locations within a radius of a postal code, a city or a state.
#pragma once

#include <string_view>

// The id that stands for any value in each of the five filters: the client data of each filter
// choice's blank item.
inline constexpr const char* AnyId = "1000000";
// True when a filter id stands for any value (compared as text, ignoring case).
bool IsAnyId(std::string_view id);

// Each replaces SearchResults by the locations of the centre's centroid list, in list order, whose
// distance is within radius and which pass the location-type and provider filters (AnyId for
// any) and, with freeOnly, are not pay service; the distance of each hit goes to
// LocationDistanceHash. True when at least one location was kept; false with nothing changed when
// the centre is not in its map.
bool SearchPostalRadius(std::string_view countryId, std::string_view postalCode, std::string_view radius,
                        std::string_view locationTypeId, std::string_view providerId, bool freeOnly);
bool SearchCityRadius(std::string_view cityId, std::string_view radius, std::string_view locationTypeId,
                      std::string_view providerId, bool freeOnly);
bool SearchStateRadius(std::string_view stateId, std::string_view radius, std::string_view locationTypeId,
                       std::string_view providerId, bool freeOnly);
