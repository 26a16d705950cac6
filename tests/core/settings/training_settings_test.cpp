// The "training" record without widgets: its keys in order with their
// defaults, the conversions and the spin-box rules, a value that does not
// convert costing only its key, and keys of others kept in their places.

#include "core/settings/training_settings.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <limits>

namespace orvex::settings::test {
namespace {

namespace bj = boost::json;

struct Applied {
    TrainingSettings s;
    QStringList lines;
    std::vector<TrainingKey> changes;
    OnceLog once;

    void apply(const bj::object& rec) {
        LogSink log = [this](const QString& l) { lines << l; };
        SectionReader r("training", rec, log, once);
        s.read(r, [this](TrainingKey k) { changes.push_back(k); });
    }
    bj::object written(bj::object over = {}) const {
        SectionWriter w(over);
        s.write(w);
        return over;
    }
};

TEST(TrainingSettingsRecord, AFreshRecordWritesTheEightKeysInOrderWithTheirDefaults) {
    const Applied a;
    const bj::object rec = a.written();
    std::vector<std::string> keys;
    for (const auto& kv : rec) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"center_x", "center_z", "range", "stay_in_area", "return_to_center",
                                              "walk_back", "avoid_obstacles", "prefer_near"}));
    EXPECT_DOUBLE_EQ(rec.at("center_x").as_double(), 9651.0);
    EXPECT_DOUBLE_EQ(rec.at("center_z").as_double(), 1445.0);
    EXPECT_EQ(rec.at("range").as_int64(), 45);
    for (const char* k : {"stay_in_area", "return_to_center", "walk_back", "avoid_obstacles", "prefer_near"})
        EXPECT_EQ(rec.at(k), true) << k;
}

TEST(TrainingSettingsRecord, ValuesConvertAndTakeTheSpinBoxRules) {
    struct Case {
        const char* json;
        double x, z;
        int range;
        int lines;
    };
    const Case cases[] = {
        {R"({"range":5})", 9651.0, 1445.0, 10, 0},
        {R"({"range":800})", 9651.0, 1445.0, 500, 0},
        {R"({"range":45.9})", 9651.0, 1445.0, 45, 0},
        {R"({"range":"60"})", 9651.0, 1445.0, 60, 0},
        {R"({"range":-3.9})", 9651.0, 1445.0, 10, 0},
        {R"({"center_x":60000})", 50000.0, 1445.0, 45, 0},
        {R"({"center_x":-60000.5})", -50000.0, 1445.0, 45, 0},
        {R"({"center_x":"9000"})", 9000.0, 1445.0, 45, 0},
        {R"({"center_x":" 12.26 "})", 12.3, 1445.0, 45, 0},
        {R"({"center_z":1445.04})", 9651.0, 1445.0, 45, 0},
        {R"({"center_z":1445.06})", 9651.0, 1445.1, 45, 0},
        // Values that do not convert keep theirs, one line each; the other
        // keys still apply.
        {R"({"center_x":"abc","center_z":100,"range":50})", 9651.0, 100.0, 50, 1},
        {R"({"center_x":"nan","center_z":"1e999","range":"45.9"})", 9651.0, 1445.0, 45, 3},
        {R"({"center_x":null,"center_z":[1],"range":{"a":1}})", 9651.0, 1445.0, 45, 3},
        {R"({"center_x":true,"range":true})", 9651.0, 1445.0, 45, 2},
    };
    for (const Case& c : cases) {
        Applied a;
        a.apply(bj::parse(c.json).as_object());
        EXPECT_DOUBLE_EQ(a.s.values().center_x, c.x) << c.json;
        EXPECT_DOUBLE_EQ(a.s.values().center_z, c.z) << c.json;
        EXPECT_EQ(a.s.values().range, c.range) << c.json;
        EXPECT_EQ(a.lines.size(), c.lines) << c.json << " " << a.lines.join(" | ").toStdString();
        for (const QString& l : a.lines) EXPECT_TRUE(l.startsWith("[!] Ayar okunamadı, önceki değer kalıyor: training."));
    }
}

TEST(TrainingSettingsRecord, SwitchesTakeTheTruthRuleAndReportOnlyChanges) {
    Applied a;
    // 0 and "False" are switch values; "x", [] and null are none: the value
    // stays, with the reader's line.
    a.apply(bj::parse(R"({"stay_in_area":0,"return_to_center":"x","walk_back":"False","avoid_obstacles":[],)"
                      R"("prefer_near":null})")
                .as_object());
    const TrainingValues& v = a.s.values();
    EXPECT_FALSE(v.stay_in_area);
    EXPECT_TRUE(v.return_to_center);
    EXPECT_FALSE(v.walk_back);
    EXPECT_TRUE(v.avoid_obstacles);
    EXPECT_TRUE(v.prefer_near);
    EXPECT_EQ(a.lines, (QStringList{unreadable_setting_line("training", "return_to_center").turkish(),
                                    unreadable_setting_line("training", "avoid_obstacles").turkish(),
                                    unreadable_setting_line("training", "prefer_near").turkish()}));
    EXPECT_EQ(a.changes, (std::vector<TrainingKey>{TrainingKey::stay_in_area, TrainingKey::walk_back}));
    // The same record again changes nothing.
    a.changes.clear();
    a.apply(bj::parse(R"({"stay_in_area":false,"center_x":9651.0,"range":45})").as_object());
    EXPECT_TRUE(a.changes.empty());
}

TEST(TrainingSettingsRecord, KeysOfOthersStayInTheirPlacesAcrossARoundTrip) {
    Applied a;
    const bj::object stored = bj::parse(R"({"zone":"jangan","range":60,"note":{"a":1},"center_x":1.0})").as_object();
    a.apply(stored);
    const bj::object back = a.written(stored);
    std::vector<std::string> keys;
    for (const auto& kv : back) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"zone", "range", "note", "center_x", "center_z", "stay_in_area",
                                              "return_to_center", "walk_back", "avoid_obstacles", "prefer_near"}));
    EXPECT_EQ(back.at("zone"), "jangan");
    EXPECT_EQ(back.at("note"), stored.at("note"));
    EXPECT_EQ(back.at("range").as_int64(), 60);
    EXPECT_DOUBLE_EQ(back.at("center_x").as_double(), 1.0);
}

TEST(TrainingSettingsRecord, TheSpinRulesKeepAValueThatIsNotFinite) {
    TrainingSettings s;
    EXPECT_FALSE(s.set_center_x(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(s.set_center_z(std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(s.values().center_x, 9651.0);
    EXPECT_TRUE(s.set_center_x(8450.04));
    EXPECT_DOUBLE_EQ(s.values().center_x, 8450.0);
    EXPECT_FALSE(s.set_center_x(8450.01));  // shows as the same tenth
    EXPECT_TRUE(s.set_range(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(s.values().range, 500);
}

}  // namespace
}  // namespace orvex::settings::test
