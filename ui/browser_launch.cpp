// Launching the web browser on the map link's address without a shell.
#include "browser_launch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <glib.h>
#endif

namespace {
// Stands for the file name while the file type fills in its open command, so that the real
// address never passes through the command's quoting.
const wxString Placeholder = "ARDENLO0URL0PLACEHOLDER";

bool IsHexDigit(wxUniChar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The characters that RFC 3986 lets a URL hold as they are, '%' aside.
bool IsUrlChar(wxUniChar c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    static const wxString allowed = "-._~:/?#[]@!$&'()*+,;=";
    return c < 0x80 && allowed.Find(c) != wxNOT_FOUND;
}
}  // namespace

namespace {
const char* const DefaultMapSite = "https://www.openstreetmap.org/";

bool IsAsciiAlnum(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// host, or host:port, or [address]:port, as RFC 3986 writes them; a user part is refused.
bool IsHostAndPort(const wxString& authority) {
    size_t i = 0;
    if (authority.StartsWith("[")) {
        const size_t close = authority.find(']');
        if (close == wxString::npos || close == 1) return false;
        for (i = 1; i < close; ++i) {
            const wxUniChar c = authority[i];
            if (!IsHexDigit(c) && c != ':' && c != '.') return false;
        }
        i = close + 1;
    } else {
        for (; i < authority.length() && authority[i] != ':'; ++i) {
            const wxUniChar c = authority[i];
            if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~') return false;
        }
        if (i == 0) return false;
    }
    if (i == authority.length()) return true;
    if (authority[i] != ':') return false;
    const wxString port = authority.Mid(i + 1);
    unsigned long number = 0;
    return !port.empty() && port.length() <= 5 && port.find_first_not_of("0123456789") == wxString::npos &&
           port.ToULong(&number) && number <= 65535;
}
}  // namespace

wxString CheckedMapSite(const wxString& value) {
    wxString site = value;
    site.Trim(true).Trim(false);
    if (site.empty()) return DefaultMapSite;
    const size_t schemeEnd = site.find("://");
    bool valid = false;
    if (schemeEnd != wxString::npos) {
        const wxString scheme = site.Left(schemeEnd).Lower();
        const size_t hostStart = schemeEnd + 3;
        const size_t hostEnd = std::min(site.find_first_of("/?#", hostStart), site.length());
        // A map path follows the site: after a query or a fragment it would be part of them.
        valid = (scheme == "http" || scheme == "https") && IsHostAndPort(site.Mid(hostStart, hostEnd - hostStart)) &&
                site.find_first_of("?#", hostEnd) == wxString::npos;
    }
    if (!valid) {
        static wxString refused;  // said once per value, not at every location shown
        if (value != refused) {
            refused = value;
            std::fprintf(stderr, "Error:  ARDENLO_MAP_SITE must be an http or https address with a host; using %s.\n",
                         DefaultMapSite);
        }
        return DefaultMapSite;
    }
    // Ending in a slash, the host ends where the address does: no map path can reach into it.
    if (!site.EndsWith("/")) site += "/";
    return site;
}

wxString MapSiteAddress() {
    const char* site = std::getenv("ARDENLO_MAP_SITE");
    return CheckedMapSite(site == nullptr ? wxString() : wxString(site, wxConvISO8859_1));
}

wxString EncodeUrlArgument(const wxString& url) {
    wxString out;
    out.reserve(url.length());
    for (size_t i = 0; i < url.length(); ++i) {
        const wxUniChar c = url[i];
        const bool escapeStart = c == '%' && i + 2 < url.length() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2]);
        const bool keep = (IsUrlChar(c) && !(i == 0 && c == '-')) || escapeStart;
        if (keep) {
            out += c;
        } else {
            // Data texts are single bytes held as Latin-1 characters: encode the byte itself.
            const unsigned value = static_cast<unsigned>(c.GetValue());
            if (value > 0xFF) {
                const wxScopedCharBuffer utf8 = wxString(c).utf8_str();
                for (size_t k = 0; k < utf8.length(); ++k)
                    out += wxString::Format("%%%02X", static_cast<unsigned char>(utf8.data()[k]));
            } else {
                out += wxString::Format("%%%02X", value);
            }
        }
    }
    return out;
}

wxArrayString BuildBrowserArguments(const wxString& commandWithPlaceholder, const wxString& placeholder,
                                    const wxString& url) {
    wxArrayString args = wxCmdLineParser::ConvertStringToArgs(commandWithPlaceholder, wxCMD_LINE_SPLIT_UNIX);
    bool placed = false;
    for (wxString& arg : args) {
        if (arg.Replace(placeholder, url) > 0) placed = true;
    }
    if (!placed && !args.empty()) args.Add(url);

    // Browsers handed "file://http://..." by their desktop entry get the bare address.
    bool hasHttp = false;
    for (const wxString& arg : args) hasHttp = hasHttp || arg.Contains("http://");
    if (hasHttp) {
        for (wxString& arg : args) arg.Replace("file://", "");
    }
    return args;
}

namespace {
// The box that every failure to find or start the browser ends in.
void ShowBrowsingProblem() {
    wxMessageBox(wxGetTranslation("Could not determine the command for running the browser."), "Browsing problem",
                 wxOK | wxICON_EXCLAMATION);
}

// Starts args as a process of its own; false when it could not be started.
bool StartProcess(const wxArrayString& args) {
    // wxExecute leaves a failed start (a missing program, arguments too long for the system) to
    // the child's error output and returns as if it had started; GLib reports it here, and reaps
    // the process when it ends.
    std::vector<std::string> bytes;
    bytes.reserve(args.size());
    for (const wxString& arg : args) {
        const wxCharBuffer converted = arg.fn_str();
        if (converted.data() == nullptr) return false;
        bytes.emplace_back(converted.data(), converted.length());
    }
    std::vector<char*> argv;
    argv.reserve(bytes.size() + 1);
    for (std::string& arg : bytes) argv.push_back(arg.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    const bool started =
        g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return started;
}
}  // namespace

void OpenInBrowser(const wxString& url) {
    std::unique_ptr<wxFileType> fileType(wxTheMimeTypesManager->GetFileTypeFromExtension("html"));
    if (!fileType) {
        wxLogError("Impossible to determine the file type for extension html. Please edit your MIME types.");
        return;
    }
    wxString command;
    const bool found = fileType->GetOpenCommand(&command, wxFileType::MessageParameters(Placeholder, wxEmptyString));
    fileType.reset();
    if (!found || command.empty()) {
        ShowBrowsingProblem();
        return;
    }

    const wxArrayString args = BuildBrowserArguments(command, Placeholder, EncodeUrlArgument(url));
    if (args.empty() || !StartProcess(args)) ShowBrowsingProblem();
}
