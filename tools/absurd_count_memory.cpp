// Prints the peak memory of loading small data files that announce absurd entry counts.
// Each case runs in a child process of its own, so that its peak is its alone.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "scramble_key.h"
#include "tables.h"

namespace {

// The file to write and its bytes, the loader to run, and a function that reports how many entries
// the loader kept.
struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void()> load;
    std::function<long()> stored;
};

// About 1 KB of plain hotspot records behind the given count.
std::string Hotspots(const std::string& count) {
    // Records are appended until the text reaches 1024 bytes, so the file ends just over 1 KB. The
    // whole buffer, count line included, is then passed through UnscrambleBuffer with
    // DefaultScrambleKey; main unsets ScrambleKeyVariable before any load runs.
    std::string text = count + "|Dec 2026|\r\n";
    for (int i = 0; text.size() < 1024; ++i) {
        text += "L" + std::to_string(i) + "|Cafe|3|1|1 Main St||301|40|1|02134|m|7|Free|ssid|2|2|\r\n";
    }
    UnscrambleBuffer(text.data(), DefaultScrambleKey, static_cast<long>(text.size()));
    return text;
}

// About 1 KB of table lines with the given number of words each, behind the given count.
std::string Table(const std::string& count, int words) {
    // Entry i holds the numbers i*10 onward, one per word; with three words, entry 2 reads
    // "20|21|22". The loop stops once the text reaches 1024 bytes.
    std::string text = count + "|Header\r\n";
    for (int i = 0; text.size() < 1024; ++i) {
        for (int w = 0; w < words; ++w) text += (w == 0 ? "" : "|") + std::to_string(i * 10 + w);
        text += "\r\n";
    }
    return text;
}

void Write(const char* name, const std::string& bytes) {
    // Binary mode writes the \r\n endings byte for byte.
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
    ::unsetenv(ScrambleKeyVariable);
    const auto locations = [] { return static_cast<long>(AllLocations.Count()); };
    // The "nothing loaded" case writes an empty file and loads nothing, giving the baseline peak
    // of the child process itself. The other cases pair about 1 KB of data with counts near the
    // int limit, or with a 20-digit count.
    const std::vector<Case> cases = {
        {"nothing loaded", "none.txt", "", [] {}, [] { return 0L; }},
        {"hotspots.txt, count 12", "hotspots.txt", Hotspots("12"), LoadLocationFile, locations},
        {"hotspots.txt, count 2000000000", "hotspots.txt", Hotspots("2000000000"), LoadLocationFile, locations},
        {"hotspots.txt, count 2147483647", "hotspots.txt", Hotspots("2147483647"), LoadLocationFile, locations},
        {"hotspots.txt, count 99999999999999999999", "hotspots.txt", Hotspots("99999999999999999999"), LoadLocationFile,
         locations},
        {"providers.txt, count 2147483647", "providers.txt", Table("2147483647", 2), LoadProviders,
         [] { return static_cast<long>(ProviderTable.count); }},
        {"location_types.txt, count 2147483647", "location_types.txt", Table("2147483647", 2), LoadLocationTypes,
         [] { return static_cast<long>(LocationTypeTable.count); }},
        {"countries.txt, count 2147483647", "countries.txt", Table("2147483647", 2), LoadCountries,
         [] { return static_cast<long>(CountryTable.count); }},
        {"states.txt, count 2147483647", "states.txt", Table("2147483647", 3), LoadStates,
         [] { return static_cast<long>(StateTable.count); }},
        {"cities.txt, count 2147483647", "cities.txt", Table("2147483647", 4), LoadCities,
         [] { return static_cast<long>(CityTable.count); }},
        {"cities.txt, count 99999999999999999999", "cities.txt", Table("99999999999999999999", 4), LoadCities,
         [] { return static_cast<long>(CityTable.count); }},
    };

    std::string dir = (std::filesystem::temp_directory_path() / "ardenlo-memory-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place inside the string's buffer.
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    // The files are written by bare name, so they land in this directory.
    std::filesystem::current_path(dir);

    std::printf("%-42s %8s %8s %14s\n", "case", "bytes", "stored", "peak RSS (KB)");
    for (const Case& c : cases) {
        // stdout is flushed before fork so the child does not inherit buffered text and print it a
        // second time.
        std::fflush(stdout);
        const pid_t child = ::fork();
        // The child writes the file, loads it and prints the first three columns. It flushes by
        // hand because _Exit skips stdio cleanup. The parent then completes the same line with the
        // peak.
        if (child == 0) {
            Write(c.file, c.bytes);
            c.load();
            std::printf("%-42s %8zu %8ld ", c.name, c.bytes.size(), c.stored());
            std::fflush(stdout);
            std::_Exit(0);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        // When the child dies or exits nonzero, the parent prints the name and size itself and
        // puts "failed" in the stored column.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("%-42s %8zu %8s ", c.name, c.bytes.size(), "failed");
        std::printf("%14ld\n", usage.ru_maxrss);
        // The case's file is removed so the next case starts without it.
        std::filesystem::remove(c.file);
    }
    // The process leaves the temporary directory before deleting it.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
