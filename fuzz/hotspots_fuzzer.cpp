// Fuzz target: hotspots.txt through the file layer, unscrambling and parsing.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "hotspot_reader.h"
#include "scramble_key.h"
#include "store_checks.h"

// The input is the plain text; scrambling it first lets the mutator work on fields and bars,
// while every file of the same length is still reachable since XOR with the key is one-to-one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ::unsetenv(ScrambleKeyVariable);
        EnterScratchDirectory();
        return true;
    }();
    (void)ready;

    const std::string plain(reinterpret_cast<const char*>(data), size);
    std::string file = plain;
    UnscrambleBuffer(file.data(), DefaultScrambleKey, static_cast<long>(file.size()));
    WriteScratchFile("hotspots.txt", file);

    ResetStore();
    LoadLocationFile();
    CheckHotspots(ReadHotspotsByRule(plain), size);
    CheckLocationIndex();
    return 0;
}
