// The creation catalogue with its fallback, armour narrowing, the looks
// offered and the name rules.
#include "core/session/char_create_catalog.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/assets/asset_pack.h"
#include "core/game_data/game_data_manager.h"
#include "core/json/json_read.h"
#include "tests/core/game_data/game_data_fixture.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

using Armors = std::vector<std::pair<QString, QString>>;

CharCreateCatalog parse_catalog(const char* text) { return json::parse(text).as_object(); }

// Keeps the order of the presets, so comparing the keys checks both which looks were chosen and
// how they are ordered.
QStringList keys_of(const std::vector<CharPreset>& presets) {
    QStringList out;
    for (const auto& p : presets) out << catalog_text(json::get(p, "key"));
    return out;
}

}  // namespace

// Race and weapon are matched without regard to case. An empty race reads as Chinese, while an
// unknown one has no armour at all. A European weapon without a row of its own, such as "sword" or
// an empty id, leaves the list whole.
TEST(CharCreateCatalog, FallbackArmoursNarrowOnlyEuropeanWeaponsWithARow) {
    const CharCreateCatalog c = fallback_char_create_catalog();
    struct Case {
        const char* race;
        const char* weapon;
        Armors want;
    };
    // The ids are the same for both races and only the labels differ, so a mix-up of the lists
    // shows in the label.
    const Armors eu_all{{"heavy", "Heavy Armor"}, {"light", "Light Armor"}, {"clothes", "Robe"}};
    const Armors ch_all{{"heavy", "Armor"}, {"light", "Protector"}, {"clothes", "Garment"}};
    const Case cases[] = {
        {"european", "eu_dagger", {{"light", "Light Armor"}}},
        {"european", "eu_harp", {{"clothes", "Robe"}}},
        {"european", "EU_SWORD", {{"heavy", "Heavy Armor"}, {"light", "Light Armor"}}},
        {"European", "eu_crossbow", {{"light", "Light Armor"}}},
        {"european", "sword", eu_all},
        {"european", "", eu_all},
        {"chinese", "bow", ch_all},
        {"chinese", "eu_dagger", ch_all},  // other races are never narrowed
        {"", "", ch_all},
        {"martian", "eu_dagger", {}},
    };
    for (const auto& k : cases) EXPECT_EQ(get_compatible_armors(c, k.race, k.weapon), k.want) << k.race << "/" << k.weapon;
}

TEST(CharCreateCatalog, NarrowingThatWouldLeaveNothingOffersTheWholeList) {
    const auto c = parse_catalog(R"({"armors": {"european": [["heavy", "Plate"], "junk", ["light"], [7, null, 1]]}})");
    // An entry needs at least an id and a label: "junk" and ["light"] are dropped, while [7, null,
    // 1] stays as "7" with an empty label. What remains has nothing the staff may wear, so all of
    // it is offered.
    EXPECT_EQ(get_compatible_armors(c, "european", "eu_staff"), (Armors{{"heavy", "Plate"}, {"7", ""}}));
    // Tables of the wrong kind count as absent.
    for (const char* bad : {R"({"armors": [1]})", R"({"armors": {"chinese": {"a": 1}}})", R"({})"})
        EXPECT_TRUE(get_compatible_armors(parse_catalog(bad), "chinese", "").empty()) << bad;
}

// Looks are first matched by race and gender, ignoring case, and then narrowed to those marked as
// shipped. The mark is read by truthiness: 1, "yes" and true count, while 0, false, null and an
// absent mark do not. If no matching look is marked, all the matches are returned.
TEST(CharCreateCatalog, ShippedLooksOfRaceAndGender) {
    const auto c = parse_catalog(R"({"presets": [
        {"key": "a", "race": "CHINESE", "gender": "male"},
        {"key": "b", "race": "chinese", "gender": "Male"},
        {"key": "c", "race": "EUROPEAN", "gender": "female", "shipped": 1},
        {"key": "d", "race": "european", "gender": "female", "shipped": false},
        {"key": "e", "race": "european", "gender": "female", "shipped": "yes"},
        {"key": "f", "gender": "male"},
        {"key": "g", "race": "european", "gender": "male", "shipped": 0},
        {"key": "h", "race": "european", "gender": "male", "shipped": null},
        "not a look",
        {"key": "i", "race": 5, "gender": "male", "shipped": true}]})");
    EXPECT_EQ(keys_of(get_shipped_presets(c, "chinese", "male")), (QStringList{"a", "b"}));  // none shipped: all
    // Empty race and gender stand for Chinese and male. Look "f", which has no race, is not
    // matched by that default.
    EXPECT_EQ(keys_of(get_shipped_presets(c, "", "")), (QStringList{"a", "b"}));
    EXPECT_EQ(keys_of(get_shipped_presets(c, "European", "FEMALE")), (QStringList{"c", "e"}));
    EXPECT_EQ(keys_of(get_shipped_presets(c, "european", "male")), (QStringList{"g", "h"}));
    EXPECT_EQ(keys_of(get_shipped_presets(c, "5", "male")), (QStringList{"i"}));  // a number reads as its text
    EXPECT_TRUE(get_shipped_presets(c, "european", "other").empty());
    EXPECT_TRUE(get_shipped_presets(parse_catalog(R"({"presets": {"key": "a"}})"), "chinese", "male").empty());
}

// A weapon entry needs an id and a label, and its description is the fourth member. The bow's
// "only three" sits in third place, so its description stays empty; ["alone"] is too short and is
// dropped. Numbers and booleans are read as their text.
TEST(CharCreateCatalog, WeaponsAndFactorsReadTheirEntries) {
    const auto c = parse_catalog(R"({"weapons": {"european": [["eu_sword", "Sword", "x", "Line one\nLine two"],
                                                         ["eu_bow", "Bow", "only three"], "junk", ["alone"],
                                                         [12, true]]},
                                  "heights": [0.9, "tall", null, 1, 1.12], "bodies": ["a", false]})");
    const auto w = catalog_weapons(c, "european");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].id, "eu_sword");
    EXPECT_EQ(w[0].description, "Line one\nLine two");
    EXPECT_EQ(w[1].description, "");
    EXPECT_EQ(w[2].id, "12");
    EXPECT_EQ(w[2].label, "true");
    EXPECT_TRUE(catalog_weapons(c, "chinese").empty());
    EXPECT_TRUE(catalog_weapons(parse_catalog(R"({"weapons": {}})"), "chinese").empty());  // no built-in stand-in

    // Values that are not numbers are dropped one by one, and the integer 1 becomes 1.0. The
    // built-in list steps in only when no number is left, or when the member is not a list.
    EXPECT_EQ(catalog_factors(c, "heights", BUILTIN_HEIGHTS), (std::vector<double>{0.9, 1.0, 1.12}));
    EXPECT_EQ(catalog_factors(c, "bodies", BUILTIN_BODIES), BUILTIN_BODIES);  // no number left
    EXPECT_EQ(catalog_factors(parse_catalog(R"({"heights": []})"), "heights", BUILTIN_HEIGHTS), BUILTIN_HEIGHTS);
    EXPECT_EQ(catalog_factors(parse_catalog(R"({"heights": 3})"), "heights", BUILTIN_HEIGHTS), BUILTIN_HEIGHTS);

    struct Case {
        int index;
        double value;
        const char* want;
    };
    // The label is chosen by position, not by value. Index 5 lies past the five height labels, so
    // the number serves as its own label: 1.12 gives "1.12 (1.12)", and 1.0 at index 6 gives "1
    // (1.00)", short form first and two decimals in brackets.
    const Case cases[] = {{0, 0.92, "Çok Kısa (0.92)"}, {2, 1.0, "Normal (1.00)"}, {4, 1.1, "Çok Uzun (1.10)"},
                          {5, 1.12, "1.12 (1.12)"},     {6, 1.0, "1 (1.00)"}};
    for (const auto& k : cases) EXPECT_EQ(factor_item_text(k.index, k.value, HEIGHT_LABELS).turkish(), QString::fromUtf8(k.want));
    EXPECT_EQ(factor_item_text(1, 0.95, BODY_LABELS).turkish(), QString::fromUtf8("İnce (0.95)"));
    EXPECT_EQ(render(factor_item_text(1, 0.95, BODY_LABELS), QStringLiteral("en")), QStringLiteral("Slim (0.95)"));
}

// Zero and no value mean different things: an absent, null or empty id reads as 0, while an id
// that is there but is not a whole number gives nullopt. A caller has to keep the two apart.
TEST(CharCreateCatalog, LookObjectIds) {
    struct Case {
        const char* preset;
        std::optional<qint64> want;
    };
    const Case cases[] = {
        {R"({})", 0},
        {R"({"refObjId": null})", 0},
        {R"({"refObjId": ""})", 0},
        {R"({"refObjId": 1907})", 1907},
        {R"({"refObjId": " 1920 "})", 1920},
        {R"({"refObjId": 14875.0})", 14875},
        {R"({"refObjId": 1.5})", std::nullopt},
        {R"({"refObjId": "abc"})", std::nullopt},
        {R"({"refObjId": true})", std::nullopt},
        {R"({"refObjId": [1]})", std::nullopt},
    };
    // The text here is a single look rather than a whole catalogue; parse_catalog serves because
    // both are JSON objects.
    for (const auto& k : cases) EXPECT_EQ(preset_ref_obj_id(parse_catalog(k.preset)), k.want) << k.preset;
}

// The checks run in a fixed order on the trimmed name: length first, then the characters, then
// digits only. Each case expects the message of the first rule it breaks, so three spaces are a
// length error and "12345", which passes the first two, gets the message about digits.
TEST(CharCreateCatalog, NameRules) {
    const QString length = QString::fromUtf8("3–16 karakter uzunluğunda harf veya rakam kullanın (tamamı rakam olamaz).");
    const QString chars =
        QString::fromUtf8("Yalnızca İngilizce harf ve rakam kullanın (boşluk veya özel karakter içeremez).");
    const QString digits = QString::fromUtf8("Karakter adı yalnızca rakamlardan oluşamaz.");
    struct Case {
        const char* name;
        bool ok;
        QString message;
    };
    // Length is counted in characters, not UTF-16 units. The two emoji take four units and would
    // pass a count of units, then fail with the message about characters instead.
    const Case cases[] = {
        {"ab", false, length},
        {"", false, length},
        {"   ", false, length},
        {"abcdefghijklmnopq", false, length},  // 17
        {"  Kaan123  ", true, {}},
        {"abc", true, {}},
        {"abcdefgh12345678", true, {}},  // 16
        {"ab_cd", false, chars},
        {"ab cd", false, chars},
        {"Çelik", false, chars},
        {"12345", false, digits},
        {"ＡＢＣ", false, chars},  // full-width letters are not ASCII
        {"😀😀", false, length},      // two characters, four UTF-16 units
    };
    for (const auto& k : cases) {
        const auto [ok, msg] = validate_char_name(QString::fromUtf8(k.name));
        EXPECT_EQ(ok, k.ok) << k.name;
        // QString compares null and empty as equal, so the {} of the valid cases matches an empty
        // message of either kind.
        EXPECT_EQ(msg, k.message) << k.name;
    }
    EXPECT_FALSE(validate_char_name(QString()).first);
}

TEST(CharCreateCatalog, TenThousandRandomNamesAreValidAndShaped) {
    // The groups are the prefix, the optional suffix and a number of two or three digits without a
    // leading zero, so 10 to 999.
    const QRegularExpression shape(QStringLiteral("^(%1)(%2)?([1-9][0-9]{1,2})$")
                                       .arg(NAME_PREFIXES.join('|'), NAME_SUFFIXES.join('|')));
    // With a share of 0.55 over 10000 draws the expected count is 5500 and the standard deviation
    // about 50. The bounds below are ten deviations away, so chance alone will practically not
    // fail the test.
    int with_suffix = 0;
    for (int i = 0; i < 10000; ++i) {
        const QString name = generate_random_char_name();
        ASSERT_TRUE(validate_char_name(name).first) << name.toStdString();
        ASSERT_GE(name.size(), 5);
        ASSERT_LE(name.size(), 12);
        const auto m = shape.match(name);
        ASSERT_TRUE(m.hasMatch()) << name.toStdString();
        const int number = m.captured(3).toInt();
        ASSERT_GE(number, 10);
        ASSERT_LE(number, 999);
        if (!m.captured(2).isEmpty()) ++with_suffix;
    }
    // About 55 % carry a suffix; far outside that the draw is broken.
    EXPECT_GT(with_suffix, 5000);
    EXPECT_LT(with_suffix, 6000);
}

TEST(CharCreateCatalog, FileOrFallback) {
    GameDataTree tree;
    tree.load(AssetMode::Loose);
    const CharCreateCatalog shipped = load_char_create_catalog();
    EXPECT_TRUE(shipped.contains("weapons"));
    EXPECT_EQ(json::get(shipped, "presets")->as_array().size(), 8u);  // read as it stands, odd records too

    // Taken while the shipped file is still in place; every fallback further down is compared with
    // this copy. Its looks come from the game data store, its weapons from the built-in tables.
    const CharCreateCatalog builtin = fallback_char_create_catalog();
    bj::array store_presets;
    for (const auto& p : GAME_DATA().char_presets) store_presets.push_back(p);
    EXPECT_EQ(builtin.at("presets").as_array(), store_presets);
    EXPECT_EQ(builtin.at("weapons").at("chinese").as_array().size(), 5u);
    EXPECT_EQ(builtin.at("weapons").at("european").as_array().size(), 9u);

    struct Case {
        const char* label;
        const char* text;  // nullptr: the file is removed
        bool fallback;
    };
    // What decides is whether the file holds a JSON object, not whether the object is of use: "{}"
    // is accepted and stays empty, while a valid list or number leads to the fallback.
    const Case cases[] = {
        {"absent", nullptr, true},
        {"not JSON", "{oops", true},
        {"an array", R"([{"key": "a"}])", true},
        {"a number", "5", true},
        {"an empty object", "{}", false},
        {"empty weapons", R"({"weapons": {}})", false},
    };
    for (const auto& k : cases) {
        if (k.text)
            tree.write_data("char_presets.json", k.text);
        else
            tree.remove("data/vavuvo_extracted/assets/data/char_presets.json");
        // Each change to the file is followed by a reload before the catalogue is read again.
        reload_assets();
        const CharCreateCatalog c = load_char_create_catalog();
        if (k.fallback)
            EXPECT_EQ(c, builtin) << k.label;
        else
            EXPECT_EQ(c, json::parse(k.text).as_object()) << k.label;  // unchanged, nothing merged
    }
    // Each fallback is a fresh copy.
    tree.remove("data/vavuvo_extracted/assets/data/char_presets.json");
    reload_assets();
    CharCreateCatalog changed = load_char_create_catalog();
    // If two loads shared one table, emptying the weapons here would show in the next load.
    changed["weapons"].as_object().clear();
    EXPECT_EQ(load_char_create_catalog(), builtin);
}
