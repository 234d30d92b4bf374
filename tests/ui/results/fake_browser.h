// A stand-in web browser registered as the HTML handler in a private XDG tree; it records its arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class FakeBrowser {
public:
    // withCommand false registers the type without an open command; program, when given, stands
    // in the command for the recording browser (a program that does not exist, say).
    explicit FakeBrowser(bool withCommand = true, const std::string& program = {});
    ~FakeBrowser();

    // The argument lists of the calls so far (program name left out), in no particular order,
    // waiting up to timeout for at least `expected` calls.
    std::vector<std::vector<std::string>> Calls(size_t expected, int timeoutMs = 3000) const;
    std::filesystem::path Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::vector<std::pair<std::string, std::string>> m_savedEnv;
};
