// The result set's search steps: reset to all locations, sort by a key, keep the matches of a value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables.h"

// The record field, sort comparator and match mode of a sort or filter step.
enum SearchKey {
    KeyName = 0,
    KeyProvider = 1,
    KeyPostalCode = 4,
    KeyCity = 5,
    KeyState = 6,
    KeyCountry = 7,
    KeyPayment = 8,
    KeyLocationType = 9,
};

// Compare modes of CompareKey.
enum CompareMode { CompareText = 0, CompareNumber = 1, ComparePrefix = 2 };

// Makes the result set every location, in AllLocations order.
void ResetResults();
// Sorts SearchResults ascending by the key's comparator; equal keys end in no particular order.
void SortResults(SearchKey key);
// Narrows SearchResults, which must be sorted by key, to the records whose key matches value,
// in the order a binary search with removal finds them.
void ExtractMatches(const char* value, SearchKey key);

// Negative, 0 or positive as value sorts before, with or after field; mode 2 gives 0 when the
// field begins with the value, ignoring case.
int CompareKey(const char* value, const char* field, int mode);
// Puts a record at the end of MatchBuffer.
void AppendMatch(const LocationRecord* record);
// Closes the gap at index of SearchResults by moving the records index + 1 .. last down one.
void RemoveResult(int32_t index, int32_t last);

int CompareByName(const LocationRecord& a, const LocationRecord& b);
int CompareByProvider(const LocationRecord& a, const LocationRecord& b);
int CompareByPostalCode(const LocationRecord& a, const LocationRecord& b);
int CompareByCity(const LocationRecord& a, const LocationRecord& b);
int CompareByState(const LocationRecord& a, const LocationRecord& b);
int CompareByCountry(const LocationRecord& a, const LocationRecord& b);
int CompareByPayment(const LocationRecord& a, const LocationRecord& b);
int CompareByLocationType(const LocationRecord& a, const LocationRecord& b);

using RecordComparator = int (*)(const LocationRecord&, const LocationRecord&);
RecordComparator ComparatorOf(SearchKey key);
// The key's field of a record, and the mode in which ExtractMatches compares it.
const char* KeyField(const LocationRecord& record, SearchKey key);
// The member that holds a key's field, for loops that read it from many records.
LocationField FieldMember(SearchKey key);
int CompareModeOf(SearchKey key);

// The one-time reading that makes the first search as fast as later ones: the ranks of every
// location's name and postal code, the numbers of the numeric keys, the sorts' scratch arrays and
// the room of a reset result set and of an extraction's matches.
// Sorting reads what it needs of them on first need; PrepareSortKeys reads all of them at once,
// PrepareSortKeysStep a little at a time (about `work` records), for idle time; it returns true
// once everything is ready. Any mix of the three gives the same keys.
void PrepareSortKeys();
bool PrepareSortKeysStep(size_t work);
bool SortKeysPrepared();
// Drops everything sorting read from the locations. Every loader of hotspots.txt calls it once it
// has changed AllLocations, and ResetStore does.
void ForgetSortKeys();
// Changes with every ForgetSortKeys, so that what is read from the locations above the store
// knows when it is stale.
uint64_t LocationsGeneration();
