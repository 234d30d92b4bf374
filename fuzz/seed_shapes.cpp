// Writes the big hostile shapes of each fuzz target's input into a seed directory, so that the
// fuzzers start from them without the committed corpus holding megabytes: floods of one byte,
// long lists and long fields, each about the given size.
//
// Usage: seed_shapes DIR [BYTES [SEARCH_BYTES]]   (defaults 1,000,000 and 30,000; writes
// DIR/<target>/shape-*). The search target's input holds searches as well as data, and each search
// runs over all the data: its shapes take their own, smaller size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hostile_shapes.h"

namespace {
namespace fs = std::filesystem;

// Repeats unit until the text holds about `bytes` bytes.
std::string Repeated(const std::string& head, const std::string& unit, size_t bytes) {
    std::string text = head;
    text.reserve(bytes + unit.size());
    while (text.size() + unit.size() <= bytes) text += unit;
    return text;
}

// The lines of a text of about `bytes` bytes: ManyLines gives six bytes a line.
int LinesFor(size_t bytes) { return static_cast<int>(bytes / 6); }

// One location offered by provider after provider: one long provider list.
std::string OneLocationManyProviders(size_t bytes) {
    return Repeated("999999|December 2026|\r\n", "L1|Cafe|1|1|1 Main St||1|1|1|02134|map|7|$1|net|1|2|\r\n", bytes);
}

// Hotspot records of one city, the centroid pairs of that city, and one search per kind.
std::string SearchInput(size_t bytes) {
    std::string hotspots = "0|December 2026|\r\n";
    std::string centres;
    for (int i = 0; hotspots.size() + centres.size() < bytes / 2; ++i) {
        const std::string id = "L" + std::to_string(i);
        hotspots += id + "|Cafe " + std::to_string(i % 97) + "|1|1|1 Main St||301|40|1|0213" + std::to_string(i % 10) +
                    "|map|7|$1|net|" + std::to_string(1 + i % 2) + "|2|\r\n";
        centres += "301," + id + "," + std::to_string(i % 50) + ".5\r\n";
    }
    return hotspots + "\n--\n" + centres + "\n--\n5301\n6040;17\n4021\nc301,100\nc301,10,1,7,1\n";
}

void Write(const fs::path& dir, const std::string& target, const std::string& name, const std::string& bytes) {
    shapes::WriteBytes(dir / target / ("shape-" + name), bytes);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [BYTES]\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    const size_t bytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    const size_t searchBytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 30000;
    const int lines = LinesFor(bytes);

    Write(dir, "hotspots", "flood-bars", shapes::Flood('|', bytes));
    Write(dir, "hotspots", "flood-line-breaks", Repeated("1|December 2026|", "|\r\n", bytes));
    Write(dir, "hotspots", "long-provider-list", OneLocationManyProviders(bytes));
    Write(dir, "hotspots", "long-field-lines", shapes::HotspotText(3, shapes::ManyLines(lines)));
    Write(dir, "hotspots", "long-field-unended", "1|December 2026|" + std::string(bytes, 'x'));

    Write(dir, "lookup_tables", "flood-bars", shapes::Flood('|', bytes));
    Write(dir, "lookup_tables", "flood-line-breaks", shapes::Flood('\n', bytes));
    Write(dir, "lookup_tables", "long-list", shapes::TwoWordTable(static_cast<int>(bytes / 26)));
    Write(dir, "lookup_tables", "long-list-cities", shapes::CityTable(static_cast<int>(bytes / 30), "1", "1"));
    Write(dir, "lookup_tables", "long-field-lines", "1|Providers|\r\n1|" + shapes::ManyLines(lines) + "|\r\n");

    Write(dir, "centroid_tables", "flood-commas", shapes::Flood(',', bytes));
    Write(dir, "centroid_tables", "flood-line-breaks", shapes::Flood('\n', bytes));
    Write(dir, "centroid_tables", "long-list", Repeated("", "1,02134,L1,0.5\r\n", bytes));
    Write(dir, "centroid_tables", "long-field", "1,02134," + std::string(bytes, 'L') + ",0.5\r\n");

    Write(dir, "search", "long-list", SearchInput(searchBytes));
    Write(dir, "search", "long-field-lines",
          shapes::HotspotText(3, shapes::ManyLines(LinesFor(searchBytes))) + "\n--\n\n--\n5301\n");
    Write(dir, "search", "flood-bars", shapes::Flood('|', searchBytes));
    return 0;
}
