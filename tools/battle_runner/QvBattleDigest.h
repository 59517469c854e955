#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Digests of a combat's event log, as written by the recording event handler
// (one line per event, starting with the combat tick): one 64-bit FNV-1a per
// tick over the lines logged at that tick, in order, and one over those.
// Equal digests mean the same events with the same arguments at every tick.
struct stTickDigest {
    int tick = 0;
    uint64_t digest = 0;

    bool operator==(const stTickDigest& o) const { return tick == o.tick && digest == o.digest; }
};

// The digests of every tick that logged something, up to but not including
// the tick `before`.
std::vector<stTickDigest> qvTickDigests(const std::vector<std::string>& lines, int before = 1 << 30);
uint64_t qvCombinedDigest(const std::vector<stTickDigest>& ticks);
// Sixteen lower-case hex digits.
std::string qvDigestText(uint64_t digest);
// One "tick digest" line per tick, and back; false on a malformed text.
std::string qvTickDigestText(const std::vector<stTickDigest>& ticks);
bool qvParseTickDigests(const std::string& text, std::vector<stTickDigest>& out);
