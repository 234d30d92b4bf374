// The hotspot database: one scrambled file of "|"-terminated fields, 16 to a hotspot record.
#include "hotspot_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    char* pos = text;
    char* const end = text + std::max(length, 0L);

    // A record needs at least 16 bytes, so no file holds more records than this, whatever it
    // announces; reserving by it keeps an absurd count from claiming memory.
    const auto mostRecords = [&] { return static_cast<size_t>(end - pos) / FieldsPerRecord + 1; };

    enum class Phase { Count, Date, Records } phase = Phase::Count;
    int field = 0;
    Text lastNewId = EmptyText;  // a first record with an empty id therefore continues nothing
    bool newLocation = false;
    Text rowFields[FieldsPerRecord] = {};

    while (pos < end && *pos != '\0') {
        char* bar = static_cast<char*>(std::memchr(pos, '|', static_cast<size_t>(end - pos)));
        if (bar == nullptr) break;  // an unterminated rest is no field
        *bar = '\0';
        Text value = pos;
        pos = bar + 1;
        if (pos < end && *pos == '\r') ++pos;
        if (pos < end && *pos == '\n') ++pos;

        switch (phase) {
            case Phase::Count:
                HotspotCount = ReadCount(value);
                {
                    const size_t room = std::min<size_t>(std::max(HotspotCount, 0), mostRecords());
                    AllLocations.records.reserve(room);
                    TheLocationProviderMap.Reserve(room);
                }
                phase = Phase::Date;
                continue;
            case Phase::Date:
                DataDateText = value;
                phase = Phase::Records;
                field = 0;
                continue;
            case Phase::Records: break;
        }

        if (field == 0) {
            // The text ends at the first NUL, so value holds only the bytes before one.
            newLocation = std::strcmp(lastNewId, value) != 0;
            if (newLocation) {
                AllLocations.records.emplace_back();
                AllLocations.records.back().id = value;
                lastNewId = value;
            }
        } else if (newLocation) {
            LocationRecord& record = AllLocations.records.back();
            switch (field) {
                case 1: record.name = value; break;
                case 2: record.locationTypeId = value; break;
                case 3: record.certified = value; break;
                case 4: record.address = value; break;
                case 5: record.detail = value; break;
                case 6: record.cityId = value; break;
                case 7: record.stateId = value; break;
                case 8: record.countryId = value; break;
                case 9: record.postalCode = value; break;
                case 10: record.mapPath = value; break;
                case 11: record.providerId = value; break;
                case 14: record.paymentCode = value; break;
                default: break;
            }
        }
        rowFields[field] = value;
        if (field == FieldsPerRecord - 1) {
            TheLocationProviderMap.AddProvider(lastNewId, rowFields[11], rowFields[13], rowFields[15], rowFields[14],
                                               rowFields[12]);
            field = 0;
        } else {
            ++field;
        }
    }
}

void LoadLocationFile() {
    const std::optional<std::string> key = CurrentScrambleKey();
    if (!key) return;

    const int fd = _open("hotspots.txt", _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        std::fputs("Error:  Could not open file.\n", stderr);
        return;
    }
    const long length = _filelength(fd);
    if (length < 1) {
        std::fputs("Error:  Input file has no length.\n", stderr);
        _close(fd);
        return;
    }
    char* buffer = AllocateTextBuffer(static_cast<size_t>(length) + 1);
    if (buffer == nullptr) {
        std::fputs("Error:  Failed to malloc ptr.\n", stderr);
        _close(fd);
        return;
    }
    if (_read(fd, buffer, static_cast<unsigned long>(length)) == length) {
        buffer[length] = '\0';
        UnscrambleBuffer(buffer, key->c_str(), length);
        ParseLocationData(buffer, length);
        ForgetSortKeys();
        // The parsed fields point into the buffer: it becomes the pool of their texts.
        KeepInTextPool(buffer);
    } else {
        FreeTextBuffer(buffer);
    }
    _close(fd);
}
