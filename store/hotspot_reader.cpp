// The hotspot database: one scrambled file of "|"-terminated fields, 16 to a hotspot record.
#include "hotspot_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raw_file.h"
#include "result_set.h"
#include "scramble_key.h"
#include "tables.h"
#include "text_pool.h"

namespace {

constexpr int FieldsPerRecord = 16;

// strtol with base 10, saturated to 32 bits as a count must be.
int32_t ReadCount(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Cuts the unscrambled text into its "|"-terminated fields in place. The bars are found 64 bytes at
// a time: a call per field to a library search costs more than the field's bytes.
class FieldReader {
public:
    FieldReader(char* text, size_t size)
        : m_text(text), m_size(size), m_offset(static_cast<uint32_t>(text - text_space::base)) {
        Load(0);
    }

    // The next field, NUL-terminated where its bar stood; false once the text has ended: at its
    // end, where a field would begin with a NUL, or where no bar ends the rest.
    template <class Out>
    bool Next(Out& field) {
        if (m_pos >= m_size || m_text[m_pos] == '\0') return false;
        const size_t bar = FindBar(m_pos);
        if (bar == m_size) return false;
        m_text[bar] = '\0';
        field = Out(TextRef::AtOffset(m_offset + static_cast<uint32_t>(m_pos)));
        m_pos = bar + 1;
        // One CR, then one LF, after a bar belong to no field.
        if (m_pos < m_size && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_size && m_text[m_pos] == '\n') ++m_pos;
        return true;
    }

private:
    static constexpr size_t Block = 64;

    // The position of the first bar at or after from, or the size when there is none.
    size_t FindBar(size_t from) {
        if (from >= m_block + Block) Load(from);
        m_bars &= ~uint64_t{0} << (from - m_block);
        while (m_bars == 0) {
            if (m_block + Block >= m_size) return m_size;
            Load(m_block + Block);
        }
        return m_block + static_cast<size_t>(__builtin_ctzll(m_bars));
    }

    // The bars among the 64 bytes from block on, as bits; none beyond the end.
    void Load(size_t block) {
        m_block = block;
        m_bars = 0;
        const char* bytes = m_text + block;
#if defined(__SSE2__)
        if (m_size - block >= Block) {
            const __m128i bar = _mm_set1_epi8('|');
            for (size_t i = 0; i < Block; i += 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
                m_bars |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, bar)))} << i;
            }
            return;
        }
#endif
        const size_t count = std::min(Block, m_size - block);
        for (size_t i = 0; i < count; ++i) m_bars |= uint64_t{bytes[i] == '|'} << i;
    }

    char* const m_text;
    const size_t m_size;
    const uint32_t m_offset;  // of the text in the text space
    size_t m_pos = 0;
    size_t m_block = 0;  // the 64 bytes whose bars m_bars holds start here
    uint64_t m_bars = 0;
};

// The hotspot records after the count and the date: the locations and their provider rows.
void ParseRecords(FieldReader& fields) {
    TextRef lastNewId;  // the empty text: a first record with an empty id continues nothing
    for (;;) {
        TextRef f[FieldsPerRecord];
        if (!fields.Next(f[0])) break;
        // The text ends at the first NUL, so a field holds only the bytes before one.
        const bool newLocation = !SameText(lastNewId, f[0]);
        if (newLocation) lastNewId = f[0];
        int n = 1;
        while (n < FieldsPerRecord && fields.Next(f[n])) ++n;
        if (newLocation) {
            // The fields a record lacks at the end of the text stay empty.
            LocationRecord& record = AllLocations.records.emplace_back();
            record.id = f[0];
            record.name = f[1];
            record.locationTypeId = f[2];
            record.certified = f[3];
            record.address = f[4];
            record.detail = f[5];
            record.cityId = f[6];
            record.stateId = f[7];
            record.countryId = f[8];
            record.postalCode = f[9];
            record.mapPath = f[10];
            record.providerId = f[11];
            record.paymentCode = f[14];
        }
        if (n < FieldsPerRecord) break;
        TheLocationProviderMap.AddLoadedProvider(lastNewId, f[11], f[13], f[15], f[14], f[12]);
    }
}

// Makes the provider rows of the parse found by lookups. When there is no memory for that, the
// last rows go, and with them the locations of this parse that are left without any row.
void EnterProviderRows(size_t recordsBefore) {
    try {
        TheLocationProviderMap.EnterPending();
    } catch (const std::bad_alloc&) {
        auto& records = AllLocations.records;
        while (records.size() > recordsBefore && !TheLocationProviderMap.Contains(records.back().id)) {
            records.pop_back();
        }
        throw;
    }
}

}  // namespace

void UnscrambleBuffer(char* buffer, const char* key, long length) {
    if (buffer == nullptr || key == nullptr || length <= 0) return;
    const size_t keyLength = std::strlen(key);
    if (keyLength == 0) return;

    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key);
    const auto total = static_cast<size_t>(length);
    size_t j = 0;
    if (64 % keyLength == 0) {
        // The key repeats evenly in 64 bytes, so whole blocks XOR as eight machine words.
        uint64_t block[8];
        auto* blockBytes = reinterpret_cast<unsigned char*>(block);
        for (size_t i = 0; i < 64; ++i) blockBytes[i] = keyBytes[i % keyLength];
        for (; j + 64 <= total; j += 64) {
            uint64_t words[8];
            std::memcpy(words, bytes + j, 64);
            for (int w = 0; w < 8; ++w) words[w] ^= block[w];
            std::memcpy(bytes + j, words, 64);
        }
    }
    for (; j < total; ++j) bytes[j] ^= keyBytes[j % keyLength];
}

void ParseLocationData(char* text, long length) {
    const auto size = static_cast<size_t>(std::max(length, 0L));
    if (!InTextSpace(text) || (size > 0 && !InTextSpace(text + size))) {
        // The stored texts are offsets into the text space: a buffer from elsewhere is parsed
        // from a copy there.
        char* copy = AllocateTextBuffer(size + 1);
        if (copy == nullptr) {
            std::fputs("Error:  Failed to malloc ptr.\n", stderr);
            return;
        }
        std::memcpy(copy, text, size);
        copy[size] = '\0';
        text = copy;
    }
    // The tables change from here on.
    NextStoreGeneration();
    FieldReader fields(text, size);

    Text count = nullptr;
    if (!fields.Next(count)) return;
    HotspotCount = ReadCount(count);
    // A record needs at least 16 bytes, so no file holds more records than this, whatever it
    // announces; reserving by it keeps an absurd count from claiming memory.
    const size_t room = std::min<size_t>(std::max(HotspotCount, 0), size / FieldsPerRecord + 1);
    AllLocations.records.reserve(room);
    // Locations hold two hotspots on the whole; the id index grows if there are more.
    TheLocationProviderMap.Reserve(room, room / 2);

    Text date = nullptr;
    if (!fields.Next(date)) return;
    DataDateText = date;

    // However the parse ends, the rows it stored are found by the lookups that follow.
    const size_t recordsBefore = AllLocations.records.size();
    try {
        ParseRecords(fields);
    } catch (const std::bad_alloc&) {
        EnterProviderRows(recordsBefore);
        throw;
    }
    EnterProviderRows(recordsBefore);
}

void LoadLocationFile() {
    try {
        const std::optional<std::string> key = CurrentScrambleKey();
        if (!key) return;

        platform::RawFile file("hotspots.txt");
        if (!file.IsOpen()) {
            platform::ReportError("Error:  Could not open file.\n");
            return;
        }
        const int64_t length = file.Length();
        if (length < 1) {
            platform::ReportError("Error:  Input file has no length.\n");
            return;
        }
        char* buffer = AllocateTextBuffer(static_cast<size_t>(length) + 1);
        if (buffer == nullptr) {
            platform::ReportError("Error:  Failed to malloc ptr.\n");
            return;
        }
        if (file.Read(buffer, static_cast<size_t>(length)) != static_cast<uint64_t>(length)) {
            FreeTextBuffer(buffer);
            return;
        }
        buffer[length] = '\0';
        // The parsed fields point into the buffer: it becomes the pool of their texts before the
        // first of them is stored, so that what a parse cut short stored stays valid.
        try {
            KeepInTextPool(buffer);
        } catch (...) {
            FreeTextBuffer(buffer);
            throw;
        }
        UnscrambleBuffer(buffer, key->c_str(), static_cast<long>(length));
        ParseLocationData(buffer, static_cast<long>(length));
        ForgetSortKeys();
    } catch (const std::bad_alloc&) {
        // The parse stores nothing half-way, so what it stored before stays usable.
        ForgetSortKeys();
        platform::ReportOutOfMemory("hotspots.txt");
    }
}
