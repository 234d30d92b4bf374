// Handing the map address to the browser: one argument whatever the map path holds, and the missing open command.
#include "browser_launch.h"

#include <stdlib.h>

#include <filesystem>

#include <wx/msgdlg.h>

#include "fake_browser.h"
#include "results_fixture.h"

namespace {
TEST(BrowserLaunchTest, HostileMapPathsStayOneArgument) {
    const std::string marker = (std::filesystem::temp_directory_path() / "ardenlo-browser-test-ran").string();
    std::filesystem::remove(marker);
    const std::string site = "https://www.openstreetmap.org/";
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
    for (const auto& c : cases) {
        FakeBrowser browser;
        OpenInBrowser(wxString(site) + wxString(c.path.data(), wxConvISO8859_1, c.path.size()));
        const auto seen = browser.Calls(1);
        ASSERT_EQ(seen.size(), 1u) << c.path;
        EXPECT_EQ(seen[0], std::vector<std::string>{site + c.argument}) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(BrowserLaunchTest, LeadingDashAndVeryLongAddresses) {
    FakeBrowser browser;
    OpenInBrowser("--headless -x");
    OpenInBrowser(wxString('a', 10000) + " " + wxString('b', 10));
    const auto seen = browser.Calls(2);
    ASSERT_EQ(seen.size(), 2u);
    // Order of two asynchronous starts is not fixed.
    std::vector<std::string> first = seen[0], second = seen[1];
    if (first.size() == 1 && first[0].size() > 100) std::swap(first, second);
    EXPECT_EQ(first, std::vector<std::string>{"%2D-headless%20-x"});
    EXPECT_EQ(second, std::vector<std::string>{std::string(10000, 'a') + "%20bbbbbbbbbb"});
}

TEST(BrowserLaunchTest, NoOpenCommandShowsTheBrowsingProblemBox) {
    FakeBrowser browser(false);
    DialogRecorder dialogs;
    dialogs.Register();
    OpenInBrowser("https://www.openstreetmap.org/?mlat=1");
    dialogs.Unregister();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, "Browsing problem");
    EXPECT_EQ(dialogs.shown[0].message, "Could not determine the command for running the browser.");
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

TEST(BrowserLaunchTest, SiteAddressSetting) {
    unsetenv("ARDENLO_MAP_SITE");
    EXPECT_EQ(MapSiteAddress(), "https://www.openstreetmap.org/");
    setenv("ARDENLO_MAP_SITE", "http://maps.example/", 1);
    EXPECT_EQ(MapSiteAddress(), "http://maps.example/");
    setenv("ARDENLO_MAP_SITE", "", 1);
    EXPECT_EQ(MapSiteAddress(), "https://www.openstreetmap.org/");
    unsetenv("ARDENLO_MAP_SITE");
}
}  // namespace
