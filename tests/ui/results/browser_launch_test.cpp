// Handing the map address to the browser: one argument whatever the map path holds, and the missing open command.
#include "browser_launch.h"

#include <stdlib.h>

#include <filesystem>

#include <wx/msgdlg.h>
#include <wx/uri.h>

#include "fake_browser.h"
#include "results_fixture.h"

namespace {
TEST(BrowserLaunchTest, HostileMapPathsStayOneArgument) {
    // The marker file can only appear if a shell ran one of the touch commands in the cases.
    // Removing it first means a file left by an earlier run cannot fail the final check.
    const std::string marker = (std::filesystem::temp_directory_path() / "ardenlo-browser-test-ran").string();
    std::filesystem::remove(marker);
    const std::string site = "https://www.openstreetmap.org/";
    // Each path is added to the site and must reach the browser as the single argument site plus
    // argument. Spaces, double quotes, backquotes, control characters, a bare percent sign and
    // bytes above 127 come out percent-encoded. The characters ; $ ( ) ' & ? = # / stay as they
    // are, and so does an existing escape such as %41.
    const struct {
        std::string path;
        std::string argument;
    } cases[] = {
        {"?mlat=40.71234&mlon=-74.00601#map=17/40.71234/-74.00601",
         "?mlat=40.71234&mlon=-74.00601#map=17/40.71234/-74.00601"},
        {"a b  c", "a%20b%20%20c"},
        {"\"quoted\" 'single'", "%22quoted%22%20'single'"},
        {"x; touch " + marker, "x;%20touch%20" + marker},
        {"$(touch " + marker + ")`touch " + marker + "`", "$(touch%20" + marker + ")%60touch%20" + marker + "%60"},
        {"line\nbreak\r\tend", "line%0Abreak%0D%09end"},
        {"100% sure %41", "100%25%20sure%20%41"},
        {"caf\xe9<>|\\^{}", "caf%E9%3C%3E%7C%5C%5E%7B%7D"},
    };
    // Each case gets a fresh FakeBrowser, so Calls(1) sees only this case's launch. The path is
    // widened from its bytes as ISO 8859-1, so \xe9 is one character and is expected as %E9.
    for (const auto& c : cases) {
        FakeBrowser browser;
        OpenInBrowser(wxString(site) + wxString(c.path.data(), wxConvISO8859_1, c.path.size()));
        const auto seen = browser.Calls(1);
        // The ASSERT stops this case before seen[0] is read when Calls gave up waiting with no
        // record.
        ASSERT_EQ(seen.size(), 1u) << c.path;
        EXPECT_EQ(seen[0], std::vector<std::string>{site + c.argument}) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// A leading dash comes out as %2D, so the argument does not start with '-'. An address of 10,000
// characters still arrives as one argument.
TEST(BrowserLaunchTest, LeadingDashAndVeryLongAddresses) {
    FakeBrowser browser;
    OpenInBrowser("--headless -x");
    OpenInBrowser(wxString('a', 10000) + " " + wxString('b', 10));
    const auto seen = browser.Calls(2);
    ASSERT_EQ(seen.size(), 2u);
    // Order of two asynchronous starts is not fixed.
    std::vector<std::string> first = seen[0], second = seen[1];
    // The two calls are told apart by length: the long one encodes to 10,013 characters and the
    // short one to 17. After the swap, first holds the short call whatever order the two finished
    // in.
    if (first.size() == 1 && first[0].size() > 100) std::swap(first, second);
    EXPECT_EQ(first, std::vector<std::string>{"%2D-headless%20-x"});
    EXPECT_EQ(second, std::vector<std::string>{std::string(10000, 'a') + "%20bbbbbbbbbb"});
}

// FakeBrowser(false) registers text/html with no Exec line, so no open command can be found.
// OpenInBrowser must then show exactly one box and start nothing.
TEST(BrowserLaunchTest, NoOpenCommandShowsTheBrowsingProblemBox) {
    FakeBrowser browser(false);
    DialogRecorder dialogs;
    dialogs.Register();
    OpenInBrowser("https://www.openstreetmap.org/?mlat=1");
    dialogs.Unregister();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Browsing problem");
    EXPECT_EQ(dialogs.shown[0].message, "Could not determine the command for running the browser.");
    // Only 200 ms is spent waiting for a call that must never come. An empty result means the
    // recording script never ran.
    EXPECT_TRUE(browser.Calls(1, 200).empty());
}

TEST(BrowserLaunchTest, CommandArguments) {
    const struct {
        const char* command;
        const char* url;
        std::vector<wxString> args;
    } cases[] = {
        {"browser \"PH\"", "https://x/?a=1", {"browser", "https://x/?a=1"}},
        {"\"/opt/my browser/run\" --new-tab 'PH'", "https://x/", {"/opt/my browser/run", "--new-tab", "https://x/"}},
        // The "file://" rule: dropped only when the command holds "http://".
        {"browser file://PH", "http://x/", {"browser", "http://x/"}},
        {"browser file://PH", "https://x/", {"browser", "file://https://x/"}},
        {"browser --from=file://a http://home", "https://x/", {"browser", "--from=a", "http://home", "https://x/"}},
    };
    for (const auto& c : cases) {
        const wxArrayString args = BuildBrowserArguments(c.command, "PH", c.url);
        EXPECT_EQ(std::vector<wxString>(args.begin(), args.end()), c.args) << c.command;
    }
}

// MapSiteAddress reads ARDENLO_MAP_SITE on every call. Unset, empty or blank gives the default
// site, and a value without a closing slash gets one. The variable is unset at the end so later
// tests see the default.
TEST(BrowserLaunchTest, SiteAddressSetting) {
    unsetenv("ARDENLO_MAP_SITE");
    EXPECT_EQ(MapSiteAddress(), "https://www.openstreetmap.org/");
    setenv("ARDENLO_MAP_SITE", "http://maps.example/", 1);
    EXPECT_EQ(MapSiteAddress(), "http://maps.example/");
    setenv("ARDENLO_MAP_SITE", "", 1);
    EXPECT_EQ(MapSiteAddress(), "https://www.openstreetmap.org/");
    setenv("ARDENLO_MAP_SITE", " ", 1);
    EXPECT_EQ(MapSiteAddress(), "https://www.openstreetmap.org/");
    setenv("ARDENLO_MAP_SITE", "https://maps.example", 1);
    EXPECT_EQ(MapSiteAddress(), "https://maps.example/");
    unsetenv("ARDENLO_MAP_SITE");
}

// Blanks mean the default; an http or https address with a host and at most a path is kept, with
// the slash that ends it; anything else is refused with one message per value, and the default used.
TEST(BrowserLaunchTest, SiteAddressIsCheckedBeforeUse) {
    const char* const fallback = "https://www.openstreetmap.org/";
    const struct {
        const char* value;
        const char* site;
        bool refused;
    } cases[] = {
        {"", fallback, false},
        {" ", fallback, false},
        {" \t\n", fallback, false},
        {"https://www.openstreetmap.org", "https://www.openstreetmap.org/", false},
        {"http://maps.example/", "http://maps.example/", false},
        {"  https://maps.example/  ", "https://maps.example/", false},
        {"HTTPS://Maps.Example:8080/osm", "HTTPS://Maps.Example:8080/osm/", false},
        {"http://[2001:db8::1]:80", "http://[2001:db8::1]:80/", false},
        {"https://maps.example/osm/tiles", "https://maps.example/osm/tiles/", false},
        {"javascript:alert(1)", fallback, true},
        {"data:text/html,<b>map</b>", fallback, true},
        {"file:///etc/passwd", fallback, true},
        {"ftp://maps.example/", fallback, true},
        {"maps.example", fallback, true},
        {"https//maps.example/", fallback, true},
        {"https://", fallback, true},
        {"https:///map", fallback, true},
        {"https://:443/", fallback, true},
        {"https://user@maps.example/", fallback, true},
        {"https://www.openstreetmap.org@evil.example/", fallback, true},
        {"https://maps example/", fallback, true},
        {"https://maps.example:http/", fallback, true},
        {"https://maps.example:99999/", fallback, true},
        {"https://maps.example:/", fallback, true},
        {"https://[]/", fallback, true},
        // The map path would go into a query or a fragment.
        {"https://good.example#frag", fallback, true},
        {"https://good.example/#", fallback, true},
        {"https://good.example?layer=1", fallback, true},
        {"https://good.example/osm?layer=1", fallback, true},
        {"https://good.example/osm/#map", fallback, true},
    };
    for (const auto& c : cases) {
        // Standard error is captured around each call so refused can be checked against the
        // warning text. An accepted value must print no such warning.
        testing::internal::CaptureStderr();
        const wxString site = CheckedMapSite(c.value);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(site.ToStdString(), c.site) << c.value;
        EXPECT_EQ(said.find("ARDENLO_MAP_SITE must be an http or https address") != std::string::npos, c.refused)
            << c.value << ": " << said;
    }
    // A refused value is named once, not at every location shown.
    testing::internal::CaptureStderr();
    // The first call with a value not named before must print.
    CheckedMapSite("javascript:void(0)");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    // The same value again still yields the fallback, but nothing is printed this time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckedMapSite("javascript:void(0)"), fallback);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Whatever a map path holds, the address the browser gets names the site's own host.
TEST(BrowserLaunchTest, MapPathsNeverChangeTheHost) {
    const struct {
        const char* site;
        const char* host;
    } sites[] = {
        {"https://www.openstreetmap.org", "www.openstreetmap.org"},
        {"https://www.openstreetmap.org/", "www.openstreetmap.org"},
        {"http://maps.example:8080", "maps.example"},
        {"https://maps.example/osm", "maps.example"},
    };
    // Each path starts with one of: @, a dot, a port, two slashes, backslashes, a dot-dot segment,
    // encoded slashes, a query with @, or a tab. The empty path checks the bare site.
    const char* const paths[] = {
        "@evil.example/x",   ".evil.example/x",    ":443@evil.example/",    "//evil.example/x", "\\\\evil.example\\x",
        "/../@evil.example", "%2F%2Fevil.example", "?mlat=1#@evil.example", "\t@evil.example",  "",
    };
    for (const auto& s : sites) {
        for (const char* path : paths) {
            // The path is encoded the way OpenInBrowser sends it. wxURI then parses the result as
            // the browser would receive it.
            const wxString url = EncodeUrlArgument(CheckedMapSite(s.site) + path);
            const wxURI uri(url);
            EXPECT_EQ(uri.GetServer().ToStdString(), s.host) << url;
            EXPECT_FALSE(uri.HasUserInfo()) << url;
        }
    }
}

// A browser that cannot be started ends in the same box as a missing command: for an address
// longer than the system passes as one argument, and for a program that is not there.
TEST(BrowserLaunchTest, AFailedStartShowsTheBrowsingProblemBox) {
    // The ?q= ends the site, so the padding lands in the query. The 200 KiB case must be refused
    // and the 120 KiB one must go through.
    const wxString site = "https://www.openstreetmap.org/?q=";
    const struct {
        const char* what;
        std::string program;
        size_t pathLength;
    } cases[] = {
        {"address over 128 KiB", "", 200 * 1024},
        {"missing program", "/nonexistent/ardenlo-browser", 10},
    };
    for (const auto& c : cases) {
        // A non-empty program replaces the recording script in the Exec line. The length case
        // keeps the script, so it can fail only by its length.
        FakeBrowser browser(true, c.program);
        DialogRecorder dialogs;
        dialogs.Register();
        OpenInBrowser(site + wxString('a', c.pathLength));
        dialogs.Unregister();
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.shown[0].caption, "Browsing problem") << c.what;
        EXPECT_EQ(dialogs.shown[0].message, "Could not determine the command for running the browser.") << c.what;
        // Any record here would mean a start went through even though the box was shown.
        EXPECT_TRUE(browser.Calls(1, 300).empty()) << c.what;
    }
    // Just within the limit the browser still gets the address, and nothing is shown.
    FakeBrowser browser;
    DialogRecorder dialogs;
    dialogs.Register();
    // The path holds only letters after ?q=, so nothing is encoded and the argument must equal the
    // address exactly.
    const wxString longest = site + wxString('a', 120 * 1024);
    OpenInBrowser(longest);
    dialogs.Unregister();
    EXPECT_TRUE(dialogs.shown.empty());
    const auto calls = browser.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{longest.ToStdString()});
}
}  // namespace
