// Launching the web browser on the map link's address without a shell.
#include "browser_launch.h"

#include <cstdlib>
#include <vector>

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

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

wxString MapSiteAddress() {
    const char* site = std::getenv("ARDENLO_MAP_SITE");
    if (site != nullptr && *site != '\0') return wxString(site, wxConvISO8859_1);
    return "https://www.openstreetmap.org/";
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

void OpenInBrowser(const wxString& url) {
    wxFileType* fileType = wxTheMimeTypesManager->GetFileTypeFromExtension("html");
    if (fileType == nullptr) {
        wxLogError("Impossible to determine the file type for extension html. Please edit your MIME types.");
        return;
    }
    wxString command;
    const bool found = fileType->GetOpenCommand(&command, wxFileType::MessageParameters(Placeholder, wxEmptyString));
    delete fileType;
    if (!found || command.empty()) {
        wxMessageBox(wxGetTranslation("Could not determine the command for running the browser."), "Browsing problem",
                     wxOK | wxICON_EXCLAMATION);
        return;
    }

    const wxArrayString args = BuildBrowserArguments(command, Placeholder, EncodeUrlArgument(url));
    if (args.empty()) return;
    std::vector<const wchar_t*> argv;
    argv.reserve(args.size() + 1);
    for (const wxString& arg : args) argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    wxExecute(argv.data(), wxEXEC_ASYNC);
}
