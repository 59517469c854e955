#pragma once

// Helpers over the game tables: texts in the player's language, the global
// settings row, and the price rules (gems for time and for resources, crowns
// for a victory). The price rules compute in single precision on purpose: the
// server prices the same way, and double precision rounds differently.

#include <cstdint>
#include <string>

struct stGlobalTable;

class QvTableUtil {
public:
    QvTableUtil() = delete;

    // The text of a string id in the player's language; an unknown id (or no
    // tables) gives the id followed by "__".
    static std::string getString(const std::string& id);
    // The global settings row (type 0); null when the tables lack it.
    static const stGlobalTable* getGlobal();

    // Gems for a remaining time; 0 for no time left.
    static int getGemFromSec(int seconds);
    // Gems for a missing amount of gold or mana; 0 for nothing missing.
    static int getGemFromResource(int amount);
    // Crowns won by beating an opponent with `opponentCrown` crowns.
    static int getWinCrown(int ownCrown, int opponentCrown);

    static int16_t getClanCampBType();
    // The shop id of the clan camp (first shop row, by gid, of a building of
    // the clan camp's type); 0 when there is none.
    static int16_t getClanCampGID();
};
