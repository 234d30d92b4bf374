// Owns copies of texts that must stay valid, at a fixed address, for the whole run.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

class TextArena {
public:
    // Returns a NUL-terminated copy of text that never moves.
    const char* Copy(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};
