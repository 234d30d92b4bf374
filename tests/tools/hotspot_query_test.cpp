// The query tool run on a small data directory: its options, its search and its JSON.
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "scramble_key.h"
#include "scratch_dir.h"
#include "tool_test_support.h"

namespace {

class HotspotQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_scratch.Path();
        Write("providers.txt", "2|P|\n7|Seven|\n8|Eight|\n");
        Write("location_types.txt", "1|T|\n3|Caf\xe9|\n");
        Write("countries.txt", "2|C|\n1|United States (US)|\n2|Canada|\n");
        Write("states.txt", "1|S|\n40|1|Massachusetts|\n");
        Write("cities.txt", "1|C|\n301|40|1|Boston|\n");
        std::string hotspots =
            "3|Dec 2026|\r\n"
            "A|Caf\xe9 \"One\"|3|1|1 Main St||301|40|1|02134|m|7|Free|a|2|b|\r\n"
            "B|bar|3|0|2 Main St||301|40|1|02135|m|8|$2|b|1|g|\r\n"
            "C|Zed|3|0|3 Main St||302|41|2|K1A 0B1|m|7|Free|c|2|b|\r\n";
        ASSERT_TRUE(CurrentScrambleKey().has_value());
        m_scratch.WriteHotspots(hotspots);
        Write("distancecityctr.txt", "301,B,2.5\n301,A,0.4\n301,C,9\n");
        Write("distancestatectr.txt", "40,A,1\n");
        Write("distancezipctr.txt", "1,02134,A,0\n");
    }
    void Write(const std::string& name, const std::string& bytes) { m_scratch.Write(name, bytes); }
    // Runs the tool in the data directory; the JSON it printed, timings cut off.
    std::string Query(const std::string& options) {
        const std::string out = Run(options);
        return out.substr(0, out.find(",\"timings_ms\""));
    }
    std::string Run(const std::string& options, const std::string& environment = "") {
        const std::string command =
            "cd '" + m_dir.string() + "' && " + environment + " '" ARDENLO_QUERY_TOOL "' " + options;
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << options;
        return out;
    }

    ScratchDir m_scratch{"ardenlo-query"};
    std::filesystem::path m_dir;
};

TEST_F(HotspotQueryTest, FilterSearchListsResultsByName) {
    EXPECT_EQ(
        Query(""),
        "{\"hotspot_count\":3,\"location_count\":3,\"date\":\"Dec 2026\",\"provider_count\":2,"
        "\"location_type_count\":1,\"country_count\":2,\"state_count\":1,\"city_count\":1,\"mode\":\"filter\","
        "\"result_count\":3,\"results\":[{\"index\":1,\"id\":\"B\",\"name\":\"bar\"},"
        "{\"index\":0,\"id\":\"A\",\"name\":\"Caf\xc3\xa9 \\\"One\\\"\"},{\"index\":2,\"id\":\"C\",\"name\":\"Zed\"}]");
    EXPECT_NE(
        Query("--country 1 --provider 7 --postal ' 021' --free").find("\"result_count\":1,\"results\":[{\"index\":0"),
        std::string::npos);
    EXPECT_NE(Query("--country 2 --radius ' '").find("\"mode\":\"filter\",\"result_count\":1"), std::string::npos);
}

TEST_F(HotspotQueryTest, RadiusSearchKeepsListOrderWithDistances) {
    EXPECT_NE(
        Query("--city 301 --radius 5 --repeat 3")
            .find("\"mode\":\"radius\",\"result_count\":2,\"results\":[{\"index\":1,\"id\":\"B\",\"name\":\"bar\","
                  "\"distance\":\"2.5\"},{\"index\":0,\"id\":\"A\""),
        std::string::npos);
    EXPECT_NE(Query("--postal 02134 --radius 5").find("\"mode\":\"country-required\""), std::string::npos);
    EXPECT_NE(Query("--country 1 --postal 02134 --radius 5").find("\"mode\":\"radius\",\"result_count\":1"),
              std::string::npos);
}

TEST_F(HotspotQueryTest, OutputIsJsonUnderADecimalCommaLocale) {
    const std::string& dir = DecimalCommaLocaleDir();
    ASSERT_FALSE(dir.empty()) << "localedef could not make de_DE.UTF-8 (Debian package locales)";
    const std::string out = Run("--city 301 --radius 5 --repeat 2", "LOCPATH='" + dir + "' LC_ALL=de_DE.UTF-8");
    EXPECT_TRUE(IsValidJson(out)) << out;
    // Distances are data-file texts and pass as written.
    EXPECT_NE(out.find("\"distance\":\"2.5\""), std::string::npos) << out;
}

// How a run of the tool ended: its exit status (or -1 when a signal ended it) and what it wrote.
struct Ending {
    int status = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the tool in dir with its address space limited to limit bytes.
Ending RunLimited(const std::filesystem::path& dir, rlim_t limit, const std::vector<std::string>& options) {
    const std::filesystem::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(121);
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(122);
        std::vector<char*> argv{const_cast<char*>(ARDENLO_QUERY_TOOL)};
        for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(123);
    }
    Ending ending;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    ending.out = ReadAll(out);
    ending.err = ReadAll(err);
    return ending;
}

std::string WithoutTimings(const std::string& json) { return json.substr(0, json.find(",\"timings_ms\"")); }

// The address-space limit rises in small steps from where the tool can barely start to where it
// loads everything: at no step may it abort, and where the load ran out it says so and goes on.
TEST_F(HotspotQueryTest, RunningOutOfMemoryWhileLoadingIsReportedAndTheToolGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
    std::string hotspots = "100000|Dec 2026|\r\n";
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        hotspots += "L" + n + "|Name " + n + "|3|1|" + n + " Main St||301|40|1|02134|m|7|Free|ssid" + n + "|2|b|\r\n";
    }
    ASSERT_TRUE(CurrentScrambleKey().has_value());
    m_scratch.WriteHotspots(hotspots);

    const Ending full = RunLimited(m_dir, RLIM_INFINITY, {});
    ASSERT_EQ(full.status, 0) << full.err;
    ASSERT_NE(full.out.find("\"location_count\":100000,"), std::string::npos) << full.out.substr(0, 200);

    bool reported = false, completed = false;
    for (double limit = 16 << 20; limit < 4e9 && !completed; limit *= 1.08) {
        SCOPED_TRACE("limit " + std::to_string(static_cast<long>(limit) >> 20) + " MiB");
        const Ending o = RunLimited(m_dir, static_cast<rlim_t>(limit), {});
        ASSERT_EQ(o.signal, 0) << "stderr:\n" << o.err;
        EXPECT_EQ(o.err.find("terminate called"), std::string::npos) << o.err;
        if (o.status == 0 && WithoutTimings(o.out) == WithoutTimings(full.out)) completed = true;
        if (o.err.find("Error:  Failed to malloc ptr.\n") != std::string::npos ||
            o.err.find("Error:  Not enough memory to read all of hotspots.txt") != std::string::npos) {
            reported = true;
            // It went on to the search and printed what it had.
            EXPECT_TRUE(o.status == 0 || o.err.find("hotspot-query: not enough memory") != std::string::npos) << o.err;
            if (o.status == 0) {
                EXPECT_TRUE(IsValidJson(o.out)) << o.out.substr(0, 200);
            }
        }
    }
    EXPECT_TRUE(reported) << "no limit made the hotspot load run out of memory";
    EXPECT_TRUE(completed) << "no limit let the whole load and search through";
}

TEST_F(HotspotQueryTest, TimingsNameEveryStep) {
    const std::string out = Run("--state 40 --radius 5");
    for (const char* name : {"providers", "location_types", "countries", "cities", "states", "hotspots",
                             "location_index", "state_distances", "search"}) {
        EXPECT_NE(out.find("\"" + std::string(name) + "\":"), std::string::npos) << name;
    }
}

TEST_F(HotspotQueryTest, RunningOutOfMemoryEndsWithAMessageNeverACrash) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit leaves no room for AddressSanitizer's shadow memory";
#endif
    // Twenty thousand locations: ranking their postal codes takes about a megabyte, which the
    // limits below take away step by step.
    std::string hotspots = "20000|Dec 2026|\r\n";
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        hotspots += "L" + n + "|Place " + n + "|3|1|" + n + " Main St||301|40|1|" +
                    std::to_string(10000 + i * 7 % 90000) + "|m|7|Free|a|2|b|\r\n";
    }
    ASSERT_TRUE(CurrentScrambleKey().has_value());
    m_scratch.WriteHotspots(hotspots);
    // A prefix that no code has: the search sorts by postal code and shows nothing, so that only
    // the search itself needs the memory.
    const std::vector<std::string> options = {"--postal", "X"};

    // The address-space limit rises in quarter megabytes from where hotspots.txt no longer fits
    // to where the tool answers with everything. What a limit allows need not be monotonic, so
    // every step is looked at; none may end by a signal.
    constexpr rlim_t Step = 256 * 1024;
    int searchesOutOfMemory = 0;
    bool answered = false;
    for (rlim_t limit = rlim_t{16} << 20; limit < (rlim_t{512} << 20) && !answered; limit += Step) {
        const Ending ending = RunLimited(m_dir, limit, options);
        ASSERT_EQ(ending.signal, 0) << "limit " << limit << ": " << ending.err;
        if (ending.status == 0) {
            EXPECT_EQ(ending.out.substr(0, 1), "{") << "limit " << limit;
            answered = ending.err.empty();
            continue;
        }
        EXPECT_EQ(ending.status, 3) << "limit " << limit << ": " << ending.err;
        EXPECT_NE(ending.err.find("hotspot-query: not enough memory"), std::string::npos) << ending.err;
        if (ending.err.find("not enough memory to complete the search") != std::string::npos) ++searchesOutOfMemory;
    }
    EXPECT_TRUE(answered) << "no limit let the whole load and search through";
    EXPECT_GT(searchesOutOfMemory, 0) << "no limit left the load whole but the search short";
}

TEST_F(HotspotQueryTest, ACentroidTableThatCannotBeHeldEndsWithAMessageAndItsStatus) {
    // More than the text space holds: 4 GiB and one byte, sparse.
    const std::filesystem::path table = m_dir / "distancezipctr.txt";
    std::ofstream{table};
    std::filesystem::resize_file(table, (uint64_t{1} << 32) + 1);
    const std::vector<std::string> aroundPostal = {"--country", "1", "--postal", "02134", "--radius", "5"};
    const Ending unread = RunLimited(m_dir, RLIM_INFINITY, aroundPostal);
    EXPECT_EQ(unread.status, 3);
    EXPECT_EQ(unread.out, "");
    EXPECT_NE(unread.err.find("do not fit"), std::string::npos) << unread.err;
    EXPECT_TRUE(
        unread.err.ends_with("hotspot-query: not enough memory to read distancezipctr.txt for the radius search\n"))
        << unread.err;

    // Searches that need no postal table, and a missing table, end as before.
    EXPECT_EQ(RunLimited(m_dir, RLIM_INFINITY, {"--city", "301", "--radius", "5"}).status, 0);
    std::filesystem::remove(table);
    const Ending missing = RunLimited(m_dir, RLIM_INFINITY, aroundPostal);
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.out.find("\"mode\":\"filter\""), std::string::npos) << missing.out;
}

}  // namespace
