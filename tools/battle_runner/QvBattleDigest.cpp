/*
 * Condenses log lines that start with a tick number into one hash per run of equal ticks, folds
 * those into a single number, and carries the per-tick list to text and back. Lines are mixed in
 * as they come, so their order counts as much as their content. Since the text form keeps each
 * tick's digest, two saved lists can be compared to find the first tick that differs.
 */
#include "tools/battle_runner/QvBattleDigest.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kPrime = 0x100000001b3ull;

uint64_t mix(uint64_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ bytes[i]) * kPrime;
    }
    return h;
}

// Little-endian, so every machine digests the same bytes.
uint64_t mixNumber(uint64_t h, uint64_t v) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    return mix(h, bytes, sizeof bytes);
}

// The closing newline keeps line borders in the hash: "ab", "c" and "a", "bc" give different byte
// streams.
uint64_t mixLine(uint64_t h, const std::string& line) {
    h = mix(h, line.data(), line.size());
    return mix(h, "\n", 1);
}

}  // namespace

std::vector<stTickDigest> qvTickDigests(const std::vector<std::string>& lines, int before) {
    std::vector<stTickDigest> out;
    for (const std::string& line : lines) {
        const int tick = std::atoi(line.c_str());
        if (tick >= before) {
            continue;
        }
        // Compares with the last entry alone, so the lines of one tick must stand together: ticks
        // 3, 3, 5, 3 give three entries.
        if (out.empty() || out.back().tick != tick) {
            out.push_back(stTickDigest{tick, kOffset});
        }
        out.back().digest = mixLine(out.back().digest, line);
    }
    return out;
}

uint64_t qvCombinedDigest(const std::vector<stTickDigest>& ticks) {
    uint64_t h = kOffset;
    for (const stTickDigest& t : ticks) {
        h = mixNumber(h, static_cast<uint64_t>(static_cast<int64_t>(t.tick)));
        h = mixNumber(h, t.digest);
    }
    return h;
}

std::string qvDigestText(uint64_t digest) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::string qvTickDigestText(const std::vector<stTickDigest>& ticks) {
    std::string out;
    for (const stTickDigest& t : ticks) {
        out += std::to_string(t.tick) + " " + qvDigestText(t.digest) + "\n";
    }
    return out;
}

bool qvParseTickDigests(const std::string& text, std::vector<stTickDigest>& out) {
    std::istringstream in(text);
    std::string line;
    out.clear();
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        int tick = 0;
        unsigned long long digest = 0;
        char rest = 0;
        // The final %c catches leftovers: "12 ff" converts two fields and passes, while "12 ff x"
        // or a 17th hex digit converts three and fails. Entries read before a bad line stay in
        // out.
        if (std::sscanf(line.c_str(), "%d %16llx %c", &tick, &digest, &rest) != 2) {
            return false;
        }
        out.push_back(stTickDigest{tick, static_cast<uint64_t>(digest)});
    }
    return true;
}
