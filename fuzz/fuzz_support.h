// Shared pieces of the fuzz targets: the entry point, a scratch working directory and checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// libFuzzer's entry point; every target defines it, and the corpus replay calls it too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Makes a private temporary directory the working directory, once per process.
void EnterScratchDirectory();

// Writes bytes unchanged to a file of the working directory.
void WriteScratchFile(const char* name, std::string_view bytes);
// Enters the scratch directory with the postal centroid file as the one file that the three
// centroid names lead to, so each input written there feeds every centroid loader.
void PrepareCentroidScratch();

// Aborts with a message when an invariant fails, so the fuzzer keeps the input as a crash.
void Require(bool holds, const char* what);
void RequireEqual(std::string_view actual, std::string_view expected, const char* what);

// A stored text as the bytes up to its NUL; aborts on a null text.
std::string_view TextOf(const char* text, const char* what);
