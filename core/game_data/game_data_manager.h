#pragma once

// The game's reference tables (skills, masteries, items, magic options,
// shops, alchemy, pets, teleporters, character presets, portraits) and the
// look-ups over them.
//
// GAME_DATA() is the one store of the program: built on first use from
// ASSETS(), read-only afterwards. A store built over another pack (a tool,
// the simulator) reads only that pack, its pictures included. Every look-up is const and takes no lock,
// so any thread may read the tables and call the non-picture look-ups.
// Look-ups that return a QPixmap, and their caches, belong to the interface
// thread; get_item_icon_image / ItemIconProvider::get_image serve workers.
//
// Loading never throws: each table file is read under its own guard, so a
// damaged file leaves only its own table empty and writes one diagnostic
// line to standard output ("[GameData] ...").

#include <QImage>
#include <QPixmap>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/game_data/item_icon_provider.h"
#include "core/game_data/item_table.h"
#include "core/game_data/pixmap_cache.h"
#include "core/i18n/source_text.h"

namespace orvex {

class AssetPack;

inline constexpr std::string_view DATA_REL = "data/vavuvo_extracted/assets/data";
inline constexpr std::string_view PORTRAITS_REL = "data/portraits";

// Statistic key -> number, in the order the computation first set them
// ("_pct_" + key entries hold whole percentages).
class ItemStats {
public:
    using Entry = std::pair<std::string, double>;
    const double* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    double value(std::string_view key, double dflt = 0.0) const {
        const double* v = find(key);
        return v ? *v : dflt;
    }
    // Sets in place, or appends at the end.
    void set(std::string_view key, double v);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// What is known of a game character, for choosing its portrait. Every
// member is optional; ref_obj_id may be a number or a text holding one.
struct PortraitQuery {
    std::string style;
    boost::json::value ref_obj_id;
    std::string portrait_icon;
    std::string race;
    std::string gender;
};

class GameDataManager {
public:
    using object = boost::json::object;
    using value = boost::json::value;

    // Loads every table from ASSETS().
    GameDataManager();
    // Loads every table from `source`, which must outlive the store.
    explicit GameDataManager(const AssetPack& source);
    ~GameDataManager();
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // ---- tables (read-only after construction) ----
    object skills;                    // group id -> SkillDef
    object skill_tree_index;          // "skill_tree/index.json"
    object skill_tree_masteries;      // mastery id -> mastery record (index order)
    object skill_tooltips;            // group id -> level text -> tooltip record
    ItemTable items;                  // item key -> ItemDef (aliases share records)
    // The first `item_defs_count` entries of `items` are "item_defs.json"'s
    // "items", in the file's order, as read from `item_defs_read_from`
    // (null when that file gave none): a reader of the same pack shares
    // this parse instead of reading the file again.
    std::size_t item_defs_count = 0;
    const AssetPack* item_defs_read_from = nullptr;
    object magic_opts;                // option id text -> [effect code, name, ...]
    object item_icons;                // item id -> {"icon": ...}
    object item_texts;                // item id -> {"name": ...}
    value shops = object{};           // "shop_data.json" as it stands
    value pets = object{};
    value alchemy = object{};
    value teleporters = object{};
    value skill_window_layout = object{};
    value macro_skills = object{};
    std::vector<object> char_presets;
    std::unordered_map<std::string, const object*> char_preset_by_key;
    std::unordered_map<std::int64_t, const object*> char_preset_by_ref;
    std::unordered_map<std::string, const object*> char_preset_by_icon;
    std::unordered_map<std::string, std::string> char_portraits;  // lower-cased name -> icon name
    ItemIconProvider icon_provider;
    bool is_loaded = false;

    // ---- the load's summary line ("[GameData] ... loaded: N skills, ...") ----
    // Called before the program's store is first built, the summary waits
    // for print_summary() instead of being written while the store loads:
    // the program reads its tables before it knows the user's language.
    static void hold_summary();
    // Writes the summary in the current language (once; a store whose
    // summary was not held wrote it while it loaded).
    void print_summary() const;

    // ---- skill combat metadata ----
    const object* get_skill(std::string_view group_id) const;
    const object& get_macro_skill_meta(std::string_view group_id, std::int64_t level = 1) const;
    double get_weapon_range(std::string_view weapon_type = {}) const;
    double get_skill_range(std::string_view group_id, std::string_view equipped_wtype = {}) const;
    std::pair<std::int64_t, std::int64_t> get_skill_timing_ms(std::string_view group_id) const;

    // ---- skill lists, icons, masteries ----
    std::vector<object> get_skills_by_mastery(std::string_view mastery_prefix) const;
    std::vector<object> get_skills_by_race(std::string_view race = "Chinese") const;
    std::vector<object> get_skills_by_kind(std::string_view kind) const;
    std::vector<object> get_imbues() const;
    std::vector<object> get_party_buffs() const;
    std::vector<object> get_revive_skills() const;
    QPixmap get_skill_icon(std::string_view icon_name, int size = 36) const;
    QPixmap get_mastery_icon(std::string_view icon_name, int size = 32) const;
    std::int64_t get_mastery_sp_cost(std::int64_t target_level) const;
    std::int64_t get_server_max_level() const;
    int get_mastery_cap(std::string_view race = "Chinese") const;
    const object* get_skill_tooltip_data(std::string_view group_id, std::int64_t level = 1) const;
    const object* get_mastery_layout(std::string_view mid) const;
    std::string get_mastery_group_icon(std::string_view mid, std::int64_t row_num) const;
    std::string get_mastery_group_name(std::string_view mid, std::int64_t row_num) const;

    // ---- character portraits ----
    std::string get_char_portrait_icon(const PortraitQuery& q) const;
    std::string get_char_portrait_key(const PortraitQuery& q) const;
    QPixmap get_char_portrait_pixmap(const PortraitQuery& q, int size = 64) const;

    // ---- items ----
    // A copy owned by the caller (top-level members may be changed freely).
    std::optional<object> get_item(std::string_view item_key) const;
    // Numbers are looked up as their decimal text; empty values give nothing.
    std::optional<object> get_item(const value& item_key) const;
    std::optional<object> get_item(const char* item_key) const {
        return item_key ? get_item(std::string_view(item_key)) : std::nullopt;
    }
    std::vector<object> search_items(std::string_view query = {}, std::optional<std::string> item_type = {},
                                     std::optional<std::string> race = {},
                                     std::optional<std::int64_t> degree = {}) const;
    std::string get_item_display_name(std::string_view item_key) const;
    QPixmap get_item_icon(std::string_view item_key_or_id, int size = 40) const;
    QPixmap get_item_icon(const value& item_key_or_id, int size = 40) const;
    QPixmap get_item_icon(const char* item_key_or_id, int size = 40) const {
        return item_key_or_id ? get_item_icon(std::string_view(item_key_or_id), size) : QPixmap();
    }
    QImage get_item_icon_image(std::string_view item_key_or_id, int size = 40) const;
    QPixmap get_slot_ghost_icon(std::string_view slot_key, int size = 40) const;
    // The icon names get_item_icon tries for a key, in order.
    std::vector<std::string> item_icon_candidates(std::string_view item_key_or_id) const;

    // ---- item statistics and magic option lines ----
    ItemStats compute_item_stats(const value& item) const;
    std::vector<std::string> get_item_blue_lines(const value& item) const;
    // The same lines kept for the reader's language: the label a row, the
    // amount (and an unnamed option's id) its places.
    std::vector<SourceText> get_item_blue_texts(const value& item) const;
    std::string get_item_tooltip_html(const value& item) const;
    static int _roll_group_val(double variance, int group_idx);
    static double _apply_pct(double base_val, double pct);
    static std::string _fmt_num(double val);

    // ---- shops and alchemy ----
    const object& get_shop_npcs() const;
    // The item values (ids or item records) an NPC's shop offers, over all
    // its tabs in order; empty for an unknown NPC.
    boost::json::array get_npc_inventory(std::string_view npc_key) const;
    const value& get_enhance_rules() const;
    const value& get_alchemy_stones() const;

    // ---- class tables ----
    struct RollGroup {
        std::string_view keys[2];
        int count;
    };
    struct RollType {
        std::string_view type;
        const RollGroup* groups;
        int count;
    };
    static const RollType ROLL_GROUPS[4];
    static const std::string_view INT_STATS[5];
    static const std::pair<std::string_view, std::string_view> FLAT_BY_EFFECT[10];
    static const std::pair<std::string_view, std::string_view> BLUE_LABELS_TR[44];

private:
    // How a key was resolved: a stored or built-in record and what a
    // caller's copy must change on it.
    struct Resolved {
        enum class Kind { None, Plain, Gift, Event };
        const object* rec = nullptr;
        Kind kind = Kind::None;
        std::string_view base_key;  // the key behind "gift_"/"event_"
    };
    struct SkillCombat {
        std::optional<double> range;
        std::int64_t cast_ms = 0;
        std::int64_t action_ms = 0;
    };

    void _load_all();
    // The pack the tables and pictures come from.
    const AssetPack& source() const;
    void load_skill_groups();
    void load_skill_trees();
    void load_skill_tooltips();
    void load_skill_window();
    void load_macro_skills();
    void load_item_defs();
    void load_item_icons();
    void load_item_texts();
    void load_beta_items();
    void load_alchemy_items();
    void load_stone_families();
    void load_builtin_items();
    void load_plain_tables();
    void load_char_presets();
    void load_portraits();
    void index_combat_data();
    void write_summary();

    Resolved resolve_item(std::string_view key) const;
    const SkillCombat* find_combat(std::string_view group_id) const;
    const object* find_tooltip_level(const object& levels, std::string_view level) const;
    template <class Pred>
    std::vector<object> select_skills(Pred pred) const;
    template <class Take>
    void visit_icon_candidates(std::string_view item_key_or_id, Take&& take) const;

    // Validated once at load.
    std::unordered_map<std::string, SkillCombat> skill_combat_;
    std::unordered_map<std::string, double> weapon_range_;
    double default_reach_ = 2.5;
    std::unordered_map<std::string, std::int64_t> mastery_cost_;
    std::int64_t max_level_ = 80;

    SourceText summary_;
    mutable bool summary_written_ = false;
    mutable PixmapCache _portrait_pixmap_cache;
    // Null: the program's ASSETS() at each read.
    const AssetPack* source_ = nullptr;
};

// The process-wide store, loaded on first use.
const GameDataManager& GAME_DATA();

}  // namespace orvex
