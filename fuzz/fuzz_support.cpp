// The scratch directory and the invariant checks of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The path stays empty until EnterScratchDirectory sets it, and that emptiness is what lets the
// setup run only once.
std::filesystem::path& ScratchDirectory() {
    static std::filesystem::path dir;
    return dir;
}

// This is registered with atexit, and removal errors are swallowed during exit; std::abort skips
// atexit handlers, so an aborting input leaves the directory behind.
void RemoveScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirectory(), ignored);
}

// Prints at most 200 bytes, with non-printables, quotes and backslashes as \xNN: a NUL becomes
// \x00, and a trailing ... marks a cut.
void Quote(std::string_view bytes) {
    std::fputc('"', stderr);
    for (const char c : bytes.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", u);
        }
    }
    std::fputs(bytes.size() > 200 ? "\"..." : "\"", stderr);
}

}  // namespace

void EnterScratchDirectory() {
    if (!ScratchDirectory().empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "ardenlo-fuzz-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so afterwards pattern holds the path it created.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    ScratchDirectory() = pattern;
    // Loaders open their files by bare name, so the scratch directory must be the working
    // directory.
    std::filesystem::current_path(ScratchDirectory());
    std::atexit(RemoveScratchDirectory);
}

void WriteScratchFile(const char* name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream state is tested after close, so a failed write or flush aborts too.
    Require(static_cast<bool>(out), "writing a scratch file");
}

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "Invariant violated: %s\n", what);
    std::abort();
}

void RequireEqual(std::string_view actual, std::string_view expected, const char* what) {
    if (actual == expected) return;
    std::fprintf(stderr, "Invariant violated: %s\n  stored:   ", what);
    Quote(actual);
    std::fputs("\n  expected: ", stderr);
    Quote(expected);
    std::fputc('\n', stderr);
    std::abort();
}

std::string_view TextOf(const char* text, const char* what) {
    Require(text != nullptr, what);
    return text;
}

void PrepareCentroidScratch() {
    EnterScratchDirectory();
    WriteScratchFile("distancezipctr.txt", "");
    for (const char* name : {"distancecityctr.txt", "distancestatectr.txt"}) {
        // symlink fails when the name already exists, so this setup must run only once per
        // process; the targets call it from a static initializer.
        Require(::symlink("distancezipctr.txt", name) == 0, "linking a centroid file");
    }
}
