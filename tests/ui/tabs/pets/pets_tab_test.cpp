// The pets page offscreen over a client that is not connected, with its
// requests, gate and clock recorded or faked: the fresh page and its
// record, the three buttons, the upkeep step's rules, the steady clock,
// requests only while they reach the server, and the give-up after three
// requests that change nothing.

#include "ui/tabs/pets/pets_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <boost/json.hpp>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_writer.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"

namespace orvex {
namespace {

namespace bj = boost::json;

const bj::object* demo_definition(std::string_view id) {
    static const bj::object d = bj::parse(R"({
        "pet_scroll_wolf": {"name": "Wolf Pet Scroll", "type": "petScroll"},
        "growth_pet_flute": {"name": "Growth Pet Flute", "type": "growthPetFlute"},
        "pet_revival_grass": {"name": "Grass of Life", "type": "petConsumable"}
    })").as_object();
    const bj::value* v = d.if_contains(id);
    return v ? v->if_object() : nullptr;
}

constexpr const char* FULL_BAG = R"({"12": {"itemId": "pet_scroll_wolf"}, "20": {"itemId": "growth_pet_flute"},
                                     "31": {"itemId": "pet_revival_grass"}})";

struct PetsFixture {
    double clock = 1000.0;
    bool reach = true;
    std::vector<int> used;
    QStringList log;
    VavUvoWsClient ws;
    std::unique_ptr<PetsTab> tab;
    int saves = 0;

    explicit PetsFixture(bool faked_gate = true) {
        set_language_code("tr");
        PetsTab::Hooks h;
        h.now = [this] { return clock; };
        if (faked_gate) h.gate = [this] { return reach; };
        h.use_item = [this](int slot) { used.push_back(slot); };
        h.definition = demo_definition;
        h.log = [this](const QString& l) { log << l; };
        tab = std::make_unique<PetsTab>(&ws, std::move(h));
        tab->_timer->stop();  // the tests drive the step
        tab->attach_settings("pets", [this](const QString& l) { log << l; }, [this] { ++saves; });
        bag(FULL_BAG);
    }
    void bag(const char* json) { ws.inventory["bag"] = bj::parse(json); }
    void pet(const char* json) { ws.pet_state = bj::parse(json).as_object(); }
    void gpet(const char* json) { ws.gpet_state = bj::parse(json).as_object(); }
    QString status() const { return tab->lbl_pet_status->text(); }
    std::string record() const { return json::dump_compact(tab->get_settings()); }
};

QString slot_status(const char* colour, const char* words, int slot) {
    return QStringLiteral("Durum: <span style='color:%1;'>%2 (Slot #%3)</span>")
        .arg(QLatin1String(colour), QString::fromUtf8(words))
        .arg(slot);
}
QString amber(const char* words) {
    return QStringLiteral("Durum: <span style='color:#FBBF24;'>") + QString::fromUtf8(words) + QStringLiteral("</span>");
}

TEST(PetsTab, AFreshPageHasItsDefaultsItsReadyLineAndARunningTimer) {
    set_language_code("tr");
    VavUvoWsClient ws;
    PetsTab tab(nullptr);
    EXPECT_EQ(tab.ws, nullptr);
    EXPECT_EQ(tab._timer->interval(), 3500);
    EXPECT_TRUE(tab._timer->isActive());
    EXPECT_EQ(json::dump_compact(tab.get_settings()),
              R"({"grab_active": false, "grab_potion": true, "atk_pet": false, "atk_revive": true})");
    EXPECT_EQ(tab.lbl_pet_status->text(), "Durum: <span style='color:#94A3B8;'>Hazır</span>");
    EXPECT_EQ(tab.lbl_pet_status->textFormat(), Qt::RichText);
    EXPECT_DOUBLE_EQ(tab._last_action_ts(), 0.0);
    // Without a client every action is silent.
    tab._action_summon_grab_pet();
    tab._tick_pets();
    EXPECT_EQ(tab.lbl_pet_status->text(), "Durum: <span style='color:#94A3B8;'>Hazır</span>");
    tab.set_ws_client(&ws);
    EXPECT_EQ(tab.ws, &ws);
    EXPECT_NE(tab.btn_spawn_grab->styleSheet().indexOf("#097456"), -1);
    EXPECT_NE(tab.btn_spawn_atk->styleSheet().indexOf("#1D4ED8"), -1);
    EXPECT_NE(tab.btn_revive_atk->styleSheet().indexOf("#0D7068"), -1);
}

TEST(PetsTab, TheStoredRecordAppliesByTheSwitchRuleAndKeepsUnknownKeys) {
    struct Case {
        const char* name;
        const char* stored;
        const char* after;
        int lines;  // "kept the previous value" lines
    } cases[] = {
        {"one key: only its box", R"({"atk_pet": 1})",
         R"({"atk_pet": true, "grab_active": false, "grab_potion": true, "atk_revive": true})", 0},
        {"a switch written as text reads as written", R"({"atk_revive": "false", "grab_potion": "FALSE", "grab_active": "True"})",
         R"({"atk_revive": false, "grab_potion": false, "grab_active": true, "atk_pet": false})", 0},
        {"booleans as written", R"({"atk_revive": false, "grab_potion": false, "atk_pet": true})",
         R"({"atk_revive": false, "grab_potion": false, "atk_pet": true, "grab_active": false})", 0},
        {"no switch values: each box keeps its value",
         R"({"atk_revive": null, "grab_potion": "", "grab_active": "no", "atk_pet": [1]})",
         R"({"atk_revive": true, "grab_potion": true, "grab_active": false, "atk_pet": false})", 4},
        {"unknown keys stay in their places", R"({"note": "x", "grab_potion": 0})",
         R"({"note": "x", "grab_potion": false, "grab_active": false, "atk_pet": false, "atk_revive": true})", 0},
    };
    for (const Case& c : cases) {
        PetsFixture f;
        f.log.clear();
        f.tab->apply_settings(bj::parse(c.stored));
        EXPECT_EQ(json::dump_compact(f.tab->get_settings()), c.after) << c.name;
        EXPECT_EQ(int(f.log.size()), c.lines) << c.name;
        EXPECT_EQ(f.saves, 0) << c.name;  // applying is no edit
        EXPECT_TRUE(f.used.empty()) << c.name;
    }
    // A record that is no object: kept aside with one line, the defaults.
    for (const char* stored : {"[true]", "\"on\"", "null"}) {
        PetsFixture f;
        f.tab->chk_grab_active->setChecked(true);
        f.log.clear();
        f.tab->apply_settings(bj::parse(stored));
        EXPECT_FALSE(f.tab->chk_grab_active->isChecked()) << stored;
        EXPECT_EQ(f.log.size(), 1) << stored;
    }
    // A user's edit notifies the save.
    PetsFixture f;
    f.tab->chk_grab_active->click();
    EXPECT_EQ(f.saves, 1);
}

TEST(PetsTab, TheButtonsUseTheFirstItemOfTheirClassOrSayNoneIsThere) {
    PetsFixture f;
    f.bag(R"({"40": {"itemId": "pet_scroll_wolf"}, "12": {"itemId": "pet_scroll_wolf"},
              "20": {"itemId": "growth_pet_flute"}, "31": {"itemId": "pet_revival_grass"}})");
    f.tab->btn_spawn_grab->click();
    EXPECT_EQ(f.status(), slot_status("#10B981", "Toplama peti çağrıldı", 12));
    f.tab->btn_spawn_atk->click();
    EXPECT_EQ(f.status(), slot_status("#38BDF8", "Saldırı peti çağrıldı", 20));
    f.tab->btn_revive_atk->click();
    EXPECT_EQ(f.status(), slot_status("#2DD4BF", "Saldırı peti diriltme kullanıldı", 31));
    EXPECT_EQ(f.used, (std::vector<int>{12, 20, 31}));
    EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), 0.0);  // the buttons keep the gap's time

    // The buttons ignore the records and the boxes; an empty bag, a bag
    // held as a list and a slot the client would drop give the texts.
    for (const char* bag : {"{}", R"([{"itemId": "pet_scroll_wolf"}])",
                            R"({"251": {"itemId": "pet_scroll_wolf"}, "252": {"itemId": "growth_pet_flute"},
                                "253": {"itemId": "pet_revival_grass"}})"}) {
        PetsFixture g;
        g.bag(bag);
        g.tab->btn_spawn_grab->click();
        EXPECT_EQ(g.status(), amber("Çantada Toplama Peti (petScroll) bulunamadı")) << bag;
        g.tab->btn_spawn_atk->click();
        EXPECT_EQ(g.status(), amber("Çantada Saldırı Peti (growthPetFlute) bulunamadı")) << bag;
        g.tab->btn_revive_atk->click();
        EXPECT_EQ(g.status(), amber("Çantada Grass of Life (pet_revival_grass) bulunamadı")) << bag;
        EXPECT_TRUE(g.used.empty()) << bag;
    }
}

TEST(PetsTab, NothingActsWhileRequestsCannotReachTheServer) {
    // The client's own gate: a running flag alone is no connection.
    PetsFixture f(false);
    f.ws.is_running = true;
    f.tab->chk_grab_active->setChecked(true);
    f.tab->_tick_pets();
    f.tab->btn_spawn_grab->click();
    f.tab->btn_revive_atk->click();
    EXPECT_TRUE(f.used.empty());
    EXPECT_EQ(f.status(), render(PetsTab::ready_text()));
    EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), 0.0);
    // A faked gate that opens lets the same step act.
    PetsFixture g;
    g.tab->chk_grab_active->setChecked(true);
    g.reach = false;
    g.tab->_tick_pets();
    EXPECT_TRUE(g.used.empty());
    g.reach = true;
    g.tab->_tick_pets();
    EXPECT_EQ(g.used, std::vector<int>{12});
}

TEST(PetsTab, TheUpkeepStepSendsAtMostOneRequestBySixSecondsInItsOrder) {
    struct Case {
        const char* name;
        const char* pet;   // null: no record yet
        const char* gpet;
        bool grab, revive, summon;
        const char* bag;
        std::vector<int> used;
        const char* status;  // null: the ready line stays
    } cases[] = {
        {"grab pet away and attack pet dead: the grab pet first", R"({"grab_active": false, "active": 0})",
         R"({"dead": true})", true, true, true, FULL_BAG, {12}, nullptr},
        {"no records: grab pet, nothing else in the same step", nullptr, nullptr, true, true, true, FULL_BAG, {12},
         nullptr},
        {"grab pet out by \"active\"", R"({"active": true})", R"({"active": true})", true, true, true, FULL_BAG, {},
         nullptr},
        {"active with hp 0 is dead: revived", R"({"grab_active": true})", R"({"active": true, "hp": 0})", true, true,
         true, FULL_BAG, {31}, "Ölen saldırı peti otomatik diriltildi"},
        {"hp 0.5 counts as 0", nullptr, R"({"active": true, "hp": 0.5})", false, true, true, FULL_BAG, {31},
         "Ölen saldırı peti otomatik diriltildi"},
        {"hp false counts as 0", nullptr, R"({"active": true, "hp": false})", false, true, true, FULL_BAG, {31},
         "Ölen saldırı peti otomatik diriltildi"},
        {"hp as a word: not dead, and active", nullptr, R"({"active": true, "hp": "full"})", false, true, true,
         FULL_BAG, {}, nullptr},
        {"active without hp: out, nothing to do", nullptr, R"({"active": true})", false, true, true, FULL_BAG, {},
         nullptr},
        {"inactive with hp 0: summoned", nullptr, R"({"active": false, "hp": 0})", false, true, true, FULL_BAG, {20},
         "Saldırı peti otomatik çağrıldı"},
        {"an id counts as out", nullptr, R"({"active": false, "id": 7})", false, true, true, FULL_BAG, {}, nullptr},
        {"an empty record: summoned", nullptr, "{}", false, true, true, FULL_BAG, {20},
         "Saldırı peti otomatik çağrıldı"},
        {"dead with an id: revived, never summoned", nullptr, R"({"dead": true, "id": 7})", false, true, true,
         FULL_BAG, {31}, "Ölen saldırı peti otomatik diriltildi"},
        {"dead, revival off: nothing", nullptr, R"({"dead": true})", false, false, true, FULL_BAG, {}, nullptr},
        {"dead, no revival item: nothing", nullptr, R"({"dead": true})", false, true, true,
         R"({"20": {"itemId": "growth_pet_flute"}})", {}, nullptr},
        {"no scroll: the step goes on to the attack pet", R"({"active": false})", "{}", true, true, true,
         R"({"20": {"itemId": "growth_pet_flute"}})", {20}, "Saldırı peti otomatik çağrıldı"},
        {"all boxes off: nothing", nullptr, "{}", false, false, false, FULL_BAG, {}, nullptr},
    };
    for (const Case& c : cases) {
        PetsFixture f;
        f.bag(c.bag);
        if (c.pet) f.pet(c.pet);
        if (c.gpet) f.gpet(c.gpet);
        f.tab->chk_grab_active->setChecked(c.grab);
        f.tab->chk_atk_revive->setChecked(c.revive);
        f.tab->chk_atk_pet->setChecked(c.summon);
        f.tab->_tick_pets();
        EXPECT_EQ(f.used, c.used) << c.name;
        const int slot = c.used.empty() ? 0 : c.used[0];
        EXPECT_EQ(f.status(), c.status ? slot_status(slot == 31 ? "#2DD4BF" : "#38BDF8", c.status, slot)
                                       : render(PetsTab::ready_text()))
            << c.name;
        EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), c.used.empty() ? 0.0 : f.clock) << c.name;
    }
}

TEST(PetsTab, TheGapStartsOnlyWithARequestAndTheButtonsStandOutsideIt) {
    PetsFixture f;
    f.pet(R"({"active": false})");
    f.gpet(R"({"dead": true})");
    f.tab->chk_grab_active->setChecked(true);
    f.tab->chk_atk_pet->setChecked(true);
    f.tab->_tick_pets();  // the grab pet
    EXPECT_EQ(f.used, std::vector<int>{12});
    f.clock += 3.5;
    f.tab->_tick_pets();  // within 6 s: nothing
    f.tab->btn_spawn_atk->click();  // a button acts at once and moves no time
    EXPECT_EQ(f.used, (std::vector<int>{12, 20}));
    f.pet(R"({"active": true})");
    f.clock += 2.5;  // 6 s since the request: the revival
    f.tab->_tick_pets();
    EXPECT_EQ(f.used, (std::vector<int>{12, 20, 31}));
    EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), 1006.0);
    // A search that finds nothing starts no gap: the next tick looks again.
    f.bag("{}");
    f.gpet("{}");
    f.clock += 7.0;
    f.tab->_tick_pets();
    EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), 1006.0);
    f.bag(FULL_BAG);
    f.clock += 0.5;
    f.tab->_tick_pets();
    EXPECT_EQ(f.used.back(), 20);
    EXPECT_DOUBLE_EQ(f.tab->_last_action_ts(), 1013.5);
}

TEST(PetsTab, TheGapRunsOnTheAutomationClockNotTheWallClock) {
    // The client's clock: a fixed wall time read once, then the monotonic
    // time; the wall clock stepping back changes nothing.
    double mono = 50.0, wall = 1'000.0;
    net::WsSessionOptions o;
    o.monotonic_now = [&] { return mono; };
    o.wall_now = [&] { return wall; };
    VavUvoWsClient ws(QString(), o);
    ws.inventory["bag"] = bj::parse(FULL_BAG);
    std::vector<int> used;
    PetsTab::Hooks h;
    h.gate = [] { return true; };
    h.use_item = [&](int slot) { used.push_back(slot); };
    h.definition = demo_definition;
    PetsTab tab(&ws, std::move(h));
    tab._timer->stop();
    tab.chk_atk_pet->setChecked(true);
    tab._tick_pets();
    EXPECT_DOUBLE_EQ(tab._last_action_ts(), 1'000.0);
    wall = -5'000.0;  // set back an hour and more
    mono += 6.0;
    tab._tick_pets();
    EXPECT_EQ(used, (std::vector<int>{20, 20}));
    mono += 5.9;
    tab._tick_pets();
    EXPECT_EQ(used.size(), 2u);
}

TEST(PetsTab, ThreeRequestsThatChangeNothingAreTheLastOfTheirKindUntilSomethingChanges) {
    const QString line = QStringLiteral(
        "[!] Pet isteği 3 denemede sonuç vermedi; pet durumu değişene kadar otomatik istek yapılmayacak.");
    PetsFixture f;
    f.pet(R"({"active": false})");
    f.gpet(R"({"active": true})");
    f.tab->chk_grab_active->setChecked(true);
    const auto run = [&f](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            f.clock += 6.0;
            f.tab->_tick_pets();
        }
    };
    run(6);
    EXPECT_EQ(f.used, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(f.log, QStringList{line});
    // The other kinds go on: the attack pet dies and is revived.
    f.gpet(R"({"dead": true})");
    run(1);
    EXPECT_EQ(f.used.back(), 31);
    // A change of the grab pet's record starts afresh.
    f.used.clear();
    f.pet(R"({"active": false, "t": 2})");
    f.gpet(R"({"active": true})");
    run(4);
    EXPECT_EQ(f.used, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(f.log.size(), 2);
    // Ticking the box again starts afresh too.
    f.used.clear();
    f.tab->chk_grab_active->setChecked(false);
    f.tab->chk_grab_active->setChecked(true);
    run(1);
    EXPECT_EQ(f.used, std::vector<int>{12});
    run(3);
    EXPECT_EQ(f.used.size(), 3u);
    // ... and so does the kind's own button.
    f.used.clear();
    f.tab->btn_spawn_grab->click();
    run(1);
    EXPECT_EQ(f.used, (std::vector<int>{12, 12}));
    EXPECT_EQ(f.tab->upkeep_rule().attempts(pets::UpkeepKind::grab_summon), 1);
}

// The three action buttons draw every character of their captions, in
// each language, from the button's own face: a pictograph that only a
// colour-emoji face has shows as a box where that face is missing.
TEST(PetsTab, TheActionButtonsCaptionsHaveNoCharacterTheirFaceLacks) {
    PetsFixture f;
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        apply_language(f.tab.get(), lang);
        for (QPushButton* b : {f.tab->btn_spawn_grab, f.tab->btn_spawn_atk, f.tab->btn_revive_atk}) {
            const QFontMetrics fm(b->font());
            for (const char32_t c : b->text().toUcs4())
                EXPECT_TRUE(QChar::isSpace(c) || fm.inFontUcs4(c))
                    << lang << ' ' << b->text().toStdString() << ": U+" << std::hex << std::uint32_t(c);
        }
    }
    apply_language(f.tab.get(), "tr");
}

TEST(PetsTab, EveryFixedTextIsTranslated) {
    PetsFixture f;
    EXPECT_EQ(test::untranslated_sources(f.tab.get(), {QStringLiteral("🐾 Toplama Peti (Grab Pet)")}), QStringList{});
}

}  // namespace
// The status line keeps its words and slot: each language shows its own
// words around the same slot number, a switch writes no stale line back.
TEST(PetsTab, TheStatusLineFollowsEachLanguage) {
    PetsFixture f;
    const QStringList langs{"en", "es", "en"};
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), langs), QStringList());
    struct Step {
        void (PetsTab::*press)();
        const char* bag;
        const char* en;
    } steps[] = {
        {&PetsTab::_action_summon_grab_pet, FULL_BAG,
         "Status: <span style='color:#10B981;'>Grab pet summoned (Slot #12)</span>"},
        {&PetsTab::_action_summon_attack_pet, "{}",
         "Status: <span style='color:#FBBF24;'>No Attack Pet (growthPetFlute) found in the bag</span>"},
    };
    for (const Step& s : steps) {
        f.bag(s.bag);
        (f.tab.get()->*s.press)();
        EXPECT_EQ(test::texts_after_switches(f.tab.get(), langs), QStringList());
        apply_language(f.tab.get(), "en");
        EXPECT_EQ(f.status(), QString::fromUtf8(s.en));
        apply_language(f.tab.get(), "tr");
    }
    // An automatic revival while English is on is written in English.
    f.bag(FULL_BAG);
    apply_language(f.tab.get(), "en");
    f.gpet(R"({"dead": true})");
    f.tab->_tick_pets();
    EXPECT_EQ(f.status(), "Status: <span style='color:#2DD4BF;'>Dead attack pet revived automatically (Slot #31)</span>");
    EXPECT_EQ(test::texts_after_switches(f.tab.get(), {"ar", "vi"}), QStringList());
}

}  // namespace orvex
