#pragma once

// The row records of the game tables. Each record is a plain copyable value
// whose members are named after the keys of its row object; fields() lists the
// (key, member) pairs once, and that list drives loading. The member's type
// gives the width a JSON integer is truncated to (8, 16 or 32 bits, signed),
// float fields take any JSON number, string fields take JSON strings only.
// A missing key, or a value of the wrong JSON kind, leaves the field 0 or empty.

#include <rapidjson/fwd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace EFieldType {
enum e : uint8_t { Int8, Int16, Int32, Float, String };
}

// One field of a row record: its JSON key and the member it fills.
template <class Row>
struct stRowField {
    const char* key;
    size_t keyLength;
    EFieldType::e type;
    union {
        int8_t Row::*i8;
        int16_t Row::*i16;
        int32_t Row::*i32;
        float Row::*f32;
        std::string Row::*str;
    };

    constexpr stRowField(const char* k, int8_t Row::*m)
        : key(k), keyLength(std::char_traits<char>::length(k)), type(EFieldType::Int8), i8(m) {}
    constexpr stRowField(const char* k, int16_t Row::*m)
        : key(k), keyLength(std::char_traits<char>::length(k)), type(EFieldType::Int16), i16(m) {}
    constexpr stRowField(const char* k, int32_t Row::*m)
        : key(k), keyLength(std::char_traits<char>::length(k)), type(EFieldType::Int32), i32(m) {}
    constexpr stRowField(const char* k, float Row::*m)
        : key(k), keyLength(std::char_traits<char>::length(k)), type(EFieldType::Float), f32(m) {}
    constexpr stRowField(const char* k, std::string Row::*m)
        : key(k), keyLength(std::char_traits<char>::length(k)), type(EFieldType::String), str(m) {}
};

// The field list of one row type, in the order of its keys.
template <class Row>
struct QvRowFieldList {
    const stRowField<Row>* data = nullptr;
    size_t size = 0;

    const stRowField<Row>* begin() const { return data; }
    const stRowField<Row>* end() const { return data + size; }
    // The field with this key, or null.
    const stRowField<Row>* find(const char* key) const {
        for (const stRowField<Row>& field : *this) {
            if (std::strcmp(field.key, key) == 0) {
                return &field;
            }
        }
        return nullptr;
    }
};

// "achievement": one level of an achievement; key (aid, alevel).
struct stAchievementTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t aid = 0;
    int8_t alevel = 0;
    int8_t atype = 0;
    int16_t btype = 0;
    int32_t count = 0;
    int32_t exp = 0;
    int16_t gem = 0;
    int8_t priority = 0;
    std::string sid_name;
    std::string sid_desc;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{aid, alevel}; }
    static QvRowFieldList<stAchievementTable> fields();
};

// "building": game values of a building type at one level; key (btype, blevel).
// Sizes in building tiles; ranges and radii in character tiles (half a
// building tile); tick counts in logic ticks of 0.1 s; times in seconds.
struct stBuildingTable {
    using Key = std::pair<int16_t, int8_t>;
    int16_t btype = 0;
    int8_t blevel = 0;
    int8_t blevel_max = 0;
    int16_t hp = 0;
    int8_t use_builder = 0;
    int32_t build_time = 0;
    int32_t build_gold = 0;
    int32_t build_mana = 0;
    int32_t build_gem = 0;
    int8_t build_mod = 0;
    int8_t size_t_x = 0;
    int8_t size_t_y = 0;
    int8_t size_b_x = 0;
    int8_t size_b_y = 0;
    int8_t border_tile = 0;
    int8_t passable_destroy = 0;
    int16_t limit_btype = 0;
    int8_t limit_blevel = 0;
    int8_t regen_time = 0;
    int16_t exp_build = 0;
    int8_t exp_destroy = 0;
    int8_t upgradable = 0;
    int8_t attackable = 0;
    int8_t movable = 0;
    int8_t work_onupgrade = 0;
    int16_t cost_findmatch = 0;
    int32_t store_gold = 0;
    int32_t store_mana = 0;
    int16_t store_troop = 0;
    int8_t store_spell = 0;
    int16_t produce_gold_h = 0;
    int16_t produce_mana_h = 0;
    int16_t rnd_gold_min = 0;
    int16_t rnd_gold_max = 0;
    int16_t rnd_mana_min = 0;
    int16_t rnd_mana_max = 0;
    int16_t rnd_gem_min = 0;
    int16_t rnd_gem_max = 0;
    int16_t bubble_cooltime = 0;
    int8_t cap_queue = 0;
    int8_t cap_troop = 0;
    int16_t dmg_air = 0;
    int16_t dmg_grd = 0;
    float rng_min = 0.0f;
    float rng_max = 0.0f;
    float rad_splash = 0.0f;
    int16_t total_tick = 0;
    int8_t spd_atk_tick = 0;
    int8_t atk_hit_tick = 0;
    float proj_dist = 0.0f;
    float bounce_dist = 0.0f;
    float mod_spd_move = 0.0f;
    int8_t stealth = 0;
    float rad_detect = 0.0f;
    int32_t boost_gem = 0;
    float boost_mod = 0.0f;
    int32_t boost_time = 0;
    int32_t remove_time = 0;
    int32_t remove_gold = 0;
    int32_t remove_mana = 0;
    float sell_ratio = 0.0f;
    int32_t exp_required = 0;
    int8_t respawn_weight = 0;
    int8_t eliminate_space_max = 0;
    int32_t build_time_sec_ = 0;
    float produce_gold_sec_ = 0.0f;
    float produce_mana_sec_ = 0.0f;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{btype, blevel}; }
    static QvRowFieldList<stBuildingTable> fields();
};

// "building_res": texts, layouts, effects and the twelve sounds (kinds 0..11
// in member order, snd_select to snd_steal) of a building type at one level;
// key (btype, blevel).
struct stBuilding_ResTable {
    using Key = std::pair<int16_t, int8_t>;
    int16_t btype = 0;
    int8_t blevel = 0;
    std::string sid_name;
    std::string sid_info;
    std::string sid_warn_pre;
    int16_t widget_height = 0;
    std::string img_basetile;
    std::string img_basetile_pve;
    std::string ccbi;
    std::string icon;
    std::string effect_boost;
    std::string effect_destroy;
    int16_t pid = 0;
    int16_t proj_offset = 0;
    std::string ani;
    int8_t rtype = 0;
    std::string snd_select;
    std::string snd_place;
    std::string snd_appear;
    std::string snd_shoot;
    std::string snd_move;
    std::string snd_destroy;
    std::string snd_work_begin;
    std::string snd_work_finish;
    std::string snd_boost_begin;
    std::string snd_boost_finish;
    std::string snd_release;
    std::string snd_steal;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{btype, blevel}; }
    static QvRowFieldList<stBuilding_ResTable> fields();
};

// "exp": the experience total at which a player level begins; key level.
struct stExpTable {
    using Key = int16_t;
    int16_t level = 0;
    int32_t exp = 0;
    int8_t gem = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(level); }
    static QvRowFieldList<stExpTable> fields();
};

// "global": the game's tuning constants; key type, and every reader uses
// type 0. A key missing from the document leaves its constant 0 or empty.
struct stGlobalTable {
    using Key = int8_t;
    int8_t type = 0;
    int16_t version = 0;
    int16_t notice_version = 0;
    int8_t gem_cost_1m = 0;
    int8_t gem_cost_1h = 0;
    int16_t gem_cost_1d = 0;
    int16_t gem_cost_1w = 0;
    int8_t gem_cost_100r = 0;
    int8_t gem_cost_1000r = 0;
    int8_t gem_cost_10000r = 0;
    int8_t gem_cost_100000r = 0;
    int16_t gem_cost_1000000r = 0;
    int16_t gem_cost_10000000r = 0;
    int16_t obstacle_respawn_time = 0;
    int8_t obstacle_count_max = 0;
    int8_t prob_exp = 0;
    int8_t prob_gem_1 = 0;
    int8_t prob_gem_2 = 0;
    int8_t prob_gem_3 = 0;
    int8_t prob_gem_4 = 0;
    int8_t prob_gem_5 = 0;
    int8_t drop_exp = 0;
    int8_t tomb_mana = 0;
    int16_t protection_newbie_exp = 0;
    int32_t shield_newbie_time = 0;
    int8_t shield_small_percentage = 0;
    int32_t shield_small_time = 0;
    int8_t shield_large_percentage = 0;
    int32_t shield_large_time = 0;
    int32_t shield_bot_time = 0;
    int16_t init_gold = 0;
    int16_t init_mana = 0;
    int16_t init_gem = 0;
    float init_payment_bonus = 0.0f;
    float loot_ratio_mine = 0.0f;
    float loot_ratio_depot = 0.0f;
    float loot_ratio_townhouse = 0.0f;
    int32_t loot_cap_depot = 0;
    int32_t comeback_noti_small_time = 0;
    int32_t comeback_noti_medium_time = 0;
    int32_t comeback_noti_large_time = 0;
    float cancel_train_penalty = 0.0f;
    float cancel_build_penalty = 0.0f;
    float cancel_spell_penalty = 0.0f;
    float cancel_research_penalty = 0.0f;
    int16_t time_afk = 0;
    int8_t time_battle_ready = 0;
    int16_t time_battle = 0;
    float zoom_init = 0.0f;
    float time_zoom_init_in = 0.0f;
    float zoom_default = 0.0f;
    float zoom_max = 0.0f;
    float zoom_ex = 0.0f;
    float time_zoom_ex_out = 0.0f;
    float zoom_sensi = 0.0f;
    float time_select_confirm = 0.0f;
    int8_t pixel_sensi_move = 0;
    int8_t pixel_friction_per_sec = 0;
    int8_t pixel_scroll_limit = 0;
    int8_t pixel_select_tolerance = 0;
    std::string bgm_village;
    std::string bgm_find_match;
    std::string bgm_atk;
    std::string bgm_defense;
    std::string bgm_win;
    std::string bgm_lose;
    std::string bgm_talk_peace;
    std::string bgm_talk_threat;
    std::string snd_ui_ci_splash;
    std::string snd_ui_loading;
    std::string snd_ui_button_click;
    std::string snd_ui_button_error;
    std::string snd_ui_popup_close;
    std::string snd_ui_achievement_done;
    std::string snd_ui_level_up;
    std::string snd_ui_tournament_win;
    std::string snd_ui_gem_get;
    std::string snd_ui_win_1;
    std::string snd_ui_win_2;
    std::string snd_ui_win_3;
    std::string snd_ui_finish_train;
    std::string snd_ui_finish_summon;
    std::string snd_ui_talk;
    std::string snd_select_guild;
    int32_t guild_create_cost = 0;
    int8_t guild_member_max = 0;
    int16_t guild_troop_request_cooltime = 0;
    int16_t guild_board_refresh = 0;
    float guild_crown_1_10 = 0.0f;
    float guild_crown_11_20 = 0.0f;
    float guild_crown_21_30 = 0.0f;
    float guild_crown_31_40 = 0.0f;
    float guild_crown_41_50 = 0.0f;
    int8_t crown_diff_mod = 0;
    float crown_diff_plus = 0.0f;
    float crown_diff_m20 = 0.0f;
    float crown_diff_m40 = 0.0f;
    float crown_diff_m60 = 0.0f;
    float crown_diff_m80 = 0.0f;
    float crown_diff_m100 = 0.0f;
    int8_t path_cost_wall = 0;
    int8_t path_rad_search = 0;
    float path_rad_search_rate = 0.0f;
    float match_exp_rate = 0.0f;
    int16_t match_exp_mod = 0;
    int16_t tour_guild_1 = 0;
    int16_t tour_guild_2 = 0;
    int16_t tour_guild_3 = 0;
    int16_t tour_friend_1 = 0;
    int16_t tour_friend_2 = 0;
    int16_t tour_friend_3 = 0;
    float tour_friend_mod = 0.0f;
    std::string effect_hit_gold;
    std::string effect_hit_mana;
    int8_t effect_hit_count_max = 0;
    int16_t effect_hit_limit = 0;
    int8_t effect_get_1 = 0;
    int8_t effect_get_2 = 0;
    int8_t effect_get_3 = 0;
    int8_t effect_get_4 = 0;
    std::string effect_destroy;
    std::string effect_die;
    int8_t invite_limit = 0;
    int8_t invite_reward = 0;
    int32_t invite_cooltime = 0;
    int8_t count_gift_gem = 0;
    int8_t limit_gift_gem = 0;
    int16_t cooltime_gift_troop = 0;
    int16_t cooltime_friend_invade = 0;
    int8_t limit_receive_gem = 0;
    int8_t limit_receive_troop = 0;
    int8_t limit_receive_friend_invade = 0;
    std::string url_event_win_1;
    std::string url_event_win_2;
    std::string url_event_win_3;
    int8_t pay_var = 0;
    int16_t tip_max = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(type); }
    static QvRowFieldList<stGlobalTable> fields();
};

// "shop": one shop item; key gid.
struct stShopTable {
    using Key = int16_t;
    int16_t gid = 0;
    int8_t category = 0;
    int8_t gtype = 0;
    int16_t btype = 0;
    int8_t pos_x = 0;
    int8_t pos_y = 0;
    std::string sid_name;
    std::string sid_info;
    std::string icon;
    int32_t gem = 0;
    int32_t dollar = 0;
    int32_t won = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(gid); }
    static QvRowFieldList<stShopTable> fields();
};

// "spell_res": texts, layouts and sounds of a spell type at one level;
// key (ttype, tlevel).
struct stSpell_ResTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t ttype = 0;
    int8_t tlevel = 0;
    std::string sid_name;
    std::string sid_info;
    std::string sid_warn_lv;
    std::string sid_warn_pre;
    std::string ccbi;
    std::string icon;
    std::string icon_big;
    std::string icon_big_ccbi;
    std::string ani_delay;
    std::string ani_active;
    std::string ani_remove;
    int8_t rtype = 0;
    std::string snd_select;
    std::string snd_shoot;
    std::string snd_hit;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{ttype, tlevel}; }
    static QvRowFieldList<stSpell_ResTable> fields();
};

// "spell": game values of a spell type at one level; key (ttype, tlevel).
struct stSpellTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t ttype = 0;
    int8_t tlevel = 0;
    int8_t tlevel_max = 0;
    int8_t spelllab_blevel = 0;
    int32_t train_time = 0;
    int32_t train_gold = 0;
    int32_t train_mana = 0;
    int8_t trooplab_blevel = 0;
    int32_t research_time = 0;
    int32_t research_gold = 0;
    int32_t research_mana = 0;
    int8_t researchable = 0;
    int8_t space_housing = 0;
    int16_t dmg_air = 0;
    int16_t dmg_grd = 0;
    float rng_min = 0.0f;
    float rng_max = 0.0f;
    float rad_splash = 0.0f;
    int16_t total_tick = 0;
    int8_t delay_tick = 0;
    int8_t hit_tick = 0;
    float bounce_dist = 0.0f;
    float mod_dmg = 0.0f;
    float mod_spd_move = 0.0f;
    int8_t summon_ttype = 0;
    int32_t train_time_sec_ = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{ttype, tlevel}; }
    static QvRowFieldList<stSpellTable> fields();
};

// "string": one text in five languages; key sid. A backslash followed by
// "n" in the Korean and English texts becomes a line feed when loaded.
struct stStringTable {
    using Key = std::string;
    std::string sid;
    std::string ko;
    std::string en;
    std::string sc;
    std::string tc;
    std::string ja;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(sid); }
    static QvRowFieldList<stStringTable> fields();
};

// "townhouse": how many buildings of a type a town-hall level allows; key
// (blevel = town-hall level, btype).
struct stTownHouseTable {
    using Key = std::pair<int8_t, int16_t>;
    int8_t blevel = 0;
    int16_t btype = 0;
    int16_t count = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{blevel, btype}; }
    static QvRowFieldList<stTownHouseTable> fields();
};

// "troop_res": texts, layouts, icons and sounds of a troop type at one
// level; key (ttype, tlevel).
struct stTroop_ResTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t ttype = 0;
    int8_t tlevel = 0;
    std::string sid_name;
    std::string sid_warn_lv;
    std::string sid_warn_pre;
    int16_t widget_height = 0;
    std::string img;
    std::string ccbi;
    std::string icon;
    std::string icon_big;
    int16_t pid = 0;
    int16_t pid_alt = 0;
    int16_t proj_offset_atked = 0;
    std::string effect_atk;
    std::string effect_atk_alt;
    std::string snd_select;
    std::string snd_deploy;
    std::string snd_atk1;
    std::string snd_atk2;
    std::string snd_die;
    std::string snd_jump;
    std::string snd_emo;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{ttype, tlevel}; }
    static QvRowFieldList<stTroop_ResTable> fields();
};

// "troop": game values of a troop type at one level (workers, villagers
// and clan troops included); key (ttype, tlevel). Ranges in character tiles,
// move_dist in character tiles per second, tick counts in logic ticks.
struct stTroopTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t ttype = 0;
    int8_t tlevel = 0;
    int8_t tlevel_max = 0;
    int16_t hp = 0;
    int8_t barrack_blevel = 0;
    int8_t casern_blevel_train = 0;
    int32_t train_time = 0;
    int32_t train_gold = 0;
    int32_t train_mana = 0;
    int8_t trooplab_blevel = 0;
    int8_t casern_blevel_research = 0;
    int32_t research_time = 0;
    int32_t research_gold = 0;
    int32_t research_mana = 0;
    int8_t researchable = 0;
    int8_t bouncable = 0;
    int8_t space_housing = 0;
    int16_t dmg_air = 0;
    int16_t dmg_grd = 0;
    float rng_min = 0.0f;
    float rng_max = 0.0f;
    float rad_splash = 0.0f;
    float move_dist = 0.0f;
    int8_t spd_atk_tick = 0;
    int8_t atk_hit_tick = 0;
    float proj_dist = 0.0f;
    float bounce_dist = 0.0f;
    int8_t priority_type = 0;
    int8_t priority_mod = 0;
    int8_t isflying = 0;
    int8_t isstealth = 0;
    int8_t stealth_tick = 0;
    int8_t detect_tick = 0;
    int16_t buff_tick = 0;
    float mod_dmg = 0.0f;
    float mod_spd_move = 0.0f;
    int8_t transport_ttype = 0;
    int8_t transport_count = 0;
    int8_t prob_alt = 0;
    int16_t dmg_air_alt = 0;
    int16_t dmg_grd_alt = 0;
    float rad_splash_alt = 0.0f;
    int8_t spd_atk_tick_alt = 0;
    int8_t atk_hit_tick_alt = 0;
    float proj_dist_alt = 0.0f;
    float bounce_dist_alt = 0.0f;
    int32_t train_time_sec_ = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{ttype, tlevel}; }
    static QvRowFieldList<stTroopTable> fields();
};

// "guildsymbol": one clan emblem; key id.
struct stGuildSymbolTable {
    using Key = int8_t;
    int8_t id = 0;
    std::string image;
    std::string icon;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(id); }
    static QvRowFieldList<stGuildSymbolTable> fields();
};

// "proj_res": one projectile of buildings and troops; key pid.
struct stProj_ResTable {
    using Key = int16_t;
    int16_t pid = 0;
    std::string ccbi;
    std::string ccbi_effect_shoot;
    std::string ccbi_effect_destroy;
    std::string snd_hit;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(pid); }
    static QvRowFieldList<stProj_ResTable> fields();
};

// "singleplay": one campaign stage; key singleplay_id.
struct stSinglePlayTable {
    using Key = int8_t;
    int8_t singleplay_id = 0;
    int32_t uid = 0;
    int32_t gold = 0;
    int32_t mana = 0;
    int16_t gem = 0;
    int8_t is_boss = 0;
    int16_t cooltime = 0;
    int8_t prob_gem_0 = 0;
    int8_t prob_gem_1 = 0;
    int8_t prob_gem_2 = 0;
    int8_t prob_gem_3 = 0;
    int8_t prob_gem_10 = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(singleplay_id); }
    static QvRowFieldList<stSinglePlayTable> fields();
};

// "event": one timed event or sale; key event_id. Members ending in an
// underscore are Unix times in seconds.
struct stEventTable {
    using Key = int16_t;
    int16_t event_id = 0;
    int8_t event_type = 0;
    int8_t show_banner = 0;
    std::string platform_billing;
    std::string img_src;
    std::string img_href;
    std::string show_begin;
    std::string event_begin;
    std::string event_end;
    float loot_gold = 0.0f;
    float loot_mana = 0.0f;
    float sale_upgrade = 0.0f;
    float sale_gem = 0.0f;
    float bonus_gem = 0.0f;
    int8_t priority = 0;
    int8_t periodical = 0;
    std::string gcm1_ko;
    std::string gcm2_ko;
    std::string gcm3_ko;
    std::string gcm1_en;
    std::string gcm2_en;
    std::string gcm3_en;
    std::string gcm1_ja;
    std::string gcm2_ja;
    std::string gcm3_ja;
    int32_t show_begin_ = 0;
    int32_t event_begin_ = 0;
    int32_t event_end_ = 0;
    int8_t on_event_ = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key(event_id); }
    static QvRowFieldList<stEventTable> fields();
};

// An extra building kind outside the building table; key (btype, exbid).
// No table of the registry holds these rows: they are parsed only.
struct stExBuildingTable {
    using Key = std::pair<int16_t, int16_t>;
    int16_t btype = 0;
    int16_t exbid = 0;
    int8_t use_builder = 0;
    int32_t remove_time = 0;
    int32_t remove_gold = 0;
    int32_t remove_mana = 0;
    int32_t build_gold = 0;
    int32_t build_mana = 0;
    int32_t build_gem = 0;
    int8_t sell_percentage = 0;
    int8_t size_t_x = 0;
    int8_t size_t_y = 0;
    int8_t border_tile = 0;
    int8_t passable_destroy = 0;
    int16_t account_level = 0;
    int8_t movable = 0;
    int8_t respawn_weight = 0;
    int16_t dmg_grd = 0;
    float rad_splash = 0.0f;
    int8_t delay_atk_tick = 0;
    float bounce_dist = 0.0f;
    int8_t eliminate_space_max = 0;
    int8_t stealth = 0;
    float rad_detect = 0.0f;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{btype, exbid}; }
    static QvRowFieldList<stExBuildingTable> fields();
};

// Texts, layout and animations of an extra building kind; key (btype,
// exbid). Parsed only, like its game row.
struct stExBuilding_ResTable {
    using Key = std::pair<int16_t, int16_t>;
    int16_t btype = 0;
    int16_t exbid = 0;
    std::string sid_name;
    std::string sid_info;
    std::string ccbi;
    std::string ani_icon;
    std::string ani_idle;
    std::string ani_removing;
    std::string ani_finish;
    std::string ani_select;
    std::string ani_placing;
    std::string ani_atk;
    std::string ani_appear;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{btype, exbid}; }
    static QvRowFieldList<stExBuilding_ResTable> fields();
};

// The gem chances of an attack on a friend's base by crowns won and level
// difference; key (win_crown, diff_level). Parsed only.
struct stFriendInvadeTable {
    using Key = std::pair<int8_t, int8_t>;
    int8_t win_crown = 0;
    int8_t diff_level = 0;
    int8_t prob_gem_0 = 0;
    int8_t prob_gem_1 = 0;
    int8_t prob_gem_2 = 0;
    int8_t prob_gem_3 = 0;
    int8_t prob_gem_10 = 0;

    // Fills every field from its key and writes the row key; always succeeds.
    bool loadFromJSON(const rapidjson::Value& row, Key& key);
    Key getKey() const { return Key{win_crown, diff_level}; }
    static QvRowFieldList<stFriendInvadeTable> fields();
};
