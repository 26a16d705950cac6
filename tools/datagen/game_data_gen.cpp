/*
 * Builds the demo game data in memory, as Boost.JSON documents and drawn pictures, and writes it
 * below one root folder. write_game_data creates the root, makes a single TreeWriter and hands it
 * to one writer function after another; what they write goes through TreeWriter::bytes, which
 * throws on failure and counts files in the caller's Summary. Documents and pictures refer to each
 * other by plain text ids and icon names, so a renamed id or a changed modulus has to be followed
 * through several functions. Options::full adds generated records to the fixed ones.
 * skill_tree_masteries returns the skill trees unwritten, from the builder the files use.
 */
#include "tools/datagen/game_data_gen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <boost/json.hpp>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/game_data/seal_grades.h"
#include "core/json/json_writer.h"
#include "tools/datagen/char_looks.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/images.h"
#include "tools/datagen/mall_catalog_doc.h"
#include "tools/datagen/shipped_items.h"
#include "tools/datagen/supply_data.h"

namespace orvex::datagen {

namespace bj = boost::json;

namespace {

// The seal the item data writes for grade `i` of the shared table ("Star").
bj::string_view seal_word(std::size_t i) { return {SEAL_GRADES[i].seal.data(), SEAL_GRADES[i].seal.size()}; }

// These folders are relative and start without a slash, because TreeWriter::bytes joins them to
// the root with QDir::filePath, which returns an absolute path unchanged and would then ignore the
// root.
constexpr const char* kDataDir = "data/vavuvo_extracted/assets/data";
constexpr const char* kImportedDir = "data/vavuvo_extracted/assets/.godot/imported";
constexpr const char* kPortraitDir = "data/portraits";
// The inventory page's character card reads its full-length picture here.
constexpr const char* kCharImageDir = "data/chars";

// Joins relative names to the output folders and keeps the counts. The root is copied, but the
// Summary is held by reference, so it must outlive the writer; the counts can be read from it at
// any time, even after a write has thrown.
class TreeWriter {
public:
    TreeWriter(const QString& root, Summary& s) : root_(root), s_(s) {}

    // The one way to disk for this class: the other methods only work out a name and the bytes.
    // Parent folders are made on demand, so `rel` may name a subfolder that does not exist yet. A
    // folder that cannot be made shows up as the failed write below, whose error text goes into
    // the exception.
    void bytes(const QString& rel, const QByteArray& data) {
        const QString path = QDir(root_).filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString err;
        if (!write_file_atomic(path, data, &err)) throw OrvexError("cannot write " + path.toStdString() + ": " + err.toStdString());
        // Reached only after a successful write. It counts writes, not distinct paths: writing the
        // same name twice replaces the file and still adds two.
        ++s_.files;
    }
    // `name` is relative to the data folder and may hold a subfolder, as "skill_tree/index.json"
    // does. Callers that pass an object or an array by name pay for a copy into the bj::value; the
    // large documents are therefore moved in where they are no longer needed.
    void json(const QString& name, const bj::value& v) {
        const std::string text = json::dump_pretty(v);
        bytes(QString::fromLatin1(kDataDir) + QLatin1Char('/') + name, QByteArray::fromStdString(text));
    }
    // An imported texture named the way the engine's importer names it:
    // "<source file>-<hash><variant>.ctex".
    void texture(const std::string& source_file, const QImage& img, const char* variant = "") {
        // The hash covers the source file's name, not its pixels, so a changed drawing keeps its
        // file name, while a name that differs by one letter's case or by "@2x" gets another hash.
        const QByteArray hash =
            QCryptographicHash::hash(QByteArray::fromStdString(source_file), QCryptographicHash::Md5).toHex();
        // For "sword01.png" with variant ".s3tc" this gives "sword01.png-", 32 hex digits, then
        // ".s3tc.ctex". The variant is added after hashing, so all variants of one source share
        // their hash. Hex digits hold no hyphen, so the last hyphen divides name from hash even in
        // "fire-ball.png".
        const QString name = QString::fromStdString(source_file) + QLatin1Char('-') + QString::fromLatin1(hash) +
                             QString::fromLatin1(variant) + QStringLiteral(".ctex");
        // The icon count goes up only after bytes() returns, so a write that throws adds neither a
        // file nor an icon.
        bytes(QString::fromLatin1(kImportedDir) + QLatin1Char('/') + name, make_ctex(img));
        ++s_.icons;
    }
    // The drawing routine gets the bare name and the file gets the name with ".png", so callers
    // pass names without an extension. The picture is square, 64 pixels a side unless told
    // otherwise.
    void icon(const std::string& name, IconShape shape, int size = 64) {
        texture(name + ".png", icon_image(name, size, size, shape));
    }
    // Takes the complete file name and adds no hash, which allows names and contents that
    // texture() cannot produce, such as two files for one source or a file that is no picture. It
    // raises the file count but not the icon count, even for a valid ".ctex".
    void imported_raw(const QString& name, const QByteArray& data) {
        bytes(QString::fromLatin1(kImportedDir) + QLatin1Char('/') + name, data);
    }
    // `key` becomes the file name as it stands, without trimming or lower-casing, so callers pass
    // the form in which the picture is to be found.
    void portrait(const std::string& key) {
        bytes(QString::fromLatin1(kPortraitDir) + QLatin1Char('/') + QString::fromStdString(key) + ".png",
              encode_png(portrait_image(key, 96, 120)));
    }
    // A full-length picture, taller than the card so the card crops it.
    void char_image(const std::string& key) {
        bytes(QString::fromLatin1(kCharImageDir) + QLatin1Char('/') + QString::fromStdString(key) + ".png",
              encode_png(portrait_image(key, 240, 400)));
    }

private:
    QString root_;
    Summary& s_;
};

// Returns a named bj::array on purpose of type: Boost.JSON turns a braced list into an object when
// each of its elements is a pair that starts with a string. With an explicit array, a list of ids
// stays a list wherever it is nested. The strings are copied, so the arguments need not outlive
// the call.
bj::array strs(std::initializer_list<const char*> l) {
    bj::array a;
    for (const char* s : l) a.emplace_back(s);
    return a;
}

// Low bound first, then high. Both are stored as doubles, even for whole numbers. The braces
// matter: array(lo, hi) in parentheses would select the constructor that takes a count and a fill
// value.
bj::array range(double lo, double hi) { return bj::array{lo, hi}; }

// Pads to at least three digits and never cuts: 7 gives "007" and 1234 gives "1234". Ids above 999
// are therefore longer, and sorting them as text does not give number order. The 16 bytes hold any
// 32-bit int with its sign and terminator.
std::string num3(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%03d", i);
    return b;
}

// A skill of the demo tree: its group id, name, kind, target, weapons,
// range (negative: none) and number of levels (0: 3 to 5 by place).
struct DemoSkill {
    // The table below fills this struct by position, so a new field belongs at the end, with a
    // default; inserting one in the middle would shift the values of each row.
    std::string g;
    std::string n;
    // The kind, the target and the weapon names are bare pointers that the struct does not own.
    // They point to string literals here; a pointer into a temporary std::string would dangle
    // before demo_cell reads it.
    const char* k = "attack";
    const char* tg = "enemy";
    std::vector<const char*> w;
    double r = -1;
    int levels = 0;
};

// The skills each mastery's demo tree adds after its shipped cells; the ids
// the party-buff catalogue, the imbue, the resurrection and the lure rules
// look for among them.
const std::vector<DemoSkill>& demo_tree_skills(const std::string& mid) {
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference possible. The keys are the mastery ids of demo_masteries. The order of a list is
    // part of the data: a skill's position sets its row, column, number of levels and costs, so
    // new skills go at the end unless the ones after them may change.
    static const std::map<std::string, std::vector<DemoSkill>> table = {
        {"bicheon", {{"sword_swift_cut", "Swift Cut", "attack", "enemy", {"sword", "blade"}, -1},
                     {"sword_heavenly_strike", "Heavenly Strike", "attack", "enemy", {"sword", "blade"}, -1},
                     {"sword_howling_shout", "Howling Shout", "attack", "enemy", {"sword", "blade"}, 12},
                     {"sword_shield_wall", "Shield Wall", "buff", "self", {"sword", "shield"}, 0},
                     {"sword_fatal_chain", "Fatal Chain", "attack", "enemy", {"sword", "blade"}, -1},
                     {"sword_final_edge", "Final Edge", "nuke", "enemy", {"sword", "blade"}, -1}}},
        {"heuksal", {{"spear_sweep", "Spear Sweep", "attack", "enemy", {"spear", "glavie"}, -1},
                     {"spear_whirl", "Whirl Dance", "attack", "enemy", {"spear", "glavie"}, -1},
                     {"spear_war_cry", "War Cry Shout", "attack", "enemy", {"spear", "glavie"}, 10},
                     {"spear_iron_skin", "Iron Skin", "buff", "self", {}, 0},
                     {"spear_dragon_fang", "Dragon Fang", "nuke", "enemy", {"spear", "glavie"}, -1},
                     {"spear_ghost_step", "Ghost Step", "buff", "self", {}, -1}}},
        {"pacheon", {{"bow_strong_shot", "Strong Shot", "attack", "enemy", {"bow"}, 20},
                     {"bow_anti_devil", "Anti Devil Bow", "attack", "enemy", {"bow"}, 22},
                     {"bow_mind_focus", "Mind Focus", "buff", "self", {"bow"}, -1},
                     {"bow_explosion", "Explosion Bow", "nuke", "enemy", {"bow"}, 20},
                     {"bow_eagle_eye", "Eagle Eye", "passive", "self", {}, -1},
                     {"bow_storm_rain", "Storm Rain", "nuke", "enemy", {"bow"}, 25}}},
        {"cold", {{"cold_frost_nova", "Frost Nova", "nuke", "enemy", {}, 8},
                  {"cold_ice_bolt", "Ice Bolt", "attack", "enemy", {}, 18},
                  {"cold_frost_guard", "Frost Guard", "buff", "self", {}, -1},
                  {"cold_snow_storm", "Snow Storm", "nuke", "enemy", {}, 15},
                  {"cold_ice_wall", "Ice Wall", "buff", "self", {}, -1},
                  {"cold_glacier", "Glacier", "nuke", "enemy", {}, 12}}},
        {"lightning", {{"lightning_spark_imbue", "Spark Imbue", "imbue", "self", {"sword", "blade", "spear"}, 0},
                       {"lightning_bolt", "Lightning Bolt", "attack", "enemy", {}, 18},
                       {"lightning_chain", "Chain Lightning", "nuke", "enemy", {}, 16},
                       {"lightning_speed", "Thunder Step", "buff", "self", {}, -1},
                       {"lightning_storm", "Thunder Storm", "nuke", "enemy", {}, 14},
                       {"lightning_shock", "Shock Wave", "attack", "enemy", {}, 4}}},
        {"fire", {{"fire_flame_imbue", "Flame Imbue", "imbue", "self", {"sword", "blade", "spear"}, 0},
                  {"fire_blast", "Fire Blast", "nuke", "enemy", {}, 9},
                  {"fire_flame_wall", "Flame Wall", "buff", "self", {}, -1},
                  {"fire_meteor", "Meteor", "nuke", "enemy", {}, 20},
                  {"fire_burning_soul", "Burning Soul", "buff", "self", {}, -1},
                  {"fire_inferno", "Inferno", "nuke", "enemy", {}, 12}}},
        {"force", {{"water_heal_a", "Heal - Medical Hand", "heal", "ally", {}, 15},
                   {"water_heal_b", "Heal - Ghost Hand", "heal", "ally", {}, 15},
                   {"water_heal_c", "Heal - Taoist Hand", "heal", "ally", {}, 15},
                   {"water_heal_d", "Heal - Mysterious Hand", "heal", "ally", {}, 15},
                   {"water_cure_a", "Force Cure - Poison", "cure", "ally", {}, 15},
                   {"water_cure_b", "Force Cure - Body", "cure", "ally", {}, 15},
                   {"water_cure_c", "Force Cure - Condition", "cure", "ally", {}, 15},
                   {"water_cure_d", "Force Cure - Vital", "cure", "ally", {}, 15},
                   {"water_curearea_a", "Cure Therapy - Pure", "cure", "ally", {}, 15},
                   {"water_curearea_b", "Cure Therapy - Protection", "cure", "ally", {}, 15},
                   {"water_harmony_a", "Harmony Therapy", "buff", "ally", {}, 15},
                   {"water_harmony_b", "Adaptation Therapy", "buff", "ally", {}, 15},
                   {"water_harmony_c", "Whole Therapy", "buff", "ally", {}, 15},
                   {"water_resurrection", "Resurrection", "revive", "corpse", {}, 10}}},
        {"warrior", {{"warrior_smash", "Smash", "attack", "enemy", {"eu_sword", "eu_tsword", "eu_axe"}, -1},
                     {"warrior_guarda_divide_a", "Pain Quota", "buff", "ally", {}, -1},
                     {"warrior_guarda_physical_a", "Physical Fence", "buff", "ally", {}, -1},
                     {"warrior_guarda_magic_a", "Magical Fence", "buff", "ally", {}, -1},
                     {"warrior_guarda_aggro_a", "Protect", "buff", "ally", {}, -1},
                     {"warrior_guarda_intercept_a", "Physical Screen", "buff", "ally", {}, -1},
                     {"warrior_guarda_magic_block_a", "Morale Screen", "buff", "ally", {}, -1},
                     {"warrior_taunt_shout", "Taunt Shout", "attack", "enemy", {"eu_sword", "eu_tsword"}, 8}}},
        {"wizard", {{"wizard_fireball", "Fireball", "nuke", "enemy", {"eu_staff"}, 18},
                    {"wizard_ice_lance", "Ice Lance", "attack", "enemy", {"eu_staff"}, 18},
                    {"wizard_mana_shield", "Mana Shield", "buff", "self", {}, -1},
                    {"wizard_earth_quake", "Earth Quake", "nuke", "enemy", {"eu_staff"}, 12},
                    {"wizard_blink", "Blink", "buff", "self", {}, -1},
                    {"wizard_lightning_spear", "Lightning Spear", "attack", "enemy", {"eu_staff"}, 20}}},
        {"rogue", {{"rog_poison_lure", "Poison Lure", "attack", "enemy", {"eu_crossbow"}, 16},
                   {"rog_stab", "Stab", "attack", "enemy", {"eu_dagger"}, -1},
                   {"rog_stealth", "Stealth", "buff", "self", {}, -1},
                   {"rog_rapid_shot", "Rapid Shot", "attack", "enemy", {"eu_crossbow"}, 16},
                   {"rog_poison_blade", "Poison Blade", "imbue", "self", {"eu_dagger"}, 0},
                   {"rog_backstab", "Backstab", "nuke", "enemy", {"eu_dagger"}, -1}}},
        {"warlock", {{"warlock_curse", "Curse", "attack", "enemy", {"eu_darkstaff"}, 14},
                     {"warlock_soula_stunlink_a", "Scream Mask", "buff", "ally", {}, -1},
                     {"warlock_dark_bolt", "Dark Bolt", "attack", "enemy", {"eu_darkstaff"}, 16},
                     {"warlock_blood_pact", "Blood Pact", "buff", "self", {}, -1},
                     {"warlock_fear", "Fear", "attack", "enemy", {"eu_darkstaff"}, 10},
                     {"warlock_death_mark", "Death Mark", "nuke", "enemy", {"eu_darkstaff"}, 14}}},
        {"bard", {{"bard_war_song", "War Song", "buff", "ally", {"eu_harp"}, -1},
                  {"bard_recovera_mpheal_a", "Mana Cycle", "buff", "ally", {}, -1},
                  {"bard_battlaa_mpsteal_a", "Mana Switch", "buff", "ally", {}, -1},
                  {"bard_recovera_manatrans_b", "Mana Wind II", "buff", "ally", {}, -1},
                  {"bard_recovera_manatrans_a", "Mana Wind", "buff", "ally", {}, -1},
                  {"bard_recovera_abnormal_a", "Cure Melody", "cure", "ally", {}, -1},
                  {"bard_sonic_wave", "Sonic Wave", "attack", "enemy", {"eu_harp"}, 11}}},
        {"cleric", {{"cleric_rebirth_blessing", "Rebirth Blessing", "buff", "corpse", {}, -1},
                    {"cleric_holy_word", "Holy Word Light", "heal", "ally", {}, 12},
                    {"cleric_blessa_str_b", "Force Blessing II", "buff", "ally", {}, -1},
                    {"cleric_blessa_str_a", "Force Blessing", "buff", "ally", {}, -1},
                    {"cleric_blessa_int_b", "Mental Blessing II", "buff", "ally", {}, -1},
                    {"cleric_blessa_int_a", "Mental Blessing", "buff", "ally", {}, -1},
                    {"cleric_blessa_physical_b", "Body Blessing II", "buff", "ally", {}, -1},
                    {"cleric_blessa_physical_a", "Body Blessing", "buff", "ally", {}, -1},
                    {"cleric_blessa_magical_b", "Soul Blessing II", "buff", "ally", {}, -1},
                    {"cleric_blessa_magical_a", "Soul Blessing", "buff", "ally", {}, -1},
                    {"cleric_heala_cycle_b", "Healing Cycle II", "heal", "ally", {}, 12},
                    {"cleric_heala_cycle_a", "Healing Cycle", "heal", "ally", {}, 12},
                    {"cleric_recoverya_target_b", "Holy Recovery II", "heal", "ally", {}, 12},
                    {"cleric_recoverya_target_a", "Holy Recovery", "heal", "ally", {}, 12},
                    {"cleric_sainta_abnormal_a", "Holy Word", "cure", "ally", {}, 12},
                    {"cleric_sainta_innocent_a", "Innocent", "cure", "ally", {}, 12}}},
    };
    static const std::vector<DemoSkill> none;
    // Uses find rather than operator[], which would add an empty entry and does not work on a
    // const map. An id without an entry gets the shared empty list, so the caller's loop simply
    // adds nothing.
    auto it = table.find(mid);
    return it == table.end() ? none : it->second;
}

// One demo cell at place `idx` of its tree: rows of four; level L needs
// mastery 1 + 12 per row below the first + 4 per level, and costs
// 100 x row x L skill points.
bj::object demo_cell(const DemoSkill& s, int idx) {
    // Integer division gives the row and the remainder the column, both counted from 1: idx 3 is
    // row 1, column 4, and idx 4 starts row 2 at column 1. `idx` must not be negative.
    const int row = idx / 4 + 1;
    const int col = idx % 4 + 1;
    // Without a fixed number, the levels go round 3, 4, 5 with the place: idx 3 gives 3, idx 4
    // gives 4, idx 5 gives 5. Moving a skill by one place therefore changes its number of levels
    // as well.
    const int levels = s.levels > 0 ? s.levels : 3 + idx % 3;
    bj::array lv;
    for (int l = 1; l <= levels; ++l) {
        // Built afresh for each level because the record below takes it by move; one array shared
        // by all levels would be empty from the second level on.
        bj::array w;
        for (const char* x : s.w) w.emplace_back(x);
        // Traced for "sword_howling_shout", the third extra skill of "bicheon": three shipped
        // cells come before it, so idx is 5, which is row 2, column 2, with 5 levels. Its last
        // record has id "sword_howling_shout_5", rm 1 + 12 + 16 = 29, sp 100 x 2 x 5 = 1000, mp
        // 40, cd 1000 + 500 = 1500 and c 800. A passive skill gets cd 0; the string_view there
        // makes the test compare text, not pointers.
        bj::object rec{{"id", s.g + "_" + std::to_string(l)},
                       {"rm", 1 + (row - 1) * 12 + (l - 1) * 4},
                       {"sp", 100 * row * l},
                       {"mp", 10 + 6 * l},
                       {"cd", std::string_view(s.k) == "passive" ? 0 : 1000 + 500 * (idx % 4)},
                       {"c", 300 + 100 * l},
                       {"tg", s.tg},
                       {"k", s.k},
                       {"w", std::move(w)}};
        // Display text only, worked out from the level and not from the other fields: level 5
        // shows "+175%" and "10 m", whatever range the skill has.
        rec["eff"] = bj::array{bj::string("+" + std::to_string(100 + 15 * l) + "%"), bj::string(std::to_string(l * 2) + " m")};
        // Zero is a range of its own and is written: "sword_shield_wall" gets r 0. A negative
        // value leaves the key out altogether, as for "sword_swift_cut", so a reader must treat an
        // absent "r" differently from 0.
        if (s.r >= 0) rec["r"] = s.r;
        lv.push_back(std::move(rec));
    }
    // The icon name is always "zuv_" plus the group id, whether or not write_textures draws such a
    // picture; it draws only a few of them, "zuv_water_heal_a" for one. The name goes into the
    // description's bold markup unescaped, so names must not contain markup characters.
    return bj::object{{"g", s.g}, {"n", s.n}, {"i", "zuv_" + s.g}, {"row", row}, {"col", col},
                      {"d", "<b>" + s.n + "</b>"}, {"lv", std::move(lv)}};
}

// ---------------------------------------------------------------- skills

// The full set's generated skills: one word per mastery (in the masteries'
// order), kinds in turn.
constexpr const char* kGenWords[] = {"sword",   "spear",  "bow", "cold",    "lightning", "fire",  "water",
                                     "warrior", "wizard", "rog", "warlock", "bard",      "cleric"};
// The callers index this with i % 8 and the words above with i % 13 or the mastery's position.
// Both moduli are written out as numbers, so adding or removing an entry means changing them in
// demo_masteries and write_skills alike.
constexpr const char* kGenKinds[] = {"attack", "nuke", "buff", "heal", "imbue", "attack", "attack", "revive"};

// The three texts point to literals and are not owned; the cells are. Copying a Mastery copies its
// whole tree, which in the full set is more than 200 cells, so loops over masteries take
// references.
struct Mastery {
    const char* id;
    const char* name;
    const char* race;
    bj::array cells;
};

// The shipped skills' groups, the first of skill_groups.json (the demo
// tree's and the full set's follow); the shipped cells of the trees take
// their kind and target from here.
bj::object shipped_skill_groups() {
    // Builds a new object on each call, so write_skills can add to its own copy without touching
    // the one demo_masteries reads. The records are uneven, and readers have to cope: "range" is a
    // number, null ("spear_pierce") or absent, icons carry a "zuv_" prefix, a "skills/" folder or
    // are not given, and a duration is "durationMs" in some records but "du" in
    // "fire_flame_imbue".
    return bj::object{
        {"sword_slash", {{"name", "Sword Slash"}, {"icon", "zuv_skill_sword_slash"}, {"kind", "attack"},
                         {"target", "enemy"}, {"lv", 1}, {"mp", 10}, {"cd", 1000}, {"weaponType", "sword"}}},
        {"sword_blade_dance", {{"name", "Blade Dance"}, {"icon", "skill_sword_blade_dance"}, {"kind", "attack"},
                               {"target", "enemy"}, {"lv", 5}, {"mp", 40}, {"cd", 5000}}},
        {"sword_iron_guard", {{"name", "Iron Guard"}, {"icon", "zuv_skill_sword_iron_guard"}, {"kind", "buff"},
                              {"target", "self"}, {"lv", 3}, {"range", 0}, {"durationMs", 60000},
                              {"requireShield", true}}},
        {"sword_swift_cut", {{"name", "Swift Cut"}, {"icon", "zuv_skill_sword_swift_cut"}, {"kind", "attack"},
                             {"target", "enemy"}, {"lv", 5}}},
        {"sword_heavenly_strike", {{"name", "Heavenly Strike"}, {"icon", "zuv_skill_sword_heavenly_strike"},
                                   {"kind", "attack"}, {"target", "enemy"}}},
        {"spear_pierce", {{"name", "Piercing Thrust"}, {"icon", "zuv_skill_spear_pierce"}, {"kind", "attack"},
                          {"target", "enemy"}, {"lv", 1}, {"range", nullptr}}},
        {"bow_arrow_rain", {{"name", "Arrow Rain"}, {"icon", "skills/zuv_skill_bow_arrow_rain"}, {"kind", "attack"},
                            {"target", "enemy"}, {"lv", 2}}},
        {"bowstring_focus", {{"name", "Bowstring Focus"}, {"kind", "buff"}, {"target", "self"}, {"lv", 1}}},
        {"cold_frost_nova", {{"name", "Frost Nova"}, {"icon", "zuv_skill_cold_frost_nova"}, {"kind", "nuke"},
                             {"target", "enemy"}, {"lv", 4}}},
        {"fire_flame_imbue", {{"name", "Flame Imbue"}, {"icon", "zuv_skill_fire_flame_imbue"}, {"kind", "imbue"},
                              {"target", "self"}, {"lv", 1}, {"du", 30000}}},
        {"lightning_spark_imbue", {{"name", "Spark Imbue"}, {"kind", "imbue"}, {"target", "self"}, {"lv", 1}}},
        {"water_healing_rain", {{"name", "Healing Rain"}, {"kind", "heal"}, {"target", "ally"}, {"lv", 2}}},
        {"water_spirit_shield", {{"name", "Spirit Shield"}, {"kind", "buff"}, {"target", "ally"}, {"lv", 2},
                                 {"durationMs", 120000}}},
        {"fire_blast", {{"name", "Fire Blast"}, {"kind", "nuke"}, {"target", "enemy"}, {"range", 9}}},
        {"warrior_smash", {{"name", "Smash"}, {"kind", "attack"}, {"target", "enemy"}, {"range", nullptr}}},
        {"wizard_fireball", {{"name", "Fireball"}, {"kind", "nuke"}, {"target", "enemy"}}},
        {"rog_poison_lure", {{"name", "Poison Lure"}, {"kind", "lure"}, {"target", "enemy"}}},
        {"bard_war_song", {{"name", "War Song"}, {"kind", "buff"}, {"target", "ally"}, {"castMs", 1500},
                           {"actionMs", nullptr}}},
        // The force party skills the demo character knows: what the engine
        // reads of a heal, a lasting party buff and a resurrection.
        {"water_heal_a", {{"name", "Heal - Medical Hand"}, {"icon", "zuv_water_heal_a"}, {"kind", "heal"},
                          {"target", "ally"}, {"range", 15}}},
        {"water_harmony_a", {{"name", "Harmony Therapy"}, {"icon", "zuv_water_harmony_a"}, {"kind", "buff"},
                             {"target", "ally"}, {"range", 15}, {"durationMs", 60000}}},
        {"water_resurrection", {{"name", "Resurrection"}, {"icon", "zuv_water_resurrection"}, {"kind", "revive"},
                                {"target", "corpse"}, {"range", 10}}},
        {"cleric_resurrection", {{"name", "Resurrection"}, {"kind", "revive"}, {"target", "corpse"}}},
        {"cleric_rebirth_blessing", {{"name", "Rebirth Blessing"}, {"kind", "buff"}, {"target", "corpse"}}},
        {"cleric_holy_word", {{"name", "Holy Word"}, {"kind", "heal"}, {"target", "ally"}}},
        {"warlock_curse", {{"name", "Curse"}, {"kind", "attack"}, {"target", "enemy"}}},
    };
}

// The one source of the trees: write_skills turns the result into files and skill_tree_masteries
// into a returned object. Each call builds everything again from constants and `opts`, so both see
// equal trees as long as they pass the same options.
std::vector<Mastery> demo_masteries(const Options& opts) {
    const bj::object groups = shipped_skill_groups();
    // Makes a one-level cell at a place given by hand. The capture is by reference, so the lambda
    // must not leave this function. `at` throws for an unknown group, so a shipped cell can be
    // added only once its group stands in shipped_skill_groups.
    auto cell = [&groups](const char* g, const char* n, const char* i, int row, int col, const char* level_id) {
        // The skill page reads the level record's kind before the group's:
        // both must say the same.
        const bj::object& group = groups.at(g).as_object();
        // Only the kind and the target come from the group. The costs and the cooldown are the
        // same for each shipped cell, so "sword_blade_dance" shows mp 10 here although its group
        // says 40.
        return bj::object{{"g", g}, {"n", n}, {"i", i}, {"row", row}, {"col", col}, {"d", "<b>" + std::string(n) + "</b>"},
                          {"lv", bj::array{bj::object{{"id", level_id}, {"rm", 1}, {"sp", 10}, {"mp", 10},
                                                      {"cd", 1000}, {"k", group.at("kind")},
                                                      {"tg", group.at("target")}}}}};
    };
    std::vector<Mastery> masteries;
    // The order of these entries is a contract with kGenWords: the full set finds a mastery's word
    // by its position, so "bicheon" at 0 takes "sword" and "force" at 6 takes "water". A new
    // mastery needs a word at the same position, and the 13 in the loops has to follow.
    masteries.push_back({"bicheon", "Bicheon Sword", "chinese",
                         bj::array{cell("sword_slash", "Sword Slash", "zuv_skill_sword_slash", 1, 1, "sword_slash_1"),
                                   cell("sword_blade_dance", "Blade Dance", "skill_sword_blade_dance", 1, 2,
                                        "sword_blade_dance_1"),
                                   cell("sword_iron_guard", "Iron Guard", "zuv_skill_sword_iron_guard", 2, 1,
                                        "sword_iron_guard_1")}});
    masteries.push_back({"heuksal", "Heuksal Spear", "chinese",
                         bj::array{cell("spear_pierce", "Piercing Thrust", "zuv_skill_spear_pierce", 1, 1, "spear_pierce_1")}});
    masteries.push_back({"pacheon", "Pacheon Bow", "chinese",
                         bj::array{cell("bow_arrow_rain", "Arrow Rain", "skills/zuv_skill_bow_arrow_rain", 1, 1,
                                        "bow_arrow_rain_1")}});
    // The empty braces give a tree with no shipped cells; its demo skills then start at place 0,
    // row 1, column 1.
    masteries.push_back({"cold", "Cold", "chinese", {}});
    masteries.push_back({"lightning", "Lightning", "chinese", {}});
    masteries.push_back({"fire", "Fire", "chinese", {}});
    masteries.push_back({"force", "Force", "chinese", {}});
    masteries.push_back({"warrior", "Warrior", "european", {}});
    masteries.push_back({"wizard", "Wizard", "european", {}});
    masteries.push_back({"rogue", "Rogue", "european", {}});
    masteries.push_back({"warlock", "Warlock", "european", {}});
    masteries.push_back({"bard", "Bard", "european", {}});
    masteries.push_back({"cleric", "Cleric", "european",
                         bj::array{cell("cleric_resurrection", "Resurrection", "", 1, 1, "cleric_resurrection_1")}});
    // The demo tree: every mastery of both races with cells over rows of
    // four, each of three to five levels, so the tree shows every state.
    for (Mastery& m : masteries) {
        // Refers to the static table, not to m.cells, so growing the cells inside the loop does
        // not disturb it.
        const std::vector<DemoSkill>& extra = demo_tree_skills(m.id);
        // Taken once, before the loop makes the list longer; adding the loop index to a size read
        // inside the loop would skip places. "heuksal" keeps 1 cell, so its first demo skill gets
        // idx 1, which is row 1, column 2.
        const int kept = static_cast<int>(m.cells.size());
        for (std::size_t i = 0; i < extra.size(); ++i)
            m.cells.push_back(demo_cell(extra[i], kept + static_cast<int>(i)));
    }
    if (opts.full) {
        // The benchmarks' trees: the full set's generated skills of each
        // mastery's word (every 13th, 200 each) become 200 cells of five
        // levels.
        for (std::size_t mi = 0; mi < masteries.size(); ++mi) {
            // A reference, so that the new cells land in the list that is returned.
            Mastery& m = masteries[mi];
            for (int k = 0; k < 200; ++k) {
                // Picks the numbers that write_skills gives to this mastery's word, since it uses
                // kGenWords[i % 13]. Mastery 2 with k = 3 gives 41, and 41 % 13 is 2, so the cell
                // is "bow_gen_041" in both places. The highest number is 12 + 13 x 199 = 2599,
                // exactly the last of the 2,600 groups. The 200 here and the 2,600 there have to
                // change together.
                const int i = static_cast<int>(mi) + 13 * k;
                // The last argument reads the size before push_back adds the cell, so each cell
                // takes the next place. Kind and target use the same remainders as write_skills,
                // so cell and group agree. Number 41 becomes a "nuke" on an "enemy" with "bow" and
                // range 4 + 6 = 10; a number divisible by 3 gets -1 and so no range.
                m.cells.push_back(demo_cell({std::string(kGenWords[mi]) + "_gen_" + num3(i),
                                             "Generated " + std::string(kGenWords[mi]) + " " + std::to_string(i),
                                             kGenKinds[i % 8], i % 5 == 0 ? "ally" : "enemy", {i % 2 ? "bow" : "sword"},
                                             i % 3 == 0 ? -1.0 : 4.0 + i % 7, 5},
                                            static_cast<int>(m.cells.size())));
            }
        }
    }
    return masteries;
}

// Collects three linked maps, then writes them: groups by group id, level records by level id, and
// the macro lists that lead from a group id to its level ids. The full set extends all three in
// one loop, which keeps them in step. Of the Summary it sets only the skill count; the file count
// rises inside the TreeWriter.
void write_skills(TreeWriter& w, const Options& opts, Summary& s) {
    bj::object groups = shipped_skill_groups();

    // Keyed by level id: the group id, an underscore and the level. The records differ in shape,
    // so readers cannot count on any one field: "c" is a whole number, a fraction (1500.9), null
    // ("cold_frost_nova_1") or absent ("cleric_heal_1"), and "r" is null, a number or absent. For
    // "sword_slash" the times fall by 50 a level while mp rises by 4.
    bj::object per_level{
        {"sword_slash_1", {{"w", strs({"sword", "blade"})}, {"r", nullptr}, {"c", 500}, {"a", 800}, {"k", "attack"},
                           {"t", "enemy"}, {"mp", 10}, {"kw", strs({"sword", "blade"})}, {"sh", false}, {"ra", 0}}},
        {"sword_slash_2", {{"w", strs({"sword", "blade"})}, {"r", nullptr}, {"c", 450}, {"a", 750}, {"k", "attack"},
                           {"t", "enemy"}, {"mp", 14}}},
        {"sword_slash_3", {{"w", strs({"sword", "blade"})}, {"r", nullptr}, {"c", 400}, {"a", 700}, {"k", "attack"},
                           {"t", "enemy"}, {"mp", 18}}},
        {"spear_pierce_1", {{"w", strs({"spear", "glavie"})}, {"r", nullptr}, {"c", 600}, {"a", 900}, {"k", "attack"}}},
        {"bow_arrow_rain_1", {{"w", strs({"bow"})}, {"r", 20}, {"c", 1500.9}, {"a", 1000}, {"k", "attack"}, {"ra", 5}}},
        {"cold_frost_nova_1", {{"w", bj::array{}}, {"r", nullptr}, {"c", nullptr}, {"a", 1200}, {"k", "nuke"},
                               {"ra", 8}}},
        {"fire_flame_imbue_1", {{"w", strs({"sword", "blade", "spear"})}, {"r", 0}, {"c", 300}, {"a", 300},
                                {"k", "imbue"}, {"t", "self"}, {"ba", 0}}},
        {"macro_only_strike_1", {{"w", strs({"eu_dagger"})}, {"c", 200}, {"a", 400}, {"k", "attack"}}},
        {"spear_sweep_1", {{"w", strs({"spear"})}, {"r", nullptr}, {"c", 700}, {"a", 900}}},
        {"cleric_heal_1", {{"w", strs({"eu_staff"})}, {"r", 15}, {"k", "heal"}, {"t", "ally"}, {"mp", 60}}},
    };
    // These lists do not match the level records one to one. "bow_arrow_rain_2" is listed but has
    // no record, "spear_sweep_1" has a record but no list, and "macro_only_strike" has both
    // without an entry among the shipped groups. One list is empty and one value is text instead
    // of a list. Keep such entries when tidying: they are the odd input a reader of this file has
    // to get through.
    bj::object macro_groups{
        {"sword_slash", strs({"sword_slash_1", "sword_slash_2", "sword_slash_3"})},
        {"spear_pierce", strs({"spear_pierce_1"})},
        {"bow_arrow_rain", strs({"bow_arrow_rain_1", "bow_arrow_rain_2"})},
        {"cold_frost_nova", strs({"cold_frost_nova_1"})},
        {"fire_flame_imbue", strs({"fire_flame_imbue_1"})},
        {"macro_only_strike", strs({"macro_only_strike_1"})},
        {"empty_group", bj::array{}},
        {"broken_group", "not a list"},
    };

    // The level numbers are written as text because JSON object keys are strings; a reader has to
    // convert them, and must not expect sorted keys once there are ten or more.
    bj::object masteries_index_cost{{"1", 5}, {"2", 10}, {"3", 15}, {"4", 20}, {"5", 30}, {"6", 40}, {"7", 120}};
    bj::array index_masteries;
    std::vector<Mastery> masteries = demo_masteries(opts);
    // Each tree file is written at once, while the index follows only after the loop has gone
    // through all masteries. If a write throws halfway, tree files can exist without a new index.
    // The race goes into the index only, and the cells only into the mastery's own file.
    for (auto& m : masteries) {
        index_masteries.push_back(bj::object{{"id", m.id}, {"name", m.name}, {"race", m.race}});
        bj::object file{{"id", m.id}, {"name", m.name}, {"cells", m.cells}};
        w.json(QStringLiteral("skill_tree/%1.json").arg(QString::fromLatin1(m.id)), file);
    }
    // Listed in the index, but its file is not shipped.
    index_masteries.push_back(bj::object{{"id", "missing_mastery"}, {"name", "Missing"}});

    // Two steps down from the group id: first the level as text, then an object with "lines",
    // "display" or both. Either can be absent, and level "3" of "sword_slash" is an empty object,
    // so finding a level does not mean finding a text.
    bj::object tooltips{
        {"sword_slash", {{"1", {{"lines", strs({"Strikes hard with the sword.", "Damage: 120%", "Range: 2.2 m"})},
                                {"display", "Sword strike"}}},
                         {"2", {{"lines", strs({"Strikes hard with the sword.", "Damage: 135%", "Range: 2.2 m"})}}},
                         {"3", bj::object{}}}},
        {"sword_iron_guard", {{"1", {{"lines", strs({"Physical defence +20%", "Duration: 60 seconds"})}}}}},
        {"water_spirit_shield", {{"1", {{"display", "Duration 120 seconds"}}}}},
        {"water_heal_a", {{"1", {{"lines", strs({"HP +120", "15 m"})}}}, {"2", {{"lines", strs({"HP +180", "15 m"})}}}}},
        {"fire_flame_imbue", {{"1", {{"lines", strs({"+10%", "30 s"})}}}}},
    };
    // Holds the cases a reader must settle: "bicheon" is listed twice with different groups,
    // "heuksal" has no "groups" at all, and an icon can be given, null, empty or left out. The
    // masteries form an array, so both "bicheon" records survive; in an object, one key could
    // stand only once.
    bj::object window{
        {"masteries",
         bj::array{bj::object{{"id", "bicheon"},
                              {"groups", bj::array{bj::object{{"icon", "zuv_skill_book_bicheon_1"}, {"name", "Sword Arts"}},
                                                   bj::object{{"icon", "zuv_skill_book_bicheon_2"}, {"name", "Shield Arts"}}}}},
                   bj::object{{"id", "bicheon"}, {"groups", bj::array{bj::object{{"icon", "dup"}, {"name", "Duplicate"}}}}},
                   bj::object{{"id", "cleric"}, {"groups", bj::array{bj::object{{"icon", nullptr}, {"name", "Holy Path"}}}}},
                   bj::object{{"id", "heuksal"}},
                   bj::object{{"id", "fire"},
                              {"groups", bj::array{bj::object{{"icon", "zuv_skill_book_fire_1"}, {"name", "Flame Arts"}},
                                                   bj::object{{"icon", ""}, {"name", "Blaze Arts"}}}}},
                   bj::object{{"id", "force"},
                              {"groups", bj::array{bj::object{{"name", "Healing Arts"}}, bj::object{{"name", "Cure Arts"}},
                                                   bj::object{{"name", "Harmony Arts"}}}}},
                   bj::object{{"id", "warrior"}, {"groups", bj::array{bj::object{{"name", "Guard Arts"}}}}}}}};

    // Generated records are added before the count and the writes further down; moving this block
    // below them would leave the records out of the files.
    if (opts.full) {
        // Thousands of generated skills over every mastery word, three levels
        // each, with their macro records.
        for (int i = 0; i < 2600; ++i) {
            // Number 41 gives the word at 41 % 13 = 2, "bow", and so the id "bow_gen_041", the
            // same id demo_masteries builds for its cell. Any change to this scheme has to be made
            // there too.
            const std::string mastery = kGenWords[i % 13];
            const std::string id = mastery + "_gen_" + num3(i);
            const char* kind = kGenKinds[i % 8];
            // For number 41 this gives icon "zuv_skill_gen_041", kind "nuke", target "enemy", lv 1
            // + 8 = 9, mp 51 and cd 1500. The icon number wraps at 300 because write_textures
            // draws 300 such pictures; groups 41 and 341 share one.
            groups[id] = bj::object{{"name", "Generated " + mastery + " " + std::to_string(i)},
                                    {"icon", "zuv_skill_gen_" + num3(i % 300)},
                                    {"kind", kind},
                                    {"target", i % 5 == 0 ? "ally" : "enemy"},
                                    {"lv", 1 + i % 11},
                                    {"mp", 10 + i % 90},
                                    {"cd", 1000 + (i % 20) * 500}};
            bj::array ids;
            for (int l = 1; l <= 3; ++l) {
                const std::string lid = id + "_" + std::to_string(l);
                // Keeps the ids in level order, since the macro list is the only place where that
                // order is stored.
                ids.emplace_back(lid);
                // Both branches of "r" are wrapped in bj::value because a conditional expression
                // needs one common type for null and a number. The range is null for the numbers
                // whose tree cell leaves it out (divisible by 3), and otherwise the same value as
                // in the cell.
                per_level[lid] = bj::object{{"w", strs({i % 2 ? "bow" : "sword"})},
                                            {"r", i % 3 == 0 ? bj::value(nullptr) : bj::value(4.0 + i % 7)},
                                            {"c", 300 + 50 * l},
                                            {"a", 600 + 40 * l},
                                            {"k", kind},
                                            {"mp", 10 * l}};
            }
            // The finished list is moved, so `ids` must not be used after this; the next round
            // starts with a new one.
            macro_groups[id] = std::move(ids);
        }
    }

    // Whole numbers and fractions stand side by side, and JSON libraries such as Boost.JSON keep
    // them as different kinds. A reader has to accept both: one that asks strictly for a double
    // would fail on "bow" with 18.
    bj::object weapon_range{{"sword", 2.2},    {"blade", 2.4},      {"spear", 3.5},       {"glavie", 3.8},
                            {"bow", 18},       {"eu_crossbow", 16}, {"eu_staff", 12},     {"eu_tstaff", 10},
                            {"eu_darkstaff", 14}, {"eu_harp", 11},  {"eu_dagger", 2},     {"eu_sword", 2.2},
                            {"eu_tsword", 2.8}, {"eu_axe", 2.6},    {"Shield", 1}};
    // The three maps are moved in, which leaves them empty. Whatever has to be added to or read
    // from them must come before this statement.
    bj::object macro{{"skills", std::move(per_level)},
                     {"groups", std::move(macro_groups)},
                     {"weaponRange", std::move(weapon_range)},
                     {"autoRangeU", 3}};

    // Counts the groups after the generated ones went in: 25 shipped groups, and 2,625 with the
    // full set. Level records are not counted.
    s.skills = static_cast<int>(groups.size());
    w.json("skill_groups.json", groups);
    w.json("macro_skills.json", macro);
    w.json("skill_tree/index.json", bj::object{{"masteries", index_masteries}, {"cost", masteries_index_cost},
                                               {"maxLevel", 110}});
    w.json("skill_tooltips.json", bj::object{{"version", 3}, {"groups", tooltips}});
    w.json("skill_window_orig.json", window);
}

// ----------------------------------------------------------------- items

bj::object weapon_def() {
    // The attack ranges do not overlap: the lower value ends at 120 and the upper one starts at
    // 150, so no pick from the two ranges can put the minimum above the maximum. Keep that gap
    // when changing numbers. The type is spelled "Weapon" here and "weapon" in the other records,
    // so a comparison of types has to ignore case.
    return bj::object{
        {"name", "Iron Sword"}, {"type", "Weapon"}, {"slot", "weapon"}, {"weaponType", "sword"}, {"race", "chinese"},
        {"degree", 1}, {"reqLevel", 1}, {"sellPrice", 120}, {"icon", "sword01"},
        {"rollRanges", {{"durability", range(40, 60)}, {"physReinforceMinPct", range(10, 20)},
                        {"physReinforceMaxPct", range(30, 50)}, {"attackRate", range(20, 30)},
                        {"physAtkMin", range(100, 120)}, {"physAtkMax", range(150, 180)},
                        {"critRating", range(2, 4)}, {"physDef", range(7.5, 9)}}},
        {"perPlus", {{"physAtkMin", 4.5}, {"physAtkMax", 6}, {"attackRate", 1.5}, {"physDef", 0.4}}},
    };
}

// Fills one map in steps: the fixed records, the generated ones, the supply items, the alchemy
// materials and the shipped world items. Then it counts the map and writes it together with the
// tables that add names and icons by the same ids. The alchemy step assigns by key, so it replaces
// a record that an earlier step left under the same id.
void write_items(TreeWriter& w, const Options& opts, Summary& s) {
    // An item's icon text need not equal a texture's name. "hp_potion_05" is drawn as
    // "zuv_item_hp_potion_05", "Blade_Seal_08" as "blade_seal_08", "eu_boots_01" gives its icon
    // under "icon_name", and robe and hat split it by gender into "iconM" and "iconF". Other
    // fields vary as well: "jade_charm" has its degree as text, and "10001" is an id made of
    // digits. Seal words come from the shared grade table where seal_word is used, so those
    // records follow a change there; the ones spelled "bronze", "silver" or "gold" do not.
    bj::object items{
        {"hp_potion_05", {{"name", "Vitality Draught (XL)"}, {"type", "consumable"}, {"restoreHp", 1200},
                          {"cooldownGroup", "hp"}, {"stackMax", 50}, {"buyPrice", 200}, {"sellPrice", 50},
                          {"tradable", true}, {"reqLevel", 40}, {"icon", "hp_potion_05"}}},
        {"mp_potion_05", {{"name", "Mana Draught (XL)"}, {"type", "consumable"}, {"restoreMp", 1500},
                          {"cooldownGroup", "mp"}, {"stackMax", 50}, {"buyPrice", 220}, {"sellPrice", 55},
                          {"tradable", true}, {"reqLevel", 40}, {"icon", "zuv_item_mp_potion_05"}}},
        {"sword01", weapon_def()},
        {"blade_seal_08", {{"name", "Blade of the Star"}, {"type", "weapon"}, {"slot", "weapon"},
                           {"weaponType", "blade"}, {"race", "chinese"}, {"degree", 8}, {"seal", seal_word(0)},
                           {"reqLevel", 72}, {"sellPrice", 25000}, {"icon", "Blade_Seal_08"},
                           {"rollRanges", {{"physAtkMin", range(410, 470)}, {"physAtkMax", range(520, 600)},
                                           {"durability", range(80, 110)}}},
                           {"perPlus", {{"physAtkMin", 12}, {"physAtkMax", 15}}}}},
        {"armor_chest_01", {{"name", "Leather Vest"}, {"type", "armor"}, {"slot", "chest"}, {"race", "chinese"},
                            {"degree", 1}, {"sellPrice", 80}, {"icon", "armor_chest_01"},
                            {"rollRanges", {{"durability", range(30, 40)}, {"physReinforcePct", range(1, 3)},
                                            {"magReinforcePct", range(1, 3)}, {"physDef", range(20, 26)},
                                            {"magDef", range(15, 19)}, {"parryRatio", range(5, 9)}}},
                            {"perPlus", {{"physDef", 1.5}, {"magDef", 1.2}}}}},
        {"shield_01", {{"name", "Wooden Shield"}, {"type", "shield"}, {"slot", "shield"}, {"weaponType", "shield"},
                       {"degree", 1}, {"sellPrice", 60}, {"icon", "shield_01"},
                       {"rollRanges", {{"durability", range(40, 50)}, {"blockRatio", range(10, 15)},
                                       {"physDef", range(12, 16)}, {"magDef", range(10, 13)}}}}},
        // The arena's token: the character page counts it in bag and storage.
        {"arena_coin", {{"name", "Arena Coin"}, {"type", "etc"}, {"stackMax", 1000}, {"tradable", false}, {"icon", ""}}},
        {"ring_01", {{"name", "Copper Ring"}, {"type", "accessory"}, {"slot", "ring"}, {"degree", 1},
                     {"sellPrice", 40}, {"icon", "ring_01"},
                     {"rollRanges", {{"physAbsorb", range(1, 3)}, {"magAbsorb", range(1, 3)}}}}},
        {"earring_02", {{"name", "Jade Earring"}, {"type", "accessory"}, {"slot", "earring"}, {"race", "chinese"},
                        {"degree", 2}, {"sellPrice", 300}, {"icon", "ring_01"}}},
        {"necklace_03", {{"name", "Pearl Necklace"}, {"type", "accessory"}, {"slot", "necklace"}, {"race", "chinese"},
                         {"degree", 3}, {"gender", "female"}, {"sellPrice", 900}, {"icon", "ring_01"}}},
        {"eu_robe_01", {{"name", "Novice Robe"}, {"type", "armor"}, {"slot", "chest"}, {"race", "european"},
                        {"degree", 1}, {"icon", ""}, {"iconM", "eu_robe_m"}, {"iconF", "eu_robe_f"}}},
        {"eu_hat_01", {{"name", "Novice Hat"}, {"type", "armor"}, {"slot", "head"}, {"race", "european"},
                       {"degree", 1}, {"icon", ""}, {"iconM", ""}, {"iconF", "eu_hat_f"}}},
        {"eu_boots_01", {{"name", "Novice Boots"}, {"type", "armor"}, {"slot", "foot"}, {"race", "european"},
                         {"degree", 1}, {"icon_name", "eu_boots"}}},
        {"quest_token_01", {{"name", "Guard's Token"}, {"type", "quest"}}},
        {"rune_01", {{"name", "Old Rune"}, {"type", "etc"}}},
        {"gift_lucky_box", {{"name", "Lucky Box"}, {"type", "box"}, {"tradable", true}, {"sellPrice", 10}}},
        {"mount_horse_scroll", {{"name", "Horse Summon Scroll"}, {"type", "mount"}, {"icon", "mount_horse_scroll"}}},
        {"return_scroll", {{"name", "Return Scroll"}, {"type", "scroll"}, {"durationSec", 10},
                           {"icon", "return_scroll"}}},
        {"speed_elixir_box", {{"name", "Box of Swiftness"}, {"type", "box"}, {"icon", "missing_icon"}}},
        // Buff scrolls and elixirs, one or two of each kind the protection
        // page lists; using one lasts `durationSec`.
        {"speed_105", {{"name", "Speed Drug (105%)"}, {"type", "scroll"}, {"buff", true}, {"durationSec", 1800}}},
        {"gift_speed_105", {{"name", "Speed Drug (105%) (Gift)"}, {"type", "scroll"}, {"buff", true},
                            {"durationSec", 1800}}},
        {"damage_scroll_01", {{"name", "Damage Increase Scroll"}, {"type", "scroll"}, {"buff", true},
                              {"durationSec", 1200}}},
        {"str_scroll_01", {{"name", "Strength Scroll"}, {"type", "scroll"}, {"buff", true}, {"durationSec", 1800}}},
        {"20p_scroll_01", {{"name", "Experience Scroll 10%"}, {"type", "scroll"}, {"buff", true},
                           {"durationSec", 3600}}},
        {"balloon_red_01", {{"name", "Red Balloon"}, {"type", "scroll"}, {"buff", true}, {"durationSec", 1800}}},
        {"sp_scroll_01", {{"name", "Skill Point Scroll"}, {"type", "spScroll"}, {"durationSec", 1800}}},
        {"sp_saver_01", {{"name", "Skill Point Saver"}, {"type", "spSaver"}, {"durationSec", 1800}}},
        {"gold_scroll_100m", {{"name", "Gold Scroll (100M)"}, {"type", "goldScroll"}, {"goldAmount", 100000000},
                              {"tradable", true}, {"icon", "sd_token_gold_100m"}}},
        {"elixir_weapon_01", {{"name", "Weapon Elixir"}, {"type", "elixir"}, {"icon", "elixir_weapon"}}},
        {"jade_charm", {{"name", "Jade Charm"}, {"type", "etc"}, {"degree", "5"}}},
        {"10001", {{"name", "Numbered Token"}, {"type", "etc"}, {"icon", "quest_token"}}},
        // Sealed three ways: a seal word ("blade_seal_08" above), an id
        // ending ("_sun"; the simulator's demo bag holds one), "Seal of" in
        // the name.
        {"glavie_10_sun", {{"name", "Glaive of the Sun"}, {"type", "weapon"}, {"slot", "weapon"},
                           {"weaponType", "glavie"}, {"degree", 10}, {"reqLevel", 90}, {"sellPrice", 9000}}},
        {"shield_11_lunar", {{"name", "Seal of Moon Shield"}, {"type", "shield"}, {"slot", "shield"},
                             {"weaponType", "shield"}, {"degree", 11}, {"sellPrice", 12000}}},
        // Mount scrolls by definition type alone and by a whole keyword.
        {"pegasus_summon", {{"name", "Pegasus Summon"}, {"type", "mount"}}},
        {"scroll_camel01", {{"name", "Trade Scroll"}, {"type", "scroll"}}},
        // Ids holding "box", "amount" and "bullet": no mount scrolls.
        {"gold_amount_pouch", {{"name", "Pouch of Gold"}, {"type", "etc"}, {"sellPrice", 100}}},
        {"bullet_pack_01", {{"name", "Bullet Pack"}, {"type", "etc"}}},
        // One of every category type the pick-up filter lists, and sealed
        // gear of the three seals in both races and several degrees.
        {"lucky_powder_01", {{"name", "Lucky Powder"}, {"type", "powder"}}},
        {"magicstone_str_01", {{"name", "Magic Stone of Strength"}, {"type", "magicstone"}, {"degree", 2}}},
        {"pet_scroll_wolf", {{"name", "Wolf Pet Scroll"}, {"type", "petScroll"}}},
        {"growth_pet_flute", {{"name", "Growth Pet Flute"}, {"type", "growthPetFlute"}}},
        {"avatar_hat_01", {{"name", "Festival Hat"}, {"type", "avatar"}}},
        {"material_wood_01", {{"name", "Tough Wood"}, {"type", "material"}}},
        {"blade_sos_04", {{"name", "Blade of Nova"}, {"type", "weapon"}, {"slot", "weapon"}, {"race", "chinese"},
                          {"degree", 4}, {"reqLevel", 32}, {"seal", "bronze"}, {"sellPrice", 4000}}},
        {"staff_som_06", {{"name", "Staff of Dawn"}, {"type", "weapon"}, {"slot", "weapon"}, {"race", "european"},
                          {"degree", 6}, {"reqLevel", 52}, {"seal", "silver"}, {"sellPrice", 9000}}},
        {"spear_sun_09", {{"name", "Spear of Radiance"}, {"type", "weapon"}, {"slot", "weapon"}, {"race", "chinese"},
                          {"degree", 9}, {"reqLevel", 81}, {"seal", "gold"}, {"sellPrice", 30000}}},
        {"robe_sun_07", {{"name", "Robe of Radiance"}, {"type", "armor"}, {"slot", "chest"}, {"race", "european"},
                         {"degree", 7}, {"reqLevel", 64}, {"seal", "gold"}, {"sellPrice", 21000}}},
        // The inventory page's demo character (the simulator's
        // add_inventory_tab_demo): a large potion stack, a second ring, a two-handed spear
        // beside the one-handed sword she wears, an avatar dress and
        // attachment, a sealed necklace she wears, a stone whose degree only
        // its id gives, and sealed gear of the moon and the sun.
        {"hp_potion_03", {{"name", "Vitality Draught (M)"}, {"type", "consumable"}, {"restoreHp", 600},
                          {"cooldownGroup", "hp"}, {"stackMax", 5000}, {"buyPrice", 60}, {"sellPrice", 15},
                          {"tradable", true}, {"reqLevel", 20}, {"icon", "zuv_item_hp_potion_03"}}},
        {"ring_02", {{"name", "Silver Ring"}, {"type", "accessory"}, {"slot", "ring"}, {"degree", 3},
                     {"sellPrice", 150}, {"icon", "ring_02"},
                     {"rollRanges", {{"physAbsorb", range(2, 4)}, {"magAbsorb", range(2, 4)}}}}},
        {"spear_01", {{"name", "Iron Spear"}, {"type", "weapon"}, {"slot", "weapon"}, {"weaponType", "spear"},
                      {"race", "chinese"}, {"degree", 2}, {"reqLevel", 12}, {"sellPrice", 140}, {"icon", "spear_01"},
                      {"rollRanges", {{"physAtkMin", range(130, 150)}, {"physAtkMax", range(190, 220)},
                                      {"durability", range(40, 60)}}},
                      {"perPlus", {{"physAtkMin", 5}, {"physAtkMax", 7}}}}},
        {"necklace_star_07", {{"name", "Necklace of the Star"}, {"type", "accessory"}, {"slot", "necklace"},
                              {"race", "chinese"}, {"degree", 7}, {"reqLevel", 40}, {"seal", seal_word(0)},
                              {"sellPrice", 15000}, {"icon", "necklace_star_07"},
                              {"rollRanges", {{"magAbsorb", range(4, 6)}}}}},
        {"avatar_dress_01", {{"name", "Festival Dress"}, {"type", "avatar"}, {"slot", "avatarDress"},
                             {"degree", 1}, {"sellPrice", 0}, {"tradable", false}, {"icon", "avatar_dress_01"}}},
        {"avatar_attach_01", {{"name", "Festival Wings"}, {"type", "avatar"}, {"slot", "avatarAttach"},
                              {"degree", 1}, {"sellPrice", 0}, {"tradable", false}, {"icon", "avatar_attach_01"}}},
        {"magicstone_luck_05", {{"name", "Magic Stone of Luck"}, {"type", "magicstone"}, {"sellPrice", 500},
                                {"icon", "magicstone_luck"}}},
        {"armor_moon_09", {{"name", "Armour of the Moon"}, {"type", "armor"}, {"slot", "chest"}, {"race", "chinese"},
                           {"degree", 9}, {"reqLevel", 81}, {"seal", seal_word(1)}, {"sellPrice", 28000},
                           {"icon", "armor_moon_09"}}},
        {"bow_sun_10", {{"name", "Bow of the Sun"}, {"type", "weapon"}, {"slot", "weapon"}, {"weaponType", "bow"},
                        {"race", "chinese"}, {"degree", 10}, {"reqLevel", 90}, {"seal", seal_word(2)}, {"sellPrice", 42000},
                        {"icon", "bow_sun_10"}}},
    };
    // Only the number identifies an entry. The short code does not: "dura" stands under both "3"
    // and "8", with different long names, so a map built from the code back to the number would
    // lose one of them.
    bj::object magic{
        {"1", strs({"str", "MATTR_STR"})},   {"2", strs({"stra", "MATTR_STR_AVG"})},
        {"3", strs({"dura", "MATTR_DUR_DEC"})}, {"4", strs({"duru", "MATTR_DUR"})},
        {"5", strs({"hra", "MATTR_HR_AVG"})}, {"6", strs({"cri", "MATTR_CRITICAL"})},
        {"7", strs({"hr", "MATTR_HR"})},     {"8", strs({"dura", "MATTR_DURABILITY"})},
        {"9", strs({"xfoo", "MATTR_FOO_BAR_SET"})}, {"10", strs({"int", "MATTR_INT"})},
        {"11", strs({"bri", "MATTR_BLOCKRATE"})}, {"12", strs({"er", "MATTR_ER"})},
        {"13", strs({"luck", "MATTR_LUCK"})}, {"14", strs({"hp", "MATTR_HP"})},
        {"15", strs({"mpa", "MATTR_MP_AVG"})}, {"16", strs({"strv", "MATTR_STR_V"})},
    };
    // Names kept apart from the definitions, under the same ids. "text_only_shard" gets a name
    // without a definition in this function, and the name under "empty_text" is present but empty,
    // so finding an entry does not mean having a text to show.
    bj::object texts{
        {"sword01", {{"name", "Iron Sword"}}},
        {"text_only_shard", {{"name", "Mysterious Shard"}}},
        {"empty_text", {{"name", ""}}},
    };
    // A second source of icons by item id. "quest_token_01" and "rune_01" have none in their
    // definitions and get one only here, while "hp_potion_05" has one in both places and the two
    // differ, so a reader needs a fixed order of preference.
    bj::object icons{
        {"quest_token_01", {{"icon", "quest_token"}}},
        {"rune_01", {{"icon", "rune_plain"}}},
        {"gift_rune_01", {{"icon", "rune_gift"}}},
        {"hp_potion_05", {{"icon", "unused_table_icon"}}},
    };

    if (opts.full) {
        // The order counts: the first four types are gear and the last three stack. The tests on i
        // % 7 below rely on that split, and the 7 is the length of this list.
        static const char* types[] = {"weapon", "armor", "shield", "accessory", "potion", "etc", "scroll"};
        // Number 9 becomes "gen_item_009": a shield of degree 10 and required level 10, race
        // "chinese", price 90 and stack size 1. Number 5 becomes an "etc" item with stack size 50.
        for (int i = 0; i < 4200; ++i) {
            const std::string key = "gen_item_" + num3(i);
            const char* type = types[i % 7];
            bj::object def{{"name", "Generated Item " + std::to_string(i)},
                           {"type", type},
                           {"degree", 1 + i % 12},
                           {"reqLevel", 1 + i % 110},
                           {"race", i % 2 ? "chinese" : "european"},
                           {"sellPrice", 10 * (i % 500)},
                           {"stackMax", i % 7 >= 4 ? 50 : 1},
                           {"desc", "A generated item used to fill the full-size data set; number " + std::to_string(i) + "."}};
            // Every fifth item has no icon in its definition and gets it from the icon table
            // further down, so the full set takes both routes: 840 of the 4,200 go through the
            // table. The number wraps at 400, the count of "gen_icon_" textures that
            // write_textures draws.
            if (i % 5 != 0) def["icon"] = "gen_icon_" + num3(i % 400);
            // Gear only. The offsets grow with the number but keep each low bound under its high
            // bound, and the two attack ranges apart: for number 9 the minimum lies in 19 to 29
            // and the maximum in 39 to 54.
            if (i % 7 < 4)
                def["rollRanges"] = bj::object{{"durability", range(20 + i % 30, 40 + i % 30)},
                                               {"physAtkMin", range(10 + i % 50, 20 + i % 50)},
                                               {"physAtkMax", range(30 + i % 50, 45 + i % 50)},
                                               {"physDef", range(5 + i % 20, 9 + i % 20)}};
            // The definition is moved into the map, so the line after it builds the name from the
            // number again instead of reading it from `def`.
            items[key] = std::move(def);
            texts[key] = bj::object{{"name", "Generated Item " + std::to_string(i)}};
            if (i % 5 == 0) icons[key] = bj::object{{"icon", "gen_icon_" + num3(i % 400)}};
        }
    }
    add_supply_items(items);
    // The alchemy tab's materials: elixirs for the four kinds, powders and
    // the three protective stones of degrees 1 and 8, a magic stone with an
    // effect the fit table knows, an attribute stone, an Advanced Elixir and
    // a devil jewel (the simulator's demo bag holds them).
    for (const auto& [key, def] : std::initializer_list<std::pair<const char*, bj::object>>{
             {"elixir_shield_01", {{"name", "Shield Elixir"}, {"type", "elixir"}}},
             {"elixir_armor_01", {{"name", "Armor Elixir"}, {"type", "elixir"}}},
             {"elixir_accessory_01", {{"name", "Accessory Elixir"}, {"type", "elixir"}}},
             {"lucky_powder_d1", {{"name", "Lucky Powder (1)"}, {"type", "powder"}, {"luckTier", 1}}},
             {"lucky_powder_d8", {{"name", "Lucky Powder (8)"}, {"type", "powder"}, {"luckTier", 8}}},
             {"stone_immortal_01", {{"name", "Immortal Stone (1)"}, {"type", "stone"}, {"degree", 1}}},
             {"stone_immortal_08", {{"name", "Immortal Stone (8)"}, {"type", "stone"}, {"degree", 8}}},
             {"stone_astral_01", {{"name", "Astral Stone (1)"}, {"type", "stone"}, {"degree", 1}}},
             {"stone_astral_08", {{"name", "Astral Stone (8)"}, {"type", "stone"}, {"degree", 8}}},
             {"stone_lucky_01", {{"name", "Lucky Stone (1)"}, {"type", "stone"}, {"degree", 1}}},
             {"stone_lucky_08", {{"name", "Lucky Stone (8)"}, {"type", "stone"}, {"degree", 8}}},
             {"magicstone_hp_01", {{"name", "Magic Stone of HP (1)"}, {"type", "magicstone"}, {"effect", "hp"}, {"degree", 1}}},
             {"attrstone_pa_01", {{"name", "Attribute Stone of Attack (1)"}, {"type", "attrstone"}, {"degree", 1}}},
             {"adv_elixir_weapon_01", {{"name", "Advanced Elixir (Weapon)"}, {"type", "elixir"}}},
             {"devil_jewel_01", {{"name", "Devil Jewel"}, {"type", "elixir"}}},
         })
        items[key] = def;
    add_shipped_world_items(items);
    // Taken after the last step that adds items and before the map is moved into the document
    // below. One line later the moved map would be empty and the count 0.
    s.items = static_cast<int>(items.size());
    // The item definitions and the table of magic options share one file, so a reader that wants
    // either has to look one level down, under "items" or "magic".
    w.json("item_defs.json", bj::object{{"version", 7}, {"items", std::move(items)}, {"magic", std::move(magic)}});
    w.json("item_icons.json", icons);
    w.json("item_texts.json", bj::object{{"items", texts}});

    // "hp_potion_05" also exists in item_defs.json with another name and type, so the two files
    // compete for that id and a reader must choose which one wins.
    bj::object beta_items{
        {"beta_mall_hp_potion", {{"name", "Mall HP Potion"}, {"type", "potion"}, {"restoreHpPct", 50},
                                 {"stackMax", 50}, {"icon", "beta_mall_hp_potion"}}},
        {"hp_potion_05", {{"name", "Beta duplicate of the XL draught"}, {"type", "potion"}}},
    };
    if (opts.full)
        for (int i = 0; i < 800; ++i)
            beta_items["beta_gen_" + num3(i)] =
                bj::object{{"name", "Beta Item " + std::to_string(i)}, {"type", "etc"}, {"icon", "gen_icon_" + num3(i % 400)}};
    // The aliases are a braced list of pairs that each start with a text, which Boost.JSON builds
    // as an object from alias to id. Two of them are awkward: "ghost_alias" leads to an id that is
    // not defined in this function, and "sword01" is at once an alias and the id of a real item. A
    // reader that tries aliases first gets a potion for it, one that tries ids first gets the
    // sword.
    w.json("beta_items.json",
           bj::object{{"items", std::move(beta_items)},
                      {"aliases", {{"hp5", "hp_potion_05"}, {"mall_hp", "beta_mall_hp_potion"},
                                   {"ghost_alias", "no_such_item"}, {"sword01", "hp_potion_05"}}}});

    // The ids and codes come in mixed case and one code has blanks around it, so matching needs
    // trimming and case folding. The type is given in some records and only suggested by the id or
    // code in others. The last value is a plain number, so a reader has to check that an entry is
    // an object before opening it.
    w.json("alchemy_items.json",
           bj::object{{"items",
                       {{"alch_attrstone_str_05", {{"name", "Attribute Stone of Strength (5)"}, {"degree", 5}}},
                        {"ALCH_AttrStone_Int_03", {{"name", "Attribute Stone of Intellect (3)"}, {"degree", 3}}},
                        {"alch_stone_luck_01", {{"name", "Lucky Attribute Stone"}, {"code", " AttrStone_Luck_01 "}}},
                        {"alch_attrstone_hp_02", {{"name", "Attribute Stone of Vitality (2)"}, {"type", "attrstone_special"}}},
                        {"alch_magicstone_str_02", {{"name", "Magic Stone of Strength (2)"}, {"type", "magicstone"},
                                                    {"code", "MagicStone_Str_2"}, {"effect", "str"},
                                                    {"fits", strs({"weapon", "armor"})}}},
                        {"alch_lucky_powder_03", {{"name", "Lucky Powder (3)"}, {"type", "powder"}, {"luckTier", 3}}},
                        {"alch_weird", 5}}}});

    // The ids try out the ways a trailing number can look: one digit, a leading zero, three digits
    // between blanks, no underscore, nothing after the underscore, and letters instead of digits.
    // Then come an empty id, a record without an id and an element that is no record. "items" is
    // an empty array here, while item_defs.json has an object under that name.
    w.json("stone_13_families.json",
           bj::object{{"items", bj::array{}},
                      {"stones", bj::array{bj::object{{"id", "stone_str_5"}, {"name", "Stone of Strength"}},
                                           bj::object{{"id", "stone_int_05"}, {"name", "Stone of Intellect"}},
                                           bj::object{{"id", " stone_hp_123 "}, {"name", "Stone of Vitality"}},
                                           bj::object{{"id", "stoneplain"}},
                                           bj::object{{"id", "stone_x_"}},
                                           bj::object{{"id", "stone_mp_ab"}},
                                           bj::object{{"id", ""}},
                                           bj::object{{"name", "Stone without an id"}},
                                           7}}});
}

// ------------------------------------------------- shops, tables, presets

void write_tables(TreeWriter& w) {
    // A shop comes in two shapes: "tabs", each with its own item list, or a bare "items" list, as
    // the blacksmith has. A list element is either an item id or an object that carries its own
    // price, as the horse scroll does. Tabs can also name a race. A reader has to handle each of
    // these forms, so keep at least one example of each.
    bj::object npcs{
        {"npc_ch_potion",
         {{"name", "Herbalist Yangyun"}, {"modelKey", "npc_ch_potion"},
          {"shop", {{"tabs", bj::array{bj::object{{"name", "Potions"},
                                                  {"items", strs({"hp_potion_05", "mp_potion_05", "beta_mall_hp_potion"})}},
                                       bj::object{{"name", "Scrolls"},
                                                  {"items", bj::array{"return_scroll",
                                                                      bj::object{{"id", "mount_horse_scroll"}, {"price", 800}}}}}}}}}}},
        {"npc_ch_smith",
         {{"name", "Blacksmith Chulsan"}, {"modelKey", "npc_ch_smith"},
          {"shop", {{"items", strs({"sword01", "blade_seal_08", "shield_01"})}}}}},
        {"npc_ch_armor",
         {{"name", "Protector Trader Mrs Jang"}, {"modelKey", "npc_ch_armor"},
          {"shop", {{"tabs", bj::array{bj::object{{"name", "Chinese"}, {"race", "chinese"}, {"items", strs({"armor_chest_01"})}},
                                       bj::object{{"name", "European"}, {"race", "european"},
                                                  {"items", strs({"eu_robe_01", "eu_hat_01", "eu_boots_01"})}}}}}}}},
        {"npc_ch_accessory",
         {{"name", "Grocery Trader Jinjin"}, {"modelKey", "npc_ch_accessory"},
          {"shop", {{"tabs", bj::array{bj::object{{"name", "Rings"}, {"items", strs({"ring_01"})}},
                                       bj::object{{"name", "Earrings and Necklaces"},
                                                  {"items", strs({"earring_02", "necklace_03"})}}}}}}}},
        {"npc_ch_horse",
         {{"name", "Stable-Keeper Machun"}, {"modelKey", "npc_ch_horse"},
          {"shop", {{"tabs", bj::array{bj::object{{"name", "Cures"}, {"items", strs({"cos_cure_all_01"})}},
                                       bj::object{{"name", "Mounts"}, {"items", strs({"mount_horse_scroll"})}}}}}}}},
    };
    // The first number repeats the item's "buyPrice" and, where there are three, the second
    // repeats its "sellPrice": 200 and 50 for "hp_potion_05". The horse scroll's 800 also stands
    // in the potion shop above. Nothing here compares them, so a changed price has to be changed
    // in each place. The braces give a list with that one number; parentheses would give a list of
    // that length.
    bj::object prices{{"hp_potion_05", bj::array{200, 50, 60}}, {"mp_potion_05", bj::array{220, 55, 66}},
                      {"return_scroll", bj::array{150}}, {"mount_horse_scroll", bj::array{800}},
                      {"sword01", bj::array{1200}}, {"blade_seal_08", bj::array{250000}},
                      {"ring_01", bj::array{400}}, {"earring_02", bj::array{1800}}, {"necklace_03", bj::array{5200}}};
    add_supply_shops(npcs, prices);
    // The city page names Jangan's drug store by the client's shop id; the
    // supply trip's alias keeps the same stock.
    npcs["npc_merchant_wang"] = npcs.at("npc_ch_potion");
    w.json("shop_data.json", bj::object{{"npcs", npcs}, {"prices", prices}});
    // The item mall's reference catalogue, older than the simulator's live one.
    w.json("mall_catalog.json", demo::mall_catalog_doc(false));
    w.json("orig_map.json", town_map());
    // The list of rates has twelve entries for a "maxPlus" of 12, so raising the maximum needs
    // another rate. The stone repeats the effect and the fitting kinds that alchemy_items.json
    // gives for the same id, and options 1 and 13 have the same codes as in the magic table of
    // item_defs.json; change them together.
    w.json("alchemy_data.json",
           bj::object{{"enhance", {{"maxPlus", 12},
                                   {"rates", bj::array{100, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
                                   {"elixirTypes", strs({"weapon", "armor", "shield", "accessory"})}}},
                      {"stones", bj::array{bj::object{{"id", "alch_magicstone_str_02"}, {"effect", "str"},
                                                      {"fits", strs({"weapon", "armor"})}}}},
                      {"opts", bj::array{bj::array{1, "str"}, bj::array{13, "luck"}, bj::array{61, "astr"},
                                         bj::array{62, "ape"}, bj::array{63, "atha"}}}});
    w.json("pet_data.json",
           bj::object{{"pets", bj::array{bj::object{{"id", "pet_wolf"}, {"name", "Grey Wolf"}, {"type", "attack"}},
                                         bj::object{{"id", "pet_pack_ox"}, {"name", "Pack Ox"}, {"type", "transport"}}}},
                      {"foods", strs({"pet_hp_potion_01"})}});
    // The root is an array, not an object. Ids and names are typed here while the coordinates are
    // taken from the shared table by position, so entry 0 there must remain Jangan and entry 1
    // Donwhang; reordering that table would swap the places without an error. Each teleporter
    // lists the other as its target.
    w.json("teleporters.json",
           bj::array{bj::object{{"id", "tp_jangan"}, {"name", "Jangan"}, {"zone", "jangan"}, {"x", demo::TELEPORTERS[0].x},
                                {"z", demo::TELEPORTERS[0].z}, {"targets", strs({"tp_donwhang"})}},
                     bj::object{{"id", "tp_donwhang"}, {"name", "Donwhang"}, {"zone", "donwhang"},
                                {"x", demo::TELEPORTERS[1].x}, {"z", demo::TELEPORTERS[1].z},
                                {"targets", strs({"tp_jangan"})}}});
    // The creation catalogue: looks per race and gender (the active ones
    // from SHIPPED_LOOKS, one inactive), starting armours and weapons per
    // race, height and body steps. The odd records (a key with blanks and a
    // word for its object id, a text and a null object id, a look without
    // key, an element that is no look) stay for the readers' tests.
    const auto look = [](bj::object rec, const char* race, const char* gender) {
        // The record arrives by value, so changes stay local until it is returned. Race and gender
        // come as separate arguments because the look check needs them too, and passing them once
        // keeps the record and the check in agreement.
        rec["race"] = race;
        rec["gender"] = gender;
        // A record without a key gives an empty string, which matches none of the shipped looks
        // and so yields false; a key that is not text would make as_string throw. The text is
        // copied, so it does not depend on where `rec` keeps its members when the next line adds
        // one.
        const std::string key(rec.contains("key") ? std::string_view(rec.at("key").as_string()) : std::string_view());
        // The key is compared exactly as written. "  ChinaMan_Warrior  " keeps its blanks and
        // capitals and is therefore not shipped, while "europeman_warrior" is.
        rec["shipped"] = is_shipped_look(key, race, gender);
        return rec;
    };
    // Gives an array of three or four elements. The third is always empty text and holds the
    // place, so a description, when there is one, is at index 3. Readers must check the length
    // before looking there: "glavie" has none.
    const auto entry = [](const char* id, const char* label, const char* description = nullptr) {
        bj::array e{id, label, ""};
        if (description) e.push_back(description);
        return e;
    };
    // "refObjId" comes as a number, as digits in text, as a word and as null. The record without a
    // key does not go through look(), so it also lacks race, gender and the shipped flag, and the
    // last element is plain text. Heights and bodies are five steps each with 1.0 in the middle,
    // at index 2.
    w.json("char_presets.json",
           bj::object{
               {"presets",
                bj::array{
                    look({{"key", "chinaman_adventurer"}, {"code", "CH_MAN_ADV"}, {"icon", "char_ch_man1"},
                          {"refObjId", 1907}, {"name", "Adventurer"}, {"kind", "chinese"}},
                         "chinese", "male"),
                    look({{"key", "chinawoman_adventurer"}, {"code", "CH_WOMAN_ADV"}, {"icon", "char_ch_woman1"},
                          {"refObjId", "1920"}, {"name", "Adventurer"}, {"kind", "chinese"}},
                         "chinese", "female"),
                    look({{"key", "europeman_knight"}, {"code", "EU_MAN_KNIGHT"}, {"icon", "char_eu_man6"},
                          {"refObjId", 14875}, {"name", "Knight"}, {"kind", "european"}},
                         "european", "male"),
                    look({{"key", "europewoman_adventurer"}, {"code", "EU_WOMAN_ADV"}, {"icon", "char_eu_woman9"},
                          {"refObjId", 14888}, {"name", "Adventurer"}, {"kind", "european"}},
                         "european", "female"),
                    look({{"key", "  ChinaMan_Warrior  "}, {"code", "ch_man_war"}, {"icon", "char_ch_man3"},
                          {"refObjId", "abc"}, {"name", "Warrior"}, {"kind", "chinese"}},
                         "chinese", "male"),
                    bj::object{{"icon", "char_eu_man7"}, {"name", "Keyless look"}, {"kind", "european"}},
                    look({{"key", "europeman_warrior"}, {"code", "char_eu_man7"}, {"icon", "char_eu_man8"},
                          {"refObjId", nullptr}, {"name", "Warrior"}, {"kind", "european"}},
                         "european", "male"),
                    "not a preset"}},
               {"armors",
                bj::object{{"chinese", bj::array{entry("heavy", "Armor"), entry("light", "Protector"),
                                                 entry("clothes", "Garment")}},
                           {"european", bj::array{entry("heavy", "Heavy Armor"), entry("light", "Light Armor"),
                                                  entry("clothes", "Robe")}}}},
               {"weapons",
                bj::object{
                    {"chinese",
                     bj::array{entry("sword", "Sword", "One-handed blade with a shield.\nBalanced attack and defence."),
                               entry("blade", "Blade", "Wide strikes against groups."),
                               entry("spear", "Spear", "Long reach, heavy blows.\nTwo-handed."),
                               entry("glavie", "Glaive"), entry("bow", "Bow", "Attacks from afar.")}},
                    {"european",
                     bj::array{entry("eu_sword", "One-handed Sword", "Warrior weapon with a shield."),
                               entry("eu_tsword", "Two-handed Sword", "Slow and strong.\nWarrior weapon."),
                               entry("eu_axe", "Dual Axe"), entry("eu_dagger", "Dagger", "Rogue weapon."),
                               entry("eu_crossbow", "Crossbow", "Rogue weapon from range."),
                               entry("eu_staff", "Cleric Rod", "Heals the party.\nCleric weapon."),
                               entry("eu_darkstaff", "Warlock Rod", "Curses and damage over time."),
                               entry("eu_tstaff", "Staff", "Wizard weapon."), entry("eu_harp", "Harp", "Bard songs.")}}}},
               {"heights", bj::array{0.92, 0.96, 1.0, 1.04, 1.08}},
               {"bodies", bj::array{0.9, 0.95, 1.0, 1.05, 1.1}}});
    // "Warrior" and "warrior" are two keys with different pictures, since JSON keys are
    // case-sensitive; a reader that folds case has to decide between them. The value under "monk"
    // is a number, not a picture name.
    w.json("portraits.json", bj::object{{"Warrior", "char_eu_man5"}, {"ninja", "char_ch_man2"},
                                        {"monk", 7}, {"warrior", "char_eu_man6"}});

    // Here the file names are in plain form: "chinaman_warrior" is what the preset key "
    // ChinaMan_Warrior  " becomes when trimmed and lower-cased. "hero_style" has a portrait but no
    // preset above.
    for (const char* key : {"chinaman_adventurer", "chinawoman_adventurer", "europeman_knight", "europewoman_adventurer",
                            "chinaman_warrior", "europeman_warrior", "hero_style"})
        w.portrait(key);
    // The card's pictures of the four looks a character falls back to by
    // race and gender ("chinawoman_adventurer" is the demo's Ayla).
    for (const char* key : {"chinaman_adventurer", "chinawoman_adventurer", "europeman_knight", "europewoman_adventurer"})
        w.char_image(key);
}

// ------------------------------------------------------------ chat texts

// The English templates of keyed server texts: the keys the simulator's
// notices and refusals use. "job.leave_wait" has none on purpose (the key
// itself is shown); "sys.notice.event_soon" has two placeholders.
void write_chat_templates(TreeWriter& w) {
    // The object is flat: the dots are part of each key and do not mean nesting. The placeholders
    // are filled by name, so whoever sends a key must supply exactly the names in the braces, for
    // example both "need" and "have" for the silk refusals. Renaming one here without changing the
    // sender leaves it unfilled.
    w.json("chat_i18n_en.json",
           bj::object{
               {"sys.combat.item_broke", "Your {item} broke and must be repaired."},
               {"sys.notice.event_soon", "{event} starts in {minutes} minutes!"},
               {"sys.notice.maintenance", "The server restarts soon."},
               {"err.chat.no_such_player", "No player named {name} is online."},
               {"err.chat.whisper_refused", "{name} does not accept whispers."},
               {"err.bank.not_near", "You are too far from the storage keeper."},
               {"err.shop.too_far", "You are too far from the shop."},
               {"err.shop.not_enough_gift_silk", "Not enough gift silk: {need} needed, {have} left."},
               {"err.shop.not_enough_gold", "Not enough gold."},
               {"err.mall.not_enough_silk", "Not enough silk: {need} needed, {have} left."},
               {"err.mall.repeated_purchase", "This purchase was already made."},
               {"err.sell.repeated", "This sale was already made."},
               {"err.sell.item_mismatch", "The item in that slot has changed."},
               {"err.split.not_allowed", "That stack cannot be split so."},
               {"err.party.no_such_player", "{name} is not nearby."},
               {"err.party.invite_declined", "{name} declined the party invitation."},
               {"err.guild.invite_declined", "{name} declined the guild invitation."},
               {"err.guild.not_member", "You are not in a guild."},
               {"err.quest.not_done", "That quest is not finished yet."},
               {"err.friend.cannot_add", "{name} cannot be added to your friends."},
               {"err.event.unknown", "There is no event {event}."},
           });
}

// --------------------------------------------------------------- textures

void write_textures(TreeWriter& w, const Options& opts) {
    // These names are the other half of the icon references in the item tables: "quest_token" and
    // "rune_plain" serve item_icons.json, "eu_robe_m" the robe's "iconM", and "necklace_star_07"
    // the definition of the same id. Renaming a picture means checking those tables, since nothing
    // here connects the two.
    for (const char* n : {"zuv_item_hp_potion_05", "zuv_item_mp_potion_05", "blade_seal_08", "armor_chest_01",
                          "shield_01", "ring_01", "eu_robe_m", "eu_hat_f", "eu_boots", "quest_token", "rune_gift",
                          "rune_plain", "zuv_item_pill_purification_02", "zuv_item_pill_universal_01",
                          "alch_archemy_attrstone_str", "magicstone_int", "zuv_item_105speed", "beta_mall_hp_potion",
                          "zuv_item_mount_horse_scroll", "return_scroll", "sd_token_gold_100m", "elixir_weapon",
                          "icon_edge_rare_hd2x", "zuv_item_hp_potion_03", "spear_01", "necklace_star_07",
                          "avatar_dress_01", "avatar_attach_01", "magicstone_luck", "armor_moon_09", "bow_sun_10",
                          "ring_02"})
        w.icon(n, IconShape::Disc);
    // The id is a view, so it is copied into a std::string before the name is extended with
    // ".png". The list comes from the mall's own table, so new mall items get a picture without a
    // change here.
    for (const demo::MallItem& it : demo::MALL_ITEMS) w.icon(std::string(it.id), IconShape::Square);
    // Takes the names from the helper instead of a typed list, so it follows that helper when
    // world items are added.
    for (const std::string& n : shipped_world_icon_names()) w.icon(n, IconShape::Square);
    // The silhouettes of the sixteen empty equipment slots (the avatar hat
    // shares the helm's).
    for (const char* n : {"equip_slot_helm", "equip_slot_weapon", "equip_slot_r_ring", "equip_slot_chest",
                          "equip_slot_shoulderguard", "equip_slot_mail", "equip_slot_gauntlet", "equip_slot_pants",
                          "equip_slot_boots", "equip_slot_shield", "equip_slot_necklace", "equip_slot_earring",
                          "equip_slot_l_ring", "equip_slot_specialdress", "equip_slot_cloth", "equip_slot_extraneous"})
        w.icon(n, IconShape::Ring);
    // Some of these names differ from the icons in shipped_skill_groups by a prefix or a folder.
    // The group says "skill_sword_blade_dance" where the file is "zuv_skill_sword_blade_dance",
    // "zuv_skill_spear_pierce" where it is "skill_spear_pierce", and
    // "skills/zuv_skill_bow_arrow_rain" where it is "skill_bow_arrow_rain". A lookup has to try
    // the name with and without "zuv_" and drop the folder.
    for (const char* n : {"default_skill", "zuv_skill_sword_slash", "zuv_skill_sword_blade_dance", "skill_spear_pierce",
                          "skill_bow_arrow_rain", "zuv_skill_sword_iron_guard", "zuv_skill_cold_frost_nova",
                          "zuv_skill_fire_flame_imbue", "zuv_skill_book_bicheon_2"})
        w.icon(n, IconShape::Diamond);
    // The demo tree's mastery icons and a few of its skills'.
    for (const char* n : {"zuv_mastery_bicheon", "zuv_mastery_heuksal", "zuv_mastery_pacheon", "zuv_mastery_cold",
                          "zuv_mastery_lightning", "zuv_mastery_fire", "zuv_mastery_force", "zuv_mastery_warrior",
                          "zuv_mastery_wizard", "zuv_mastery_rogue", "zuv_mastery_warlock", "zuv_mastery_bard",
                          "zuv_mastery_cleric", "zuv_sword_howling_shout", "zuv_fire_flame_imbue", "zuv_water_heal_a",
                          "zuv_water_harmony_a", "zuv_skill_book_fire_1"})
        w.icon(n, IconShape::Disc);

    // The weapon icon with the importer's compressed variants beside it, a
    // copy whose name differs in letter case, and files that are no icons.
    const QImage sword = icon_image("sword01", 64, 64, IconShape::Square);
    // This file and the two variants after it carry the same picture and the same hash and differ
    // only in the ending, so a reader that indexes by source name meets "sword01.png" three times.
    w.texture("sword01.png", sword);
    w.texture("sword01.png", sword, ".s3tc");
    w.texture("sword01.png", sword, ".etc2");
    // The capital letter changes the hash as well as the name, so this does not overwrite the file
    // above even on a file system that ignores case. It is drawn from another name, too.
    w.texture("Sword01.png", icon_image("Sword01", 64, 64, IconShape::Square));
    // A ".ctex" without source extension or hash: there is no hyphen at which to split the name.
    w.imported_raw(QStringLiteral("sword01.ctex"), make_ctex(sword));
    // Sits in the same folder but does not end in ".ctex", so a scan has to filter by the
    // extension.
    w.imported_raw(QStringLiteral("sword01.png-0123456789abcdef.md5"), "source_md5=0123\n");

    // Resolution variants: "@4x" beats "@2x" beats the plain file.
    w.texture("zuv_skill_book_bicheon_1.png", icon_image("book1", 32, 32, IconShape::Square));
    // The resolution mark is part of the source name, so each size gets its own hash and must be
    // matched by name. The side doubles from 32 to 64 to 128, so the size of the loaded picture
    // tells which file was chosen.
    w.texture("zuv_skill_book_bicheon_1@2x.png", icon_image("book1", 64, 64, IconShape::Square));
    w.texture("zuv_skill_book_bicheon_1@4x.png", icon_image("book1", 128, 128, IconShape::Square));
    w.texture("mastery_cleric.png", icon_image("cleric", 32, 32, IconShape::Disc));
    // This icon stops at "@2x", so the search for the best variant has to work without an "@4x"
    // file.
    w.texture("mastery_cleric@2x.png", icon_image("cleric", 64, 64, IconShape::Disc));
    // Two files for one source name, which texture() cannot make because its hash follows from the
    // name. The sides of 40 and 48 pixels show which of the two a reader took.
    w.imported_raw(QStringLiteral("twin_plain.png-1.ctex"), make_ctex(icon_image("twin1", 40, 40, IconShape::Disc)));
    w.imported_raw(QStringLiteral("twin_plain.png-2.ctex"), make_ctex(icon_image("twin2", 48, 48, IconShape::Disc)));

    // Names with "-" of their own, another extension, a wide picture, and
    // two textures that do not decode.
    w.texture("fire-ball.png", icon_image("fire-ball", 64, 64, IconShape::Disc));
    // The source extension stays inside the file name, "map.jpg-" and then the hash, so code that
    // strips only ".png" misses this one.
    w.texture("map.jpg", icon_image("map", 64, 64, IconShape::Square));
    // Twice as wide as high, in contrast to the square pictures around it, so code that assumes
    // equal sides shows itself here.
    w.texture("banner_wide.png", icon_image("banner_wide", 100, 50, IconShape::Square));
    w.imported_raw(QStringLiteral("broken_icon.png-5f1d.ctex"), QByteArray("GST2 no picture here"));
    // The text contains zero bytes, so its length has to be passed: built from the pointer alone,
    // the QByteArray would end at the first zero, after 13 bytes. sizeof also counts the closing
    // zero, and the -1 drops it, which leaves 28.
    static const char garbled[] = "GST2....RIFF\x10\0\0\0WEBPVP8 junk";
    w.imported_raw(QStringLiteral("garbled_icon.png-9c2e.ctex"), QByteArray(garbled, sizeof garbled - 1));

    if (opts.full) {
        // The 400 names match the i % 400 in the generated items and beta items, and the 300 below
        // match the i % 300 in the generated skills. Lowering a count here without its modulus
        // there leaves icon names without a picture. The cast runs through the shape values 0 to
        // 3.
        for (int i = 0; i < 400; ++i) w.icon("gen_icon_" + num3(i), IconShape(i % 4), 64);
        for (int i = 0; i < 300; ++i) w.icon("zuv_skill_gen_" + num3(i), IconShape::Diamond, 48);
    }
}

}  // namespace

// "modelmap.json": the demo monsters' model keys, keys that show the naming
// rule of the monster page, and models that are no monsters; the full set
// adds 2,000 generated monsters.
static void write_model_map(TreeWriter& w, const Options& opts) {
    bj::object models;
    // Adds a model under its own key, with a file name made from that key. A key given twice
    // replaces the first entry with an equal one, so overlapping lists do no harm. `models` is
    // captured by reference and is moved away at the end, so the lambda must not be called after
    // that.
    const auto model = [&](std::string_view key) { models[key] = bj::object{{"file", std::string(key) + ".bmd"}}; };
    for (const auto& [id, key] : demo::MONSTER_MODEL_KEYS) model(key);
    // Shows how keys can vary: no number at the end, a further word in the middle, a four-digit
    // number, capital letters, and prefixes other than "mob_". A reader that takes a level from
    // the last part has to deal with each of them.
    for (const char* key : {"mob_ev_bear_25", "mob_banditarcher", "mob_wolf_clon_12", "mob_stonegolem_2024",
                            "MOB_Fox_7", "npc_ch_potion", "char_ch_man", "item_sword01"})
        model(key);
    // The number after the last underscore runs from 1 to 120 and then starts over: monster 130
    // becomes "mob_generated_130_11". The running number keeps the keys distinct and is not
    // padded, unlike the generated items and skills.
    if (opts.full)
        for (int i = 0; i < 2000; ++i) model("mob_generated_" + std::to_string(i) + "_" + std::to_string(1 + i % 120));
    w.json("modelmap.json", bj::object{{"version", 1}, {"models", std::move(models)}});
}

void write_game_data(const QString& root, const Options& opts, Summary& summary) {
    // mkpath also succeeds when the folder already exists, so a tree can be written over an older
    // one. Files from an earlier run whose names are no longer produced stay where they are.
    if (!QDir().mkpath(root)) throw OrvexError("cannot create " + root.toStdString());
    // One writer for all steps, so the file and icon counts add up across them. The skill and item
    // counts are assigned, not added, by their own steps.
    TreeWriter w(root, summary);
    // No step reads a file written by another; they agree only through shared constants and
    // matching id schemes. A write that throws ends the run here: files already written remain,
    // and the summary holds the counts up to that point.
    write_skills(w, opts, summary);
    write_items(w, opts, summary);
    write_tables(w);
    write_model_map(w, opts);
    write_chat_templates(w);
    write_textures(w, opts);
}

}  // namespace orvex::datagen

namespace orvex::datagen {

// Gives each mastery the same record that write_skills puts into its tree file, but in one object
// keyed by mastery id and without touching the disk. Call it with the options used for the files,
// or the generated cells will differ. "missing_mastery", which only the index lists, does not
// appear.
bj::object skill_tree_masteries(const Options& opts) {
    bj::object out;
    for (auto& m : demo_masteries(opts)) out[m.id] = bj::object{{"id", m.id}, {"name", m.name}, {"cells", m.cells}};
    return out;
}

}  // namespace orvex::datagen
