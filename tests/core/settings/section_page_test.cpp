// A section page read key by key, its record given back over the record
// last applied, its change notifications, and the save that follows them.

#include "core/settings/section_page.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>

#include "core/settings/delayed_save.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"

namespace orvex::settings::test {
namespace {

namespace bj = boost::json;

// A page without widgets: one value of each kind the reader takes.
class PlainPage : public SectionPage {
public:
    bool flag = false;
    int whole = 45;
    double real = 1.5;
    QString text = QStringLiteral("yerel");
    QStringList list;
    bj::value raw;
    int notifications = 0;

    // A user edit, and a write of the engine's.
    void edit_whole(int v) {
        whole = v;
        settings_changed();
    }
    void engine_sets_whole(int v) {
        QuietWrites quiet(*this);
        edit_whole(v);
    }

protected:
    void read_settings(SectionReader& r) override {
        r.read("flag", flag);
        r.read("whole", whole);
        // An edit the widgets report while the record is put on them.
        settings_changed();
        r.read("real", real);
        r.read("text", text);
        r.read("list", list);
        r.read("raw", raw);
    }
    void write_settings(SectionWriter& w) const override {
        w.put("flag", flag);
        w.put("whole", whole);
        w.put("real", real);
        w.put("text", text);
        w.put("list", list);
        if (!raw.is_null()) w.put("raw", raw);
    }
    void apply_defaults() override {
        flag = false;
        whole = 45;
        real = 1.5;
        text = QStringLiteral("yerel");
        list.clear();
        raw = nullptr;
    }
};

struct PageFixture {
    PageFixture() {
        page.attach_settings("training", [this](const QString& l) { lines << l; }, [this] { ++page.notifications; });
    }
    QStringList lines;
    PlainPage page;
};

TEST(SectionPage, EachKeyConvertsOrKeepsItsPreviousValueWithOneLine) {
    struct Case {
        const char* record;
        std::function<bool(const PlainPage&)> holds;
        const char* unreadable;  // "" = read
    } cases[] = {
        {R"({"flag": true})", [](const PlainPage& p) { return p.flag; }, ""},
        {R"({"flag": 1})", [](const PlainPage& p) { return p.flag; }, ""},
        {R"({"flag": "FALSE"})", [](const PlainPage& p) { return !p.flag; }, ""},
        {R"({"flag": 2})", [](const PlainPage& p) { return !p.flag; }, "flag"},
        {R"({"whole": 120})", [](const PlainPage& p) { return p.whole == 120; }, ""},
        {R"({"whole": 120.0})", [](const PlainPage& p) { return p.whole == 120; }, ""},
        {R"({"whole": 120.5})", [](const PlainPage& p) { return p.whole == 45; }, "whole"},
        {R"({"whole": "120"})", [](const PlainPage& p) { return p.whole == 45; }, "whole"},
        {R"({"whole": 1e12})", [](const PlainPage& p) { return p.whole == 45; }, "whole"},
        {R"({"whole": null})", [](const PlainPage& p) { return p.whole == 45; }, "whole"},
        {R"({"real": 3})", [](const PlainPage& p) { return p.real == 3.0; }, ""},
        {R"({"real": true})", [](const PlainPage& p) { return p.real == 1.5; }, "real"},
        {R"({"text": "uzak"})", [](const PlainPage& p) { return p.text == "uzak"; }, ""},
        {R"({"text": 7})", [](const PlainPage& p) { return p.text == "yerel"; }, "text"},
        {R"({"list": ["a", "b"]})", [](const PlainPage& p) { return p.list == QStringList{"a", "b"}; }, ""},
        {R"({"list": ["a", 2]})", [](const PlainPage& p) { return p.list.isEmpty(); }, "list"},
        {R"({"raw": {"any": [1]}})", [](const PlainPage& p) { return p.raw.is_object(); }, ""},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.page.apply_settings(bj::parse(c.record));
        EXPECT_TRUE(c.holds(f.page)) << c.record;
        const QStringList want = c.unreadable[0]
                                     ? QStringList{unreadable_setting_line("training", c.unreadable).turkish()}
                                     : QStringList{};
        EXPECT_EQ(f.lines, want) << c.record;
    }
}

TEST(SectionPage, StoredSwitchesReadBooleansZeroOneAndTrueFalseTextsOnly) {
    const struct {
        const char* in;
        std::optional<bool> want;
    } cases[] = {
        {"true", true},       {"false", false},     {"1", true},           {"0", false},
        {"1.0", true},        {"0.0", false},       {"\"true\"", true},    {"\"False\"", false},
        {"\"TRUE\"", true},   {"\"fAlSe\"", false}, {"2", std::nullopt},   {"-1", std::nullopt},
        {"0.5", std::nullopt}, {"\"yes\"", std::nullopt}, {"\"0\"", std::nullopt}, {"\"1\"", std::nullopt},
        {"\" true\"", std::nullopt}, {"\"\"", std::nullopt}, {"null", std::nullopt}, {"[1]", std::nullopt},
        {"{\"a\":1}", std::nullopt}, {"18446744073709551615", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(stored_switch(bj::parse(c.in)), c.want) << c.in;
}

TEST(SectionPage, OtherKeysStillApplyAndTheLineComesOncePerKeyAndRun) {
    PageFixture f;
    const bj::value rec = bj::parse(R"({"whole": "wide", "flag": true, "text": "uzak", "real": "x"})");
    f.page.apply_settings(rec);
    f.page.apply_settings(rec);
    EXPECT_TRUE(f.page.flag);
    EXPECT_EQ(f.page.text, "uzak");
    EXPECT_EQ(f.page.whole, 45);
    EXPECT_EQ(f.lines, (QStringList{QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: training.whole"),
                                    QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: training.real")}));
}

TEST(SectionPage, TheRecordGivenBackKeepsUnknownKeysInTheirPlaces) {
    PageFixture f;
    EXPECT_EQ(orvex::test::keys_of(f.page.get_settings().as_object()),
              (std::vector<std::string>{"flag", "whole", "real", "text", "list"}));
    f.page.apply_settings(bj::parse(R"({"later": {"k": 1}, "whole": 60, "zone": "Hotan", "flag": "no"})"));
    f.page.edit_whole(75);
    const bj::object got = f.page.get_settings().as_object();
    EXPECT_EQ(orvex::test::keys_of(got),
              (std::vector<std::string>{"later", "whole", "zone", "flag", "real", "text", "list"}));
    EXPECT_EQ(got.at("later"), bj::parse(R"({"k": 1})"));
    EXPECT_EQ(got.at("zone"), bj::value("Hotan"));
    EXPECT_EQ(got.at("whole"), bj::value(75));
    // The unreadable value is written back as the widget holds it.
    EXPECT_EQ(got.at("flag"), bj::value(false));
}

TEST(SectionPage, ASectionThatIsNoObjectIsKeptAsideAndThePageStartsFromItsDefaults) {
    PageFixture f;
    f.page.apply_settings(bj::parse(R"({"whole": 99, "flag": true, "extra": 1})"));
    for (const char* bad : {"5", R"(["whole", 99])", "null", R"("text")"}) {
        f.page.apply_settings(bj::parse(bad));
        EXPECT_EQ(f.page.whole, 45) << bad;
        EXPECT_FALSE(f.page.flag) << bad;
        ASSERT_TRUE(f.page.set_aside().has_value()) << bad;
        EXPECT_EQ(*f.page.set_aside(), bj::parse(bad));
        // Nothing of the earlier record comes back.
        EXPECT_FALSE(f.page.get_settings().as_object().contains("extra")) << bad;
    }
    EXPECT_EQ(f.lines,
              QStringList{QStringLiteral("[!] Ayar bölümü okunamadı, varsayılanlar kullanılıyor: training")});
    f.page.apply_settings(bj::object{{"whole", 50}});
    EXPECT_FALSE(f.page.set_aside().has_value());
    EXPECT_EQ(f.page.whole, 50);
}

TEST(SectionPage, OnlyTheUsersEditsNotify) {
    PageFixture f;
    f.page.apply_settings(bj::parse(R"({"whole": 60})"));
    f.page.apply_settings(bj::parse("7"));
    EXPECT_EQ(f.page.notifications, 0);
    f.page.engine_sets_whole(80);
    EXPECT_EQ(f.page.notifications, 0);
    f.page.edit_whole(81);
    EXPECT_EQ(f.page.notifications, 1);
}

TEST(SectionPage, PluggedIntoTheRegistryItGivesAndTakesTheSection) {
    PageFixture f;
    SettingsRegistry registry;
    registry.apply("training", bj::parse(R"({"whole": 12, "kept": true})"));  // held before the page exists
    registry.plug("training", f.page.registry_tab());
    EXPECT_TRUE(registry.has_tab("training"));
    registry.apply("training", bj::parse(R"({"whole": 33, "kept": true})"));
    EXPECT_EQ(f.page.whole, 33);
    EXPECT_EQ(registry.collect_all().at("training").as_object().at("kept"), bj::value(true));
}


TEST(DelayedSave, ABurstSavesOnceAfterTheLastRequestAndFlushRunsAPendingOne) {
    orvex::test::FakeSaveTimers timers;
    int saves = 0;
    DelayedSave save([&] { ++saves; }, 1000, timers.factory());
    save.flush();
    EXPECT_EQ(saves, 0);  // nothing pending: nothing saved
    save.request();
    timers.advance(600);
    save.request();
    timers.advance(999);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(save.pending());
    timers.advance(1);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(save.pending());
    timers.advance(5000);
    EXPECT_EQ(saves, 1);
    save.request();
    save.flush();
    EXPECT_EQ(saves, 2);
    timers.advance(5000);
    EXPECT_EQ(saves, 2);  // the flushed save does not come again
}

}  // namespace
}  // namespace orvex::settings::test
