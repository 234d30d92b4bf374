// Locales for the tests, generated once per process when the system has not installed them.
#include "test_locales.h"

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A private directory for locales built by localedef, removed at exit.
const std::filesystem::path& GeneratedDir() {
    // Never destroyed, so the removal at exit still finds its name.
    static const auto* dir = new std::filesystem::path([] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ardenlo-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(GeneratedDir()); });
        return path;
    }());
    return *dir;
}

// Builds source (a locale definition of the system) in charmap as name, unless built already.
bool Generate(const char* source, const char* charmap, const char* name) {
    if (!std::filesystem::exists(std::filesystem::path("/usr/share/i18n/locales") / source)) return false;
    const std::filesystem::path target = GeneratedDir() / name;
    if (!std::filesystem::exists(target)) {
        const std::string command =
            std::string("localedef -i ") + source + " -f " + charmap + " '" + target.string() + "' >/dev/null 2>&1";
        // localedef reports warnings with a non-zero status and still writes the locale.
        (void)std::system(command.c_str());
        if (!std::filesystem::exists(target)) return false;
    }
    // glibc still finds its built-in C.UTF-8 with the search path changed.
    setenv("LOCPATH", GeneratedDir().c_str(), 1);
    return true;
}

bool Select(const std::vector<std::string>& names, bool (*usable)()) {
    for (const std::string& name : names) {
        if (std::setlocale(LC_ALL, name.c_str()) != nullptr && usable()) return true;
    }
    return false;
}

bool IsLatin1German() { return std::string(std::localeconv()->decimal_point) == ","; }
bool IsUtf8() { return MB_CUR_MAX > 1; }

}  // namespace

bool SelectLatin1Locale() {
    const std::vector<std::string> names = {"de_DE.ISO-8859-1", "de_DE.iso88591", "de_DE"};
    if (Select(names, IsLatin1German)) return true;
    return Generate("de_DE", "ISO-8859-1", "de_DE.ISO-8859-1") && Select({"de_DE.ISO-8859-1"}, IsLatin1German);
}

bool SelectUtf8Locale() {
    const std::vector<std::string> names = {"en_US.UTF-8", "en_US.utf8", "C.UTF-8", "C.utf8"};
    if (Select(names, IsUtf8)) return true;
    return Generate("en_US", "UTF-8", "en_US.UTF-8") && Select({"en_US.UTF-8"}, IsUtf8);
}

void SelectCLocale() { std::setlocale(LC_ALL, "C"); }
