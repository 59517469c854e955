#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "logic/testing/QvAsciiBase.h"
#include "logic/units/QvCharacterManager.h"

// Test support: a small defended base for target searches, 20 x 16 building
// tiles (40 x 32 character tiles), with a character manager installed in the
// logic beside it:
//
//      x 0         1
//        01234567890123456789
//   y 0  ....................
//     1  .GGG..........KKK...   G gold mine, K troop camp
//     2  .GGG..........KKK...
//     3  .GGG..........KKK...
//     4  ....................
//     5  .......wwwwww.......   w walls: a closed ring round the town hall
//     6  .......wTTTTw.......   T town hall
//     7  .......wTTTTw.......
//     8  .....l.wTTTTw.......   l a lone wall
//     9  .......wTTTTw.......
//    10  .......wwwwww.......
//    11  ....................
//    12  .DDD....MMM.....SSS.   D defence, M mana storage, S gold storage
//    13  .DDD....MMM.....SSS.
//    14  .DDD....MMM.....SSS.
//    15  ....................
//
// Bodies sit centred in their footprints with a free margin: town hall 6 x 6
// character tiles, defence, mine and storages 4 x 4, the camp 2 x 2, a wall
// 2 x 2. Global search area 5, growth 2.0. Troop types: 1 melee ground
// (range 1), 2 archer ground (range 4), 3 flyer (range 1), 5 the
// bomb-carrier (range 1); all level 1.
class QvSampleBase {
public:
    static constexpr int16_t kDefence = 100;

    static constexpr int8_t kMelee = 1;
    static constexpr int8_t kArcher = 2;
    static constexpr int8_t kFlyer = 3;

    static std::vector<std::string> picture();
    static std::vector<QvAsciiBase::stLegend> legend();
    static QvTestTables tables();

    // The base from tables(), or from tables the caller has adjusted.
    QvSampleBase();
    explicit QvSampleBase(const QvTestTables& tables);
    ~QvSampleBase();  // takes the character manager out of the logic

    QvAsciiBase& base() { return *_base; }
    QvMapSystem& map() { return _base->map(); }
    QvCharacterManager& characters() { return *_characters; }
    // The building drawn with this letter ('w' the first ring wall).
    QvIBuilding* building(char letter) const { return _base->building(letter); }
    // The building on this building tile.
    QvIBuilding* buildingAt(int x, int y) const { return _base->buildingAt(x, y); }

    // An attacking troop standing on the character tile.
    QvCharacter* addTroop(int8_t ttype, int x, int y);

private:
    std::unique_ptr<QvAsciiBase> _base;
    std::unique_ptr<QvCharacterManager> _characters;
};

inline QvTile qvTile(int x, int y) { return QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)); }

// Readable tiles in test failures.
inline void PrintTo(const QvTile& t, std::ostream* os) { *os << '(' << int(t.x) << ", " << int(t.y) << ')'; }
