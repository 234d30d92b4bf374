// Where the stored texts live: one reserved address range, the text space, that holds every data
// file's buffer and every copied text until the end of the run. A text in it is known by its 32-bit
// offset, so records and rows that refer to many texts stay small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using Text = const char*;  // NUL-terminated bytes that live for the whole run

inline constexpr Text EmptyText = "";

namespace text_space {
// The start of the space; byte 0 is always NUL, the empty text. Before the first allocation it is
// a static empty text, so a reference made before then reads as empty too.
extern const char* base;
// How many bytes the space spans: at most 4 GiB, the reach of a 32-bit offset.
extern size_t size;
// The first offset of the texts that live now. A release of the pool kills every text, and in
// checked builds the texts stored after it start beyond all those before, so that a reference kept
// across the release is known by its offset (until the space wraps round to its start once more
// than half of it has been used). In other builds it stays 1.
extern uint32_t liveFrom;
// Ends the process with a message: a reference to a text that a release of the pool killed was read.
[[noreturn]] void ReadDeadText(uint32_t offset);
}  // namespace text_space

// Checked builds (debug builds, and the sanitizer build) catch a text reference that is read after
// the pool it points into was released; the program releases it never, tests and tools do.
#if !defined(NDEBUG) || defined(ARDENLO_CHECK_TEXTS)
inline constexpr bool TextChecks = true;
#else
inline constexpr bool TextChecks = false;
#endif

inline bool InTextSpace(const char* text) {
    return text >= text_space::base && static_cast<size_t>(text - text_space::base) < text_space::size;
}

// A buffer for a whole data file, in the text space; null when memory runs out or the space has no
// room left for it (the message on stderr then says so).
char* AllocateTextBuffer(size_t size);
// A deliberate seam for the out-of-memory tests: a buffer allocation for which it returns true
// fails. The program never sets it.
extern bool (*TextBufferAllocationFails)(size_t size);
// Gives a buffer's memory back; its texts must no longer be referred to.
void FreeTextBuffer(char* buffer);
// Takes a buffer that did not come from AllocateTextBuffer; those of the space stay until
// ReleaseTextPool anyway.
void KeepInTextPool(char* buffer);
// Only for tests and tools that load the store again: every stored text dies with it.
void ReleaseTextPool();

// A NUL-terminated copy of text in the space, cut at a NUL inside it; throws std::bad_alloc when
// there is no room.
Text StoreText(std::string_view text);

// Seams for the out-of-memory tests, never called by the program. The largest buffer below 8 MiB
// that AllocateTextBuffer would give now.
size_t LargestTextBufferForTesting();
// Lets the space end after the given number of bytes (0 restores the full size), so
// that the boundary of what can be held shows without gigabytes of data. Releases the space first.
void SetTextSpaceLimitForTesting(size_t bytes);

// A text of the space by its 32-bit offset: four bytes where a pointer takes eight. Converts to a
// plain NUL-terminated text wherever one is read. The default is the empty text.
class TextRef {
public:
    constexpr TextRef() = default;
    // A text of the space takes its offset; any other text is copied into the space first, so a
    // reference never outlives its text. Null reads as the empty text. Explicit, since such a copy
    // stays for the rest of the run: where one is meant, Copy says so.
    explicit TextRef(Text text) : m_offset(OffsetOf(text)) {}
    // A reference to a new copy of text in the space (cut at a NUL inside it); throws
    // std::bad_alloc when there is no room.
    static TextRef Copy(std::string_view text) { return TextRef(StoreText(text)); }

    static TextRef AtOffset(uint32_t offset) {
        TextRef ref;
        ref.m_offset = offset;
        return ref;
    }

    // Reads as a text wherever one is asked for, so the code that reads records stays as it was.
    operator Text() const {
        if constexpr (TextChecks) {
            if (m_offset != 0 && m_offset < text_space::liveFrom) text_space::ReadDeadText(m_offset);
        }
        return text_space::base + m_offset;
    }
    operator std::string_view() const { return Text(*this); }
    uint32_t Offset() const { return m_offset; }

private:
    static uint32_t OffsetOf(Text text) {
        if (text == nullptr || *text == '\0') return 0;
        if (!InTextSpace(text)) text = StoreText(text);
        return static_cast<uint32_t>(text - text_space::base);
    }

    uint32_t m_offset = 0;
};
static_assert(sizeof(TextRef) == 4);
