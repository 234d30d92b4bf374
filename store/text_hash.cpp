// The keyed hash behind the string-keyed maps.
#include "text_hash.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace {

uint64_t RotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Eight bytes as a little-endian number, whatever the machine's byte order.
uint64_t LittleEndian(const unsigned char* bytes, size_t count) {
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i) word |= uint64_t{bytes[i]} << (8 * i);
    return word;
}

struct SipState {
    uint64_t v0, v1, v2, v3;

    void Round() {
        v0 += v1;
        v1 = RotateLeft(v1, 13);
        v1 ^= v0;
        v0 = RotateLeft(v0, 32);
        v2 += v3;
        v3 = RotateLeft(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = RotateLeft(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = RotateLeft(v1, 17);
        v1 ^= v2;
        v2 = RotateLeft(v2, 32);
    }
    void Compress(uint64_t m) {
        v3 ^= m;
        Round();
        Round();
        v0 ^= m;
    }
};

HashKey RandomHashKey() {
    unsigned char bytes[16] = {};
    bool filled = ::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bytes);
    if (!filled)
        filled = static_cast<bool>(
            std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(bytes), sizeof bytes));
    HashKey key{LittleEndian(bytes, 8), LittleEndian(bytes + 8, 8)};
    if (!filled) {
        // No random source at all: the clock, the process and where things lie in memory still
        // differ from run to run, which is more than a file prepared beforehand can know.
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        key.k0 ^= now ^ (static_cast<uint64_t>(::getpid()) << 32);
        key.k1 ^= reinterpret_cast<uintptr_t>(&key) ^ reinterpret_cast<uintptr_t>(&RandomHashKey);
        key.k0 = SipHash24(key, "ardenlo");
    }
    return key;
}

}  // namespace

uint64_t SipHash24(const HashKey& key, std::string_view data) {
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
               key.k1 ^ 0x7465646279746573ull};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t whole = data.size() / 8 * 8;
    for (size_t i = 0; i < whole; i += 8) s.Compress(LittleEndian(bytes + i, 8));
    // The last block holds the remaining bytes and, in its top byte, the length.
    s.Compress(LittleEndian(bytes + whole, data.size() - whole) | (uint64_t{data.size() & 0xFF} << 56));
    s.v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

const HashKey& ProcessHashKey() {
    static const HashKey key = RandomHashKey();
    return key;
}
