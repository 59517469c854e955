/*
 * Turns the text of a base, an army script or a replay record into checked data, then fights the
 * battle without a client and reports a stBattleOutcome. The parse and check functions refuse bad
 * input with a message in `error` and hand over a result only when the whole text passes, so a
 * failed call leaves the caller's object as it was. A QvBattle hooks its own map and characters
 * into the QvVelkLogic singleton, so two of them cannot be alive at once. Both ways of fighting,
 * from a script or from a record, drive that singleton through update() and end in _outcome, which
 * reads the result off the combat system.
 */
#include "tools/battle_runner/QvBattle.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "logic/QvJSONText.h"
#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"

namespace {

// Ticks a record's total counts past the tick its combat ended on.
constexpr int kRecordTail = 3;
constexpr int kMaxTicks = QvBattle::kMaxTicks;
// Also printed through a cast to int in checkTable's message, so it has to stay a whole number for
// that message to be exact.
constexpr float kMaxSearchGrowth = 16.0f;

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

// On failure `error` tells three cases apart. Nesting is looked at first, so a text that is both
// too deep and malformed is reported as too deep.
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string& error) {
    if (qvParseJSONText(text, doc)) {
        return true;
    }
    if (qvJSONTextNesting(text.data(), text.size()) > kMaxJSONNesting) {
        error = "not valid JSON: nested deeper than " + std::to_string(kMaxJSONNesting) + " levels";
    } else if (doc.HasParseError()) {
        error = std::string("not valid JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                std::to_string(doc.GetErrorOffset());
    } else {
        error = "not valid JSON: bytes after the JSON value";
    }
    return false;
}

// An integer member within [lo, hi]. Absent: false with found = false.
bool readInt(const rapidjson::Value& object, const char* key, long lo, long hi, long& out, bool& found,
             std::string& error) {
    auto it = object.FindMember(key);
    // `found` stays true for a member that is present but bad. The callers need this to tell the
    // two failures apart, since `error` is written here only for the bad value.
    found = it != object.MemberEnd();
    if (!found) {
        return false;
    }
    // The type test comes first because GetInt64 may only be called on an integer. Numbers written
    // as 3.0 or 1e3 are doubles to rapidjson and are refused, whatever their value.
    if (!it->value.IsInt64() || it->value.GetInt64() < lo || it->value.GetInt64() > hi) {
        error = quoted(key) + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<long>(it->value.GetInt64());
    return true;
}

// Fills `error` on both failures: readInt words the one for a bad value, the check below the one
// for a missing member.
bool requireInt(const rapidjson::Value& object, const char* key, long lo, long hi, long& out, std::string& error) {
    bool found = false;
    if (readInt(object, key, lo, hi, out, found, error)) {
        return true;
    }
    if (!found) {
        error = quoted(key) + " is missing";
    }
    return false;
}

// An optional integer; out keeps its value when absent.
bool optionalInt(const rapidjson::Value& object, const char* key, long lo, long hi, long& out, std::string& error) {
    bool found = false;
    // readInt has to run first, as it sets `found`. Its false means absent or bad, and `!found`
    // lets only the absent case pass.
    return readInt(object, key, lo, hi, out, found, error) || !found;
}

// An optional amount of gold or mana: a finite number from 0 to 1e9.
bool optionalAmount(const rapidjson::Value& object, const char* key, float& out, std::string& error) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        return true;
    }
    // The range is tested in the negative so that a NaN, which fails every comparison, would be
    // refused as well.
    if (!it->value.IsNumber() || !(it->value.GetDouble() >= 0.0 && it->value.GetDouble() <= 1e9)) {
        error = quoted(key) + " must be a number from 0 to 1000000000";
        return false;
    }
    // A float holds whole numbers exactly only up to 16777216, so a larger amount can be rounded:
    // 16777217 becomes 16777216.
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

// Spells and troops share one ttype numbering. A value from FIRST to LAST, both included, is
// looked up among the spell rows, any other among the troop rows.
bool isSpell(int ttype) { return ttype >= ESpellType::FIRST && ttype <= ESpellType::LAST; }

// A walk is computed step by step within a tick: a speed beyond any map
// would never end it.
constexpr float kMaxMoveSpeed = 256.0f;

// `why` is worded to follow "the table has" in the callers' messages. It is left alone on success,
// so a caller may preset it.
bool usableTroopRow(const stTroopTable* row, std::string& why) {
    if (!row) {
        why = "no troop row";
        return false;
    }
    if (!(row->move_dist >= 0.0f && row->move_dist <= kMaxMoveSpeed)) {
        why = "a troop row whose \"move_dist\" is not from 0 to 256";
        return false;
    }
    return true;
}

std::string tileText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Each building tile is two character tiles wide and high. On a base 40 tiles wide, x runs from 0
// to 79 and 80 is outside. Negative values, which a replay record can hold, are refused too.
bool insideCharGrid(const stBase& base, long x, long y) {
    return x >= 0 && y >= 0 && x < 2L * base.sizeX && y < 2L * base.sizeY;
}

// A building of the base as the map system takes it.
std::unique_ptr<QvIBuilding> makeBuilding(const stBaseBuilding& b) {
    auto building = std::make_unique<QvIBuilding>();
    building->setBID(b.bid);
    building->setType(b.btype);
    building->setLevel(b.blevel);
    building->setQvTilePos(QvTile(b.x, b.y));
    return building;
}

// The base's buildings on a map of their own, to tell where the client lets
// a troop down: outside the base's territory.
class Territory {
public:
    // Must succeed before placable is asked. It returns false when the map system refuses the
    // size.
    bool init(const QvTable& table, const stBase& base) {
        QvTable& rows = const_cast<QvTable&>(table);  // the map system only reads it
        if (!_map.init(&rows, base.sizeX, base.sizeY)) {
            return false;
        }
        for (const stBaseBuilding& b : base.buildings) {
            std::unique_ptr<QvIBuilding> building = makeBuilding(b);
            // The map is given a plain pointer. Moving the unique_ptr into _buildings afterwards
            // does not move the building itself, so that pointer stays good.
            _map.addBuilding(building.get());
            _buildings.push_back(std::move(building));
        }
        // Runs once, after the last building is on the map, in the same order as in the QvBattle
        // constructor.
        _map.updateMapInfo();
        return true;
    }
    // The character tile lies outside the territory.
    bool placable(int x, int y) const { return _map.isTroopPlacable(QvUtil::charTile2buildingTile(x, y)); }

private:
    // Members are destroyed in reverse order of declaration, so _map goes first. Declared the
    // other way round, the map would for a moment list buildings that are already gone.
    std::vector<std::unique_ptr<QvIBuilding>> _buildings;  // outlives the map that lists them
    QvMapSystem _map;
};

// The building tiles a building covers, as the map system lays them out.
struct stFootprint {
    // Both corners belong to the footprint, so loops over it run with <=.
    int x0, y0, x1, y1;
};

// A building's position is its highest corner, not its lowest: a 3 x 3 building at (10, 10) covers
// tiles 8 to 10 on both axes.
stFootprint footprint(const stBaseBuilding& b, const stBuildingTable& row) {
    return {b.x - row.size_t_x + 1, b.y - row.size_t_y + 1, b.x, b.y};
}

// `name` goes into error messages; `bits` is the width of the signed integer the value must fit.
struct stRecordField {
    const char* name;
    int bits;
};

// The fields of each part the import reads, after its letter, with the width
// each is stored in; null for a part it ignores.
const std::vector<stRecordField>* recordFields(const std::string& letter) {
    // The lists are static so that the pointers returned below stay valid after the call.
    static const std::vector<stRecordField> version = {{"version", 32}};
    static const std::vector<stRecordField> total = {{"total tick", 16}};
    static const std::vector<stRecordField> count = {{"deploy count", 32}};
    static const std::vector<stRecordField> deploy = {{"tick", 16}, {"ttype", 8}, {"tlevel", 8},
                                                      {"x", 8},     {"y", 8},     {"flags", 16}};
    static const std::vector<stRecordField> clan = {{"clan-army tick", 32}, {"clan-army x", 8}, {"clan-army y", 8}};
    static const std::vector<stRecordField> mode = {{"find-enemy mode", 32}};
    // Only the first character decides. An empty string gives a null character here and ends in
    // the default case.
    switch (letter[0]) {
        case 'V':
            return &version;
        case 'T':
            return &total;
        case 'N':
            return &count;
        case 'D':
            return &deploy;
        case 'A':
            return &clan;
        case 'M':
            return &mode;
        default:
            return nullptr;
    }
}

// Every field of a part the import reads is a decimal integer that fits the
// width it is stored in; the import itself would cut it without a word.
bool checkRecordFields(const std::string& text, std::string& error) {
    int deploys = 0;
    for (const std::string& piece : QvReplayManager::cut(text, ';')) {
        const std::vector<std::string> fields = QvReplayManager::cut(piece, ',');
        const std::vector<stRecordField>* expected = fields.empty() ? nullptr : recordFields(fields[0]);
        // The extra one is the part's letter: a deploy has six fields, so its piece must cut into
        // seven. A piece of another length is skipped, not refused.
        if (!expected || fields.size() != expected->size() + 1) {
            continue;  // ignored by the import
        }
        const std::string where =
            fields[0][0] == 'D' ? "deploy " + std::to_string(deploys++) : "part \"" + fields[0] + "\"";
        // fields[0] is the letter, so field i is described by entry i - 1.
        for (size_t i = 1; i < fields.size(); ++i) {
            const stRecordField& field = (*expected)[i - 1];
            const std::string& value = fields[i];
            // An empty value is allowed here: value[0] is then the null character, `digits` is 0
            // and the size test below refuses it. A lone minus sign fails the same test.
            const size_t digits = value[0] == '-' ? 1 : 0;
            // The limit of 11 digits leaves room for any 32-bit number, which needs 10, and keeps
            // std::stoll from throwing: 99999999999 fits easily in 64 bits.
            const bool decimal = value.size() > digits && value.size() - digits <= 11 &&
                                 value.find_first_not_of("0123456789", digits) == std::string::npos;
            // The range of a signed integer of that width: 8 bits give -128 to 127, 16 bits give
            // -32768 to 32767. The shift is done in long long so that 32 bits work too.
            const long long lo = -(1LL << (field.bits - 1));
            const long long hi = (1LL << (field.bits - 1)) - 1;
            const long long v = decimal ? std::stoll(value) : 0;
            if (!decimal || v < lo || v > hi) {
                // A number that is out of range is shown bare, while text that is no number is
                // shown in quotes.
                error = where + ": \"" + field.name + "\" is " + (decimal ? value : "\"" + value + "\"") +
                        ", not an integer of " + std::to_string(field.bits) + " bits (" + std::to_string(lo) + " to " +
                        std::to_string(hi) + ")";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// A percentage: 3 of 4 objectives give 75. A base without objectives gives 0 instead of a division
// by zero.
float stBattleOutcome::destruction() const {
    return objectives > 0 ? static_cast<float>(destroyedObjectives) / static_cast<float>(objectives) * 100.0f : 0.0f;
}

bool QvBattle::checkTable(const QvTable& table, std::string& error) {
    const stGlobalTable* global = table.getGlobal(0);
    if (!global) {
        error = "the table document has no global row (type 0)";
        return false;
    }
    // Ten ticks make a second, so a battle time of 180 seconds is 1800 ticks, and that product
    // must stay within kMaxTicks.
    if (global->time_battle <= 0 || global->time_battle * 10 > kMaxTicks) {
        error = "the global row's \"time_battle\" must be from 1 to " + std::to_string(kMaxTicks / 10) + " seconds";
        return false;
    }
    // Target searches grow their radius by this factor; at 1 or below they
    // would creep a tile at a time across the map.
    if (!(global->path_rad_search_rate > 1.0f && global->path_rad_search_rate <= kMaxSearchGrowth)) {
        error = "the global row's \"path_rad_search_rate\" must be above 1 and at most " +
                std::to_string(static_cast<int>(kMaxSearchGrowth));
        return false;
    }
    return true;
}

namespace {

// "clan_army": [{"ttype", "tlevel", "count"}], the troops of the clan camp.
bool parseClanArmy(const rapidjson::Value& doc, const QvTable& table, std::vector<stClanGroup>& out,
                   std::string& error) {
    // The member is optional: without it `out` keeps what it had and the call succeeds.
    auto it = doc.FindMember("clan_army");
    if (it == doc.MemberEnd()) {
        return true;
    }
    if (!it->value.IsArray()) {
        error = "\"clan_army\" must be an array of troop groups";
        return false;
    }
    int index = 0;
    for (const rapidjson::Value& item : it->value.GetArray()) {
        const std::string where = "clan group " + std::to_string(index++);
        long ttype = 0, tlevel = 0, count = 0;
        std::string why;
        // IsObject must be tested first, because members can only be looked up on an object. The
        // chain stops at its first failure, so `why` describes that one.
        if (!item.IsObject() || !requireInt(item, "ttype", 0, 127, ttype, why) ||
            !requireInt(item, "tlevel", 0, 127, tlevel, why) ||
            !requireInt(item, "count", 1, QvBattle::kMaxCount, count, why)) {
            error = where + ": " + (item.IsObject() ? why : std::string("not an object"));
            return false;
        }
        if (!usableTroopRow(table.getTroop(static_cast<int8_t>(ttype), static_cast<uint8_t>(tlevel)), why)) {
            error = where + ": the table has " + why + " for ttype " + std::to_string(ttype) + " level " +
                    std::to_string(tlevel);
            return false;
        }
        // ttype and tlevel were limited to 127 above, so they fit 8 bits. The count goes into 16
        // bits, which means kMaxCount must not be raised past 32767.
        out.push_back(
            stClanGroup{static_cast<int8_t>(ttype), static_cast<int8_t>(tlevel), static_cast<int16_t>(count)});
    }
    return true;
}

}  // namespace

namespace {

// The base document's shape: an array of buildings, or an object with the
// map size, the stock, the clan army and its "buildings" array.
bool readBaseShape(const rapidjson::Document& doc, const QvTable& table, stBase& base, const rapidjson::Value*& list,
                   std::string& error) {
    // A bare array carries nothing but buildings, so map size, gold, mana and clan army keep the
    // defaults of stBase.
    if (doc.IsArray()) {
        list = &doc;
        return true;
    }
    if (!doc.IsObject()) {
        error = "expected an object with \"buildings\" or an array of building objects";
        return false;
    }
    // Seeded with the defaults, because optionalInt leaves its output alone when the member is
    // absent.
    long sx = base.sizeX;
    long sy = base.sizeY;
    if (!optionalInt(doc, "map_size_x", 1, QvMapSystem::kMaxTileSize, sx, error) ||
        !optionalInt(doc, "map_size_y", 1, QvMapSystem::kMaxTileSize, sy, error) ||
        !optionalAmount(doc, "gold", base.gold, error) || !optionalAmount(doc, "mana", base.mana, error)) {
        return false;
    }
    // The sizes are stored in 8 bits, so kMaxTileSize must not exceed 127.
    base.sizeX = static_cast<int8_t>(sx);
    base.sizeY = static_cast<int8_t>(sy);
    auto it = doc.FindMember("buildings");
    if (it == doc.MemberEnd() || !it->value.IsArray()) {
        error = "\"buildings\" must be an array of building objects";
        return false;
    }
    // `list` points into the parsed document, so the caller has to keep that document alive while
    // it walks the array.
    list = &it->value;
    return parseClanArmy(doc, table, base.clanArmy, error);
}

// One building object's fields, checked against the map size; `where` names
// it, and once its bid is read, `named` too.
bool readBuilding(const rapidjson::Value& item, const stBase& base, const std::string& where, stBaseBuilding& b,
                  std::string& named, std::string& error) {
    if (!item.IsObject()) {
        error = where + ": not an object";
        return false;
    }
    long bid = 0, btype = 0, blevel = 0, x = 0, y = 0, destroy = 0;
    std::string why;
    // The bid is read ahead of the other members so that errors about those can name the building
    // by it.
    if (!requireInt(item, "bid", 0, 32767, bid, why)) {
        error = where + ": " + why;
        return false;
    }
    named = where + " (bid " + std::to_string(bid) + ")";
    // Positions are bounded by the base's size, so the map size must have been read before the
    // first building.
    if (!requireInt(item, "btype", 0, 32767, btype, why) || !requireInt(item, "blevel", 0, 127, blevel, why) ||
        !requireInt(item, "pos_x", 0, base.sizeX - 1, x, why) ||
        !requireInt(item, "pos_y", 0, base.sizeY - 1, y, why) ||
        !requireInt(item, "destroy", -2147483648L, 2147483647L, destroy, why) ||
        !optionalAmount(item, "gold", b.gold, why) || !optionalAmount(item, "mana", b.mana, why)) {
        error = named + ": " + why;
        return false;
    }
    b.bid = static_cast<int16_t>(bid);
    b.btype = static_cast<int16_t>(btype);
    b.blevel = static_cast<int8_t>(blevel);
    b.x = static_cast<int8_t>(x);
    b.y = static_cast<int8_t>(y);
    // `destroy` may be any 32-bit integer; every value but zero marks the building as destroyed.
    b.destroyed = destroy != 0;
    return true;
}

// Lays the building's footprint on `owner` (bids by building tile, -1 free):
// it must fit on the map and overlap no other building.
bool placeBuilding(const stBaseBuilding& b, const stBuildingTable& row, const std::string& named,
                   std::vector<std::vector<long>>& owner, std::string& error) {
    const stFootprint f = footprint(b, row);
    // Only the low sides need a test: readBuilding has already kept b.x and b.y below the map
    // size, and the footprint ends there. A size below 1 would cover no tile and slip past the
    // overlap test.
    if (row.size_t_x < 1 || row.size_t_y < 1 || f.x0 < 0 || f.y0 < 0) {
        error = named + ": its footprint of " + std::to_string(row.size_t_x) + " x " + std::to_string(row.size_t_y) +
                " tiles ending at " + tileText(b.x, b.y) + " does not fit on the map";
        return false;
    }
    for (int fx = f.x0; fx <= f.x1; ++fx) {
        for (int fy = f.y0; fy <= f.y1; ++fy) {
            long& cell = owner[static_cast<size_t>(fx)][static_cast<size_t>(fy)];
            // Tiles written before an overlap is met stay in `owner`. That does no harm, as
            // parseBase gives up on the first failure.
            if (cell != -1) {
                error =
                    named + ": overlaps the building of bid " + std::to_string(cell) + " on tile " + tileText(fx, fy);
                return false;
            }
            cell = b.bid;
        }
    }
    return true;
}

// The army document's "deploys" array, or null.
const rapidjson::Value* deployList(const rapidjson::Document& doc) {
    if (doc.IsObject()) {
        auto it = doc.FindMember("deploys");
        if (it != doc.MemberEnd() && it->value.IsArray()) {
            return &it->value;
        }
    }
    return nullptr;
}

// One deploy object as read, before its rows and tile are checked.
struct stDeployFields {
    // The count starts at 1 because it is the one optional number here: a deploy without it puts
    // down a single troop.
    long tick = 0, ttype = 0, tlevel = 0, x = 0, y = 0, count = 1;
    bool clan = false;
};

bool readDeploy(const rapidjson::Value& item, const std::string& where, stDeployFields& d, std::string& error) {
    if (!item.IsObject()) {
        error = where + ": not an object";
        return false;
    }
    std::string why;
    // The first tick that runArmy plays is 1, hence the lower bound. The limit of 127 on x and y
    // only makes them fit 8 bits; checkDeployTile compares them with the real map.
    if (!requireInt(item, "tick", 1, kMaxTicks, d.tick, why) || !requireInt(item, "ttype", 0, 127, d.ttype, why) ||
        !requireInt(item, "tlevel", 0, 127, d.tlevel, why) || !requireInt(item, "x", 0, 127, d.x, why) ||
        !requireInt(item, "y", 0, 127, d.y, why) || !optionalInt(item, "count", 1, QvBattle::kMaxCount, d.count, why)) {
        error = where + ": " + why;
        return false;
    }
    if (auto c = item.FindMember("clan"); c != item.MemberEnd()) {
        if (!c->value.IsBool()) {
            error = where + ": \"clan\" must be true or false";
            return false;
        }
        d.clan = c->value.GetBool();
    }
    return true;
}

// The deploy's type and level have a usable row: a spell row for a spell,
// which a clan army never brings, else a troop row.
bool checkDeployRow(const stDeployFields& d, const QvTable& table, const std::string& where, std::string& error) {
    // Which table the level is looked up in depends on this, so a ttype in the spell range is
    // never tried as a troop.
    const bool spell = isSpell(static_cast<int>(d.ttype));
    if (spell && d.clan) {
        error = where + ": a clan army brings no spells";
        return false;
    }
    std::string why;
    if (spell) {
        if (!table.getSpellTable(static_cast<int8_t>(d.ttype), static_cast<int8_t>(d.tlevel))) {
            error = where + ": the table has no spell row for ttype " + std::to_string(d.ttype) + " level " +
                    std::to_string(d.tlevel);
            return false;
        }
    } else if (!usableTroopRow(table.getTroop(static_cast<int8_t>(d.ttype), static_cast<uint8_t>(d.tlevel)), why)) {
        error = where + ": the table has " + why + " for ttype " + std::to_string(d.ttype) + " level " +
                std::to_string(d.tlevel);
        return false;
    }
    return true;
}

// The deploy's tile lies on the map, and for a troop outside the base.
bool checkDeployTile(const stDeployFields& d, const stBase& base, const Territory& territory, const std::string& where,
                     std::string& error) {
    const int x = static_cast<int>(d.x);
    const int y = static_cast<int>(d.y);
    // Comes before the territory test, so that the map system is only asked about tiles that lie
    // on the map.
    if (!insideCharGrid(base, d.x, d.y)) {
        error = where + ": the tile " + tileText(x, y) + " lies outside the map of " + std::to_string(2 * base.sizeX) +
                " x " + std::to_string(2 * base.sizeY) + " character tiles";
        return false;
    }
    // Spells may be cast over the base.
    if (!isSpell(static_cast<int>(d.ttype)) && !territory.placable(x, y)) {
        error = where + ": the tile " + tileText(x, y) + " lies on the base, where no troop may be put down";
        return false;
    }
    return true;
}

}  // namespace

bool QvBattle::parseBase(const std::string& text, const QvTable& table, stBase& out, std::string& error) {
    rapidjson::Document doc;
    if (!parseJson(text, doc, error)) {
        return false;
    }
    // Everything is gathered in a local and moved to `out` at the very end.
    stBase base;
    const rapidjson::Value* list = nullptr;
    if (!readBaseShape(doc, table, base, list, error)) {
        return false;
    }
    std::set<long> bids;
    // Sized from the map just read, so it has to come after readBaseShape. It is indexed by x
    // first, then y.
    std::vector<std::vector<long>> owner(static_cast<size_t>(base.sizeX), std::vector<long>(base.sizeY, -1));
    int index = 0;
    for (const rapidjson::Value& item : list->GetArray()) {
        const std::string where = "building " + std::to_string(index++);
        stBaseBuilding b;
        std::string named;
        if (!readBuilding(item, base, where, b, named, error)) {
            return false;
        }
        // insert reports false when the bid is already in the set.
        if (!bids.insert(b.bid).second) {
            error = named + ": the bid is used twice";
            return false;
        }
        // The row is needed before the building can be placed, since its size gives the footprint.
        const stBuildingTable* row = table.getBuilding(b.btype, static_cast<uint8_t>(b.blevel));
        if (!row) {
            error = named + ": the table has no building row for btype " + std::to_string(b.btype) + " level " +
                    std::to_string(b.blevel);
            return false;
        }
        if (!placeBuilding(b, *row, named, owner, error)) {
            return false;
        }
        base.buildings.push_back(b);
    }
    out = std::move(base);
    return true;
}

bool QvBattle::parseArmy(const std::string& text, const QvTable& table, const stBase& base,
                         std::vector<stArmyDeploy>& out, std::string& error) {
    rapidjson::Document doc;
    if (!parseJson(text, doc, error)) {
        return false;
    }
    const rapidjson::Value* list = deployList(doc);
    if (!list) {
        error = "expected an object with a \"deploys\" array";
        return false;
    }
    // Built once for the whole script, from the base's buildings, and then asked for each troop's
    // tile.
    Territory territory;
    if (!territory.init(table, base)) {
        error = "the base's map size is not usable";
        return false;
    }
    std::vector<stArmyDeploy> deploys;
    int index = 0;
    for (const rapidjson::Value& item : list->GetArray()) {
        const std::string where = "deploy " + std::to_string(index++);
        stDeployFields fields;
        if (!readDeploy(item, where, fields, error) || !checkDeployRow(fields, table, where, error) ||
            !checkDeployTile(fields, base, territory, where, error)) {
            return false;
        }
        // Tested before the insertion, so the list never grows past kMaxDeploys. It counts troops,
        // not script entries: three entries with a count of 10 make 30.
        if (deploys.size() + static_cast<size_t>(fields.count) > static_cast<size_t>(kMaxDeploys)) {
            error = where + ": more than " + std::to_string(kMaxDeploys) + " troops in one army";
            return false;
        }
        stArmyDeploy d;
        d.tick = static_cast<int>(fields.tick);
        d.ttype = static_cast<int8_t>(fields.ttype);
        d.tlevel = static_cast<int8_t>(fields.tlevel);
        d.tile = QvTile(static_cast<int8_t>(fields.x), static_cast<int8_t>(fields.y));
        d.clan = fields.clan;
        // A count of 5 becomes five equal entries with the same tick and tile, so the battle can
        // treat each entry as one troop.
        deploys.insert(deploys.end(), static_cast<size_t>(fields.count), d);
    }
    // Deploys of one tick keep the script's order.
    std::stable_sort(deploys.begin(), deploys.end(),
                     [](const stArmyDeploy& a, const stArmyDeploy& b) { return a.tick < b.tick; });
    out = std::move(deploys);
    return true;
}

bool QvBattle::checkReplay(const std::string& text, const QvTable& table, const stBase& base, std::string& error) {
    // Has to run on the text, ahead of the import. Once values are cut to their width a wrong one
    // can look right: a ttype of 257 kept in 8 bits would read as 1.
    if (!checkRecordFields(text, error)) {
        return false;
    }
    QvReplayManager record;
    if (!record.importReplayData(text)) {
        error = "not a replay record of version " + std::to_string(QvReplayManager::kVersion) +
                " whose deploy count matches its deploys";
        return false;
    }
    const int total = record.getTotalTick();
    if (total < 0) {
        error = "the total tick is negative";
        return false;
    }
    // The longest combat the tables allow ends at its battle time (without a
    // global row, at the longest a record holds).
    const stGlobalTable* global = table.getGlobal(0);
    // With a battle time of 180 seconds the combat ends by tick 1800, so a record may have a total
    // of up to 1803.
    const int longest = (global ? global->time_battle * 10 : kMaxTicks) + kRecordTail;
    if (total > longest) {
        error = "the total tick " + std::to_string(total) + " lies past the longest battle the tables allow (" +
                std::to_string(longest) + ")";
        return false;
    }
    Territory territory;
    if (!territory.init(table, base)) {
        error = "the base's map size is not usable";
        return false;
    }
    int index = 0;
    for (const QvReplayManager::deployTroop& d : record.getDeploys()) {
        const std::string where = "deploy " + std::to_string(index++) + " (tick " + std::to_string(d.tick) + ")";
        if (d.tick < 1 || d.tick > total) {
            error = where + ": the tick must be from 1 to the total tick " + std::to_string(total);
            return false;
        }
        // Three values pass: eAttacker alone, eClan alone, or both together. Other bits are
        // refused, even next to a valid one.
        if (d.flags != QvCombatSystem::eDeployFlag::eAttacker && d.flags != QvCombatSystem::eDeployFlag::eClan &&
            d.flags != (QvCombatSystem::eDeployFlag::eAttacker | QvCombatSystem::eDeployFlag::eClan)) {
            error = where + ": deploy flags " + std::to_string(d.flags) + " are none of 1, 4 and 5";
            return false;
        }
        // Preset for the spell case, as only usableTroopRow rewrites it.
        std::string why = "no spell row";
        const bool known = isSpell(d.ttype)
                               ? table.getSpellTable(d.ttype, d.tlevel) != nullptr
                               : usableTroopRow(table.getTroop(d.ttype, static_cast<uint8_t>(d.tlevel)), why);
        if (!known) {
            error = where + ": the table has " + why + " for ttype " + std::to_string(d.ttype) + " level " +
                    std::to_string(d.tlevel);
            return false;
        }
        if (!insideCharGrid(base, d.tile.x, d.tile.y)) {
            error = where + ": the tile " + tileText(d.tile.x, d.tile.y) + " lies outside the map";
            return false;
        }
        // The defender's clan troops come out of their camp, on the base;
        // the attacker's troops are put down outside it.
        const bool defenderClan = d.flags == QvCombatSystem::eDeployFlag::eClan;
        if (!isSpell(d.ttype) && !defenderClan && !territory.placable(d.tile.x, d.tile.y)) {
            error = where + ": the tile " + tileText(d.tile.x, d.tile.y) +
                    " lies on the base, where no troop may be put down";
            return false;
        }
    }
    return true;
}

// Counts the attacker's losses for _outcome. The side is read before the base class takes the
// character away, and a tid without a character counts as nothing.
void QvBattle::_Characters::removeCharacter(int16_t tid) {
    if (QvCharacter* c = getCharacter(tid)) {
        if (c->getAttacker()) {
            ++lost;
        }
    }
    QvCharacterManager::removeCharacter(tid);
}

QvBattle::QvBattle(QvTable& table, const stBase& base, QvILogicEventHandler* handler) {
    // Starting from a new instance keeps anything an earlier battle left in the singleton out of
    // this one.
    QvVelkLogic::purgeInstance();
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    _map.init(&table, base.sizeX, base.sizeY);
    // Table, map, characters and handler are all in place before init() is called.
    logic->setTable(&table);
    logic->setMapSystem(&_map);
    logic->setCharacterManager(&_characters);
    if (handler) {
        logic->setLogicEventHandler(handler);
    }
    logic->init();

    // Plain pointers for the calls that take a list; _buildings owns the buildings.
    std::vector<QvIBuilding*> all;
    for (const stBaseBuilding& b : base.buildings) {
        std::unique_ptr<QvIBuilding> building = makeBuilding(b);
        building->setDestroy(b.destroyed);
        const stBuildingTable* row = building->getBuildingTable();
        // A building that is destroyed, or has no table row, starts with no hit points.
        building->setHP(b.destroyed || !row ? int16_t{0} : row->hp);
        // Only these two types hold loot of their own. Gold or mana given for another type is not
        // used here.
        if (b.btype == EBuildingType::GOLD_MINE || b.btype == EBuildingType::MANA_COLLECTOR) {
            building->setGoldAmount(b.gold);
            building->setManaAmount(b.mana);
        }
        all.push_back(building.get());
        _buildings.push_back(std::move(building));
    }
    // The defender's gold and mana sit in the town hall and the storages.
    QvUtil::updateResourceStorageAmount(all, base.gold, base.mana, false);
    // Buildings go on the map only after their hit points, destroyed mark and loot have been set.
    // The map information is then updated before the battle is prepared.
    for (QvIBuilding* building : all) {
        _map.addBuilding(building);
    }
    _map.updateMapInfo();
    _map.prepareForBattle();
    // A replay's rules unless the base says otherwise: no attacker level, both loot rules on.
    logic->onCombatReady(base.attackerLevel, base.lootRatios, base.lootRatios);
    // The clan camp's troops come out at its centre.
    if (const QvIBuilding* camp = _map.getGuildCamp()) {
        const QvPoint centre = camp->getCharTileCenter();
        const QvTile tile(static_cast<int8_t>(centre.x), static_cast<int8_t>(centre.y));
        // Reached only when the map has a camp; without one, the base's clan army takes no part.
        for (const stClanGroup& g : base.clanArmy) {
            logic->getCombatSystem()->addTargetAlliedArmy(g.ttype, g.tlevel, g.count, tile);
        }
    }
}

QvBattle::~QvBattle() {
    // The characters are cleared while logic and map are still connected. The singleton then drops
    // its pointers to _characters and _map, which end with this object, and the purge comes last.
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    _characters.clearCharacter();
    logic->uninit();
    logic->setCharacterManager(nullptr);
    logic->setMapSystem(nullptr);
    _map.clear();
    QvVelkLogic::purgeInstance();
}

stBattleOutcome QvBattle::runArmy(const std::vector<stArmyDeploy>& deploys, int tickLimit) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCombatSystem* combat = logic->getCombatSystem();
    const auto clanTroops = std::count_if(deploys.begin(), deploys.end(), [](const stArmyDeploy& d) { return d.clan; });
    // Clan troops are not in the count but announced by the flag: 10 deploys of which 3 are clan
    // troops give 7 and true.
    combat->setAllArmyCount(static_cast<int>(deploys.size()) - static_cast<int>(clanTroops), clanTroops > 0);
    logic->onCombatStart();
    size_t next = 0;
    for (int tick = 1; combat->getInCombat(); ++tick) {
        // The loop normally ends when the combat does; this is the cap. A tickLimit of 0 ends the
        // battle before its first tick.
        if (tick > std::min(tickLimit, kMaxTicks)) {
            logic->onCombatEnd();
            logic->update(0.0f);  // the clean-up
            break;
        }
        // `next` only moves forward, so the deploys must be sorted by tick, as parseArmy leaves
        // them. An early tick placed after a late one would wait for the late one.
        for (; next < deploys.size() && deploys[next].tick <= tick; ++next) {
            const stArmyDeploy& d = deploys[next];
            if (d.clan) {
                combat->addAlliedTroop(d.ttype, d.tlevel, d.tile);
            } else {
                combat->deployTroop(d.ttype, d.tlevel, QvCombatSystem::eDeployFlag::eAttacker, d.tile, false);
            }
        }
        // Deploys are handed over before this call, so they are in place when their tick is
        // computed.
        logic->update(QvVelkLogic::kTick);
    }
    return _outcome();
}

// Hands over exactly one tick's time per frame at normal speed.
stBattleOutcome QvBattle::runReplay(const std::string& record) {
    return runReplay(
        record, [] { return QvVelkLogic::kTick; }, 1);
}

stBattleOutcome QvBattle::runReplay(const std::string& record, const std::function<float()>& frameTime, int speed) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCombatSystem* combat = logic->getCombatSystem();
    QvReplayManager* replay = combat->getReplayManager();
    logic->onCombatStart();
    // If the import refuses the record nothing is played, and _finish below ends the combat that
    // was just started.
    if (replay->importReplayData(record)) {
        replay->setMode(QvReplayManager::kModePlayback);
        // The record's total runs a few ticks past the end; the outcome is
        // that of the tick the recorded combat ended on.
        const int last = std::max(0, replay->getTotalTick() - kRecordTail);
        // A total of 903 is played up to tick 900; a total of 3 or less plays nothing. frameTime
        // has to keep returning positive times, or the tick count never gets there.
        while (combat->getTickCount() < last) {
            // Time the logic holds but has not yet turned into a tick is subtracted. With 5 ticks
            // to go and half a tick unspent, 4.5 ticks of time are left.
            const float left =
                static_cast<float>(last - combat->getTickCount()) * QvVelkLogic::kTick - logic->getUnspentTime();
            // A hair of time when rounding leaves nothing: the tick is due.
            const float cap = left > 0.0f ? left : 1e-6f;
            // Capping the frame keeps a long one, or a high speed, from running past the last
            // tick. With 2 ticks left, a frame worth 8 is cut to 2.
            logic->update(std::min(frameTime() * static_cast<float>(speed), cap));
        }
    }
    stBattleOutcome outcome;
    // Playback can stop while the combat is still on, so it is ended before the outcome is read.
    _finish();
    outcome = _outcome();
    // The mode is set back only after _outcome has read the deploys and exported the record.
    replay->setMode(QvReplayManager::kModeRecord);
    return outcome;
}

// Does nothing when the combat has already ended by itself, so it is not ended twice.
void QvBattle::_finish() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    if (logic->getCombatSystem()->getInCombat()) {
        logic->onCombatEnd();
        logic->update(0.0f);  // the clean-up
    }
}

// Only reads, and expects a combat that has ended and been cleaned up, which both callers see to.
stBattleOutcome QvBattle::_outcome() const {
    const QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    const QvCombatHQ* hq = combat->getCombatHQ();
    const QvReplayManager* replay = combat->getReplayManager();
    stBattleOutcome o;
    o.stars = hq->getStarPoint();
    o.objectives = hq->getNumBuildingCombatObjective();
    o.destroyedObjectives = hq->getNumAccomplishCombatObjective();
    o.gold = hq->getRobbedGold();
    o.mana = hq->getRobbedMana();
    hq->getBuildingRobbedDepotResource(o.depotGold, o.depotMana);
    // Holds loot by building. Entries of other types are left out of `mines`; the depots' loot was
    // taken as a sum above.
    for (const auto& entry : hq->getBuildingRobbedResource()) {
        const int16_t btype = entry.second.btype;
        if (btype == EBuildingType::GOLD_MINE || btype == EBuildingType::MANA_COLLECTOR) {
            o.mines.push_back({entry.first, entry.second.gold, entry.second.mana});
        }
    }
    o.ticks = combat->getTickCount();
    // Recorded deploys are carried out at their tick; ticks start at 1.
    for (const QvReplayManager::deployTroop& d : replay->getDeploys()) {
        // A record can list deploys past the tick reached: with a total of 903, one at tick 902
        // passes checkReplay, but playback stops at 900 and it is not counted.
        if (d.tick >= 1 && d.tick <= o.ticks) {
            ++o.deployed;
        }
    }
    // Counted by removeCharacter during the battle, so it has to be read before the characters are
    // cleared in the destructor.
    o.lost = _characters.lost;
    o.destroyed = hq->getDestroyBuildingVec();
    o.replay = replay->exportReplayData();
    return o;
}
