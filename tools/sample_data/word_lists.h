// The invented providers, location types and the words that sample locations are named and addressed from.
#pragma once

#include <string_view>
#include <vector>

// Texts here are written in UTF-8 for readability; the generator turns them into Latin-1.
namespace words {

// Of the 22 providers below, 15 are Pay, 5 Free and 2 Mixed.
enum class Charge { Pay, Free, Mixed };

struct Provider {
    std::string_view name;
    // Only Venue-Operated Network has the empty ssid; the other ssids keep their letter case as
    // written, as "HARBORLIGHT" does.
    std::string_view ssid;  // empty: the venue's own network, named after the location
    Charge charge;
    // The weights add up to 119 across the list, so a pick in proportion to weight would choose
    // Skyvelle Wireless 14 times in 119 and Driftwood Wireless 2 times.
    int weight;
    // A percentage from 0 to 100; the values here run from 30 to 85.
    int percentG;  // share of 802.11g hotspots
};

// Every provider name and ssid here is plain ASCII, so the Latin-1 conversion leaves them as they
// are.
inline const std::vector<Provider> Providers = {
    {"Skyvelle Wireless", "skyvelle", Charge::Pay, 14, 60},
    {"Brightmoor Hotspots", "Brightmoor", Charge::Pay, 10, 70},
    {"Netquay Free Wi-Fi", "netquay-free", Charge::Free, 9, 50},
    {"Harborlight Networks", "HARBORLIGHT", Charge::Pay, 6, 40},
    {"Airwhistle", "airwhistle", Charge::Pay, 6, 80},
    {"Metrowyn Wireless", "metrowyn", Charge::Pay, 8, 65},
    {"Commonfield Community Wi-Fi", "Commonfield", Charge::Free, 7, 35},
    {"Wavenook Public Access", "wavenook", Charge::Pay, 5, 55},
    {"Tarnix Connect", "TarnixConnect", Charge::Mixed, 9, 75},
    {"Quillfeather Telecom", "QF-Hotspot", Charge::Pay, 3, 30},
    {"Bluewicket Access", "bluewicket", Charge::Pay, 4, 60},
    {"Cityloom Wi-Fi", "cityloom", Charge::Free, 4, 70},
    {"Northwold Roaming", "NorthwoldRoam", Charge::Pay, 3, 50},
    {"Pinecastle Broadband", "pinecastle", Charge::Pay, 3, 45},
    {"Lanternlight Networks", "lanternlight", Charge::Pay, 2, 65},
    {"Venue-Operated Network", "", Charge::Free, 12, 70},
    {"Driftwood Wireless", "driftwood", Charge::Pay, 2, 40},
    {"Zephyrine Networks", "zephyrine", Charge::Pay, 3, 85},
    {"Kestrelmoor Mobile Data", "KESTRELMOOR", Charge::Pay, 2, 55},
    {"Orchard Public Wi-Fi", "orchard-public", Charge::Free, 3, 60},
    {"Cobalt Bay Wireless", "CobaltBay", Charge::Pay, 2, 70},
    {"Meadowlark Hotspot Co.", "meadowlark", Charge::Mixed, 2, 50},
};

// How a location type names its locations: patterns with {A} adjective, {N} noun, {S} surname,
// {C} city, {P} place word, {R} street name, {T} the type's own words, {#} a number.
struct LocationType {
    // A name may hold a non-ASCII letter, as "Café" does; é has a Latin-1 code, so the conversion
    // keeps it as one byte.
    std::string_view name;
    // The 19 types' weights total 96, with Café at 22 and Convention Center, Hospital, Marina and
    // RV Park at 1 each.
    int weight;
    // A pattern may repeat a placeholder, as "{N} & {N} Diner" does, or hold none at all, as "Spin
    // Cycle Laundry" does.
    std::vector<std::string_view> patterns;
    // Empty exactly for the types whose patterns have no {T}; each type that uses {T} lists at
    // least three words here.
    std::vector<std::string_view> own;  // the {T} words
    // Details take placeholders too, among them {L} in the Airport entries and {#} followed by
    // literal digits: with {#} as 3, "Sites 1 to {#}0" reads "Sites 1 to 30". Laundromat alone has
    // no details.
    std::vector<std::string_view> details;
};

// Each entry follows the struct order: name, weight, patterns, the {T} words, then details.
inline const std::vector<LocationType> LocationTypes = {
    {"Café",
     22,
     {"{A} {N} Café", "{A} {N} Coffee", "Café {N}", "The {N} Coffee House", "{S}'s Coffee", "{A} {T}"},
     {"Espresso Bar", "Roasters", "Tea Room", "Coffee Co.", "Bakery & Café"},
     {"Patio seating", "Upstairs lounge", "Counter and window seats", "Back room", "Sidewalk tables"}},
    {"Hotel",
     18,
     {"{P} {T}", "{C} {P} {T}", "The {S} {T}", "{A} {N} {T}"},
     {"Hotel", "Inn", "Suites", "Lodge", "Inn & Suites", "Resort", "Hotel & Spa"},
     {"Lobby and meeting rooms", "All guest rooms", "Lobby only", "Business center", "Pool deck", "Conference level"}},
    {"Restaurant",
     12,
     {"{S}'s Grill", "The {A} {N} Bistro", "{A} {N} Kitchen", "{N} & {N} Diner", "{S}'s {T}", "{C} {T}"},
     {"Trattoria", "Steakhouse", "Noodle House", "Taqueria", "Brasserie", "Oyster Bar", "Smokehouse"},
     {"Bar area", "Main dining room", "Terrace", "Private dining room"}},
    {"Fast Food",
     8,
     {"{A} Burger", "{S}'s Pizza", "{N} {T}", "Quick {N} {T}"},
     {"Sandwiches", "Burgers", "Chicken", "Bagels", "Tacos", "Subs"},
     {"Dining area", "Near the drive-through"}},
    {"Pub",
     6,
     {"The {A} {N}", "{S}'s Tavern", "The {N} & {N}", "{C} {T}"},
     {"Brewing Company", "Taphouse", "Ale House", "Public House"},
     {"Snug", "Beer garden", "Upstairs bar"}},
    {"Library",
     5,
     {"{C} Public Library", "{R} Branch Library", "{S} Memorial Library"},
     {},
     {"Reading room", "Second floor study area", "Computer lab", "Children's wing"}},
    {"Bookstore",
     4,
     {"{A} Page Books", "{S} & {S} Booksellers", "The {N} Bookshop", "{C} {T}"},
     {"Book Exchange", "Books & Maps", "Used Books"},
     {"Reading nook", "Upstairs café"}},
    {"Airport",
     2,
     {"{C} International Airport", "{C} Regional Airport", "{C} Municipal Airport"},
     {},
     {"Terminal {L}", "Concourse {L}, Gate {L}{#}", "Baggage claim", "Departures lounge", "Food court, Terminal {L}"}},
    {"Convention Center",
     1,
     {"{C} Convention Center", "{C} Expo Center", "{P} Conference Center"},
     {},
     {"Exhibit halls", "Meeting rooms", "Main lobby", "Ballroom level"}},
    {"Train Station",
     2,
     {"{C} Union Station", "{C} Central Station", "{R} Station"},
     {},
     {"Main concourse", "Platform {#} waiting room", "Ticket hall"}},
    {"Copy & Print Shop",
     2,
     {"{A} Copy & Print", "{C} Print Shop", "{S} Printing"},
     {},
     {"Self-service area", "Business lounge"}},
    {"Shopping Mall",
     2,
     {"{C} Town Center", "{A} {N} Mall", "{P} Galleria", "{C} Shopping Centre"},
     {},
     {"Food court", "Center court", "Level {#}", "Near the north entrance"}},
    {"University",
     2,
     {"University of {C}", "{C} Community College", "{S} College", "{C} Institute of Technology"},
     {},
     {"Student union", "Main library", "Campus-wide", "Engineering building"}},
    {"Hospital",
     1,
     {"{C} General Hospital", "St. {S} Medical Center", "{P} Medical Center"},
     {},
     {"Main lobby", "Visitor lounge", "Cafeteria"}},
    {"Travel Plaza",
     2,
     {"{A} Travel Plaza", "Highway {#} Travel Center", "{S}'s Truck Stop"},
     {},
     {"Drivers' lounge", "Restaurant", "Fuel island"}},
    {"Marina",
     1,
     {"{C} Marina", "{A} Harbor Marina", "{P} Yacht Club"},
     {},
     {"Docks A to D", "Harbor master's office", "Clubhouse"}},
    {"RV Park",
     1,
     {"{A} {N} RV Park", "{P} Campground", "{A} Pines RV Resort"},
     {},
     {"Camp store", "Sites 1 to {#}0", "Clubhouse"}},
    {"Coworking Space",
     3,
     {"{A} Works", "The {N} Hub", "{R} Commons", "{N} & Desk"},
     {},
     {"Open desks", "Meeting rooms", "Floor {#}", "Members' lounge"}},
    {"Laundromat", 2, {"{A} Suds Laundromat", "Spin Cycle Laundry", "{R} Wash & Fold"}, {}, {}},
};

// Thirty adjectives; "Old Town" and "White Oak" are two words each, so an {A} can add more than
// one word to a name.
inline const std::vector<std::string_view> Adjectives = {
    "Corner",   "Golden", "Blue",  "Red",    "Little", "Morning", "Daily",  "Copper",   "Silver", "Green",
    "Old Town", "Harbor", "Maple", "River",  "Summit", "Union",   "Velvet", "Sunny",    "Rustic", "Urban",
    "Crooked",  "Lucky",  "Wild",  "Hidden", "Bright", "Quiet",   "Grand",  "Northern", "Black",  "White Oak"};
// Thirty single-word nouns; "Harbor" is among the adjectives as well.
inline const std::vector<std::string_view> Nouns = {
    "Bean",  "Cup",     "Roast",   "Grind",  "Brew",   "Mug",   "Kettle", "Leaf",    "Press",  "Crema",
    "Spoon", "Sparrow", "Lantern", "Anchor", "Fox",    "Lion",  "Crown",  "Owl",     "Barrel", "Compass",
    "Oak",   "Willow",  "Bell",    "Stag",   "Harbor", "Ember", "Pepper", "Thistle", "Pebble", "Heron"};
// Thirty surnames; "O'Brien" carries its own apostrophe, so the "{S}'s" patterns give "O'Brien's".
inline const std::vector<std::string_view> Surnames = {
    "Murphy", "Baker",     "Sullivan", "Chen",    "Garcia",  "Novak",   "Fischer",  "Okafor",  "Larsen",    "Moreau",
    "Patel",  "Romano",    "Kowalski", "Hughes",  "Bennett", "Reyes",   "Nakamura", "O'Brien", "Lindqvist", "Walsh",
    "Duarte", "Abernathy", "Whitaker", "Delgado", "Brennan", "Hartley", "Quinn",    "Ashford", "Mendel",    "Vance"};
// Twenty place words, several of them two words long, such as "Harbor View" and "Cedar Ridge".
inline const std::vector<std::string_view> PlaceWords = {
    "Harbor View", "Parkside",  "Grand",       "Riverside",   "Lakeshore",  "Summit",   "Heritage",
    "Plaza",       "Crown",     "Regency",     "Westgate",    "Eastgate",   "Meridian", "Oakwood",
    "Bayfront",    "Hillcrest", "Stonebridge", "Cedar Ridge", "Lighthouse", "Fairview"};

// Street names and the ways each country writes an address.
inline const std::vector<std::string_view> EnglishStreets = {
    "Main",    "Oak",     "Maple",  "Pine",     "Cedar", "Elm",    "Washington", "Lake",     "Hill",     "Park",
    "Church",  "Market",  "Broad",  "Center",   "Union", "River",  "Spring",     "Highland", "Franklin", "Jefferson",
    "Lincoln", "Madison", "Sunset", "Ocean",    "Mill",  "Bridge", "Water",      "Front",    "Second",   "Third",
    "Fifth",   "College", "Walnut", "Chestnut", "Grove", "Harbor", "Meadow",     "Prospect", "Railroad", "Willow"};
// The 40 English street names and these 8 suffixes make 320 name-and-suffix pairs.
inline const std::vector<std::string_view> EnglishSuffixes = {"Street", "Avenue", "Boulevard", "Road",
                                                              "Drive",  "Lane",   "Way",       "Place"};
inline const std::vector<std::string_view> BritishStreets = {
    "High",   "Station", "Church", "Market",  "Bridge", "King",  "Queen", "Victoria", "Albert", "Mill",
    "Castle", "Park",    "George", "Princes", "Regent", "Green", "North", "London",   "Chapel", "Grafton"};
// With the 20 British names these 6 suffixes make 120 pairs; "Square" and "Row" occur only here.
inline const std::vector<std::string_view> BritishSuffixes = {"Street", "Road", "Lane", "Square", "Place", "Row"};
// Twelve names that carry their own type word in lower case at the front ("rue", "boulevard",
// "avenue"), so no suffix list goes with them; accented letters such as those in "René-Lévesque"
// have Latin-1 codes.
inline const std::vector<std::string_view> FrenchStreets = {
    "rue Saint-Denis", "rue Sainte-Catherine",    "rue Sherbrooke",     "boulevard Saint-Laurent",
    "rue Notre-Dame",  "rue Saint-Jean",          "rue de la Montagne", "avenue Laurier",
    "rue Saint-Paul",  "boulevard René-Lévesque", "avenue du Parc",     "rue Wellington"};
// Sixteen names with the type joined into the word, as in "-straße", or standing apart, as in "Am
// Hafen"; ß and ö have Latin-1 codes.
inline const std::vector<std::string_view> GermanStreets = {
    "Hauptstraße",    "Bahnhofstraße", "Marktplatz",   "Kirchstraße",    "Schillerstraße", "Goethestraße",
    "Berliner Allee", "Gartenweg",     "Lindenstraße", "Rosenstraße",    "Schulstraße",    "Poststraße",
    "Wilhelmstraße",  "Königsallee",   "Am Hafen",     "Friedrichstraße"};
// Twelve names with the type in front, partly abbreviated as "Av." and "Blvd."; "Calle 5 de Mayo"
// holds a digit of its own.
inline const std::vector<std::string_view> SpanishStreets = {
    "Av. Juárez",     "Paseo de la Reforma", "Calle Hidalgo",     "Calle Madero",
    "Av. Morelos",    "Av. Insurgentes Sur", "Av. Independencia", "Av. Revolución",
    "Calle Zaragoza", "Calle 5 de Mayo",     "Calle Allende",     "Blvd. Guerrero"};

// Five details tied to no type; with {#} as 2, "Suite {#}00" reads "Suite 200".
inline const std::vector<std::string_view> GenericDetails = {"Ground floor", "Lobby", "Second floor",
                                                             "Near the main entrance", "Suite {#}00"};

}  // namespace words
