/*
 * Turns JSON objects into typed table rows. For each row type a constant array pairs JSON keys
 * with pointers to the row's members, and fields() hands that array out as a list. loadFromJSON
 * gives the row and the JSON value to fillRow, which resets the row, matches each member name to a
 * field and lets setField convert the value to the field's storage kind. The row's key is taken
 * last, so that getKey sees the filled row; the string table expands written line breaks just
 * before that. The only state kept between loads is one sorted index list per row type.
 */
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// The whole-number value of a JSON number, before it is cut to a field's
// width; 0 for anything else. Fractions are cut toward zero; a number out of
// the 64-bit range gives 0.
inline int64_t jsonInteger(const rapidjson::Value& v) {
    // RapidJSON does not count booleans, null or quoted numbers as numbers, so true and "5" fail
    // each test here and reach the final 0.
    if (v.IsInt()) {
        return v.GetInt();
    }
    if (v.IsInt64()) {
        return v.GetInt64();
    }
    // Values that also fit a signed type have returned above, so only numbers greater than the
    // largest int64_t arrive here. For example 18446744073709551615 has all 64 bits set and comes
    // out as -1.
    if (v.IsUint64()) {
        return static_cast<int64_t>(v.GetUint64());  // keeps the low bits
    }
    if (v.IsDouble()) {
        const double d = v.GetDouble();
        // Converting a double to an integer type that cannot hold it is undefined, so the range is
        // tested before the cast. The limits sit a little inside the real int64_t range of about
        // 9.223e18, and values in that narrow gap give 0 too. Within the limits 3.9 becomes 3 and
        // -3.9 becomes -3.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18) {
            return static_cast<int64_t>(d);
        }
    }
    return 0;
}

// Accepts any JSON number, integers included, and clamps it to the finite float range; anything
// that is not a number gives 0. A document value of 1e300 is therefore stored as FLT_MAX and
// -1e300 as -FLT_MAX. This differs from the integer path, where a number that is too large for the
// field is cut to its low bits.
float jsonFloat(const rapidjson::Value& v) {
    if (!v.IsNumber()) {
        return 0.0f;
    }
    const double d = v.GetDouble();
    // The clamp has to come before the cast, because converting a double beyond the float range is
    // undefined when no infinity is available and gives infinity otherwise.
    if (d > FLT_MAX) {
        return FLT_MAX;
    }
    if (d < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(d);
}

// Stores one JSON value in the member that the field describes. The type tag selects which of the
// descriptor's member pointers is used, so the tag and the pointer must belong together. A value
// of the wrong JSON kind is not an error: numeric fields become 0 and string fields become empty.
// A new EFieldType needs its own case here, since there is no default branch and an unhandled kind
// would leave the member as fillRow reset it.
template <class Row>
void setField(Row& row, const stRowField<Row>& field, const rapidjson::Value& v) {
    switch (field.type) {
        case EFieldType::Int8:
            // The step through the unsigned type keeps exactly the low eight bits, and the signed
            // cast then reads them as two's complement. So 200 is stored as -56, and 300 (256 +
            // 44) as 44.
            row.*field.i8 = static_cast<int8_t>(static_cast<uint8_t>(jsonInteger(v)));
            break;
        case EFieldType::Int16:
            // The same cut at sixteen bits: 40000 is stored as -25536, and 70000 (65536 + 4464) as
            // 4464.
            row.*field.i16 = static_cast<int16_t>(static_cast<uint16_t>(jsonInteger(v)));
            break;
        case EFieldType::Int32:
            // The same cut at 32 bits, so 3000000000 is stored as -1294967296. Numbers within the
            // int32_t range pass unchanged.
            row.*field.i32 = static_cast<int32_t>(static_cast<uint32_t>(jsonInteger(v)));
            break;
        case EFieldType::Float:
            row.*field.f32 = jsonFloat(v);
            break;
        case EFieldType::String:
            // The length is passed along with the text, so a string that contains a NUL character
            // is copied whole instead of ending there. A number given for a string field is not
            // formatted as text; the member is emptied.
            if (v.IsString()) {
                (row.*field.str).assign(v.GetString(), v.GetStringLength());
            } else {
                (row.*field.str).clear();
            }
            break;
    }
}

// Keys are short: compared in place, eight bytes at a time, without a call.
inline bool sameKey(const char* key, size_t keyLength, const rapidjson::Value& name) {
    // Unequal lengths settle most mismatches before any text is read. The test also carries the
    // rest of the function, because both loops use keyLength as the bound for both strings.
    if (name.GetStringLength() != keyLength) {
        return false;
    }
    const char* text = name.GetString();
    size_t i = 0;
    // The bound i + 8 <= keyLength keeps each eight-byte read inside the strings. For
    // "blevel_max", ten characters long, one pass covers "blevel_m" and the loop below checks
    // "ax"; for "hp" this loop does not run at all.
    for (; i + 8 <= keyLength; i += 8) {
        uint64_t a;
        uint64_t b;
        // Copied with memcpy because neither text has to be aligned for a 64-bit read. Only
        // equality is tested, so the byte order of the machine does not matter.
        std::memcpy(&a, key + i, 8);
        std::memcpy(&b, text + i, 8);
        if (a != b) {
            return false;
        }
    }
    for (; i < keyLength; ++i) {
        if (key[i] != text[i]) {
            return false;
        }
    }
    return true;
}

// Field indices of a row type sorted by key, for keys that do not come in
// the order of the field list.
template <class Row>
const std::vector<uint16_t>& sortedFields() {
    // Built on the first call for each row type and kept until the program ends; C++ guarantees
    // that the initialisation runs once even if several threads arrive together. A type whose
    // documents always follow the field order and hold no other keys never pays for the sort.
    static const std::vector<uint16_t> sorted = [] {
        const QvRowFieldList<Row> fields = Row::fields();
        std::vector<uint16_t> order(fields.size);
        // Indices are sorted rather than the fields themselves, because fillRow relies on the
        // field array keeping its own order. For stExpTable, listed as level, exp, gem, the result
        // is {1, 2, 0}: exp, gem, level.
        for (size_t i = 0; i < fields.size; ++i) {
            // The cut to 16 bits loses nothing, since fields() asserts that no list is longer than
            // kMaxFields.
            order[i] = static_cast<uint16_t>(i);
        }
        // Keys within a row type are unique, so the order is total.
        std::sort(order.begin(), order.end(),
                  [&](uint16_t a, uint16_t b) { return std::strcmp(fields.data[a].key, fields.data[b].key) < 0; });
        return order;
    }();
    return sorted;
}

// Binary search over the sorted indices. Returns the position in the field array, not in the
// sorted list, or -1 for an unknown key. Looking up "level" in stExpTable, whose sorted order is
// exp, gem, level, first compares "gem", moves lo to 2, finds "level" there and returns its field
// index 0.
template <class Row>
int findField(const QvRowFieldList<Row>& fields, const rapidjson::Value& name) {
    const std::vector<uint16_t>& sorted = sortedFields<Row>();
    // Views avoid building a string for each lookup and carry the length from the document, so a
    // name with a NUL inside does not match the shorter key before it.
    const std::string_view wanted(name.GetString(), name.GetStringLength());
    size_t lo = 0;
    size_t hi = sorted.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const std::string_view key(fields.data[sorted[mid]].key, fields.data[sorted[mid]].keyLength);
        // This comparison must order keys as the strcmp in sortedFields does, or the search would
        // turn the wrong way. Both compare characters as unsigned bytes and place a key before any
        // longer key that starts with it.
        const int c = key.compare(wanted);
        if (c == 0) {
            return sorted[mid];
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            // The range is half open: hi is never itself a candidate, so it moves to mid, while lo
            // moves past mid. Each step therefore shrinks the range, and an unknown key ends with
            // lo equal to hi.
            hi = mid;
        }
    }
    return -1;
}

// Upper limit for the number of fields in one row type. It is the size of the bitset in fillRow,
// which is indexed without a range check, so each fields() asserts it at compile time. A longer
// list fails to build until this value is raised; past 65536 fields the 16-bit indices in
// sortedFields would have to widen as well.
constexpr size_t kMaxFields = 256;

// Resets the row and fills it from a row object. One pass over the object's
// members; keys the row type does not know are ignored, and of a key given
// twice the first one counts.
template <class Row>
void fillRow(Row& row, const rapidjson::Value& json) {
    // Loading into a used row leaves nothing of the old contents. Fields whose keys are missing
    // from the document keep the values of a default-constructed row, and so does the whole row
    // when the JSON value is not an object.
    row = Row();
    if (!json.IsObject()) {
        return;
    }
    const QvRowFieldList<Row> fields = Row::fields();
    // One bit per field, set when its key has been taken. It is what makes the first of two equal
    // keys win.
    std::bitset<kMaxFields> seen;
    size_t next = 0;  // documents usually list the keys in field order
    for (auto m = json.MemberBegin(); m != json.MemberEnd(); ++m) {
        int index = -1;
        // The expected field is tried first, so a document in field order needs one comparison per
        // member and no search. The size test guards the array once the last field has been
        // matched and next has run past the end.
        if (next < fields.size && sameKey(fields.data[next].key, fields.data[next].keyLength, m->name)) {
            index = static_cast<int>(next);
        } else {
            // Reached when a key is out of order, unknown or repeated, or when the document left
            // out the expected one. The search gives the same answer as the direct match, so the
            // key order affects speed but, apart from repeated keys, not the result.
            index = findField(fields, m->name);
        }
        // Skipping leaves next where it was, so an unknown key does not break the sequence. For
        // stExpTable and the members level, note, exp: level matches field 0, note is dropped, and
        // exp still matches field 1 directly.
        if (index < 0 || seen[static_cast<size_t>(index)]) {
            continue;
        }
        // Marked before the value is looked at, so a first occurrence of the wrong JSON kind
        // counts too: it stores 0 or an empty string, and a later well-formed duplicate is
        // ignored.
        seen.set(static_cast<size_t>(index));
        // Follows the position just found rather than counting upward, so after a gap or a jump
        // the next member is again tried against its natural successor.
        next = static_cast<size_t>(index) + 1;
        setField(row, fields.data[index], m->value);
    }
}

// An entry names only the JSON key and the member; the type tag and key length used above are not
// written here. Keys are matched exactly, including case and underscores, and must be unique
// within the list. Where entries share a line the field order runs left to right, then down.
// Moving an entry changes only how often the direct match in fillRow succeeds, not which member a
// key fills.
const stRowField<stAchievementTable> kAchievementTableFields[] = {
    {"aid", &stAchievementTable::aid},           {"alevel", &stAchievementTable::alevel},
    {"atype", &stAchievementTable::atype},       {"btype", &stAchievementTable::btype},
    {"count", &stAchievementTable::count},       {"exp", &stAchievementTable::exp},
    {"gem", &stAchievementTable::gem},           {"priority", &stAchievementTable::priority},
    {"sid_name", &stAchievementTable::sid_name}, {"sid_desc", &stAchievementTable::sid_desc},
};

// The last three keys end in an underscore and are ordinary fields to the loader: they are filled
// from document members of exactly that name. Loading does not compute them from build_time or the
// produce values, so without those members they keep their defaults.
const stRowField<stBuildingTable> kBuildingTableFields[] = {
    {"btype", &stBuildingTable::btype},
    {"blevel", &stBuildingTable::blevel},
    {"blevel_max", &stBuildingTable::blevel_max},
    {"hp", &stBuildingTable::hp},
    {"use_builder", &stBuildingTable::use_builder},
    {"build_time", &stBuildingTable::build_time},
    {"build_gold", &stBuildingTable::build_gold},
    {"build_mana", &stBuildingTable::build_mana},
    {"build_gem", &stBuildingTable::build_gem},
    {"build_mod", &stBuildingTable::build_mod},
    {"size_t_x", &stBuildingTable::size_t_x},
    {"size_t_y", &stBuildingTable::size_t_y},
    {"size_b_x", &stBuildingTable::size_b_x},
    {"size_b_y", &stBuildingTable::size_b_y},
    {"border_tile", &stBuildingTable::border_tile},
    {"passable_destroy", &stBuildingTable::passable_destroy},
    {"limit_btype", &stBuildingTable::limit_btype},
    {"limit_blevel", &stBuildingTable::limit_blevel},
    {"regen_time", &stBuildingTable::regen_time},
    {"exp_build", &stBuildingTable::exp_build},
    {"exp_destroy", &stBuildingTable::exp_destroy},
    {"upgradable", &stBuildingTable::upgradable},
    {"attackable", &stBuildingTable::attackable},
    {"movable", &stBuildingTable::movable},
    {"work_onupgrade", &stBuildingTable::work_onupgrade},
    {"cost_findmatch", &stBuildingTable::cost_findmatch},
    {"store_gold", &stBuildingTable::store_gold},
    {"store_mana", &stBuildingTable::store_mana},
    {"store_troop", &stBuildingTable::store_troop},
    {"store_spell", &stBuildingTable::store_spell},
    {"produce_gold_h", &stBuildingTable::produce_gold_h},
    {"produce_mana_h", &stBuildingTable::produce_mana_h},
    {"rnd_gold_min", &stBuildingTable::rnd_gold_min},
    {"rnd_gold_max", &stBuildingTable::rnd_gold_max},
    {"rnd_mana_min", &stBuildingTable::rnd_mana_min},
    {"rnd_mana_max", &stBuildingTable::rnd_mana_max},
    {"rnd_gem_min", &stBuildingTable::rnd_gem_min},
    {"rnd_gem_max", &stBuildingTable::rnd_gem_max},
    {"bubble_cooltime", &stBuildingTable::bubble_cooltime},
    {"cap_queue", &stBuildingTable::cap_queue},
    {"cap_troop", &stBuildingTable::cap_troop},
    {"dmg_air", &stBuildingTable::dmg_air},
    {"dmg_grd", &stBuildingTable::dmg_grd},
    {"rng_min", &stBuildingTable::rng_min},
    {"rng_max", &stBuildingTable::rng_max},
    {"rad_splash", &stBuildingTable::rad_splash},
    {"total_tick", &stBuildingTable::total_tick},
    {"spd_atk_tick", &stBuildingTable::spd_atk_tick},
    {"atk_hit_tick", &stBuildingTable::atk_hit_tick},
    {"proj_dist", &stBuildingTable::proj_dist},
    {"bounce_dist", &stBuildingTable::bounce_dist},
    {"mod_spd_move", &stBuildingTable::mod_spd_move},
    {"stealth", &stBuildingTable::stealth},
    {"rad_detect", &stBuildingTable::rad_detect},
    {"boost_gem", &stBuildingTable::boost_gem},
    {"boost_mod", &stBuildingTable::boost_mod},
    {"boost_time", &stBuildingTable::boost_time},
    {"remove_time", &stBuildingTable::remove_time},
    {"remove_gold", &stBuildingTable::remove_gold},
    {"remove_mana", &stBuildingTable::remove_mana},
    {"sell_ratio", &stBuildingTable::sell_ratio},
    {"exp_required", &stBuildingTable::exp_required},
    {"respawn_weight", &stBuildingTable::respawn_weight},
    {"eliminate_space_max", &stBuildingTable::eliminate_space_max},
    {"build_time_sec_", &stBuildingTable::build_time_sec_},
    {"produce_gold_sec_", &stBuildingTable::produce_gold_sec_},
    {"produce_mana_sec_", &stBuildingTable::produce_mana_sec_},
};

// Several keys, such as btype and blevel, also occur in other lists. That causes no clash, because
// sortedFields and fillRow are instantiated separately for each row type and a lookup sees just
// one list.
const stRowField<stBuilding_ResTable> kBuilding_ResTableFields[] = {
    {"btype", &stBuilding_ResTable::btype},
    {"blevel", &stBuilding_ResTable::blevel},
    {"sid_name", &stBuilding_ResTable::sid_name},
    {"sid_info", &stBuilding_ResTable::sid_info},
    {"sid_warn_pre", &stBuilding_ResTable::sid_warn_pre},
    {"widget_height", &stBuilding_ResTable::widget_height},
    {"img_basetile", &stBuilding_ResTable::img_basetile},
    {"img_basetile_pve", &stBuilding_ResTable::img_basetile_pve},
    {"ccbi", &stBuilding_ResTable::ccbi},
    {"icon", &stBuilding_ResTable::icon},
    {"effect_boost", &stBuilding_ResTable::effect_boost},
    {"effect_destroy", &stBuilding_ResTable::effect_destroy},
    {"pid", &stBuilding_ResTable::pid},
    {"proj_offset", &stBuilding_ResTable::proj_offset},
    {"ani", &stBuilding_ResTable::ani},
    {"rtype", &stBuilding_ResTable::rtype},
    {"snd_select", &stBuilding_ResTable::snd_select},
    {"snd_place", &stBuilding_ResTable::snd_place},
    {"snd_appear", &stBuilding_ResTable::snd_appear},
    {"snd_shoot", &stBuilding_ResTable::snd_shoot},
    {"snd_move", &stBuilding_ResTable::snd_move},
    {"snd_destroy", &stBuilding_ResTable::snd_destroy},
    {"snd_work_begin", &stBuilding_ResTable::snd_work_begin},
    {"snd_work_finish", &stBuilding_ResTable::snd_work_finish},
    {"snd_boost_begin", &stBuilding_ResTable::snd_boost_begin},
    {"snd_boost_finish", &stBuilding_ResTable::snd_boost_finish},
    {"snd_release", &stBuilding_ResTable::snd_release},
    {"snd_steal", &stBuilding_ResTable::snd_steal},
};

// If a document lists exp before level, the direct match fails at level, the search returns 1, and
// the loader then expects gem. The later level is found by search as well, and the row comes out
// the same.
const stRowField<stExpTable> kExpTableFields[] = {
    {"level", &stExpTable::level},
    {"exp", &stExpTable::exp},
    {"gem", &stExpTable::gem},
};

// The longest list here, with 137 entries, which is why the limit in kMaxFields matters most when
// fields are added to this type. Many neighbouring keys share their first eight characters:
// gem_cost_1m and gem_cost_1h both start with "gem_cost", so the word comparison in sameKey finds
// them equal and the byte loop tells them apart.
const stRowField<stGlobalTable> kGlobalTableFields[] = {
    {"type", &stGlobalTable::type},
    {"version", &stGlobalTable::version},
    {"notice_version", &stGlobalTable::notice_version},
    {"gem_cost_1m", &stGlobalTable::gem_cost_1m},
    {"gem_cost_1h", &stGlobalTable::gem_cost_1h},
    {"gem_cost_1d", &stGlobalTable::gem_cost_1d},
    {"gem_cost_1w", &stGlobalTable::gem_cost_1w},
    {"gem_cost_100r", &stGlobalTable::gem_cost_100r},
    {"gem_cost_1000r", &stGlobalTable::gem_cost_1000r},
    {"gem_cost_10000r", &stGlobalTable::gem_cost_10000r},
    {"gem_cost_100000r", &stGlobalTable::gem_cost_100000r},
    {"gem_cost_1000000r", &stGlobalTable::gem_cost_1000000r},
    {"gem_cost_10000000r", &stGlobalTable::gem_cost_10000000r},
    {"obstacle_respawn_time", &stGlobalTable::obstacle_respawn_time},
    {"obstacle_count_max", &stGlobalTable::obstacle_count_max},
    {"prob_exp", &stGlobalTable::prob_exp},
    {"prob_gem_1", &stGlobalTable::prob_gem_1},
    {"prob_gem_2", &stGlobalTable::prob_gem_2},
    {"prob_gem_3", &stGlobalTable::prob_gem_3},
    {"prob_gem_4", &stGlobalTable::prob_gem_4},
    {"prob_gem_5", &stGlobalTable::prob_gem_5},
    {"drop_exp", &stGlobalTable::drop_exp},
    {"tomb_mana", &stGlobalTable::tomb_mana},
    {"protection_newbie_exp", &stGlobalTable::protection_newbie_exp},
    {"shield_newbie_time", &stGlobalTable::shield_newbie_time},
    {"shield_small_percentage", &stGlobalTable::shield_small_percentage},
    {"shield_small_time", &stGlobalTable::shield_small_time},
    {"shield_large_percentage", &stGlobalTable::shield_large_percentage},
    {"shield_large_time", &stGlobalTable::shield_large_time},
    {"shield_bot_time", &stGlobalTable::shield_bot_time},
    {"init_gold", &stGlobalTable::init_gold},
    {"init_mana", &stGlobalTable::init_mana},
    {"init_gem", &stGlobalTable::init_gem},
    {"init_payment_bonus", &stGlobalTable::init_payment_bonus},
    {"loot_ratio_mine", &stGlobalTable::loot_ratio_mine},
    {"loot_ratio_depot", &stGlobalTable::loot_ratio_depot},
    {"loot_ratio_townhouse", &stGlobalTable::loot_ratio_townhouse},
    {"loot_cap_depot", &stGlobalTable::loot_cap_depot},
    {"comeback_noti_small_time", &stGlobalTable::comeback_noti_small_time},
    {"comeback_noti_medium_time", &stGlobalTable::comeback_noti_medium_time},
    {"comeback_noti_large_time", &stGlobalTable::comeback_noti_large_time},
    {"cancel_train_penalty", &stGlobalTable::cancel_train_penalty},
    {"cancel_build_penalty", &stGlobalTable::cancel_build_penalty},
    {"cancel_spell_penalty", &stGlobalTable::cancel_spell_penalty},
    {"cancel_research_penalty", &stGlobalTable::cancel_research_penalty},
    {"time_afk", &stGlobalTable::time_afk},
    {"time_battle_ready", &stGlobalTable::time_battle_ready},
    {"time_battle", &stGlobalTable::time_battle},
    {"zoom_init", &stGlobalTable::zoom_init},
    {"time_zoom_init_in", &stGlobalTable::time_zoom_init_in},
    {"zoom_default", &stGlobalTable::zoom_default},
    {"zoom_max", &stGlobalTable::zoom_max},
    {"zoom_ex", &stGlobalTable::zoom_ex},
    {"time_zoom_ex_out", &stGlobalTable::time_zoom_ex_out},
    {"zoom_sensi", &stGlobalTable::zoom_sensi},
    {"time_select_confirm", &stGlobalTable::time_select_confirm},
    {"pixel_sensi_move", &stGlobalTable::pixel_sensi_move},
    {"pixel_friction_per_sec", &stGlobalTable::pixel_friction_per_sec},
    {"pixel_scroll_limit", &stGlobalTable::pixel_scroll_limit},
    {"pixel_select_tolerance", &stGlobalTable::pixel_select_tolerance},
    {"bgm_village", &stGlobalTable::bgm_village},
    {"bgm_find_match", &stGlobalTable::bgm_find_match},
    {"bgm_atk", &stGlobalTable::bgm_atk},
    {"bgm_defense", &stGlobalTable::bgm_defense},
    {"bgm_win", &stGlobalTable::bgm_win},
    {"bgm_lose", &stGlobalTable::bgm_lose},
    {"bgm_talk_peace", &stGlobalTable::bgm_talk_peace},
    {"bgm_talk_threat", &stGlobalTable::bgm_talk_threat},
    {"snd_ui_ci_splash", &stGlobalTable::snd_ui_ci_splash},
    {"snd_ui_loading", &stGlobalTable::snd_ui_loading},
    {"snd_ui_button_click", &stGlobalTable::snd_ui_button_click},
    {"snd_ui_button_error", &stGlobalTable::snd_ui_button_error},
    {"snd_ui_popup_close", &stGlobalTable::snd_ui_popup_close},
    {"snd_ui_achievement_done", &stGlobalTable::snd_ui_achievement_done},
    {"snd_ui_level_up", &stGlobalTable::snd_ui_level_up},
    {"snd_ui_tournament_win", &stGlobalTable::snd_ui_tournament_win},
    {"snd_ui_gem_get", &stGlobalTable::snd_ui_gem_get},
    {"snd_ui_win_1", &stGlobalTable::snd_ui_win_1},
    {"snd_ui_win_2", &stGlobalTable::snd_ui_win_2},
    {"snd_ui_win_3", &stGlobalTable::snd_ui_win_3},
    {"snd_ui_finish_train", &stGlobalTable::snd_ui_finish_train},
    {"snd_ui_finish_summon", &stGlobalTable::snd_ui_finish_summon},
    {"snd_ui_talk", &stGlobalTable::snd_ui_talk},
    {"snd_select_guild", &stGlobalTable::snd_select_guild},
    {"guild_create_cost", &stGlobalTable::guild_create_cost},
    {"guild_member_max", &stGlobalTable::guild_member_max},
    {"guild_troop_request_cooltime", &stGlobalTable::guild_troop_request_cooltime},
    {"guild_board_refresh", &stGlobalTable::guild_board_refresh},
    {"guild_crown_1_10", &stGlobalTable::guild_crown_1_10},
    {"guild_crown_11_20", &stGlobalTable::guild_crown_11_20},
    {"guild_crown_21_30", &stGlobalTable::guild_crown_21_30},
    {"guild_crown_31_40", &stGlobalTable::guild_crown_31_40},
    {"guild_crown_41_50", &stGlobalTable::guild_crown_41_50},
    {"crown_diff_mod", &stGlobalTable::crown_diff_mod},
    {"crown_diff_plus", &stGlobalTable::crown_diff_plus},
    {"crown_diff_m20", &stGlobalTable::crown_diff_m20},
    {"crown_diff_m40", &stGlobalTable::crown_diff_m40},
    {"crown_diff_m60", &stGlobalTable::crown_diff_m60},
    {"crown_diff_m80", &stGlobalTable::crown_diff_m80},
    {"crown_diff_m100", &stGlobalTable::crown_diff_m100},
    {"path_cost_wall", &stGlobalTable::path_cost_wall},
    {"path_rad_search", &stGlobalTable::path_rad_search},
    {"path_rad_search_rate", &stGlobalTable::path_rad_search_rate},
    {"match_exp_rate", &stGlobalTable::match_exp_rate},
    {"match_exp_mod", &stGlobalTable::match_exp_mod},
    {"tour_guild_1", &stGlobalTable::tour_guild_1},
    {"tour_guild_2", &stGlobalTable::tour_guild_2},
    {"tour_guild_3", &stGlobalTable::tour_guild_3},
    {"tour_friend_1", &stGlobalTable::tour_friend_1},
    {"tour_friend_2", &stGlobalTable::tour_friend_2},
    {"tour_friend_3", &stGlobalTable::tour_friend_3},
    {"tour_friend_mod", &stGlobalTable::tour_friend_mod},
    {"effect_hit_gold", &stGlobalTable::effect_hit_gold},
    {"effect_hit_mana", &stGlobalTable::effect_hit_mana},
    {"effect_hit_count_max", &stGlobalTable::effect_hit_count_max},
    {"effect_hit_limit", &stGlobalTable::effect_hit_limit},
    {"effect_get_1", &stGlobalTable::effect_get_1},
    {"effect_get_2", &stGlobalTable::effect_get_2},
    {"effect_get_3", &stGlobalTable::effect_get_3},
    {"effect_get_4", &stGlobalTable::effect_get_4},
    {"effect_destroy", &stGlobalTable::effect_destroy},
    {"effect_die", &stGlobalTable::effect_die},
    {"invite_limit", &stGlobalTable::invite_limit},
    {"invite_reward", &stGlobalTable::invite_reward},
    {"invite_cooltime", &stGlobalTable::invite_cooltime},
    {"count_gift_gem", &stGlobalTable::count_gift_gem},
    {"limit_gift_gem", &stGlobalTable::limit_gift_gem},
    {"cooltime_gift_troop", &stGlobalTable::cooltime_gift_troop},
    {"cooltime_friend_invade", &stGlobalTable::cooltime_friend_invade},
    {"limit_receive_gem", &stGlobalTable::limit_receive_gem},
    {"limit_receive_troop", &stGlobalTable::limit_receive_troop},
    {"limit_receive_friend_invade", &stGlobalTable::limit_receive_friend_invade},
    {"url_event_win_1", &stGlobalTable::url_event_win_1},
    {"url_event_win_2", &stGlobalTable::url_event_win_2},
    {"url_event_win_3", &stGlobalTable::url_event_win_3},
    {"pay_var", &stGlobalTable::pay_var},
    {"tip_max", &stGlobalTable::tip_max},
};

// Three entries share a line, so the order is gid, category, gtype, then btype and so on. A
// document written column by column would still load, but through the search.
const stRowField<stShopTable> kShopTableFields[] = {
    {"gid", &stShopTable::gid},           {"category", &stShopTable::category}, {"gtype", &stShopTable::gtype},
    {"btype", &stShopTable::btype},       {"pos_x", &stShopTable::pos_x},       {"pos_y", &stShopTable::pos_y},
    {"sid_name", &stShopTable::sid_name}, {"sid_info", &stShopTable::sid_info}, {"icon", &stShopTable::icon},
    {"gem", &stShopTable::gem},           {"dollar", &stShopTable::dollar},     {"won", &stShopTable::won},
};

// icon, icon_big and icon_big_ccbi begin alike but have 4, 8 and 13 characters, so the length test
// alone separates them. icon_big is exactly one eight-byte word and leaves nothing for the byte
// loop.
const stRowField<stSpell_ResTable> kSpell_ResTableFields[] = {
    {"ttype", &stSpell_ResTable::ttype},
    {"tlevel", &stSpell_ResTable::tlevel},
    {"sid_name", &stSpell_ResTable::sid_name},
    {"sid_info", &stSpell_ResTable::sid_info},
    {"sid_warn_lv", &stSpell_ResTable::sid_warn_lv},
    {"sid_warn_pre", &stSpell_ResTable::sid_warn_pre},
    {"ccbi", &stSpell_ResTable::ccbi},
    {"icon", &stSpell_ResTable::icon},
    {"icon_big", &stSpell_ResTable::icon_big},
    {"icon_big_ccbi", &stSpell_ResTable::icon_big_ccbi},
    {"ani_delay", &stSpell_ResTable::ani_delay},
    {"ani_active", &stSpell_ResTable::ani_active},
    {"ani_remove", &stSpell_ResTable::ani_remove},
    {"rtype", &stSpell_ResTable::rtype},
    {"snd_select", &stSpell_ResTable::snd_select},
    {"snd_shoot", &stSpell_ResTable::snd_shoot},
    {"snd_hit", &stSpell_ResTable::snd_hit},
};

// tlevel and tlevel_max are separate keys. In the sorted list the shorter one comes first, which
// the search expects.
const stRowField<stSpellTable> kSpellTableFields[] = {
    {"ttype", &stSpellTable::ttype},
    {"tlevel", &stSpellTable::tlevel},
    {"tlevel_max", &stSpellTable::tlevel_max},
    {"spelllab_blevel", &stSpellTable::spelllab_blevel},
    {"train_time", &stSpellTable::train_time},
    {"train_gold", &stSpellTable::train_gold},
    {"train_mana", &stSpellTable::train_mana},
    {"trooplab_blevel", &stSpellTable::trooplab_blevel},
    {"research_time", &stSpellTable::research_time},
    {"research_gold", &stSpellTable::research_gold},
    {"research_mana", &stSpellTable::research_mana},
    {"researchable", &stSpellTable::researchable},
    {"space_housing", &stSpellTable::space_housing},
    {"dmg_air", &stSpellTable::dmg_air},
    {"dmg_grd", &stSpellTable::dmg_grd},
    {"rng_min", &stSpellTable::rng_min},
    {"rng_max", &stSpellTable::rng_max},
    {"rad_splash", &stSpellTable::rad_splash},
    {"total_tick", &stSpellTable::total_tick},
    {"delay_tick", &stSpellTable::delay_tick},
    {"hit_tick", &stSpellTable::hit_tick},
    {"bounce_dist", &stSpellTable::bounce_dist},
    {"mod_dmg", &stSpellTable::mod_dmg},
    {"mod_spd_move", &stSpellTable::mod_spd_move},
    {"summon_ttype", &stSpellTable::summon_ttype},
    {"train_time_sec_", &stSpellTable::train_time_sec_},
};

// One text column per key. The loader copies each as the JSON parser decoded it; the further
// treatment of ko and en happens in loadFromJSON, not through this list.
const stRowField<stStringTable> kStringTableFields[] = {
    {"sid", &stStringTable::sid}, {"ko", &stStringTable::ko}, {"en", &stStringTable::en},
    {"sc", &stStringTable::sc},   {"tc", &stStringTable::tc}, {"ja", &stStringTable::ja},
};

// blevel comes before btype here, the reverse of the building lists. A document that starts with
// btype, then blevel, then count misses the direct match three times, and each key is found by
// search with the same resulting row.
const stRowField<stTownHouseTable> kTownHouseTableFields[] = {
    {"blevel", &stTownHouseTable::blevel},
    {"btype", &stTownHouseTable::btype},
    {"count", &stTownHouseTable::count},
};

const stRowField<stTroop_ResTable> kTroop_ResTableFields[] = {
    {"ttype", &stTroop_ResTable::ttype},
    {"tlevel", &stTroop_ResTable::tlevel},
    {"sid_name", &stTroop_ResTable::sid_name},
    {"sid_warn_lv", &stTroop_ResTable::sid_warn_lv},
    {"sid_warn_pre", &stTroop_ResTable::sid_warn_pre},
    {"widget_height", &stTroop_ResTable::widget_height},
    {"img", &stTroop_ResTable::img},
    {"ccbi", &stTroop_ResTable::ccbi},
    {"icon", &stTroop_ResTable::icon},
    {"icon_big", &stTroop_ResTable::icon_big},
    {"pid", &stTroop_ResTable::pid},
    {"pid_alt", &stTroop_ResTable::pid_alt},
    {"proj_offset_atked", &stTroop_ResTable::proj_offset_atked},
    {"effect_atk", &stTroop_ResTable::effect_atk},
    {"effect_atk_alt", &stTroop_ResTable::effect_atk_alt},
    {"snd_select", &stTroop_ResTable::snd_select},
    {"snd_deploy", &stTroop_ResTable::snd_deploy},
    {"snd_atk1", &stTroop_ResTable::snd_atk1},
    {"snd_atk2", &stTroop_ResTable::snd_atk2},
    {"snd_die", &stTroop_ResTable::snd_die},
    {"snd_jump", &stTroop_ResTable::snd_jump},
    {"snd_emo", &stTroop_ResTable::snd_emo},
};

// The keys ending in _alt are full fields of their own beside the plain ones. If a document gives
// dmg_air but not dmg_air_alt, the second keeps its default; no value is carried over from the
// first.
const stRowField<stTroopTable> kTroopTableFields[] = {
    {"ttype", &stTroopTable::ttype},
    {"tlevel", &stTroopTable::tlevel},
    {"tlevel_max", &stTroopTable::tlevel_max},
    {"hp", &stTroopTable::hp},
    {"barrack_blevel", &stTroopTable::barrack_blevel},
    {"casern_blevel_train", &stTroopTable::casern_blevel_train},
    {"train_time", &stTroopTable::train_time},
    {"train_gold", &stTroopTable::train_gold},
    {"train_mana", &stTroopTable::train_mana},
    {"trooplab_blevel", &stTroopTable::trooplab_blevel},
    {"casern_blevel_research", &stTroopTable::casern_blevel_research},
    {"research_time", &stTroopTable::research_time},
    {"research_gold", &stTroopTable::research_gold},
    {"research_mana", &stTroopTable::research_mana},
    {"researchable", &stTroopTable::researchable},
    {"bouncable", &stTroopTable::bouncable},
    {"space_housing", &stTroopTable::space_housing},
    {"dmg_air", &stTroopTable::dmg_air},
    {"dmg_grd", &stTroopTable::dmg_grd},
    {"rng_min", &stTroopTable::rng_min},
    {"rng_max", &stTroopTable::rng_max},
    {"rad_splash", &stTroopTable::rad_splash},
    {"move_dist", &stTroopTable::move_dist},
    {"spd_atk_tick", &stTroopTable::spd_atk_tick},
    {"atk_hit_tick", &stTroopTable::atk_hit_tick},
    {"proj_dist", &stTroopTable::proj_dist},
    {"bounce_dist", &stTroopTable::bounce_dist},
    {"priority_type", &stTroopTable::priority_type},
    {"priority_mod", &stTroopTable::priority_mod},
    {"isflying", &stTroopTable::isflying},
    {"isstealth", &stTroopTable::isstealth},
    {"stealth_tick", &stTroopTable::stealth_tick},
    {"detect_tick", &stTroopTable::detect_tick},
    {"buff_tick", &stTroopTable::buff_tick},
    {"mod_dmg", &stTroopTable::mod_dmg},
    {"mod_spd_move", &stTroopTable::mod_spd_move},
    {"transport_ttype", &stTroopTable::transport_ttype},
    {"transport_count", &stTroopTable::transport_count},
    {"prob_alt", &stTroopTable::prob_alt},
    {"dmg_air_alt", &stTroopTable::dmg_air_alt},
    {"dmg_grd_alt", &stTroopTable::dmg_grd_alt},
    {"rad_splash_alt", &stTroopTable::rad_splash_alt},
    {"spd_atk_tick_alt", &stTroopTable::spd_atk_tick_alt},
    {"atk_hit_tick_alt", &stTroopTable::atk_hit_tick_alt},
    {"proj_dist_alt", &stTroopTable::proj_dist_alt},
    {"bounce_dist_alt", &stTroopTable::bounce_dist_alt},
    {"train_time_sec_", &stTroopTable::train_time_sec_},
};

// All three keys are shorter than eight characters, so sameKey compares them in its byte loop
// alone.
const stRowField<stGuildSymbolTable> kGuildSymbolTableFields[] = {
    {"id", &stGuildSymbolTable::id},
    {"image", &stGuildSymbolTable::image},
    {"icon", &stGuildSymbolTable::icon},
};

// ccbi_effect_shoot has 17 characters: sameKey checks two words of eight and then the final "t".
const stRowField<stProj_ResTable> kProj_ResTableFields[] = {
    {"pid", &stProj_ResTable::pid},
    {"ccbi", &stProj_ResTable::ccbi},
    {"ccbi_effect_shoot", &stProj_ResTable::ccbi_effect_shoot},
    {"ccbi_effect_destroy", &stProj_ResTable::ccbi_effect_destroy},
    {"snd_hit", &stProj_ResTable::snd_hit},
};

// The numbers in the prob_gem keys are text to the sort, not values. prob_gem_10 therefore stands
// between prob_gem_1 and prob_gem_2 in the sorted list, although it is last in this one.
const stRowField<stSinglePlayTable> kSinglePlayTableFields[] = {
    {"singleplay_id", &stSinglePlayTable::singleplay_id},
    {"uid", &stSinglePlayTable::uid},
    {"gold", &stSinglePlayTable::gold},
    {"mana", &stSinglePlayTable::mana},
    {"gem", &stSinglePlayTable::gem},
    {"is_boss", &stSinglePlayTable::is_boss},
    {"cooltime", &stSinglePlayTable::cooltime},
    {"prob_gem_0", &stSinglePlayTable::prob_gem_0},
    {"prob_gem_1", &stSinglePlayTable::prob_gem_1},
    {"prob_gem_2", &stSinglePlayTable::prob_gem_2},
    {"prob_gem_3", &stSinglePlayTable::prob_gem_3},
    {"prob_gem_10", &stSinglePlayTable::prob_gem_10},
};

// show_begin, event_begin and event_end each have a twin with a trailing underscore. The pairs
// differ in length, so neither the direct match nor the search can take one for the other, and
// each is filled only by its own key.
const stRowField<stEventTable> kEventTableFields[] = {
    {"event_id", &stEventTable::event_id},         {"event_type", &stEventTable::event_type},
    {"show_banner", &stEventTable::show_banner},   {"platform_billing", &stEventTable::platform_billing},
    {"img_src", &stEventTable::img_src},           {"img_href", &stEventTable::img_href},
    {"show_begin", &stEventTable::show_begin},     {"event_begin", &stEventTable::event_begin},
    {"event_end", &stEventTable::event_end},       {"loot_gold", &stEventTable::loot_gold},
    {"loot_mana", &stEventTable::loot_mana},       {"sale_upgrade", &stEventTable::sale_upgrade},
    {"sale_gem", &stEventTable::sale_gem},         {"bonus_gem", &stEventTable::bonus_gem},
    {"priority", &stEventTable::priority},         {"periodical", &stEventTable::periodical},
    {"gcm1_ko", &stEventTable::gcm1_ko},           {"gcm2_ko", &stEventTable::gcm2_ko},
    {"gcm3_ko", &stEventTable::gcm3_ko},           {"gcm1_en", &stEventTable::gcm1_en},
    {"gcm2_en", &stEventTable::gcm2_en},           {"gcm3_en", &stEventTable::gcm3_en},
    {"gcm1_ja", &stEventTable::gcm1_ja},           {"gcm2_ja", &stEventTable::gcm2_ja},
    {"gcm3_ja", &stEventTable::gcm3_ja},           {"show_begin_", &stEventTable::show_begin_},
    {"event_begin_", &stEventTable::event_begin_}, {"event_end_", &stEventTable::event_end_},
    {"on_event_", &stEventTable::on_event_},
};

// Many names match those in the stBuildingTable list, but the pointers refer to members of
// stExBuildingTable. An entry copied from the other list must have its class changed too, or it
// will not convert to this descriptor type.
const stRowField<stExBuildingTable> kExBuildingTableFields[] = {
    {"btype", &stExBuildingTable::btype},
    {"exbid", &stExBuildingTable::exbid},
    {"use_builder", &stExBuildingTable::use_builder},
    {"remove_time", &stExBuildingTable::remove_time},
    {"remove_gold", &stExBuildingTable::remove_gold},
    {"remove_mana", &stExBuildingTable::remove_mana},
    {"build_gold", &stExBuildingTable::build_gold},
    {"build_mana", &stExBuildingTable::build_mana},
    {"build_gem", &stExBuildingTable::build_gem},
    {"sell_percentage", &stExBuildingTable::sell_percentage},
    {"size_t_x", &stExBuildingTable::size_t_x},
    {"size_t_y", &stExBuildingTable::size_t_y},
    {"border_tile", &stExBuildingTable::border_tile},
    {"passable_destroy", &stExBuildingTable::passable_destroy},
    {"account_level", &stExBuildingTable::account_level},
    {"movable", &stExBuildingTable::movable},
    {"respawn_weight", &stExBuildingTable::respawn_weight},
    {"dmg_grd", &stExBuildingTable::dmg_grd},
    {"rad_splash", &stExBuildingTable::rad_splash},
    {"delay_atk_tick", &stExBuildingTable::delay_atk_tick},
    {"bounce_dist", &stExBuildingTable::bounce_dist},
    {"eliminate_space_max", &stExBuildingTable::eliminate_space_max},
    {"stealth", &stExBuildingTable::stealth},
    {"rad_detect", &stExBuildingTable::rad_detect},
};

const stRowField<stExBuilding_ResTable> kExBuilding_ResTableFields[] = {
    {"btype", &stExBuilding_ResTable::btype},
    {"exbid", &stExBuilding_ResTable::exbid},
    {"sid_name", &stExBuilding_ResTable::sid_name},
    {"sid_info", &stExBuilding_ResTable::sid_info},
    {"ccbi", &stExBuilding_ResTable::ccbi},
    {"ani_icon", &stExBuilding_ResTable::ani_icon},
    {"ani_idle", &stExBuilding_ResTable::ani_idle},
    {"ani_removing", &stExBuilding_ResTable::ani_removing},
    {"ani_finish", &stExBuilding_ResTable::ani_finish},
    {"ani_select", &stExBuilding_ResTable::ani_select},
    {"ani_placing", &stExBuilding_ResTable::ani_placing},
    {"ani_atk", &stExBuilding_ResTable::ani_atk},
    {"ani_appear", &stExBuilding_ResTable::ani_appear},
};

// Its sorted index list is {1, 2, 3, 6, 4, 5, 0}: diff_level, prob_gem_0, prob_gem_1, prob_gem_10,
// prob_gem_2, prob_gem_3, win_crown.
const stRowField<stFriendInvadeTable> kFriendInvadeTableFields[] = {
    {"win_crown", &stFriendInvadeTable::win_crown},     {"diff_level", &stFriendInvadeTable::diff_level},
    {"prob_gem_0", &stFriendInvadeTable::prob_gem_0},   {"prob_gem_1", &stFriendInvadeTable::prob_gem_1},
    {"prob_gem_2", &stFriendInvadeTable::prob_gem_2},   {"prob_gem_3", &stFriendInvadeTable::prob_gem_3},
    {"prob_gem_10", &stFriendInvadeTable::prob_gem_10},
};

// Each occurrence of backslash and "n" becomes a line feed.
void expandLineBreaks(std::string& text) {
    // Write position for the rewrite in place. It never passes i, because each step writes one
    // character and reads one or two, so no character is overwritten before it has been read.
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end, or before any character other than n, is copied unchanged.
        // There is no way to escape the pair: two backslashes followed by n give one backslash and
        // a line feed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            text[out++] = '\n';
            // Skips the n as well, so the pair shrinks to one character. The four characters a,
            // backslash, n, b become three.
            ++i;
        } else {
            text[out++] = text[i];
        }
    }
    // Cuts off the leftover tail, which still holds old characters once any pair has been joined.
    // Without a pair out equals the size and the text is unchanged.
    text.resize(out);
}

}  // namespace

// The list points at the constant array and copies nothing; the array lives as long as the
// program, so the result may be kept. Its size is taken from the array, so a new entry needs no
// count changed by hand. The other row types follow the same pattern.
QvRowFieldList<stAchievementTable> stAchievementTable::fields() {
    static_assert(std::size(kAchievementTableFields) <= kMaxFields);
    return {kAchievementTableFields, std::size(kAchievementTableFields)};
}

// The return value is true whatever the row contains. A JSON value that is not an object yields a
// default row together with that row's key, so a caller cannot tell from the result that nothing
// was read. The loaders of the other row types behave the same way.
bool stAchievementTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stBuildingTable> stBuildingTable::fields() {
    static_assert(std::size(kBuildingTableFields) <= kMaxFields);
    return {kBuildingTableFields, std::size(kBuildingTableFields)};
}

// The key must be taken after fillRow. Before it, the members still hold whatever this object
// contained earlier, and the key would belong to that row.
bool stBuildingTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stBuilding_ResTable> stBuilding_ResTable::fields() {
    static_assert(std::size(kBuilding_ResTableFields) <= kMaxFields);
    return {kBuilding_ResTableFields, std::size(kBuilding_ResTableFields)};
}

bool stBuilding_ResTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stExpTable> stExpTable::fields() {
    static_assert(std::size(kExpTableFields) <= kMaxFields);
    return {kExpTableFields, std::size(kExpTableFields)};
}

// A row of {"level": 3, "exp": 50} sets those two members and leaves gem at its default, and the
// key is then made from this completed row.
bool stExpTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

// The assertion is checked when this file is compiled, so outgrowing the limit shows up in the
// build and not as a bad bit index while a table loads.
QvRowFieldList<stGlobalTable> stGlobalTable::fields() {
    static_assert(std::size(kGlobalTableFields) <= kMaxFields);
    return {kGlobalTableFields, std::size(kGlobalTableFields)};
}

bool stGlobalTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stShopTable> stShopTable::fields() {
    static_assert(std::size(kShopTableFields) <= kMaxFields);
    return {kShopTableFields, std::size(kShopTableFields)};
}

bool stShopTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stSpell_ResTable> stSpell_ResTable::fields() {
    static_assert(std::size(kSpell_ResTableFields) <= kMaxFields);
    return {kSpell_ResTableFields, std::size(kSpell_ResTableFields)};
}

bool stSpell_ResTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stSpellTable> stSpellTable::fields() {
    static_assert(std::size(kSpellTableFields) <= kMaxFields);
    return {kSpellTableFields, std::size(kSpellTableFields)};
}

bool stSpellTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stStringTable> stStringTable::fields() {
    static_assert(std::size(kStringTableFields) <= kMaxFields);
    return {kStringTableFields, std::size(kStringTableFields)};
}

// Unlike the other loaders, this one changes the texts after filling them. The JSON parser has
// already turned a real \n escape into a line feed, so the expansion matters for documents whose
// decoded text still holds a backslash and an n. It must follow fillRow, which would otherwise
// overwrite the result. sid, sc, tc and ja stay as they were read.
bool stStringTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    expandLineBreaks(ko);
    expandLineBreaks(en);
    key = getKey();
    return true;
}

QvRowFieldList<stTownHouseTable> stTownHouseTable::fields() {
    static_assert(std::size(kTownHouseTableFields) <= kMaxFields);
    return {kTownHouseTableFields, std::size(kTownHouseTableFields)};
}

bool stTownHouseTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stTroop_ResTable> stTroop_ResTable::fields() {
    static_assert(std::size(kTroop_ResTableFields) <= kMaxFields);
    return {kTroop_ResTableFields, std::size(kTroop_ResTableFields)};
}

bool stTroop_ResTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stTroopTable> stTroopTable::fields() {
    static_assert(std::size(kTroopTableFields) <= kMaxFields);
    return {kTroopTableFields, std::size(kTroopTableFields)};
}

bool stTroopTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stGuildSymbolTable> stGuildSymbolTable::fields() {
    static_assert(std::size(kGuildSymbolTableFields) <= kMaxFields);
    return {kGuildSymbolTableFields, std::size(kGuildSymbolTableFields)};
}

bool stGuildSymbolTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stProj_ResTable> stProj_ResTable::fields() {
    static_assert(std::size(kProj_ResTableFields) <= kMaxFields);
    return {kProj_ResTableFields, std::size(kProj_ResTableFields)};
}

bool stProj_ResTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stSinglePlayTable> stSinglePlayTable::fields() {
    static_assert(std::size(kSinglePlayTableFields) <= kMaxFields);
    return {kSinglePlayTableFields, std::size(kSinglePlayTableFields)};
}

bool stSinglePlayTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stEventTable> stEventTable::fields() {
    static_assert(std::size(kEventTableFields) <= kMaxFields);
    return {kEventTableFields, std::size(kEventTableFields)};
}

// The members with a trailing underscore come straight from the document like the rest; no time
// text is parsed here and on_event_ is not worked out from the begin and end fields.
bool stEventTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stExBuildingTable> stExBuildingTable::fields() {
    static_assert(std::size(kExBuildingTableFields) <= kMaxFields);
    return {kExBuildingTableFields, std::size(kExBuildingTableFields)};
}

bool stExBuildingTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stExBuilding_ResTable> stExBuilding_ResTable::fields() {
    static_assert(std::size(kExBuilding_ResTableFields) <= kMaxFields);
    return {kExBuilding_ResTableFields, std::size(kExBuilding_ResTableFields)};
}

bool stExBuilding_ResTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}

QvRowFieldList<stFriendInvadeTable> stFriendInvadeTable::fields() {
    static_assert(std::size(kFriendInvadeTableFields) <= kMaxFields);
    return {kFriendInvadeTableFields, std::size(kFriendInvadeTableFields)};
}

// The same object may be loaded repeatedly, since fillRow starts each time from a default row and
// key is assigned anew on each call.
bool stFriendInvadeTable::loadFromJSON(const rapidjson::Value& row, Key& key) {
    fillRow(*this, row);
    key = getKey();
    return true;
}
