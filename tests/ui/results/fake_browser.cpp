// The recording stand-in browser and its desktop entry.
#include "fake_browser.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <wx/mimetype.h>
#include <wx/time.h>

#include "results_fixture.h"

namespace {
void Write(const std::filesystem::path& file, const std::string& text) {
    // The parent directories are created first, so files deep in the private tree can be written
    // in any order.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}
}  // namespace

FakeBrowser::FakeBrowser(bool withCommand, const std::string& program) {
    // The MIME database hands back the desktop entry's command in lower case, so the path must
    // be lower case already.
    static int serial = 0;
    // The process id and a per-instance counter keep FakeBrowsers from sharing a directory.
    // remove_all clears anything an earlier run left under that name.
    m_dir = std::filesystem::temp_directory_path() /
            ("ardenlo-browser-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    const std::filesystem::path script = m_dir / "browser";
    // One record per call: the argument count, then each argument hex-encoded on its own line,
    // so that no byte of an argument can disturb the record.
    // Each call writes its own file and moves it into place whole, so calls never mix.
    const std::string calls = (m_dir / "calls").string();
    std::filesystem::create_directories(calls);
    // $$ is the shell's process id, so each launch writes a file of its own. od -v prints repeated
    // bytes in full instead of folding them into a '*' line, which the decoder could not read.
    Write(script,
          "#!/bin/sh\n"
          "out='" +
              calls +
              "'/$$\n"
              "{ echo \"call $#\"; for a in \"$@\"; do printf '%s' \"$a\" | od -An -tx1 -v | tr -d ' \\n'; echo; "
              "done; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out.call\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string entry = "[Desktop Entry]\nType=Application\nName=Recording Browser\nMimeType=text/html;\n";
    // %u marks where the launcher puts the address. Without withCommand the entry names the type
    // but gives no command.
    if (withCommand) entry += "Exec=" + (program.empty() ? script.string() : program) + " %u\n";
    Write(m_dir / "data/applications/recording-browser.desktop", entry);
    Write(m_dir / "data/applications/defaults.list", "[Default Applications]\ntext/html=recording-browser.desktop\n");
    Write(m_dir / "data/mime/globs", "text/html:*.html\n");
    Write(m_dir / "config/mimeapps.list", "[Default Applications]\ntext/html=recording-browser.desktop\n");

    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"}) {
        const char* old = getenv(name);
        // Each old value is saved, with \x01 meaning unset, so the destructor can tell unset from
        // empty and restore either.
        m_savedEnv.emplace_back(name, old == nullptr ? std::string("\x01") : std::string(old));
    }
    setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (m_dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    // The MIME manager is cleared and initialized again so it reads the new XDG paths instead of
    // what it loaded earlier.
    wxTheMimeTypesManager->ClearData();
    wxTheMimeTypesManager->Initialize();
}

FakeBrowser::~FakeBrowser() {
    for (const auto& [name, value] : m_savedEnv) {
        if (value == "\x01") {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    wxTheMimeTypesManager->ClearData();
    // The error_code overload keeps cleanup from throwing inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// Each pass rereads every .call file; .tmp files still being written are skipped. Passes repeat
// with Settle(20) between them until at least expected records exist or the timeout passes, so the
// result can hold fewer.
std::vector<std::vector<std::string>> FakeBrowser::Calls(size_t expected, int timeoutMs) const {
    const wxLongLong end = wxGetLocalTimeMillis() + timeoutMs;
    std::vector<std::vector<std::string>> calls;
    for (;;) {
        calls.clear();
        for (const auto& file : std::filesystem::directory_iterator(m_dir / "calls")) {
            if (file.path().extension() != ".call") continue;
            std::ifstream in(file.path());
            std::string line;
            calls.emplace_back();
            while (std::getline(in, line)) {
                // The "call N" header line is skipped. Every other line is decoded two hex digits
                // at a time, so an empty line gives an empty argument.
                if (line.rfind("call ", 0) == 0) continue;
                std::string bytes;
                for (size_t i = 0; i + 1 < line.size(); i += 2)
                    bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                calls.back().push_back(bytes);
            }
        }
        if (calls.size() >= expected || wxGetLocalTimeMillis() > end) break;
        Settle(20);
    }
    return calls;
}
