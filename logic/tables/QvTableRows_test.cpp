/*
 * Checks that each row type's field list names the right keys at the right widths and that
 * loadFromJSON fills a row from them. For the typed test, expectedFields gives the hand-written
 * list for a row type, valueFor turns each entry into JSON text, the row loads that text, and
 * checkField reads each member back through the row's own field list. The position of an entry
 * ties these steps together: it picks the field and is also part of each numeric test value. The
 * same row then loads an empty object, which must reset it. The plain tests after it cover odd
 * numbers, wrong kinds, unknown keys, line breaks and row keys, several of them through
 * globalFrom.
 */
#include "logic/tables/QvTableRows.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Every key of every row type with its width, written out independently of
// the field lists so that a wrong width, a missing key or two keys filling one
// member show up.
enum EWidth { W8, W16, W32, WF, WS };

// One line of an expected list. The width decides both the JSON value that valueFor writes and the
// member type that checkField demands, so one wrong width here fails the check of that field.
struct stExpectedField {
    const char* key;
    EWidth width;
};

// Order counts as well as names: the typed test compares entry i with field i of the row's own
// list. When a field is added to a row type or moved, the same change is needed here at the same
// position.
const std::vector<stExpectedField> kExpectedAchievementTable = {
    {"aid", W8},  {"alevel", W8}, {"atype", W8},    {"btype", W16},   {"count", W32},
    {"exp", W32}, {"gem", W16},   {"priority", W8}, {"sid_name", WS}, {"sid_desc", WS},
};
// Keys that end in an underscore, such as build_time_sec_, are ordinary entries here: the test
// puts a value under that exact name and expects it in the member. build_time and build_time_sec_
// are therefore two fields that must not fill each other.
const std::vector<stExpectedField> kExpectedBuildingTable = {
    {"btype", W16},
    {"blevel", W8},
    {"blevel_max", W8},
    {"hp", W16},
    {"use_builder", W8},
    {"build_time", W32},
    {"build_gold", W32},
    {"build_mana", W32},
    {"build_gem", W32},
    {"build_mod", W8},
    {"size_t_x", W8},
    {"size_t_y", W8},
    {"size_b_x", W8},
    {"size_b_y", W8},
    {"border_tile", W8},
    {"passable_destroy", W8},
    {"limit_btype", W16},
    {"limit_blevel", W8},
    {"regen_time", W8},
    {"exp_build", W16},
    {"exp_destroy", W8},
    {"upgradable", W8},
    {"attackable", W8},
    {"movable", W8},
    {"work_onupgrade", W8},
    {"cost_findmatch", W16},
    {"store_gold", W32},
    {"store_mana", W32},
    {"store_troop", W16},
    {"store_spell", W8},
    {"produce_gold_h", W16},
    {"produce_mana_h", W16},
    {"rnd_gold_min", W16},
    {"rnd_gold_max", W16},
    {"rnd_mana_min", W16},
    {"rnd_mana_max", W16},
    {"rnd_gem_min", W16},
    {"rnd_gem_max", W16},
    {"bubble_cooltime", W16},
    {"cap_queue", W8},
    {"cap_troop", W8},
    {"dmg_air", W16},
    {"dmg_grd", W16},
    {"rng_min", WF},
    {"rng_max", WF},
    {"rad_splash", WF},
    {"total_tick", W16},
    {"spd_atk_tick", W8},
    {"atk_hit_tick", W8},
    {"proj_dist", WF},
    {"bounce_dist", WF},
    {"mod_spd_move", WF},
    {"stealth", W8},
    {"rad_detect", WF},
    {"boost_gem", W32},
    {"boost_mod", WF},
    {"boost_time", W32},
    {"remove_time", W32},
    {"remove_gold", W32},
    {"remove_mana", W32},
    {"sell_ratio", WF},
    {"exp_required", W32},
    {"respawn_weight", W8},
    {"eliminate_space_max", W8},
    {"build_time_sec_", W32},
    {"produce_gold_sec_", WF},
    {"produce_mana_sec_", WF},
};
const std::vector<stExpectedField> kExpectedBuilding_ResTable = {
    {"btype", W16},
    {"blevel", W8},
    {"sid_name", WS},
    {"sid_info", WS},
    {"sid_warn_pre", WS},
    {"widget_height", W16},
    {"img_basetile", WS},
    {"img_basetile_pve", WS},
    {"ccbi", WS},
    {"icon", WS},
    {"effect_boost", WS},
    {"effect_destroy", WS},
    {"pid", W16},
    {"proj_offset", W16},
    {"ani", WS},
    {"rtype", W8},
    {"snd_select", WS},
    {"snd_place", WS},
    {"snd_appear", WS},
    {"snd_shoot", WS},
    {"snd_move", WS},
    {"snd_destroy", WS},
    {"snd_work_begin", WS},
    {"snd_work_finish", WS},
    {"snd_boost_begin", WS},
    {"snd_boost_finish", WS},
    {"snd_release", WS},
    {"snd_steal", WS},
};
// The shortest way to see the scheme at work. These three entries produce
// {"level":40000,"exp":3000000001,"gem":202}, and the row must then hold -25536, -1294967295 and
// -54, each number cut to the width given here.
const std::vector<stExpectedField> kExpectedExpTable = {
    {"level", W16},
    {"exp", W32},
    {"gem", W8},
};
// The longest list, and the row type that globalFrom loads for the single-case tests. Many keys
// differ only in their last characters, as gem_cost_100r and gem_cost_1000r do, so a mix-up shows
// only because their positions, 7 and 8, give the different values 207 and 208.
const std::vector<stExpectedField> kExpectedGlobalTable = {
    {"type", W8},
    {"version", W16},
    {"notice_version", W16},
    {"gem_cost_1m", W8},
    {"gem_cost_1h", W8},
    {"gem_cost_1d", W16},
    {"gem_cost_1w", W16},
    {"gem_cost_100r", W8},
    {"gem_cost_1000r", W8},
    {"gem_cost_10000r", W8},
    {"gem_cost_100000r", W8},
    {"gem_cost_1000000r", W16},
    {"gem_cost_10000000r", W16},
    {"obstacle_respawn_time", W16},
    {"obstacle_count_max", W8},
    {"prob_exp", W8},
    {"prob_gem_1", W8},
    {"prob_gem_2", W8},
    {"prob_gem_3", W8},
    {"prob_gem_4", W8},
    {"prob_gem_5", W8},
    {"drop_exp", W8},
    {"tomb_mana", W8},
    {"protection_newbie_exp", W16},
    {"shield_newbie_time", W32},
    {"shield_small_percentage", W8},
    {"shield_small_time", W32},
    {"shield_large_percentage", W8},
    {"shield_large_time", W32},
    {"shield_bot_time", W32},
    {"init_gold", W16},
    {"init_mana", W16},
    {"init_gem", W16},
    {"init_payment_bonus", WF},
    {"loot_ratio_mine", WF},
    {"loot_ratio_depot", WF},
    {"loot_ratio_townhouse", WF},
    {"loot_cap_depot", W32},
    {"comeback_noti_small_time", W32},
    {"comeback_noti_medium_time", W32},
    {"comeback_noti_large_time", W32},
    {"cancel_train_penalty", WF},
    {"cancel_build_penalty", WF},
    {"cancel_spell_penalty", WF},
    {"cancel_research_penalty", WF},
    {"time_afk", W16},
    {"time_battle_ready", W8},
    {"time_battle", W16},
    {"zoom_init", WF},
    {"time_zoom_init_in", WF},
    {"zoom_default", WF},
    {"zoom_max", WF},
    {"zoom_ex", WF},
    {"time_zoom_ex_out", WF},
    {"zoom_sensi", WF},
    {"time_select_confirm", WF},
    {"pixel_sensi_move", W8},
    {"pixel_friction_per_sec", W8},
    {"pixel_scroll_limit", W8},
    {"pixel_select_tolerance", W8},
    {"bgm_village", WS},
    {"bgm_find_match", WS},
    {"bgm_atk", WS},
    {"bgm_defense", WS},
    {"bgm_win", WS},
    {"bgm_lose", WS},
    {"bgm_talk_peace", WS},
    {"bgm_talk_threat", WS},
    {"snd_ui_ci_splash", WS},
    {"snd_ui_loading", WS},
    {"snd_ui_button_click", WS},
    {"snd_ui_button_error", WS},
    {"snd_ui_popup_close", WS},
    {"snd_ui_achievement_done", WS},
    {"snd_ui_level_up", WS},
    {"snd_ui_tournament_win", WS},
    {"snd_ui_gem_get", WS},
    {"snd_ui_win_1", WS},
    {"snd_ui_win_2", WS},
    {"snd_ui_win_3", WS},
    {"snd_ui_finish_train", WS},
    {"snd_ui_finish_summon", WS},
    {"snd_ui_talk", WS},
    {"snd_select_guild", WS},
    {"guild_create_cost", W32},
    {"guild_member_max", W8},
    {"guild_troop_request_cooltime", W16},
    {"guild_board_refresh", W16},
    {"guild_crown_1_10", WF},
    {"guild_crown_11_20", WF},
    {"guild_crown_21_30", WF},
    {"guild_crown_31_40", WF},
    {"guild_crown_41_50", WF},
    {"crown_diff_mod", W8},
    {"crown_diff_plus", WF},
    {"crown_diff_m20", WF},
    {"crown_diff_m40", WF},
    {"crown_diff_m60", WF},
    {"crown_diff_m80", WF},
    {"crown_diff_m100", WF},
    {"path_cost_wall", W8},
    {"path_rad_search", W8},
    {"path_rad_search_rate", WF},
    {"match_exp_rate", WF},
    {"match_exp_mod", W16},
    {"tour_guild_1", W16},
    {"tour_guild_2", W16},
    {"tour_guild_3", W16},
    {"tour_friend_1", W16},
    {"tour_friend_2", W16},
    {"tour_friend_3", W16},
    {"tour_friend_mod", WF},
    {"effect_hit_gold", WS},
    {"effect_hit_mana", WS},
    {"effect_hit_count_max", W8},
    {"effect_hit_limit", W16},
    {"effect_get_1", W8},
    {"effect_get_2", W8},
    {"effect_get_3", W8},
    {"effect_get_4", W8},
    {"effect_destroy", WS},
    {"effect_die", WS},
    {"invite_limit", W8},
    {"invite_reward", W8},
    {"invite_cooltime", W32},
    {"count_gift_gem", W8},
    {"limit_gift_gem", W8},
    {"cooltime_gift_troop", W16},
    {"cooltime_friend_invade", W16},
    {"limit_receive_gem", W8},
    {"limit_receive_troop", W8},
    {"limit_receive_friend_invade", W8},
    {"url_event_win_1", WS},
    {"url_event_win_2", WS},
    {"url_event_win_3", WS},
    {"pay_var", W8},
    {"tip_max", W16},
};
const std::vector<stExpectedField> kExpectedShopTable = {
    {"gid", W16},     {"category", W8}, {"gtype", W8}, {"btype", W16}, {"pos_x", W8},   {"pos_y", W8},
    {"sid_name", WS}, {"sid_info", WS}, {"icon", WS},  {"gem", W32},   {"dollar", W32}, {"won", W32},
};
const std::vector<stExpectedField> kExpectedSpell_ResTable = {
    {"ttype", W8},        {"tlevel", W8},     {"sid_name", WS},   {"sid_info", WS}, {"sid_warn_lv", WS},
    {"sid_warn_pre", WS}, {"ccbi", WS},       {"icon", WS},       {"icon_big", WS}, {"icon_big_ccbi", WS},
    {"ani_delay", WS},    {"ani_active", WS}, {"ani_remove", WS}, {"rtype", W8},    {"snd_select", WS},
    {"snd_shoot", WS},    {"snd_hit", WS},
};
const std::vector<stExpectedField> kExpectedSpellTable = {
    {"ttype", W8},          {"tlevel", W8},           {"tlevel_max", W8},     {"spelllab_blevel", W8},
    {"train_time", W32},    {"train_gold", W32},      {"train_mana", W32},    {"trooplab_blevel", W8},
    {"research_time", W32}, {"research_gold", W32},   {"research_mana", W32}, {"researchable", W8},
    {"space_housing", W8},  {"dmg_air", W16},         {"dmg_grd", W16},       {"rng_min", WF},
    {"rng_max", WF},        {"rad_splash", WF},       {"total_tick", W16},    {"delay_tick", W8},
    {"hit_tick", W8},       {"bounce_dist", WF},      {"mod_dmg", WF},        {"mod_spd_move", WF},
    {"summon_ttype", W8},   {"train_time_sec_", W32},
};
// The test values for these fields hold no backslash, as in v_ko, so the line-break expansion that
// ko and en go through leaves them alone here. That expansion has a test of its own below.
const std::vector<stExpectedField> kExpectedStringTable = {
    {"sid", WS}, {"ko", WS}, {"en", WS}, {"sc", WS}, {"tc", WS}, {"ja", WS},
};
// The first two entries form the row key in this order, blevel and then btype.
// KeysAreReadFromTheirFields relies on that order.
const std::vector<stExpectedField> kExpectedTownHouseTable = {
    {"blevel", W8},
    {"btype", W16},
    {"count", W16},
};
const std::vector<stExpectedField> kExpectedTroop_ResTable = {
    {"ttype", W8},
    {"tlevel", W8},
    {"sid_name", WS},
    {"sid_warn_lv", WS},
    {"sid_warn_pre", WS},
    {"widget_height", W16},
    {"img", WS},
    {"ccbi", WS},
    {"icon", WS},
    {"icon_big", WS},
    {"pid", W16},
    {"pid_alt", W16},
    {"proj_offset_atked", W16},
    {"effect_atk", WS},
    {"effect_atk_alt", WS},
    {"snd_select", WS},
    {"snd_deploy", WS},
    {"snd_atk1", WS},
    {"snd_atk2", WS},
    {"snd_die", WS},
    {"snd_jump", WS},
    {"snd_emo", WS},
};
// Several fields come in pairs with an _alt twin of the same width. They stay apart by position:
// dmg_air is entry 17 and gets 40017, while dmg_air_alt is entry 39 and gets 40039, so swapped
// members would fail.
const std::vector<stExpectedField> kExpectedTroopTable = {
    {"ttype", W8},
    {"tlevel", W8},
    {"tlevel_max", W8},
    {"hp", W16},
    {"barrack_blevel", W8},
    {"casern_blevel_train", W8},
    {"train_time", W32},
    {"train_gold", W32},
    {"train_mana", W32},
    {"trooplab_blevel", W8},
    {"casern_blevel_research", W8},
    {"research_time", W32},
    {"research_gold", W32},
    {"research_mana", W32},
    {"researchable", W8},
    {"bouncable", W8},
    {"space_housing", W8},
    {"dmg_air", W16},
    {"dmg_grd", W16},
    {"rng_min", WF},
    {"rng_max", WF},
    {"rad_splash", WF},
    {"move_dist", WF},
    {"spd_atk_tick", W8},
    {"atk_hit_tick", W8},
    {"proj_dist", WF},
    {"bounce_dist", WF},
    {"priority_type", W8},
    {"priority_mod", W8},
    {"isflying", W8},
    {"isstealth", W8},
    {"stealth_tick", W8},
    {"detect_tick", W8},
    {"buff_tick", W16},
    {"mod_dmg", WF},
    {"mod_spd_move", WF},
    {"transport_ttype", W8},
    {"transport_count", W8},
    {"prob_alt", W8},
    {"dmg_air_alt", W16},
    {"dmg_grd_alt", W16},
    {"rad_splash_alt", WF},
    {"spd_atk_tick_alt", W8},
    {"atk_hit_tick_alt", W8},
    {"proj_dist_alt", WF},
    {"bounce_dist_alt", WF},
    {"train_time_sec_", W32},
};
const std::vector<stExpectedField> kExpectedGuildSymbolTable = {
    {"id", W8},
    {"image", WS},
    {"icon", WS},
};
const std::vector<stExpectedField> kExpectedProj_ResTable = {
    {"pid", W16}, {"ccbi", WS}, {"ccbi_effect_shoot", WS}, {"ccbi_effect_destroy", WS}, {"snd_hit", WS},
};
// prob_gem_1 is a prefix of prob_gem_10, so the two keys must be matched over their whole length.
// They get 208 and 211 here, which shows if one takes the value of the other.
const std::vector<stExpectedField> kExpectedSinglePlayTable = {
    {"singleplay_id", W8}, {"uid", W32},       {"gold", W32},      {"mana", W32},
    {"gem", W16},          {"is_boss", W8},    {"cooltime", W16},  {"prob_gem_0", W8},
    {"prob_gem_1", W8},    {"prob_gem_2", W8}, {"prob_gem_3", W8}, {"prob_gem_10", W8},
};
// show_begin, event_begin and event_end are strings, and the same names with a trailing underscore
// are separate 32-bit numbers. Dropping the underscore from an entry would pair a key with the
// wrong width.
const std::vector<stExpectedField> kExpectedEventTable = {
    {"event_id", W16},    {"event_type", W8},    {"show_banner", W8}, {"platform_billing", WS}, {"img_src", WS},
    {"img_href", WS},     {"show_begin", WS},    {"event_begin", WS}, {"event_end", WS},        {"loot_gold", WF},
    {"loot_mana", WF},    {"sale_upgrade", WF},  {"sale_gem", WF},    {"bonus_gem", WF},        {"priority", W8},
    {"periodical", W8},   {"gcm1_ko", WS},       {"gcm2_ko", WS},     {"gcm3_ko", WS},          {"gcm1_en", WS},
    {"gcm2_en", WS},      {"gcm3_en", WS},       {"gcm1_ja", WS},     {"gcm2_ja", WS},          {"gcm3_ja", WS},
    {"show_begin_", W32}, {"event_begin_", W32}, {"event_end_", W32}, {"on_event_", W8},
};
// btype and exbid together make up the row key, here and in the matching _Res list. Both are 16
// bits wide.
const std::vector<stExpectedField> kExpectedExBuildingTable = {
    {"btype", W16},         {"exbid", W16},
    {"use_builder", W8},    {"remove_time", W32},
    {"remove_gold", W32},   {"remove_mana", W32},
    {"build_gold", W32},    {"build_mana", W32},
    {"build_gem", W32},     {"sell_percentage", W8},
    {"size_t_x", W8},       {"size_t_y", W8},
    {"border_tile", W8},    {"passable_destroy", W8},
    {"account_level", W16}, {"movable", W8},
    {"respawn_weight", W8}, {"dmg_grd", W16},
    {"rad_splash", WF},     {"delay_atk_tick", W8},
    {"bounce_dist", WF},    {"eliminate_space_max", W8},
    {"stealth", W8},        {"rad_detect", WF},
};
const std::vector<stExpectedField> kExpectedExBuilding_ResTable = {
    {"btype", W16},      {"exbid", W16},   {"sid_name", WS},     {"sid_info", WS},   {"ccbi", WS},
    {"ani_icon", WS},    {"ani_idle", WS}, {"ani_removing", WS}, {"ani_finish", WS}, {"ani_select", WS},
    {"ani_placing", WS}, {"ani_atk", WS},  {"ani_appear", WS},
};
// The row key is the pair win_crown and diff_level. Both are signed 8-bit values, and a negative
// diff_level such as -2 has to survive loading.
const std::vector<stExpectedField> kExpectedFriendInvadeTable = {
    {"win_crown", W8},  {"diff_level", W8}, {"prob_gem_0", W8},  {"prob_gem_1", W8},
    {"prob_gem_2", W8}, {"prob_gem_3", W8}, {"prob_gem_10", W8},
};

// Declared without a body on purpose of the lookup: a row type put into RowTypes needs its own
// specialisation below, and without one the build fails instead of the type going unchecked.
template <class Row>
const std::vector<stExpectedField>& expectedFields();

// The specialisations return references to the constant vectors above, which live as long as the
// program. They are called only from a test body, and by then those vectors have been initialised.
template <>
const std::vector<stExpectedField>& expectedFields<stAchievementTable>() {
    return kExpectedAchievementTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stBuildingTable>() {
    return kExpectedBuildingTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stBuilding_ResTable>() {
    return kExpectedBuilding_ResTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stExpTable>() {
    return kExpectedExpTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stGlobalTable>() {
    return kExpectedGlobalTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stShopTable>() {
    return kExpectedShopTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stSpell_ResTable>() {
    return kExpectedSpell_ResTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stSpellTable>() {
    return kExpectedSpellTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stStringTable>() {
    return kExpectedStringTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stTownHouseTable>() {
    return kExpectedTownHouseTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stTroop_ResTable>() {
    return kExpectedTroop_ResTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stTroopTable>() {
    return kExpectedTroopTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stGuildSymbolTable>() {
    return kExpectedGuildSymbolTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stProj_ResTable>() {
    return kExpectedProj_ResTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stSinglePlayTable>() {
    return kExpectedSinglePlayTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stEventTable>() {
    return kExpectedEventTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stExBuildingTable>() {
    return kExpectedExBuildingTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stExBuilding_ResTable>() {
    return kExpectedExBuilding_ResTable;
}
template <>
const std::vector<stExpectedField>& expectedFields<stFriendInvadeTable>() {
    return kExpectedFriendInvadeTable;
}

// A value per field that shows its width: integers that overflow 8, 16 or 32
// bits, floats with a fraction, distinct for every field.
std::string valueFor(EWidth width, size_t i, const char* key) {
    // The position i is added to a base that does not fit the signed type of that width, so the
    // stored number is the wrapped one. For i = 0 the bases become -56 in 8 bits, -25536 in 16
    // bits and -1294967296 in 32 bits.
    switch (width) {
        case W8:
            return std::to_string(200 + i);
        case W16:
            return std::to_string(40000 + i);
        case W32:
            // The sum is done in long long because 3000000000 is above the int32_t maximum of
            // 2147483647. It still fits an unsigned 32-bit number, so the field has to accept a
            // value beyond its signed range.
            return std::to_string(3000000000LL + static_cast<long long>(i));
        case WF:
            // A tenth has no exact binary form, so the value depends on rounding to float. It also
            // shows if the fraction gets lost: entry 33 gives 33.1, and a field read as an integer
            // would hold 33.
            return std::to_string(i) + ".1";
        case WS:
            // The quotes are part of the returned text because it is pasted straight into the
            // JSON. The keys are made of letters, digits and underscores, so nothing in them needs
            // escaping.
            return std::string("\"v_") + key + "\"";
    }
    // Not reached for any EWidth value; it gives the function a result on the path after the
    // switch.
    return "0";
}

// Recomputes what valueFor wrote for position i and compares it with the member the field points
// to. Both functions must use the same base numbers, so a change to one has to be made in the
// other.
template <class Row>
void checkField(const Row& row, const stRowField<Row>& field, EWidth width, size_t i) {
    SCOPED_TRACE(field.key);
    switch (width) {
        case W8:
            // The type is asserted before the member pointer is used, because only the pointer
            // that matches the type may be followed. A failed ASSERT leaves checkField at once and
            // skips the read below, while the caller goes on with the next field.
            ASSERT_EQ(field.type, EFieldType::Int8);
            EXPECT_EQ(row.*field.i8, static_cast<int8_t>(200 + i));
            break;
        case W16:
            ASSERT_EQ(field.type, EFieldType::Int16);
            EXPECT_EQ(row.*field.i16, static_cast<int16_t>(40000 + i));
            break;
        case W32:
            ASSERT_EQ(field.type, EFieldType::Int32);
            EXPECT_EQ(row.*field.i32, static_cast<int32_t>(3000000000LL + static_cast<long long>(i)));
            break;
        case WF:
            ASSERT_EQ(field.type, EFieldType::Float);
            // Takes the same route as a JSON number, first to double and then narrowed to float,
            // so that the exact comparison holds without a tolerance.
            EXPECT_EQ(row.*field.f32, static_cast<float>(std::stod(std::to_string(i) + ".1")));
            break;
        case WS:
            ASSERT_EQ(field.type, EFieldType::String);
            EXPECT_EQ(row.*field.str, std::string("v_") + field.key);
            break;
    }
}

// Holds no state; it exists so that the typed test can be instantiated once for each entry of
// RowTypes.
template <class Row>
class RowFieldsTest : public ::testing::Test {};

using RowTypes =
    ::testing::Types<stAchievementTable, stBuildingTable, stBuilding_ResTable, stExpTable, stGlobalTable, stShopTable,
                     stSpell_ResTable, stSpellTable, stStringTable, stTownHouseTable, stTroop_ResTable, stTroopTable,
                     stGuildSymbolTable, stProj_ResTable, stSinglePlayTable, stEventTable, stExBuildingTable,
                     stExBuilding_ResTable, stFriendInvadeTable>;
// A new row type is tested only once it is in RowTypes, and it then also needs an expected list
// and an expectedFields specialisation.
TYPED_TEST_SUITE(RowFieldsTest, RowTypes);

TYPED_TEST(RowFieldsTest, EveryKeyFillsItsOwnMemberAtItsWidth) {
    using Row = TypeParam;
    const std::vector<stExpectedField>& expected = expectedFields<Row>();
    const QvRowFieldList<Row> fields = Row::fields();
    // Must be an ASSERT: the loops below run to expected.size() and index fields.data with it, so
    // a shorter field list would be read past its end. It also catches a field that was added to
    // the row type but not to the list above.
    ASSERT_EQ(fields.size, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(fields.data[i].key, expected[i].key) << "field " << i;
    }

    std::string text = "{";
    for (size_t i = 0; i < expected.size(); ++i) {
        // Puts a comma before every entry but the first. For two fields the result has the form
        // {"a":1,"b":2}, with the members in list order.
        text += std::string(i ? "," : "") + "\"" + expected[i].key +
                "\":" + valueFor(expected[i].width, i, expected[i].key);
    }
    text += "}";
    rapidjson::Document json;
    // Guards the test's own input. Text that is not valid JSON stops here and is not mistaken for
    // a loading fault further down.
    ASSERT_FALSE(json.Parse(text.c_str()).HasParseError());

    Row row;
    // Value-initialised, so a numeric key starts at zero and a string key starts empty before the
    // load writes to it.
    typename Row::Key key{};
    EXPECT_TRUE(row.loadFromJSON(json, key));
    // loadFromJSON hands the key out through its second argument, and getKey derives it from the
    // filled row. Callers may use either one, so the two have to agree.
    EXPECT_EQ(key, row.getKey());
    for (size_t i = 0; i < expected.size(); ++i) {
        checkField(row, fields.data[i], expected[i].width, i);
    }

    // Loading an empty object over a filled row leaves nothing behind.
    rapidjson::Document empty;
    empty.Parse("{}");
    // The row still holds the values from the first load. A loader that only wrote the members
    // whose keys it found would leave those values in place and fail the checks below.
    row.loadFromJSON(empty, key);
    // With no key fields in the JSON, the key must be reset as well, to the one a new row reports.
    EXPECT_EQ(key, Row().getKey());
    for (const stRowField<Row>& field : fields) {
        SCOPED_TRACE(field.key);
        switch (field.type) {
            case EFieldType::Int8:
                EXPECT_EQ(row.*field.i8, 0);
                break;
            case EFieldType::Int16:
                EXPECT_EQ(row.*field.i16, 0);
                break;
            case EFieldType::Int32:
                EXPECT_EQ(row.*field.i32, 0);
                break;
            case EFieldType::Float:
                EXPECT_EQ(row.*field.f32, 0.0f);
                break;
            case EFieldType::String:
                // A row smaller than a string holds none; GCC cannot see
                // that this case never comes for one and warns of the read.
                if constexpr (sizeof(Row) >= sizeof(std::string)) {
                    EXPECT_TRUE((row.*field.str).empty());
                } else {
                    // Reached only if a row type too small for a std::string still lists a string
                    // field. The test then fails and does not pass over the field in silence.
                    ADD_FAILURE() << "a string field in a row smaller than a string";
                }
                break;
        }
    }
}

// Parses the text and loads it into a global row for the tests below. It returns a value, so it
// can use only EXPECT here, as a gtest ASSERT needs a function that returns void; a parse error is
// therefore reported and the load still runs.
stGlobalTable globalFrom(const char* text) {
    rapidjson::Document json;
    json.Parse(text);
    EXPECT_FALSE(json.HasParseError()) << text;
    stGlobalTable row;
    // Starts at a value the inputs below do not produce, so a load that forgets to write the key
    // is noticed. For text without "type" the row holds 0 and the key must have changed from -1 to
    // 0.
    stGlobalTable::Key key = -1;
    row.loadFromJSON(json, key);
    EXPECT_EQ(key, row.type);
    return row;
}

// Integers keep their low 8 bits, fractions are cut towards zero, and numbers far outside the
// range give 0, as does anything that is not a number.
TEST(TableRowTest, NumbersOfEveryJsonKindAreCutToTheField) {
    struct Case {
        const char* json;
        int expected;  // path_cost_wall, 8 bits
    };
    // 200 becomes 200 - 256 = -56 and -129 becomes -129 + 256 = 127. The two largest integers have
    // 0xFF as their low byte, which reads as -1. The quoted "12" is not converted, and of two
    // members with the same key the first one counts, so the last case gives 3 and not 9.
    const Case cases[] = {
        {R"({"path_cost_wall": 200})", -56},
        {R"({"path_cost_wall": -129})", 127},
        {R"({"path_cost_wall": 7.9})", 7},
        {R"({"path_cost_wall": -7.9})", -7},
        {R"({"path_cost_wall": 1e300})", 0},
        {R"({"path_cost_wall": -1e300})", 0},
        {R"({"path_cost_wall": 18446744073709551615})", -1},
        {R"({"path_cost_wall": 9223372036854775807})", -1},
        {R"({"path_cost_wall": "12"})", 0},
        {R"({"path_cost_wall": true})", 0},
        {R"({"path_cost_wall": null})", 0},
        {R"({"path_cost_wall": [12]})", 0},
        {R"({"path_cost_wall": {"v": 12}})", 0},
        {R"({"path_cost_wall": 3, "path_cost_wall": 9})", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(globalFrom(c.json).path_cost_wall, c.expected) << c.json;
    }
}

// A float field accepts whole numbers and fractions but no quoted number, and a string field
// accepts no number. A value of the wrong kind leaves the field at its empty value, and the other
// fields still load.
TEST(TableRowTest, FloatAndStringFieldsTakeOnlyTheirKinds) {
    stGlobalTable row = globalFrom(
        R"({"zoom_default": 1, "zoom_max": 2.5, "zoom_ex": 1e300, "zoom_sensi": -1e300,
            "zoom_init": "1.5", "bgm_village": "bgm_village.mp3", "bgm_atk": 12,
            "effect_die": "None", "time_zoom_init_in": 0.1})");
    EXPECT_EQ(row.zoom_default, 1.0f);
    EXPECT_EQ(row.zoom_max, 2.5f);
    // Out-of-range floats are held at the largest finite value with their sign and do not become
    // infinite. Integer fields treat the same 1e300 differently and give 0.
    EXPECT_EQ(row.zoom_ex, FLT_MAX);
    EXPECT_EQ(row.zoom_sensi, -FLT_MAX);
    EXPECT_EQ(row.zoom_init, 0.0f);
    // 0.1 is parsed as a double and has to end up as the float nearest to it, which is what 0.1f
    // is.
    EXPECT_EQ(row.time_zoom_init_in, 0.1f);
    EXPECT_EQ(row.bgm_village, "bgm_village.mp3");
    EXPECT_EQ(row.bgm_atk, "");
    // The word None is kept as ordinary text and is not turned into an empty string.
    EXPECT_EQ(row.effect_die, "None");
}

// Matching must use the full key. The decoy path_rad carries 99 and path_rad_search_rate_ carries
// 9, so neither number may appear in path_rad_search or path_rad_search_rate.
TEST(TableRowTest, KeysInAnyOrderAndUnknownKeysAreHandled) {
    // Keys out of field order, unknown keys and keys that share a prefix with
    // real ones.
    stGlobalTable row = globalFrom(
        R"({"tip_max": 30, "unknown": 5, "path_rad_search_rate": 0.5, "type": 3,
            "path_rad_search": 12, "path_rad": 99, "path_rad_search_rate_": 9, "gem_cost_1m": 1})");
    EXPECT_EQ(row.type, 3);
    EXPECT_EQ(row.tip_max, 30);
    EXPECT_EQ(row.path_rad_search, 12);
    EXPECT_EQ(row.path_rad_search_rate, 0.5f);
    EXPECT_EQ(row.gem_cost_1m, 1);
    // This key is not in the text, though its neighbour gem_cost_1m is. A missing key gives 0 and
    // takes nothing from a similar name.
    EXPECT_EQ(row.gem_cost_1h, 0);
}

// An array, a number, a string and null all count as a load that succeeds with nothing in it: the
// return value is true, and the row and key are reset.
TEST(TableRowTest, AnythingButAnObjectGivesAnEmptyRow) {
    for (const char* text : {"[]", "12", "\"text\"", "null"}) {
        rapidjson::Document json;
        json.Parse(text);
        stBuildingTable row;
        // Both the row and the key start with non-zero values, because only then do the zeros
        // checked below prove that the load cleared them.
        row.hp = 5;
        stBuildingTable::Key key{7, 7};
        EXPECT_TRUE(row.loadFromJSON(json, key));
        EXPECT_EQ(row.hp, 0) << text;
        EXPECT_EQ(key, stBuildingTable::Key(0, 0)) << text;
    }
}

// The raw literal and JSON each treat backslashes in their own way: \\n in the raw text decodes to
// two characters, a backslash and an n. The loader turns that pair into a real line break for ko
// and en, while ja, sc and tc keep both characters.
TEST(TableRowTest, LineBreaksAreExpandedInKoreanAndEnglishOnly) {
    rapidjson::Document json;
    json.Parse(R"({"sid": "S", "ko": "a\\nb", "en": "Line1\\nLine2", "ja": "Line1\\nLine2",
                   "sc": "x\\ny", "tc": "\\n"})");
    ASSERT_FALSE(json.HasParseError());
    stStringTable row;
    std::string key;
    row.loadFromJSON(json, key);
    EXPECT_EQ(key, "S");
    EXPECT_EQ(row.ko, "a\nb");
    EXPECT_EQ(row.en, "Line1\nLine2");
    EXPECT_EQ(row.ja, "Line1\\nLine2");
    EXPECT_EQ(row.sc, "x\\ny");
    EXPECT_EQ(row.tc, "\\n");

    // Parses into the same document and loads over the same row, so the new texts must replace the
    // old ones completely. These inputs cover doubled and trailing backslashes.
    json.Parse(R"({"sid": "T", "en": "\\\\n\\n\\", "ko": "\\"})");
    row.loadFromJSON(json, key);
    // The decoded text is backslash, backslash, n, backslash, n, backslash. The first backslash is
    // not followed by an n and stays, the next two pairs become line breaks, and the last
    // backslash has nothing after it and stays too.
    EXPECT_EQ(row.en, "\\\n\n\\");
    // A text of just one backslash is the shortest case in which looking at the next character
    // would go past the end.
    EXPECT_EQ(row.ko, "\\");
}

// One object serves three row types. Each load takes the keys it knows and ignores the rest, so
// the fields meant for the other types must do no harm.
TEST(TableRowTest, ParsedOnlyRowsTakeTheirKeys) {
    rapidjson::Document json;
    json.Parse(R"({"exbid": 7, "btype": 15050, "win_crown": 3, "diff_level": -2, "ccbi": "ex.ccbi"})");
    stExBuildingTable ex;
    stExBuildingTable::Key exKey{};
    ex.loadFromJSON(json, exKey);
    // The text gives exbid before btype, yet the key is always the pair (btype, exbid). Its order
    // comes from the row type and not from the JSON.
    EXPECT_EQ(exKey, stExBuildingTable::Key(15050, 7));
    stExBuilding_ResTable res;
    stExBuilding_ResTable::Key resKey{};
    res.loadFromJSON(json, resKey);
    EXPECT_EQ(resKey, stExBuilding_ResTable::Key(15050, 7));
    EXPECT_EQ(res.ccbi, "ex.ccbi");
    stFriendInvadeTable invade;
    stFriendInvadeTable::Key invadeKey{};
    invade.loadFromJSON(json, invadeKey);
    // The negative second half shows that the key keeps the sign of an 8-bit field.
    EXPECT_EQ(invadeKey, stFriendInvadeTable::Key(3, -2));
}

// The key fields come last and in reverse order in the text, and the key must still be (blevel,
// btype). The value 18111 needs more than 8 bits, so swapped or narrowed halves would show.
TEST(TableRowTest, KeysAreReadFromTheirFields) {
    rapidjson::Document json;
    json.Parse(R"({"count": 4, "btype": 18111, "blevel": 5})");
    stTownHouseTable row;
    stTownHouseTable::Key key{};
    row.loadFromJSON(json, key);
    EXPECT_EQ(key, stTownHouseTable::Key(5, 18111));
    EXPECT_EQ(row.count, 4);
}

}  // namespace
