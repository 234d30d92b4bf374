// Times the reading of the lookup and centroid tables of a data directory apart from filling the
// maps: the file read, then splitting it into words, then the whole load of each centroid table,
// with the peak memory of each step. Every figure comes from a fresh child process, so that one
// step's memory is its own.
//
// Usage: bench_table_read DATA_DIR [RUNS]   (prints medians over RUNS, default 5)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "centroid_loaders.h"
#include "word_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Figures {
    double seconds = 0;       // the whole step
    double peakMiB = 0;       // the child's peak resident memory
    double words = 0;         // words split, where the step splits
    double splitSeconds = 0;  // splitting alone
};

// Runs step in a child process; the child reports its figures through a pipe.
template <class Step>
Figures InChild(Step step) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Figures f;
        const Clock::time_point start = Clock::now();
        step(f);
        f.seconds = SecondsSince(start);
        const ssize_t written = ::write(fds[1], &f, sizeof f);
        std::_Exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    ::close(fds[1]);
    Figures f;
    const ssize_t got = ::read(fds[0], &f, sizeof f);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fputs("bench_table_read: a measuring child failed\n", stderr);
        std::exit(1);
    }
    f.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return f;
}

template <class Step>
Figures Median(int runs, Step step) {
    std::vector<Figures> all;
    for (int i = 0; i < runs; ++i) all.push_back(InChild(step));
    const auto middle = [&](double Figures::*field) {
        std::vector<double> values;
        for (const Figures& f : all) values.push_back(f.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {middle(&Figures::seconds), middle(&Figures::peakMiB), middle(&Figures::words),
            middle(&Figures::splitSeconds)};
}

void ReadAndSplit(const char* name, char separator, Figures& f) {
    const FileBytes file = ReadWholeFile(name);
    const Clock::time_point start = Clock::now();
    WordReader reader(file.data, file.length, separator);
    while (!reader.Eof()) {
        reader.ReadWord();
        ++f.words;
    }
    f.splitSeconds = SecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_table_read DATA_DIR [RUNS]\n", stderr);
        return 2;
    }
    std::filesystem::current_path(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const Figures idle = Median(runs, [](Figures&) {});
    std::printf("median of %d runs; peak memory of a child that loads nothing: %.1f MiB\n", runs, idle.peakMiB);

    const struct {
        const char* file;
        char separator;
        void (*load)();
    } tables[] = {
        {"distancezipctr.txt", ',', LoadPostalDistances},
        {"distancecityctr.txt", ',', LoadCityDistances},
        {"distancestatectr.txt", ',', LoadStateDistances},
        {"cities.txt", '|', nullptr},
        {"providers.txt", '|', nullptr},
    };
    for (const auto& t : tables) {
        const double mib = static_cast<double>(std::filesystem::file_size(t.file)) / (1024.0 * 1024.0);
        const Figures read = Median(runs, [&](Figures&) { ReadWholeFile(t.file); });
        const Figures split = Median(runs, [&](Figures& f) { ReadAndSplit(t.file, t.separator, f); });
        std::printf("%s: %.1f MiB\n", t.file, mib);
        std::printf("  read:        %.3f s, peak %.1f MiB\n", read.seconds, read.peakMiB);
        std::printf("  words:       %.3f s, %.0f MB/s, %.0f words\n", split.splitSeconds,
                    mib * 1.048576 / std::max(split.splitSeconds, 1e-9), split.words);
        if (t.load != nullptr) {
            const Figures load = Median(runs, [&](Figures&) { t.load(); });
            std::printf("  whole load:  %.3f s, peak %.1f MiB\n", load.seconds, load.peakMiB);
        }
    }
    return 0;
}
