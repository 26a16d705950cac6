#include "core/settings/settings_registry.h"

#include "tests/core/settings/settings_fixture.h"

namespace orvex::settings::test {
namespace {

using SettingsRegistryTest = SettingsTest;

TEST_F(SettingsRegistryTest, EntryWithoutTabHoldsTheLastValueExactly) {
    EXPECT_FALSE(registry.has_source("skills"));
    EXPECT_FALSE(registry.get("skills").has_value());
    const bj::value rec = bj::parse(R"({"b":1.0,"a":[1,"x",{"n":null}],"big":12345678901234})");
    registry.apply("skills", rec);
    registry.apply("loot", "a text");
    EXPECT_TRUE(registry.has_source("skills"));
    ASSERT_TRUE(registry.get("skills"));
    EXPECT_EQ(bj::serialize(*registry.get("skills")), bj::serialize(rec));
    EXPECT_EQ(*registry.get("loot"), bj::value("a text"));
    // Reset forgets only the char entry's value.
    registry.apply("char", bj::object{{"auto_stat_mode", "Oto Stat: INT"}});
    registry.reset("char");
    registry.reset("skills");
    EXPECT_FALSE(registry.has_source("char"));
    EXPECT_TRUE(registry.has_source("skills"));
    // Unknown keys are no entries.
    registry.apply("_meta", bj::object{});
    EXPECT_FALSE(registry.has_source("_meta"));
}

TEST_F(SettingsRegistryTest, PluggedTabTakesOverFromTheHolder) {
    registry.apply("pets", bj::object{{"held", true}});
    FakeTab pets;
    registry.plug("pets", pets.tab());
    EXPECT_EQ(*registry.get("pets"), bj::value(bj::object{}));
    registry.apply("pets", bj::object{{"x", 1}});
    EXPECT_EQ(pets.applied, 1);
    registry.reset("char");  // no char tab: nothing to call
    FakeTab ch;
    registry.plug("char", ch.tab());
    registry.reset("char");
    EXPECT_EQ(ch.resets, 1);
}

TEST_F(SettingsRegistryTest, CollectAllSkipsAFailingTabAndKeepsTableOrder) {
    plug_all();
    tab("training").fail_get = true;
    const bj::object all = registry.collect_all();
    ASSERT_EQ(all.size(), 14u);
    const std::vector<std::string> keys = orvex::test::keys_of(all);
    std::vector<std::string> want;
    for (const auto& s : SETTINGS_SECTIONS)
        if (s.key != "training") want.emplace_back(s.key);
    EXPECT_EQ(keys, want);
}

TEST_F(SettingsRegistryTest, ApplyAllHandsEachPresentSectionOnAndLogsAFailingOne) {
    plug_all();
    const LogSink log = sink();
    for (const bj::value& v : {bj::value(bj::array{1}), bj::value("text"), bj::value(nullptr)}) {
        EXPECT_EQ(registry.apply_all(v, log), 0);
    }
    for (const auto& s : SETTINGS_SECTIONS) EXPECT_EQ(tab(std::string(s.key)).applied, 0) << s.key;

    EXPECT_EQ(registry.apply_all(bj::object{{"commerce", bj::object{}}, {"_meta", 1}}, log), 1);
    EXPECT_EQ(tab("commerce").applied, 1);
    EXPECT_EQ(tab("char").applied, 0);

    tab("loot").fail_apply = true;
    const bj::value v = bj::parse(R"({"pets":{"a":1},"loot":"a text","char":{},"job":{"q":2}})");
    EXPECT_EQ(registry.apply_all(v, log), 3);
    EXPECT_EQ(tab("loot").last_applied, bj::value("a text"));
    EXPECT_EQ(tab("job").applied, 1);
    EXPECT_EQ(tab("pets").applied, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("[!] 'loot' ayarları uygulanamadı: cannot take value"));
}

}  // namespace
}  // namespace orvex::settings::test
