// The events panel offscreen with recorded requests on a fake clock: the
// fresh page, the sub-page switches and the page-enter refresh, the
// countdown text, the history, the event commands behind the send gate,
// the event AI's record read from its fields, the settings section
// key by key and the translation check.

#include "ui/tabs/events/events_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "ui/row_cap.h"
#include "tests/ui/row_action_cells.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Fixture for a panel without a client: the hooks turn what the panel asks for into short texts in
// `sent`, and they read their conditions from the fields below at call time. A test can therefore
// change `clock`, `gate_open` or `bot_running` between two steps and the panel sees the new value
// at its next question.
class EventsTabTest : public ::testing::Test {
protected:
    // The language is set before the panel exists because the tests compare against Turkish
    // literals, and another test in the process may have left a different language behind.
    EventsTabTest() {
        set_language_code("tr");
        EventsTab::Hooks h;
        // Two separate clocks. `clock` measures intervals, such as the ten seconds between page
        // refreshes and the 45 seconds between registration attempts. `wall` is epoch time, used
        // for countdowns and history stamps. Advancing one leaves the other alone, so a test must
        // move the one its rule depends on.
        h.now = [this] { return clock; };
        h.wall = [this] { return wall; };
        h.running = [this] { return running; };
        // `running` and `gate` are separate conditions: a request stays unsent when the client is
        // not running, and the commands behind the gate also drop their history line when it is
        // closed.
        h.gate = [this] { return gate_open; };
        h.is_bot_running = [this] { return bot_running; };
        h.request_event_list = [this] { sent << "event.list"; };
        h.request_unique_status = [this] { sent << "unique.status"; };
        h.leave_event = [this] { sent << "event.leave"; };
        h.join_guild_boss = [this] { sent << "guildboss.join"; };
        h.cancel_pvp_cape_bar = [this] { sent << "pvp.cape.bar"; };
        h.go_unique = [this](const QString& id) { sent << "unique.go:" + id; };
        h.enter_event = [this](const QString& id) { sent << "event.enter:" + id; };
        h.choose_solo_room = [this](const QString& r) { sent << "solo.room:" + r; };
        h.register_event = [this](const QString& id, bool cancel) {
            // The cancel flag picks the prefix, so a registration and its cancellation for the
            // same id are told apart in `sent`.
            sent << QString(cancel ? "event.cancel:" : "event.register:") + id;
        };
        // The colour is recorded only when the cape goes on; for off it is dropped, so a test that
        // expects "pvp.cape.off" does not depend on the colour chosen in the box.
        h.set_pvp_cape = [this](bool on, const QString& c) { sent << (on ? "pvp.cape.on:" + c : QString("pvp.cape.off")); };
        // No sound during tests. What would have been heard is read from the panel's own `beeps`
        // counter instead.
        h.beep = [] {};
        tab = std::make_unique<EventsTab>(nullptr, std::move(h));
        tab->build_pages();  // its sub-pages wait for their first show
        // The section name "events" turns up again in logged keys such as "events.surv_radius".
        // The second callback collects complaints about bad stored values, the third counts
        // requests to save, which is how the tests tell a user's edit from a value that was merely
        // applied.
        tab->attach_settings("events", [this](const QString& l) { log << l; }, [this] { ++saves; });
        tab->resize(1000, 700);
    }

    // The history's lines (each ends in a line break).
    QStringList history() const {
        // Since each entry ends in a line break, splitting yields one empty piece too many:
        // "a\nb\n" gives "a", "b" and "". Dropping that last piece makes the size equal the number
        // of entries, and an emptied view, which splits into a single "", comes out as an empty
        // list.
        QStringList lines = tab->txt_event_log->toPlainText().split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }

    // Seconds on an arbitrary scale; just the differences matter.
    double clock = 100.0;
    double wall = 1700000000.0;  // 2023-11-14 22:13:20 UTC
    bool running = true;
    bool gate_open = true;
    bool bot_running = false;
    QStringList sent, log;
    int saves = 0;
    // Declared last so that it is destroyed first: the hooks inside the panel capture `this` and
    // read the fields above, which must still exist while the panel is torn down.
    std::unique_ptr<EventsTab> tab;
};

// Fixes the starting point the other tests build on. Table rows follow the schedule's order, so
// the bare row numbers used later come from here: 0 is ctf, 4 arena_1v1, 10 guild_boss, 11
// job_unique, 13 the uniques row and 14 the PvP row. Inserting an event in the middle shifts them
// all.
TEST_F(EventsTabTest, AFreshPanelHoldsTheBuiltInScheduleAndTwelveSubPages) {
    const events::Schedule& s = tab->schedule();
    ASSERT_EQ(s.event_order().size(), 15);
    EXPECT_EQ(s.event_order().front(), "ctf");
    EXPECT_EQ(s.event_order()[10], "guild_boss");
    EXPECT_EQ(s.event_order().back(), "pvp_mode");
    for (const QString& id : s.event_order()) {
        const events::EventEntry* e = s.event(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->state, "waiting");
        // Zero stands for "no next time known" and is shown as "-" in the countdown column.
        EXPECT_EQ(e->nextAt, 0.0);
        EXPECT_EQ(e->registered, 0);
        EXPECT_FALSE(e->registeredMe);
    }
    EXPECT_EQ(s.event("kalia_hideout")->name, "Kalia's Hideout");
    ASSERT_EQ(s.unique_order().size(), 8);
    for (const QString& id : s.unique_order()) {
        const events::UniqueEntry* u = s.unique(id);
        EXPECT_EQ(u->monsterId, id);
        // `spawn_at` is tested for presence, not for its value: a living unique holds 0.0 there,
        // which is different from holding nothing.
        EXPECT_FALSE(u->spawn_at || u->hp_pct || u->alive || u->alerted);
    }
    EXPECT_EQ(s.unique("medusa")->name, "BeakYung (Medusa)");
    EXPECT_EQ(s.unique("medusa")->level, "Lv. 105");

    // Sub-pages are addressed by position throughout the tests: 0 is the overview, 1 the CTF page,
    // 9 the uniques, 10 the PvP page and 11 the history.
    ASSERT_EQ(tab->tabs->count(), 12);
    EXPECT_EQ(tab->tabs->tabText(0), "📋 Genel Liste");
    EXPECT_EQ(tab->tabs->tabText(9), "👑 World Uniques");
    EXPECT_EQ(tab->tabs->tabText(11), "📜 Geçmiş");
    EXPECT_TRUE(tab->tabs->usesScrollButtons());
    // Titles are never shortened; a bar too narrow for all twelve scrolls instead.
    EXPECT_EQ(tab->tabs->elideMode(), Qt::ElideNone);
    // Constructing the panel and building its sub-pages must not send anything by itself.
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(history().isEmpty());

    // The overview before any list: every row waiting, no countdown, none
    // registered, the row buttons by event id, none coloured.
    ASSERT_EQ(tab->table_events->rowCount(), 15);
    for (int r = 0; r < 15; ++r) {
        EXPECT_EQ(tab->table_events->item(r, 1)->text(), "⏳ Beklemede");
        EXPECT_EQ(tab->table_events->item(r, 2)->text(), "-");
        EXPECT_EQ(tab->table_events->item(r, 3)->text(), "0");
        EXPECT_TRUE(row_action_enabled(tab->table_events, r, 4));
        // The look is a name and not a colour: empty for a plain button, "open" when registration
        // is open, "mine" when the character is registered.
        EXPECT_TRUE(row_action_look(tab->table_events, r, 4).isEmpty());
    }
    // Column 4 carries the action of a row. Its wording depends on the kind of event: most are
    // registered for, the guild boss and the hideouts are entered, and the last two rows lead to a
    // sub-page.
    auto text = [&](int r) { return row_action_text(tab->table_events, r, 4); };
    EXPECT_EQ(text(0), "Kaydol");
    EXPECT_EQ(text(10), "Odaya Gir");
    EXPECT_EQ(text(11), "İçeri Gir");
    EXPECT_EQ(text(12), "İçeri Gir");
    EXPECT_EQ(text(13), "👑 Sekmeye Git");
    EXPECT_EQ(text(14), "🧣 Sekmeye Git");
}

TEST_F(EventsTabTest, OnlySwitchesToTheOverviewAndTheUniquesAskTheServer) {
    // Walks from 1 to 11 and then back to 0, passing the uniques page once and landing on the
    // overview at the end. That is why "unique.status" comes before "event.list" in the expected
    // order, and why the nine other pages add nothing.
    for (int i = 1; i < 12; ++i) tab->tabs->setCurrentIndex(i);
    tab->tabs->setCurrentIndex(0);
    EXPECT_EQ(sent, QStringList({"unique.status", "event.list"}));
    // Without a running client nothing goes out and nothing fails.
    sent.clear();
    // With the client not running the same two switches must be harmless, since the user can
    // browse the panel while disconnected.
    running = false;
    tab->tabs->setCurrentIndex(9);
    tab->tabs->setCurrentIndex(0);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(EventsTabTest, EnteringThePageRefreshesTheSubPageShownAtMostEveryTenSeconds) {
    tab->on_enter_tab();
    EXPECT_EQ(sent, QStringList({"event.list"}));
    // 9.9 seconds after the first refresh is still inside the limit, so the second entry adds no
    // request.
    clock += 9.9;
    tab->on_enter_tab();
    EXPECT_EQ(sent.size(), 1);
    // The limit is inclusive: a total of exactly ten seconds since the last refresh is enough for
    // the next one.
    clock += 0.1;
    tab->on_enter_tab();
    EXPECT_EQ(sent.size(), 2);
    sent.clear();
    // A switch of sub-page is not held back by the ten seconds. The clock has not moved since the
    // last refresh, yet the request goes out.
    tab->tabs->setCurrentIndex(9);  // the switch itself asks
    EXPECT_EQ(sent, QStringList({"unique.status"}));
    // Entering the page refreshes whichever sub-page is current, so with the uniques in front it
    // asks for the timers and not for the event list.
    clock += 10;
    tab->on_enter_tab();
    EXPECT_EQ(sent, QStringList({"unique.status", "unique.status"}));
    sent.clear();
    tab->tabs->setCurrentIndex(3);
    clock += 10;
    tab->on_enter_tab();  // a sub-page with nothing to refresh
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(EventsTabTest, WorldEntryAsksForTheEventList) {
    // The bot is stopped in the fixture, so this also shows that the request at world entry does
    // not depend on it running.
    tab->on_world_entered();
    EXPECT_EQ(sent, QStringList({"event.list"}));
}

TEST(EventsCountdown, TheCountdownColumnCutsToWholeSeconds) {
    // The time left to the next start, cut toward zero; a time passed shows
    // the open state's word or "-".
    const double now = 1'000.0;
    // Under an hour the text is MM:SS, from 3600 seconds on H:MM:SS with the hours unpadded and
    // never turned into days, so 360000 seconds read "100:00:00". Fractions are dropped: 59.9
    // gives "00:59", not "01:00". A next time equal to `now` counts as passed, and so does NaN.
    // The last case shows a ceiling: 277777777:46:40 is exactly 1,000,000,000,000 seconds.
    const struct {
        double next;
        const char* word;
        const char* text;
    } cases[] = {{now + 0.9, "waiting", "00:00"},      {now + 59.9, "waiting", "00:59"}, {now + 61, "open", "01:01"},
                 {now + 3599, "waiting", "59:59"},     {now + 3600, "waiting", "1:00:00"},
                 {now + 86399, "waiting", "23:59:59"}, {now + 360000, "waiting", "100:00:00"},
                 {now, "open", "Kayıt Açık!"},         {now - 5, "registering", "Kayıt Açık!"},
                 {now - 5, "waiting", "-"},            {std::nan(""), "open", "Kayıt Açık!"},
                 // A next time the server sets ages away still gives a figure.
                 {2.036e27, "waiting", "277777777:46:40"}};
    for (const auto& c : cases)
        EXPECT_EQ(events::event_countdown_text(c.next, c.word, now).turkish(), QString::fromUtf8(c.text)) << c.next;
    // The function returns a source text that is rendered later, so one result serves every
    // language.
    EXPECT_EQ(render(events::event_countdown_text(now - 1, "open", now), "en"), "Registration Open!");
}

TEST_F(EventsTabTest, HistoryLinesCarryTheLocalTimeAndTemizleEmptiesIt) {
    // The wall time is derived from a local date and time, because the stamp is printed in local
    // time. A fixed epoch number would make the expected "[09:05:03]" depend on the time zone of
    // the machine.
    const QDateTime local(QDate(2024, 5, 1), QTime(9, 5, 3));
    wall = static_cast<double>(local.toMSecsSinceEpoch()) / 1000.0;
    tab->_append_history("x");
    // An empty text is still an entry and gets its stamp.
    tab->_append_history("");
    EXPECT_EQ(history(), QStringList({"[09:05:03] x", "[09:05:03] "}));
    auto* clear = tab->findChild<QPushButton*>("btn_clear_history");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(history().isEmpty());
    // A second click on an already empty history has to be harmless, and the next entry must be
    // written as usual.
    QTest::mouseClick(clear, Qt::LeftButton);
    tab->_append_history("first");
    EXPECT_EQ(history(), QStringList({"[09:05:03] first"}));
}

TEST_F(EventsTabTest, TheHistoryKeepsItsLastFiveThousandLines) {
    // Ten entries more than the limit are written, numbered from 0. The ten oldest, 0 to 9, are
    // pushed out, so the first one kept is number 10 and the last is `HISTORY_LINES` + 9.
    for (int i = 0; i < EventsTab::HISTORY_LINES + 10; ++i) tab->_append_history(QString::number(i));
    const QStringList h = history();
    ASSERT_EQ(h.size(), EventsTab::HISTORY_LINES);
    // The stamp ends in "] ", so matching "] 10" compares the whole text of the entry; plain "10"
    // would also accept 110.
    EXPECT_TRUE(h.front().endsWith("] 10"));
    EXPECT_TRUE(h.back().endsWith(QString("] %1").arg(EventsTab::HISTORY_LINES + 9)));
}

TEST_F(EventsTabTest, CommandsGoOutAndWriteTheirLinesOnlyThroughTheSendGate) {
    // Buttons are looked up by object name, so renaming one in the panel makes `findChild` return
    // null here.
    auto click = [&](const char* name) { QTest::mouseClick(tab->findChild<QPushButton*>(name), Qt::LeftButton); };
    // Index 3 is yellow; the command must carry the colour's data value "yellow", not the label
    // shown in the box.
    tab->cmb_pvp_colour->setCurrentIndex(3);
    click("btn_zealot");
    click("btn_kalia");
    click("btn_pvp_on");
    click("btn_pvp_off");
    click("btn_pvp_cancel");
    click("btn_leave_event");
    EXPECT_EQ(sent, QStringList({"event.enter:zealot_hideout", "event.enter:kalia_hideout", "pvp.cape.on:yellow",
                                 "pvp.cape.off", "pvp.cape.bar", "event.leave"}));
    QStringList lines;
    // A stamp such as "[22:13:20] " is 11 characters long, so `mid(11)` leaves the bare text and
    // the comparison does not depend on the time zone.
    for (const QString& l : history()) lines << l.mid(11);
    // Six requests but five lines: removing the cape bar writes nothing to the history.
    EXPECT_EQ(lines, QStringList({"Hideout giriş isteği gönderildi: zealot_hideout (event.enter).",
                                  "Hideout giriş isteği gönderildi: kalia_hideout (event.enter).",
                                  "PvP Mode açılıyor (Renk: yellow).", "PvP Mode kapatılıyor.",
                                  "Etkinlikten ayrılma isteği gönderildi (event.leave)."}));
    EXPECT_EQ(tab->lbl_pvp_state->text(), "Durum: Kapalı");  // only the server's report changes it

    // Nothing reaches the server: no request, no "sent" line (the leave
    // button included).
    sent.clear();
    tab->txt_event_log->clear();
    gate_open = false;
    // `btn_pvp_cancel` is not in this list; it is checked below with the client not running.
    for (const char* b : {"btn_zealot", "btn_kalia", "btn_pvp_on", "btn_pvp_off", "btn_leave_event"}) click(b);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    running = false;
    click("btn_pvp_cancel");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(EventsTabTest, RowButtonsOfTheUniquesAndPvpRowsOpenTheirSubPages) {
    // Row 13 does not send an event command. It changes the sub-page, and the switch then triggers
    // the usual request for the timers.
    click_row_action(tab->table_events, 13, 4);
    EXPECT_EQ(tab->tabs->currentIndex(), 9);
    EXPECT_EQ(sent, QStringList({"unique.status"}));  // a switch by code asks like the user's
    // The same kind of row action reached by keyboard: Enter on the cell must do what a click
    // does.
    key_row_action(tab->table_events, 14, 4, 0, Qt::Key_Enter);
    EXPECT_EQ(tab->tabs->currentIndex(), 10);
}

// ---- The event AI's record and the settings section --------------------------------------

// The section's 53 keys in order with a fresh panel's values.
const char* const FRESH_SECTION = R"({
  "enabled":true,"ctf_take_flag":true,"ctf_carry_home":true,"ctf_focus_carrier":true,"ctf_kill_players":true,
  "ctf_kill_mobs":true,"ctf_gate_buff":true,"ctf_auto_revive":true,"arena_capture_bases":true,
  "arena_focus_low_hp":true,"arena_respect_base":true,"arena_gate_buff":true,"arena_auto_revive":true,
  "tdefend_role":"balanced","tdefend_kill_players":true,"tdefend_auto_revive":true,"surv_radius":45,
  "surv_ignore_guild":true,"surv_focus_low_hp":true,"surv_auto_revive":true,"styria_boxes":true,
  "styria_pvp":true,"styria_auto_revive":true,"solo_room":"auto","solo_focus_boss":true,"solo_kill_adds":true,
  "solo_prebuff":true,"gboss_focus_boss":true,"gboss_prebuff":true,"gboss_auto_revive":true,
  "hideout_focus_boss":true,"hideout_pvp_job":true,"hideout_kill_mobs":true,"world_unique_focus":true,
  "pvp_auto_fight":false,"pvp_auto_revive":false,
  "auto_ctf":false,"auto_ctf_arena":false,"auto_arena":false,"auto_arena_random":false,"auto_arena_1v1":false,
  "auto_tdefend":false,"auto_survival":false,"auto_guild_survival":false,"auto_styria":false,
  "auto_solo_unique":false,"auto_guild_boss":false,"auto_zealot":false,"auto_kalia":false,
  "event_sound":true,"u_sound":true,"u_log":true,"pvp_colour":"white"})";

// The record's fields by key, to hold it against the section.
bj::object as_record(const EventAIConfig& c) {
    // Keys are inserted in the same order as in the stored section, and Boost.JSON objects keep
    // insertion order, so this helper can check the order as well as the values. A new field of
    // the record has to be added here at the matching place.
    bj::object o;
    // The parameter type forces a JSON boolean; comparing against the section would fail if a flag
    // were stored as 0 or 1.
    auto b = [&](const char* k, bool v) { o[k] = v; };
    b("enabled", c.enabled);
    b("ctf_take_flag", c.ctf_take_flag);
    b("ctf_carry_home", c.ctf_carry_home);
    b("ctf_focus_carrier", c.ctf_focus_carrier);
    b("ctf_kill_players", c.ctf_kill_players);
    b("ctf_kill_mobs", c.ctf_kill_mobs);
    b("ctf_gate_buff", c.ctf_gate_buff);
    b("ctf_auto_revive", c.ctf_auto_revive);
    b("arena_capture_bases", c.arena_capture_bases);
    b("arena_focus_low_hp", c.arena_focus_low_hp);
    b("arena_respect_base", c.arena_respect_base);
    b("arena_gate_buff", c.arena_gate_buff);
    b("arena_auto_revive", c.arena_auto_revive);
    o["tdefend_role"] = c.tdefend_role.toStdString();
    b("tdefend_kill_players", c.tdefend_kill_players);
    b("tdefend_auto_revive", c.tdefend_auto_revive);
    o["surv_radius"] = c.surv_radius;
    b("surv_ignore_guild", c.surv_ignore_guild);
    b("surv_focus_low_hp", c.surv_focus_low_hp);
    b("surv_auto_revive", c.surv_auto_revive);
    b("styria_boxes", c.styria_boxes);
    b("styria_pvp", c.styria_pvp);
    b("styria_auto_revive", c.styria_auto_revive);
    o["solo_room"] = c.solo_room.toStdString();
    b("solo_focus_boss", c.solo_focus_boss);
    b("solo_kill_adds", c.solo_kill_adds);
    b("solo_prebuff", c.solo_prebuff);
    b("gboss_focus_boss", c.gboss_focus_boss);
    b("gboss_prebuff", c.gboss_prebuff);
    b("gboss_auto_revive", c.gboss_auto_revive);
    b("hideout_focus_boss", c.hideout_focus_boss);
    b("hideout_pvp_job", c.hideout_pvp_job);
    b("hideout_kill_mobs", c.hideout_kill_mobs);
    b("world_unique_focus", c.world_unique_focus);
    b("pvp_auto_fight", c.pvp_auto_fight);
    b("pvp_auto_revive", c.pvp_auto_revive);
    return o;
}

std::vector<std::string> keys_of(const bj::object& o) {
    // Needed because comparing two JSON objects with `==` ignores the order of their keys; the
    // lists of names compared by the caller do not.
    std::vector<std::string> k;
    for (const auto& kv : o) k.emplace_back(kv.key());
    return k;
}

TEST_F(EventsTabTest, AFreshPanelGivesEveryDefaultInTheSectionsOrder) {
    const bj::object fresh = bj::parse(FRESH_SECTION).as_object();
    const bj::object got = tab->get_settings().as_object();
    // Order and values are checked separately: this line fails on a moved key, the next one on a
    // changed default.
    EXPECT_EQ(keys_of(got), keys_of(fresh));
    EXPECT_EQ(got, fresh);
    // The first 36 keys are the event AI's record, and a fresh panel's
    // record is the record's own defaults.
    const bj::object rec = as_record(tab->get_event_ai_config());
    // Holds two sets of defaults together, the panel's and those of `EventAIConfig` itself.
    // Changing one without the other breaks here.
    EXPECT_EQ(rec, as_record(EventAIConfig{}));
    const std::vector<std::string> all = keys_of(got);
    // 53 is made of the 36 keys of the event AI's record, 13 automatic registration switches,
    // three sound and log switches and the PvP colour.
    ASSERT_EQ(all.size(), 53u);
    // The record must form the head of the section, in its own order. A new AI option therefore
    // goes before "auto_ctf", and both 36 and 53 grow with it.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 36), keys_of(rec));
    for (const auto& kv : rec) EXPECT_EQ(got.at(kv.key()), kv.value()) << kv.key();
}

TEST_F(EventsTabTest, AClickedBoxIsWhatTheNextReadAnswers) {
    tab->tabs->setCurrentIndex(1);
    tab->show();
    // Clicks near the left edge, where the box is. The default is the centre of the widget, and in
    // a wide layout that may lie to the right of the label, where a check box does not react.
    QTest::mouseClick(tab->chk_ctf_take_flag, Qt::LeftButton, {}, QPoint(4, tab->chk_ctf_take_flag->height() / 2));
    EXPECT_FALSE(tab->get_event_ai_config().ctf_take_flag);
    tab->cmb_solo_room->setCurrentIndex(1);
    tab->spn_surv_radius->setValue(80);
    tab->chk_gboss_auto_revive->setChecked(false);
    // The configuration is read again after the edits: it is a copy by value, so an earlier one
    // would not follow the widgets.
    const EventAIConfig c = tab->get_event_ai_config();
    EXPECT_EQ(c.solo_room, "str");
    EXPECT_EQ(c.surv_radius, 80);
    EXPECT_FALSE(c.gboss_auto_revive);
    EXPECT_TRUE(c.ctf_carry_home);
    // Four edits were made and each has to ask for a save; asking more often is allowed here.
    EXPECT_GE(saves, 4);
    // A current item without data gives the key's default text.
    tab->cmb_tdefend_role->addItem("x");
    // Selects the item just added, which has a label but no data value.
    tab->cmb_tdefend_role->setCurrentIndex(3);
    EXPECT_EQ(tab->get_event_ai_config().tdefend_role, "balanced");
}

TEST_F(EventsTabTest, ARecordWrittenAndAppliedToAFreshPanelLeavesEveryWidgetAsItWas) {
    // Inverts each box, so no flag keeps its default. A flag lost between writing and applying the
    // record would show up as a difference.
    for (QCheckBox* c : tab->findChildren<QCheckBox*>()) c->setChecked(!c->isChecked());
    tab->cmb_tdefend_role->setCurrentIndex(2);
    tab->cmb_solo_room->setCurrentIndex(2);
    tab->cmb_pvp_colour->setCurrentIndex(4);
    tab->spn_surv_radius->setValue(12);
    const bj::value saved = tab->get_settings();
    // A second panel with neither client nor hooks, and its sub-pages not yet built: the record
    // has to land in the panel's fields, not in widgets.
    EventsTab other(nullptr);
    other.attach_settings("events", [](const QString&) {}, [] {});
    other.apply_settings(saved);
    EXPECT_EQ(other.get_settings(), saved);
    // Compares the AI's view as well as the stored section, since the engine reads the former.
    EXPECT_EQ(as_record(other.get_event_ai_config()), as_record(tab->get_event_ai_config()));
    other.build_pages();  // built after the record came: it shows it
    EXPECT_EQ(other.cmb_pvp_colour->currentData().toString(), "purple");
    EXPECT_EQ(other.spn_surv_radius->value(), 12);
    EXPECT_EQ(other.get_settings(), saved);
    // Applying its own record changes nothing.
    tab->apply_settings(saved);
    // Writing and reading back must be stable, otherwise each load of the settings would drift a
    // little further from what was stored.
    EXPECT_EQ(tab->get_settings(), saved);
}

// The sub-pages are built at their first show from the panel's fields:
// what came before (a record, the server's reports, a language switch) is
// what they show, the engine and the record never wait for them, building
// is no edit, and an edit after it reaches both.
TEST_F(EventsTabTest, WhatCameBeforeTheFirstShowIsWhatTheSubPagesShow) {
    EventsTab::Hooks h;
    h.wall = [this] { return wall; };
    h.now = [this] { return clock; };
    // Not running, so walking through the sub-pages later asks for nothing and no request hook has
    // to be set.
    h.running = [] { return false; };
    h.beep = [] {};
    int fresh_saves = 0;
    EventsTab fresh(nullptr, std::move(h));
    fresh.attach_settings("events", [](const QString&) {}, [&] { ++fresh_saves; });
    // A loose upper bound that tells an unbuilt panel from a built one; the exact number of
    // widgets does not matter.
    EXPECT_LT(int(fresh.findChildren<QWidget*>().size()), 40);
    // The widget pointers stay null until the sub-page is built, so code that touches one earlier
    // must either build the pages first or use the panel's fields.
    EXPECT_EQ(fresh.chk_ctf_take_flag, nullptr);
    // The section holds valid values next to bad ones: an unknown room, which is ignored, and a
    // radius above the maximum, which is clamped. Both must be settled without any combo or spin
    // box to do it.
    fresh.apply_settings(bj::parse(R"({"ctf_take_flag": false, "auto_arena": true, "tdefend_role": "attack",
                                       "solo_room": "nothing_like_it", "surv_radius": 500, "pvp_colour": "blue"})"));
    // Four reports arrive before there is a table or a label to draw them on. They have to be kept
    // and drawn when the sub-pages are built further down.
    fresh.on_event_packet("event.list", bj::parse(R"({"events":[{"id":"ctf","name":"CTF","state":"open"}]})"));
    fresh.on_event_packet("pvp.cape.state", bj::parse(R"({"on":true,"colour":"blue"})"));
    fresh.update_unique_timers(bj::parse(R"({"uniques":{"tiger_girl":{"alive":true,"hpPct":40}}})").as_object());
    fresh.update_unique_damage(bj::parse(R"({"top":[{"name":"Sen","dmg":10}]})").as_object());
    const EventAIConfig c = fresh.get_event_ai_config();
    EXPECT_FALSE(c.ctf_take_flag);
    EXPECT_TRUE(c.ctf_carry_home);
    EXPECT_EQ(c.tdefend_role, "attack");
    EXPECT_EQ(c.solo_room, "auto");  // no such room: the choice stays
    EXPECT_EQ(c.surv_radius, 150);   // clamped as the spin box does
    // Snapshot taken before anything is built. It is compared again after all sub-pages were
    // shown, to prove that filling the widgets did not alter a setting.
    const bj::value before = fresh.get_settings();
    EXPECT_EQ(before.at("auto_arena"), bj::value(true));
    EXPECT_EQ(before.at("pvp_colour"), bj::value("blue"));

    // The language changes before the sub-pages exist, so they must come up in English although
    // their texts originate in Turkish.
    apply_language(&fresh, "en");
    fresh.resize(1000, 700);
    fresh.show();
    // Selecting a sub-page of a visible panel and letting the event loop run is what builds it,
    // just as when a user opens it.
    for (int i = 0; i < fresh.tabs->count(); ++i) {
        fresh.tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(fresh.chk_ctf_take_flag->isChecked());
    EXPECT_TRUE(fresh.chk_auto_arena->isChecked());
    EXPECT_EQ(fresh.cmb_tdefend_role->currentData().toString(), "attack");
    EXPECT_EQ(fresh.cmb_solo_room->currentData().toString(), "auto");
    EXPECT_EQ(fresh.spn_surv_radius->value(), 150);
    EXPECT_EQ(fresh.cmb_pvp_colour->currentData().toString(), "blue");
    // The tables hold the schedule as it came.
    const int ctf = int(fresh.schedule().event_order().indexOf("ctf"));
    ASSERT_GE(ctf, 0);
    EXPECT_EQ(fresh.table_events->rowCount(), fresh.schedule().event_order().size());
    EXPECT_EQ(fresh.table_events->item(ctf, 0)->text(), "CTF");
    const int tiger = int(fresh.schedule().unique_order().indexOf("tiger_girl"));
    ASSERT_GE(tiger, 0);
    EXPECT_EQ(fresh.table_uniques->rowCount(), fresh.schedule().unique_order().size());
    EXPECT_EQ(fresh.table_unique_damage->rowCount(), 1);
    // The label displays English by now; `kept_source` returns the source text behind it, so the
    // check can use the Turkish word.
    EXPECT_TRUE(kept_source(fresh.lbl_event_live_state).turkish().contains("Güncel"));
    EXPECT_TRUE(kept_source(fresh.lbl_pvp_state).turkish().contains("AÇIK"));
    EXPECT_TRUE(kept_source(fresh.lbl_unique_dmg_status).turkish().contains("CANLI HASAR"));
    // The history entry was made before the language switch and before the view existed, and still
    // appears in English.
    EXPECT_TRUE(fresh.txt_event_log->toPlainText().contains("UNIQUE SPAWNED")) << fresh.txt_event_log->toPlainText().toStdString();
    // Both lists must be empty: no widget may still show a text of the former language, and none
    // may show a text the translator does not know about.
    EXPECT_EQ(stale_texts(&fresh), QStringList());
    EXPECT_EQ(untracked_texts(&fresh), QStringList());
    EXPECT_EQ(fresh.get_settings(), before);
    // Neither applying the record nor filling the new widgets counts as an edit. If change signals
    // reached the save path during the build, opening a sub-page would rewrite the user's file.
    EXPECT_EQ(fresh_saves, 0);

    // After the build, edits must flow the other way, from the widget to the fields that the
    // engine and the stored section are read from.
    fresh.chk_ctf_take_flag->click();
    EXPECT_TRUE(fresh.get_event_ai_config().ctf_take_flag);
    fresh.spn_surv_radius->setValue(20);
    EXPECT_EQ(fresh.get_event_ai_config().surv_radius, 20);
    fresh.cmb_solo_room->setCurrentIndex(2);
    EXPECT_EQ(fresh.get_settings().at("solo_room"), bj::value("int"));
    // Exactly one save request for each of the three edits.
    EXPECT_EQ(fresh_saves, 3);
    // The language belongs to the process and not to this panel, so it is put back for whatever
    // runs next.
    apply_language(nullptr, "tr");
}

TEST_F(EventsTabTest, TheStoredSectionIsReadKeyByKey) {
    const bj::value fresh = tab->get_settings();
    // An empty object and four values that are no object at all. None may change a setting, which
    // protects the user's options from a damaged file.
    for (const char* none : {"{}", "[]", "3", "null", R"("x")"}) {
        tab->apply_settings(bj::parse(none));
        EXPECT_EQ(tab->get_settings(), fresh) << none;
    }

    // The radius: numbers cut and clamped, digit texts read, anything else
    // keeps the value, with one line for the key in a run.
    const struct {
        const char* stored;
        int radius;
        // True where the stored value cannot be read as a radius. Numbers are cut and brought into
        // 10 to 150, so 60.9 gives 60, 200 gives 150 and -3 gives 10. A text must be a whole
        // number, spaces around it allowed: " 60 " is read, "6.5" is refused. A boolean is refused
        // too.
        bool logged;
    } radii[] = {{"200", 150, false},  {"7", 10, false},     {"60.9", 60, false}, {R"(" 60 ")", 60, false},
                 {R"("abc")", 60, true}, {R"("6.5")", 60, true}, {"true", 60, true},  {"-3", 10, false}};
    // Remembers that the key has already been complained about. Of the three unreadable values the
    // first, "abc", writes the line, while "6.5" and `true` are refused silently.
    bool told = false;
    for (const auto& c : radii) {
        log.clear();
        tab->apply_settings(bj::parse(std::string(R"({"surv_radius":)") + c.stored + "}"));
        EXPECT_EQ(tab->spn_surv_radius->value(), c.radius) << c.stored;
        EXPECT_EQ(log.size(), c.logged && !told ? 1 : 0) << c.stored;
        if (c.logged && !log.isEmpty()) {
            EXPECT_TRUE(log[0].contains("events.surv_radius")) << log[0].toStdString();
        }
        told = told || c.logged;
        // Back to 60 before the next case, because the refused values are expected to leave 60 in
        // place.
        tab->spn_surv_radius->setValue(60);
    }

    // Truth by value; combo texts exact; one key touches one widget.
    tab->apply_settings(bj::parse(R"({"enabled":"TRUE"})"));
    EXPECT_TRUE(tab->chk_event_ai_master->isChecked());
    // Three spellings of a flag in one section: the numbers 0 and 1 and the text "false".
    tab->apply_settings(bj::parse(R"({"enabled":0,"u_log":"false","pvp_auto_fight":1})"));
    EXPECT_FALSE(tab->chk_event_ai_master->isChecked());
    EXPECT_FALSE(tab->chk_u_log->isChecked());
    EXPECT_TRUE(tab->chk_pvp_auto_fight->isChecked());
    // Unlike flags, combo values are matched with their case: "DEFEND" is not "defend", so the
    // choice stays on the first item.
    tab->apply_settings(bj::parse(R"({"tdefend_role":"DEFEND"})"));
    EXPECT_EQ(tab->cmb_tdefend_role->currentIndex(), 0);
    // The room is a number where a text is expected. It is ignored while the two good keys beside
    // it are still applied.
    tab->apply_settings(bj::parse(R"({"tdefend_role":"defend","pvp_colour":"purple","solo_room":7})"));
    EXPECT_EQ(tab->cmb_tdefend_role->currentIndex(), 1);
    EXPECT_EQ(tab->cmb_pvp_colour->currentIndex(), 4);
    EXPECT_EQ(tab->cmb_solo_room->currentIndex(), 0);
    const bj::value before = tab->get_settings();
    tab->apply_settings(bj::parse(R"({"auto_ctf":true})"));
    bj::object want = before.as_object();
    want["auto_ctf"] = true;
    // The whole section is compared, not just "auto_ctf", to show that the keys absent from the
    // stored object keep their values instead of falling back to defaults.
    EXPECT_EQ(tab->get_settings(), want);
}

TEST_F(EventsTabTest, KeysThePanelDoesNotKnowAreWrittenBack) {
    tab->apply_settings(bj::parse(R"({"future_option":{"a":[1,2]},"auto_kalia":true})"));
    const bj::object back = tab->get_settings().as_object();
    ASSERT_TRUE(back.contains("future_option"));
    // The unknown value is a nested object on purpose: it must come back whole, not flattened or
    // turned into text.
    EXPECT_EQ(back.at("future_option"), bj::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(back.at("auto_kalia"), true);
    // The 53 known keys plus "future_option"; "auto_kalia" is a known one and adds nothing to the
    // count.
    EXPECT_EQ(back.size(), 54u);
}

TEST_F(EventsTabTest, EveryTextHasItsTranslations) {
    // Event and unique names are the game's own.
    QStringList alike;
    // These texts may legitimately be the same in every language. A new event name is covered by
    // the loop, while a new sub-page title that stays untranslated has to be added by hand.
    for (const auto& e : events::DEFAULT_EVENTS) alike << QString::fromUtf8(e.name);
    alike << "Job Unique — Zealots Hideout & Kalia's Hideout" << "🚩 CTF" << "⚔️ Battle Arena" << "🏰 Defend Tower" << "💀 Survival" << "⚡ Styria Clash"
          << "👹 Solo Unique" << "🐉 Guild Boss" << "🏴 Job & Hideout" << "👑 World Uniques" << "🧣 PvP Mode" << "-"
          << "0";
    // The helper returns the source texts without a translation, so a failure prints exactly the
    // ones to add.
    EXPECT_EQ(test::untranslated_sources(tab.get(), alike), QStringList());
}

}  // namespace

// ---- Event messages and automatic registration -------------------------------------------

namespace {

// Adds shortcuts for feeding server messages as JSON text to the same offline panel. Everything
// goes through `on_event_packet`, the panel's entry for event messages, so dispatch by message
// type is tested along with the handling.
class EventsPacketTest : public EventsTabTest {
protected:
    void pkt(const char* type, std::string_view json) { tab->on_event_packet(type, bj::parse(json)); }
    // Takes what stands after "events":, normally an array. Some tests pass other values on
    // purpose to produce a malformed list.
    void list(std::string_view events) { pkt("event.list", std::string(R"({"events":)") + std::string(events) + "}"); }
    QStringList lines() const {
        QStringList out;
        // Drops the 11 characters of the stamp, as the tests here look at the wording and not at
        // the time.
        for (const QString& l : history()) out << l.mid(11);
        return out;
    }
};

TEST(EventsSchedule, ListTimesAreMillisecondsSecondsFromNowOrEpochSeconds) {
    const double now = 1700000000.0;
    const struct {
        // One list element with different forms of its next time. 1700000000000 is read as
        // milliseconds and divided by 1000; 300 is a delay and is added to `now`; 604800, exactly
        // seven days, is no longer a delay and is taken as epoch seconds. Zero, null, a missing
        // key and unreadable text all give 0, while a negative number is kept as it is.
        const char* element;
        double next;
    } cases[] = {
        {R"({"id":"ctf","nextAt":1700000000000})", 1700000000.0},
        {R"({"id":"ctf","nextAt":300})", now + 300},
        {R"({"id":"ctf","nextAt":604800})", 604800.0},
        {R"({"id":"ctf","nextAt":0})", 0.0},
        {R"({"id":"ctf","nextAt":null})", 0.0},
        {R"({"id":"ctf"})", 0.0},
        {R"({"id":"ctf","nextAt":-5})", -5.0},
        {R"({"id":"ctf","nextAt":null,"next_at":500})", 0.0},  // a present key wins
        {R"({"id":"ctf","next_at":500})", now + 500},
        {R"({"id":"ctf","nextAt":"1700000100"})", 1700000100.0},
        {R"({"id":"ctf","nextAt":"soon"})", 0.0},
    };
    for (const auto& c : cases) {
        // A new schedule for each case, so a time left by the previous element cannot make a wrong
        // result look right.
        events::Schedule s;
        EXPECT_EQ(events::apply_list_element(s, bj::parse(c.element), now), "ctf");
        EXPECT_DOUBLE_EQ(s.event("ctf")->nextAt, c.next) << c.element;
    }
}

TEST(EventsSchedule, ListElementsTakeIdsNamesStatesAndCounts) {
    events::Schedule s;
    // An empty return value means that the element was not applied: here it is no object, and in
    // the next line it has no id.
    EXPECT_EQ(events::apply_list_element(s, bj::parse("3"), 0), "");
    EXPECT_EQ(events::apply_list_element(s, bj::parse(R"({"name":"x"})"), 0), "");
    // The id is trimmed and lower-cased before the lookup and the state is lower-cased as well.
    // The count may come as text and the flag as a number.
    EXPECT_EQ(events::apply_list_element(s, bj::parse(R"({"id":" CTF ","state":"OPEN","registered":"12",
        "registeredMe":1})"), 0), "ctf");
    // The pointer is kept across the following calls because an element for a known id updates the
    // entry in place.
    const events::EventEntry* e = s.event("ctf");
    EXPECT_EQ(e->name, "Capture the Flag (So-Ok)");  // no name: kept
    EXPECT_EQ(e->state, "open");
    EXPECT_EQ(e->registered, 12);
    EXPECT_TRUE(e->registeredMe);
    // An element replaces the state, count and flag rather than merging them: with no state it
    // falls back to "waiting", and with no flag the registration is taken back. "event" and
    // "count" are accepted as other names for the id and the count, and 3.7 is cut to 3.
    events::apply_list_element(s, bj::parse(R"({"event":"ctf","count":3.7})"), 0);
    EXPECT_EQ(e->state, "waiting");
    EXPECT_EQ(e->registered, 3);
    EXPECT_FALSE(e->registeredMe);
    events::apply_list_element(s, bj::parse(R"({"eventId":"ctf","registered":"many","registered_me":true})"), 0);
    // An unreadable count becomes 0; the 3 from the element before does not survive.
    EXPECT_EQ(e->registered, 0);
    EXPECT_TRUE(e->registeredMe);
    // An unknown id is not an error. It is appended after the 15 built-in events, so their
    // positions stay as they are.
    EXPECT_EQ(events::apply_list_element(s, bj::parse(R"({"id":"moon_race","name":"Moon"})"), 0), "moon_race");
    EXPECT_EQ(s.event_order().back(), "moon_race");
    EXPECT_EQ(s.event_order().size(), 16);
}

TEST(EventsRegistration, EachIdFollowsItsSwitchAndGoesOutUnderItsWireId) {
    using B = events::AutoBox;
    const struct {
        // Three names for one event: the id in the schedule, the switch that allows automatic
        // registration, and the id sent to the server. They do not map one to one: ctf and
        // ctf_arena have separate switches but go out as "sook_ctf", whereas the two kalia events
        // share a switch and keep separate wire ids. `B::none` marks rows that no switch covers.
        const char* id;
        B box;
        const char* wire;
    } cases[] = {
        {"ctf", B::ctf, "sook_ctf"},
        {"ctf_arena", B::ctf_arena, "sook_ctf"},
        {"battle_arena_score", B::arena, "arena_score"},
        {"battle_arena_random", B::arena_random, "arena"},
        {"arena_1v1", B::arena_1v1, "arena_1v1"},
        {"defend_tower", B::tdefend, "defend_tower"},
        {"survival", B::survival, "survival"},
        {"guild_survival", B::guild_survival, "guild_survival"},
        {"styria_clash", B::styria, "styria_clash"},
        {"solo_unique", B::solo, "solo_unique"},
        {"guild_boss", B::guild_boss, "guild_boss"},
        {"job_unique", B::zealot, "job_unique"},
        {"kalia_hideout", B::kalia, "kalia_hideout"},
        {"kalia_festival", B::kalia, "kalia_festival"},
        {"unique_status", B::none, "unique_status"},
        {"pvp_mode", B::none, "pvp_mode"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(events::auto_box_for(c.id), c.box) << c.id;
        EXPECT_EQ(events::wire_id(c.id), c.wire) << c.id;
    }
    // Matched without regard to case. Note that "active" still accepts registrations, while
    // "running" in the next list does not.
    for (const char* open : {"open", "register", "registering", "queue", "active", "ACTIVE"})
        EXPECT_TRUE(events::is_registrable_state(open)) << open;
    for (const char* shut : {"running", "in_progress", "closed", "waiting", ""})
        EXPECT_FALSE(events::is_registrable_state(shut)) << shut;
}

TEST(EventsRegistration, TheSoloRoomIsTheChoiceOrTheLargerStat) {
    using P = std::pair<int, int>;
    // A fixed choice wins even where the other stat is far larger; the stats count for "auto"
    // alone.
    EXPECT_EQ(events::resolve_solo_room("str", P(10, 90)), "str");
    EXPECT_EQ(events::resolve_solo_room("int", P(90, 10)), "int");
    // "auto" takes "str" on a tie and also when no stats are known, so there is always an answer
    // to give.
    EXPECT_EQ(events::resolve_solo_room("auto", P(50, 50)), "str");
    EXPECT_EQ(events::resolve_solo_room("auto", P(20, 75)), "int");
    EXPECT_EQ(events::resolve_solo_room("auto", std::nullopt), "str");
}

TEST_F(EventsPacketTest, AnEventListRefillsTheTableAndTheStatusLine) {
    wall = 1700000000.0;
    // Covers the main row states in one message, together with an event that is not built in. The
    // delay of 90.5 seconds is added to the wall time, while 1600000000 is an absolute time
    // already passed.
    list(R"([{"id":"ctf","state":"OPEN","nextAt":90.5,"registered":4},
             {"id":"defend_tower","state":"queue","nextAt":1600000000},
             {"id":"survival","state":"running"},{"id":"styria_clash","state":"finished"},
             {"id":"guild_boss","state":"open","registeredMe":true},
             {"id":"arena_1v1","state":"open","registeredMe":true},
             {"id":"moon_race","name":"<b>Moon</b>"}])");
    QTableWidget* t = tab->table_events;
    // The seven elements add one row: six update built-in events and "moon_race" is appended as
    // the sixteenth.
    ASSERT_EQ(t->rowCount(), 16);
    EXPECT_EQ(t->item(0, 1)->text(), "🟢 Kayıt Açık");
    EXPECT_EQ(t->item(0, 1)->foreground().color(), QColor("#10B981"));
    // 90.5 seconds are left and the half is cut off.
    EXPECT_EQ(t->item(0, 2)->text(), "01:30");
    EXPECT_EQ(t->item(0, 3)->text(), "4");
    EXPECT_EQ(row_action_look(t, 0, 4), "open");
    // "queue" is displayed as open registration, but in the countdown column a passed time gives
    // "-" for it; the words for open registration are shown there for "open" and "registering".
    EXPECT_EQ(t->item(5, 1)->text(), "🟢 Kayıt Açık");
    EXPECT_EQ(t->item(5, 2)->text(), "-");
    EXPECT_EQ(t->item(6, 1)->text(), "⚔️ Devam Ediyor");
    // "finished" has no wording of its own and is drawn like a waiting event.
    EXPECT_EQ(t->item(8, 1)->text(), "⏳ Beklemede");
    EXPECT_EQ(t->item(8, 1)->foreground().color(), QColor("#38BDF8"));
    EXPECT_EQ(row_action_text(t, 10, 4), "Odaya Gir");
    // Being registered for the guild boss changes the look of the button and not its text, since
    // its action is to enter the room. For arena_1v1 in the next check the button turns into a
    // cancellation.
    EXPECT_EQ(row_action_look(t, 10, 4), "mine");
    EXPECT_EQ(row_action_text(t, 4, 4), "✕ İptal Et");
    EXPECT_EQ(t->item(15, 0)->text(), "<b>Moon</b>");
    EXPECT_TRUE(tab->lbl_event_live_state->text().contains("Güncel ("));

    // The countdown ticks while the overview is on screen; the time passed
    // an open event reads "Kayıt Açık!".
    tab->show();
    // 30 of the 90.5 seconds pass, leaving 60.5, shown as "01:00".
    wall += 30;
    tab->_on_countdown_tick();
    EXPECT_EQ(t->item(0, 2)->text(), "01:00");
    tab->tabs->setCurrentIndex(3);
    // Now 100 seconds have passed in all, more than the 90.5, but another sub-page is in front:
    // the tick must not redraw the hidden table, so the old "01:00" is still there.
    wall += 70;
    tab->_on_countdown_tick();
    EXPECT_EQ(t->item(0, 2)->text(), "01:00");
    tab->tabs->setCurrentIndex(0);
    // Back on the overview, the next tick catches up from the wall time. Nothing is lost by the
    // skipped ticks because the text is computed from the absolute start and not counted down step
    // by step.
    tab->_on_countdown_tick();
    EXPECT_EQ(t->item(0, 2)->text(), "Kayıt Açık!");

    // A list of the wrong shape processes nothing and still refreshes.
    tab->lbl_event_live_state->setText("x");
    // "events" is a single object instead of an array. It is not taken for an element, so "closed"
    // never reaches ctf, although the status line is renewed.
    pkt("event.list", R"({"events":{"id":"ctf","state":"closed"}})");
    EXPECT_EQ(tab->schedule().event("ctf")->state, "open");
    EXPECT_TRUE(tab->lbl_event_live_state->text().contains("Güncel ("));
    // When "events" is empty, the elements are taken from "list".
    pkt("event.list", R"({"events":[],"list":[{"id":"ctf","state":"closed"}]})");
    EXPECT_EQ(tab->schedule().event("ctf")->state, "closed");
    pkt("event.list", "[1,2]");  // not an object: ignored
    EXPECT_EQ(tab->schedule().event("ctf")->state, "closed");
}

TEST_F(EventsPacketTest, QueueUpdatesSetTheOwnRegistrationAndWriteALine) {
    // A state of "left" outweighs the flag: "queued" is true, yet the character does not count as
    // registered.
    pkt("event.queue", R"({"event":"ctf","queued":true,"state":"left"})");
    EXPECT_FALSE(tab->schedule().event("ctf")->registeredMe);
    pkt("event.queue", R"({"id":"CTF","registered":true})");
    EXPECT_TRUE(tab->schedule().event("ctf")->registeredMe);
    // The own registration raises the count from 0 to 1 straight away, without waiting for the
    // next list. The "left" before it did not push the count below zero.
    EXPECT_EQ(tab->schedule().event("ctf")->registered, 1);
    EXPECT_EQ(row_action_text(tab->table_events, 0, 4), "✕ İptal Et");
    // Without an id no event can be updated; a line is written all the same, with "event" in place
    // of the id.
    pkt("event.queue", R"({"queued":false})");
    // The state is quoted as the server sent it when there is one, such as "left". Otherwise the
    // word is made from the flag: "kayıtlı" for true, "iptal" for false.
    EXPECT_EQ(lines(), QStringList({"Kuyruk güncellemesi [ctf]: durum=left", "Kuyruk güncellemesi [ctf]: durum=kayıtlı",
                                    "Kuyruk güncellemesi [event]: durum=iptal"}));
}

TEST_F(EventsPacketTest, AnnouncementsResultsErrorsAndTheCape) {
    pkt("event.winners", R"({"message":"Red won"})");
    // Winners are just written down, whereas an announcement beeps and asks for a new list, as
    // something may have opened.
    EXPECT_EQ(tab->beeps, 0);
    pkt("event.announce", R"({"text":"CTF opens"})");
    EXPECT_EQ(tab->beeps, 1);
    EXPECT_EQ(sent, QStringList({"event.list"}));
    pkt("arena.result", R"({"score":[1,2]})");
    EXPECT_TRUE(tab->lbl_event_live_state->text().contains("Etkinlik tamamlandı"));
    pkt("event.error", R"({"code":"E42"})");
    const std::string big(400, 'a');
    // A payload without a readable text is written as JSON, and 400 letters make it longer than
    // the history accepts.
    pkt("event.end", std::string(R"({"x":")") + big + "\"}");
    pkt("tdefend.state", R"({"message":"ignored"})");
    const QStringList l = lines();
    // Five lines from six messages: "tdefend.state" leaves none, even though it carries a message
    // text.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], "[event.winners] Red won");
    EXPECT_EQ(l[1], "[event.announce] CTF opens");
    EXPECT_EQ(l[2], R"([arena.result] {"score": [1, 2]})");
    EXPECT_EQ(l[3], "[Hata] E42");
    // The JSON is cut to 300 characters; the type in brackets in front is not counted.
    EXPECT_EQ(l[4].size(), QString("[event.end] ").size() + 300);

    // Both spellings of the key, "color" and "colour", are read.
    pkt("pvp.cape.state", R"({"on":true,"color":"red"})");
    EXPECT_TRUE(tab->lbl_pvp_state->text().contains("AÇIK (RED)"));
    pkt("pvp.cape.state", R"({"on":true,"colour":"<i>x</i>"})");
    // The label renders markup, so the colour has to be escaped. It is upper-cased first and
    // escaped afterwards; the other way round the entities themselves would become "&LT;" and no
    // longer be recognised.
    EXPECT_TRUE(tab->lbl_pvp_state->text().contains("&lt;I&gt;X&lt;/I&gt;"));
    // A missing "on" means off, so an empty report also closes a cape shown as open.
    pkt("pvp.cape.state", R"({})");
    EXPECT_TRUE(tab->lbl_pvp_state->text().contains("Kapalı"));
    // A name holding markup is shown as typed.
    pkt("event.match", R"({"event":"<b>Moon</b>"})");
    EXPECT_TRUE(tab->lbl_event_live_state->text().contains("&lt;b&gt;Moon&lt;/b&gt;"));
}

TEST_F(EventsPacketTest, OneRoomAnswerPerQuestion) {
    tab->cmb_solo_room->setCurrentIndex(0);
    tab->_append_history("start");
    // Two transfers in quick succession: one pending answer, sent once.
    pkt("event.transfer", R"({"event":"Solo_Unique"})");
    EXPECT_TRUE(tab->lbl_event_live_state->text().contains("Solo_Unique"));
    // The choice changes between the two messages, which makes it visible which of them the
    // pending answer follows: it is the later one, "int".
    tab->cmb_solo_room->setCurrentIndex(2);
    pkt("event.match", R"({"id":"solo_unique"})");
    EXPECT_EQ(tab->pending_room(), "int");
    // Nothing goes out yet. The answer waits for the room timer, so a second message can replace
    // it instead of adding another.
    EXPECT_TRUE(sent.isEmpty());
    // Waits in real time, because the delay runs on a real timer and not on the fixture's `clock`.
    // The 300 ms on top give a wrongly started second timer time to show itself.
    QTest::qWait(EventsTab::ROOM_DELAY_MS + 300);
    EXPECT_EQ(sent, QStringList({"solo.room:int"}));
    EXPECT_TRUE(tab->pending_room().isEmpty());
    // The server's own question is answered at once.
    sent.clear();
    pkt("solo.state", R"({"awaitingRoom":true})");
    // A state without "awaitingRoom" is no question, so the count of answers stays at one.
    pkt("solo.state", R"({"phase":"fight"})");
    EXPECT_EQ(sent, QStringList({"solo.room:int"}));
    EXPECT_EQ(lines().back(), "Solo Unique oda seçildi: INT");
}

TEST_F(EventsPacketTest, RegistersOpenTickedEventsOnlyWhileTheBotRuns) {
    // Three switches are ticked while the list holds five open events; ctf_arena and survival must
    // stay out although they are open as well.
    tab->chk_auto_ctf->setChecked(true);
    tab->chk_auto_guild_boss->setChecked(true);
    tab->chk_auto_zealot->setChecked(true);
    const char* open = R"([{"id":"ctf","state":"open"},{"id":"guild_boss","state":"active"},
                           {"id":"job_unique","state":"register"},{"id":"ctf_arena","state":"open"},
                           {"id":"survival","state":"open"}])";
    list(open);  // the bot is stopped: nothing moves the character
    EXPECT_TRUE(sent.isEmpty());
    bot_running = true;
    list(open);
    // Three different requests for three kinds of event: ctf registers under its wire id, the
    // guild boss is joined, and job_unique is entered as the zealot hideout.
    EXPECT_EQ(sent, QStringList({"event.register:sook_ctf", "guildboss.join", "event.enter:zealot_hideout"}));
    EXPECT_EQ(lines().front(), "OTOMATİK KAYIT: 'Capture the Flag (So-Ok)' etkinliğine başvuruldu!");
    // One beep for each event applied for.
    EXPECT_EQ(tab->beeps, 3);
    sent.clear();
    // 44.9 seconds after the attempts the same open events are listed again and nothing may be
    // repeated yet.
    clock += 44.9;
    list(open);
    EXPECT_TRUE(sent.isEmpty());
    // The 45 seconds are now complete, so it is the states that hold requests back: ctf is
    // registered and guild_boss is already running. job_unique is not in this list and is not
    // asked for again either.
    clock += 0.1;
    list(R"([{"id":"ctf","state":"open","registeredMe":true},{"id":"guild_boss","state":"running"}])");
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(EventsPacketTest, NothingSentMeansNoStampAndNoLine) {
    tab->chk_auto_ctf->setChecked(true);
    bot_running = true;
    // The switch is ticked and the bot runs, but the send gate is closed. An attempt that never
    // left must not count as one, or the event would be blocked for 45 seconds for nothing.
    gate_open = false;
    list(R"([{"id":"ctf","state":"open"}])");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    gate_open = true;
    clock += 1;  // not 45 s later: no stamp stood in the way
    list(R"([{"id":"ctf","state":"open"}])");
    EXPECT_EQ(sent, QStringList({"event.register:sook_ctf"}));
}

TEST_F(EventsPacketTest, ARefusedRegistrationStopsAfterThreeAttemptsUntilTheEventReopens) {
    tab->chk_auto_ctf->setChecked(true);
    bot_running = true;
    // Six lists, each 45 seconds after the last, so time never stands in the way. The first three
    // bring a request; the others bring none, and the notice of giving up appears once in all.
    for (int i = 0; i < 6; ++i) {
        list(R"([{"id":"ctf","state":"open"}])");
        clock += 45;
    }
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(lines().filter("3 denemede").size(), 1);
    EXPECT_EQ(lines().back(),
              "OTOMATİK KAYIT: 'Capture the Flag (So-Ok)' 3 denemede kabul edilmedi; etkinlik yeniden açılınca denenecek.");
    // Seeing the event in a closed state clears its attempts, so the next open list starts a new
    // round with the fourth request.
    list(R"([{"id":"ctf","state":"closed"}])");
    list(R"([{"id":"ctf","state":"open"}])");
    EXPECT_EQ(sent.size(), 4);
    // The attempts are the character's: given up again, another one's
    // entry gives the event its own; its PvP cape reads closed until the
    // server tells it.
    for (int i = 0; i < 3; ++i) {
        clock += 45;
        list(R"([{"id":"ctf","state":"open"}])");
    }
    ASSERT_EQ(sent.size(), 6);
    pkt("pvp.cape.state", R"({"on":true,"color":"red"})");
    // Clears what belongs to the character: the attempts, which lets the seventh request out
    // below, and the cape state shown on the PvP page.
    tab->start_for_another_character();
    EXPECT_EQ(tab->lbl_pvp_state->text(), "Durum: Kapalı");
    clock += 45;
    list(R"([{"id":"ctf","state":"open"}])");
    EXPECT_EQ(sent.size(), 7);
}

TEST_F(EventsPacketTest, AStartedBotAsksForTheListOnceWhenAnySwitchIsTicked) {
    bot_running = true;
    tab->_on_countdown_tick();
    EXPECT_TRUE(sent.isEmpty());  // no switch ticked
    // A tick with the bot stopped lets the panel notice the stop. The list is requested at the
    // change from stopped to running, so without this tick the next start would not be seen as
    // one.
    bot_running = false;
    tab->_on_countdown_tick();
    tab->chk_auto_styria->setChecked(true);
    bot_running = true;
    tab->_on_countdown_tick();
    // The bot is still running, so the second tick is no new start and adds no request.
    tab->_on_countdown_tick();
    EXPECT_EQ(sent, QStringList({"event.list"}));
}

TEST_F(EventsPacketTest, RowButtonsRegisterCancelJoinAndEnter) {
    list(R"([{"id":"arena_1v1","state":"open","registeredMe":true}])");
    // The action is chosen by the event's kind and by its current registration, not by the text on
    // the button.
    auto click = [&](int row) { click_row_action(tab->table_events, row, 4); };
    click(0);   // ctf
    click(4);   // arena_1v1, registered
    click(10);  // guild_boss
    click(11);  // job_unique
    // An id that is not in the schedule is still sent, serving as both its name and its wire id.
    tab->_action_event_button("nobody_knows");
    EXPECT_EQ(sent, QStringList({"event.register:sook_ctf", "event.cancel:arena_1v1", "guildboss.join",
                                 "event.enter:zealot_hideout", "event.register:nobody_knows"}));
    EXPECT_EQ(lines(), QStringList({"'Capture the Flag (So-Ok)' (sook_ctf) için kayıt isteği gönderildi.",
                                    "'Arena 1v1' (arena_1v1) için iptal isteği gönderildi.",
                                    "Guild Boss odasına katılım isteği gönderildi.",
                                    "Hideout giriş isteği gönderildi: zealot_hideout (event.enter).",
                                    "'nobody_knows' (nobody_knows) için kayıt isteği gönderildi."}));
    sent.clear();
    // The gate is open here and only the client is not running; that alone must stop the row
    // buttons and the button on the guild boss page.
    running = false;
    click(0);
    QTest::mouseClick(tab->findChild<QPushButton*>("btn_gboss_join"), Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
}

}  // namespace

// ---- World uniques -----------------------------------------------------------------------

namespace {

TEST(EventsUniques, TheFourReportShapesAndTheirTimes) {
    const double local = 5000.0;
    const struct {
        // `spawn_at` is on the local clock, 5000 here. With the server's clock known, an absolute
        // time is first turned into a remainder: 1700000090000 minus 1700000000000 milliseconds is
        // 90 seconds, so 5090. That keeps the countdown right when the two clocks differ. A
        // remainder of zero or less means alive, with `spawn_at` 0.
        const char* report;
        const char* id;
        bool alive;
        std::optional<double> spawn_at;
    } cases[] = {
        // The report itself maps keys to seconds.
        {R"({"Tiger Girl":120,"serverNow":1,"ok":true})", "tiger_girl", false, local + 120},
        {R"({"cerberus":0})", "cerberus", true, 0.0},
        // `uniques` as a record, the server's clock in milliseconds.
        {R"({"uniques":{"uruchi":{"nextSpawnAt":1700000090000}},"serverNow":1700000000000})", "uruchi", false,
         local + 90},
        {R"({"uniques":{"uruchi":{"spawned":true}}})", "uruchi", true, 0.0},
        // `uniques` and `list` as lists keyed by monsterId / id / name.
        {R"({"uniques":[{"id":"Captain Ivy","remaining":30},7]})", "captain_ivy", false, local + 30},
        {R"({"list":[{"name":"medusa","remainingSec":-1}]})", "medusa", true, 0.0},
        // A number as text is not a time; an unknown key is not touched.
        {R"({"isyutaru":"60"})", "isyutaru", false, std::nullopt},
        {R"({"uniques":{"lord_yarkan":{"remainingSec":"60"}}})", "lord_yarkan", false, std::nullopt},
        // The server's clock that is no number lets the local one stand in.
        {R"({"uniques":{"demon_shaitan":{"nextSpawnAt":5030}},"serverNow":"x"})", "demon_shaitan", false, local + 30},
    };
    for (const auto& c : cases) {
        events::Schedule s;
        events::apply_unique_report(s, bj::parse(c.report).as_object(), local);
        const events::UniqueEntry* u = s.unique(c.id);
        ASSERT_NE(u, nullptr) << c.report;
        EXPECT_EQ(u->alive, c.alive) << c.report;
        EXPECT_EQ(u->spawn_at, c.spawn_at) << c.report;
        // Still the eight built-in uniques: the keys "serverNow" and "ok" of the bare form and the
        // stray 7 in a list must not turn into rows.
        EXPECT_EQ(s.unique_order().size(), 8) << c.report;
    }
}

TEST(EventsUniques, UnknownUniquesBecomeNewRowsAndSpawnsAreAnnouncedOnce) {
    events::Schedule s;
    QStringList got = events::apply_unique_report(
        s, bj::parse(R"({"uniques":{"fire_dragon_king":{"level":95,"zoneName":"Hell","alive":true,"hpPct":77.9}}})").as_object(), 0);
    // The returned ids are the ones that have just spawned; the panel beeps and writes its lines
    // from them.
    EXPECT_EQ(got, QStringList({"fire_dragon_king"}));
    const events::UniqueEntry* u = s.unique("fire_dragon_king");
    EXPECT_EQ(s.unique_order().back(), "fire_dragon_king");
    // The report gave no name, so a readable one is made from the id: underscores become spaces
    // and the words get capitals.
    EXPECT_EQ(u->name, "Fire Dragon King");
    EXPECT_EQ(u->level, "Lv. 95");
    EXPECT_EQ(u->zone, "Hell");
    // The percentage is cut, not rounded: 77.9 becomes 77.
    EXPECT_EQ(u->hp_pct, 77.0);
    EXPECT_EQ(events::unique_look(*u, 0).status.turkish(), "🟢 CANLI (%77)");
    EXPECT_EQ(render(events::unique_look(*u, 0).status, "en"), "🟢 ALIVE (77%)");
    // Alive again: no second announcement until a countdown came between.
    EXPECT_TRUE(events::apply_unique_report(s, bj::parse(R"({"fire_dragon_king":0})").as_object(), 0).isEmpty());
    // 100 seconds from local time 10 make 110. At 50 that leaves 60 seconds, "01:00"; at 200 the
    // time has passed without a report of the spawn, so "-" is shown and the unique is not
    // declared alive on the clock alone.
    events::apply_unique_report(s, bj::parse(R"({"fire_dragon_king":100})").as_object(), 10);
    EXPECT_EQ(events::unique_look(*u, 50).countdown.turkish(), "01:00");
    EXPECT_EQ(events::unique_look(*u, 50).status.turkish(), "⏳ Bekleniyor");
    EXPECT_EQ(events::unique_look(*u, 200).countdown.turkish(), "-");
    // The countdown in between armed the announcement again, so a remainder of -3 now counts as a
    // new spawn.
    EXPECT_EQ(events::apply_unique_report(s, bj::parse(R"({"fire_dragon_king":-3})").as_object(), 0),
              QStringList({"fire_dragon_king"}));
    // A key found within a known id, or holding one, is that unique.
    events::apply_unique_report(s, bj::parse(R"({"uniques":[{"monsterId":"Tiger","sec":5}]})").as_object(), 0);
    EXPECT_EQ(s.unique("tiger_girl")->spawn_at, 5.0);
    // The server's own spelling of the id is kept apart from the row's id, because it is what gets
    // sent when the character goes to the unique.
    EXPECT_EQ(s.unique("tiger_girl")->monsterId, "Tiger");
}

TEST_F(EventsTabTest, TheUniquesPageShowsCountdownsAnnouncesSpawnsAndSendsTheCharacter) {
    ASSERT_EQ(tab->table_uniques->rowCount(), 8);
    EXPECT_EQ(tab->table_uniques->item(0, 4)->text(), "⚪ Veri Bekleniyor");
    // Three cases in one report: a countdown for a known unique that carries its own monster id, a
    // spawn of a known one, and a spawn of an unknown one whose key and zone contain markup.
    tab->update_unique_timers(bj::parse(R"({"uniques":{"tiger_girl":{"remainingSec":75,"monsterId":"m-1"},
        "cerberus":{"alive":true},"<b>x</b>":{"alive":true,"zone":"<i>z</i>"}}})").as_object());
    EXPECT_EQ(tab->table_uniques->item(0, 3)->text(), "01:15");
    EXPECT_EQ(tab->table_uniques->item(1, 3)->text(), "00:00 (ÇIKTI!)");
    EXPECT_EQ(tab->table_uniques->item(1, 4)->text(), "🟢 CANLI / Aranıyor");
    EXPECT_EQ(tab->table_uniques->item(8, 0)->text(), "<B>X</B>");  // a cell shows markup as typed
    // Two beeps for the two spawns; the countdown makes no sound.
    EXPECT_EQ(tab->beeps, 2);
    QStringList l;
    for (const QString& h : history()) l << h.mid(11);
    EXPECT_EQ(l, QStringList({"👑 UNIQUE DOĞDU: Cerberus (Constantinople)!", "👑 UNIQUE DOĞDU: <B>X</B> (<i>z</i>)!"}));

    // The countdown follows on the tick while the page is shown.
    tab->tabs->setCurrentIndex(9);
    tab->show();
    // 15 of the 75 seconds pass, leaving 60.
    wall += 15;
    tab->_on_countdown_tick();
    EXPECT_EQ(tab->table_uniques->item(0, 3)->text(), "01:00");

    // Log off, sound on: a beep and no line.
    tab->chk_u_log->setChecked(false);
    // The log switch and the sound switch work independently: with the log off, this spawn beeps
    // and adds no line.
    tab->update_unique_timers(bj::parse(R"({"medusa":0})").as_object());
    EXPECT_EQ(history().size(), 2);
    EXPECT_EQ(tab->beeps, 3);

    sent.clear();
    click_row_action(tab->table_uniques, 0, 5);
    tab->table_uniques->setCurrentCell(1, 0);
    QTest::mouseClick(tab->findChild<QPushButton*>("btn_go_selected_unique"), Qt::LeftButton);
    // No current cell, so there is no unique to name: the button still sends the request, with an
    // empty id, and the line speaks of the activity in general.
    tab->table_uniques->setCurrentCell(-1, -1);
    QTest::mouseClick(tab->findChild<QPushButton*>("btn_go_selected_unique"), Qt::LeftButton);
    // The first id is the "m-1" from the report and not "tiger_girl"; cerberus reported none and
    // goes out under its own id.
    EXPECT_EQ(sent, QStringList({"unique.go:m-1", "unique.go:cerberus", "unique.go:"}));
    EXPECT_TRUE(history().back().endsWith("Unique etkinliğine gidiliyor: Unique Etkinliği (unique.goActivity)."));
    sent.clear();
    gate_open = false;
    const int lines_before = history().size();
    // With the gate closed neither the request nor its line may appear, the same rule as for the
    // event commands.
    click_row_action(tab->table_uniques, 0, 5);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(history().size(), lines_before);
}

}  // namespace

// ---- Unique damage board -------------------------------------------------------------------

namespace {

TEST(EventsDamage, ShortDamageTexts) {
    const struct {
        // One decimal at most, and a trailing ".0" is dropped, so 1000000 gives "1M". The unit is
        // chosen before rounding: 999950 is below a million, stays in thousands and rounds up to
        // "1000K". NaN is shown as zero.
        double v;
        const char* text;
    } cases[] = {{0, "0"},           {950.5, "950"},      {1234567, "1.2M"}, {1000000, "1M"},
                 {999950, "1000K"},  {1500, "1.5K"},      {1000, "1K"},      {12, "12"},
                 {std::nan(""), "0"}};
    for (const auto& c : cases) EXPECT_EQ(events::fmt_damage(c.v), c.text) << c.v;
    // Halves go to the even neighbour: 1234567.5 becomes 1,234,568, while 2.5 becomes 2.
    EXPECT_EQ(events::grouped(1234567.5), "1,234,568");
    EXPECT_EQ(events::grouped(2.5), "2");
}

TEST(EventsDamage, RowsKeepTheServersOrderAndMarkTheOwnOne) {
    // The second argument is the character's own name. The list holds a bare number, a rank with a
    // fraction, a null and two texts where numbers belong, each of which must cost at most its own
    // cell or row.
    const events::DamageBoard b = events::damage_board(bj::parse(R"({"uniqueName":" Medusa ","top":[
        {"name":"Bora","dmg":3000000},7,{"name":" ayla ","damage":1000000,"rank":3.9},
        {"dmg":null,"damage":5},{"name":"x","rank":"first","dmg":"lots"}]})").as_object(), "ayla");
    EXPECT_EQ(b.unique_name, "Medusa");
    // Counts the elements as they were sent, including the bare 7 that gets no row, so it may
    // exceed the number of rows.
    EXPECT_EQ(b.listed, 5);
    // Two readable damages are summed, 3000000 and 1000000; the unreadable ones count as zero.
    EXPECT_DOUBLE_EQ(b.total, 4000000);
    ASSERT_EQ(b.rows.size(), 4);
    EXPECT_EQ(b.rows[0].place, "🥇 1");
    EXPECT_TRUE(b.rows[0].first);
    EXPECT_EQ(b.rows[0].damage, "3M  (3,000,000)");
    // 3 of 4 million. The percent sign stands in front in Turkish and behind in English, so the
    // share is kept as a source text and not as a finished string.
    EXPECT_EQ(render(b.rows[0].share, "tr"), "%75.0");
    EXPECT_EQ(render(b.rows[0].share, "en"), "75.0%");
    // A rank sent by the server is cut to a whole number and beats the position: 3.9 gives third
    // place.
    EXPECT_EQ(b.rows[1].place, "🥉 3");
    // The own row is found by comparing trimmed names, but the name is shown as it came, with its
    // spaces.
    EXPECT_EQ(render(b.rows[1].player, "tr"), "★  ayla  (Sen)");
    EXPECT_EQ(render(b.rows[1].player, "en"), "★  ayla  (You)");
    EXPECT_TRUE(b.rows[1].own);
    EXPECT_EQ(b.rows[2].place, "#4");  // skipped elements count
    EXPECT_EQ(b.rows[2].player.turkish(), "?");
    EXPECT_EQ(b.rows[2].damage, "0  (0)");  // a present `dmg` wins even when null
    // A rank that is present but no number gives "?"; the position stands in only where the rank
    // is missing.
    EXPECT_EQ(b.rows[3].place, "?");
    EXPECT_EQ(b.rows[3].damage, "0  (0)");
    ASSERT_TRUE(b.leader);
    EXPECT_EQ(b.leader->first, "Bora");
}

TEST_F(EventsTabTest, TheBoardShowsLiveAndFinalRankingsAndTemizleClearsIt) {
    EXPECT_EQ(tab->lbl_unique_dmg_status->text(), "⏳ Aktif Unique savaşı bekleniyor (unique.damage)...");
    // No name for the unique in this message, so the title falls back to "Unique Boss".
    tab->update_unique_damage(bj::parse(R"({"top":[{"name":"You","dmg":10}]})").as_object());
    EXPECT_EQ(tab->lbl_unique_dmg_status->text(), "🔥 CANLI HASAR — Unique Boss (1 oyuncu · Toplam: 10)");
    EXPECT_EQ(tab->table_unique_damage->item(0, 1)->foreground().color(), QColor("#FACC15"));
    // A running fight may report many times, so live boards stay out of the history; only the
    // final one is written there.
    EXPECT_TRUE(history().isEmpty());
    tab->update_unique_damage(bj::parse(R"({"final":true,"name":"<b>Medusa</b>","top":[{"name":"Bora","dmg":2500},
        {"name":"Kaan","dmg":500}]})").as_object());
    // Plain text format is what lets the label show the name's tags literally without escaping
    // them.
    EXPECT_EQ(tab->lbl_unique_dmg_status->textFormat(), Qt::PlainText);
    EXPECT_EQ(tab->lbl_unique_dmg_status->text(), "🏁 FİNAL HASAR — <b>Medusa</b> (2 oyuncu · Toplam: 3K)");
    ASSERT_EQ(tab->table_unique_damage->rowCount(), 2);
    // 500 of 3000 is 16.67 percent, shown with one decimal.
    EXPECT_EQ(tab->table_unique_damage->item(1, 3)->text(), "%16.7");
    EXPECT_EQ(history().size(), 1);
    EXPECT_TRUE(history()[0].endsWith("🔥 Unique Hasar Final (<b>Medusa</b>): #1 Bora (2.5K)"));
    QTest::mouseClick(tab->findChild<QPushButton*>("btn_clear_damage"), Qt::LeftButton);
    EXPECT_EQ(tab->table_unique_damage->rowCount(), 0);
    EXPECT_EQ(tab->lbl_unique_dmg_status->text(), "⏳ Aktif Unique savaşı bekleniyor (unique.damage)...");
}

}  // namespace

// Without a wall hook the panel reads the client's own wall clock (the
// session's source): an absolute next time counts down on it.
TEST(EventsTabClock, AnAbsoluteNextTimeCountsDownOnTheClientsWallClock) {
    set_language_code("tr");
    net::WsSessionOptions o;
    // The client's wall clock is fixed at 1700000000, so the expected text does not depend on when
    // the test runs.
    o.wall_now = [] { return 1.7e9; };
    // Declared before the panel, which is given a pointer to it, so the panel is destroyed first.
    VavUvoWsClient client(QString(), o);
    EventsTab tab(&client);
    tab.on_event_packet("event.list", bj::parse(R"({"events":[{"id":"ctf","state":"waiting","nextAt":1700000600}]})"));
    tab.build_pages();  // the list came before: drawn at the build
    const int row = int(tab.schedule().event_order().indexOf("ctf"));
    ASSERT_GE(row, 0);
    // 1700000600 minus 1700000000 is 600 seconds. The text is read from the cell's own role, which
    // holds the source and not the translated display.
    EXPECT_EQ(tab.table_events->item(row, 2)->data(I18N_CELL_ROLE).toString(), "10:00");
}

TEST_F(EventsTabTest, ItsTextsAndHistoryFollowEachLanguageAfterItsEvents) {
    const QDateTime local(QDate(2024, 5, 1), QTime(9, 5, 3));
    wall = static_cast<double>(local.toMSecsSinceEpoch()) / 1000.0;
    // An absolute time 125 seconds ahead, expected as "02:05".
    const QString next = QString::number(static_cast<qint64>(wall) + 125);
    // The event's name is exactly a phrase the panel itself uses. As it comes from the server, a
    // language switch must not translate it.
    tab->on_event_packet("event.list", bj::parse((R"({"events":[{"id":"ctf","name":"Kayıt Açık!","state":"waiting","nextAt":)" +
                                                  next + "}]}").toStdString()));
    tab->on_event_packet("event.queue", bj::parse(R"({"id":"ctf","queued":true})"));
    // "{2}" looks like a placeholder of the translated texts and the tags look like markup; a name
    // has to pass through both unharmed.
    tab->on_event_packet("event.transfer", bj::parse(R"({"event":"{2} <b>Arena</b>"})"));
    tab->on_event_packet("pvp.cape.state", bj::parse(R"({"on":false})"));
    tab->on_event_packet("event.error", bj::parse(R"({"message":"err.event.full"})"));
    tab->update_unique_timers(bj::parse(R"({"uniques":{"tiger_girl":{"alive":true,"hpPct":40}}})").as_object());
    tab->update_unique_damage(bj::parse(R"({"top":[{"name":"Sen","dmg":10}]})").as_object());
    tab->_action_leave_event();
    // Five lines from the queue, the transfer, the error, the spawn and the leaving. The list, the
    // cape report and the live board write none.
    ASSERT_EQ(history().size(), 5);  // the spawn of the unique among them

    // Returns the texts that came out wrong after the switches. English comes twice to catch a
    // text that is right at first and damaged by going through another language.
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());
    apply_language(tab.get(), "en");
    // Our words follow the language; the server's texts and names stay.
    QStringList lines = history();
    // The spawn line is taken out and checked by its beginning alone, so the rest can be compared
    // as a complete list.
    EXPECT_TRUE(lines.takeAt(3).startsWith("[09:05:03] 👑 UNIQUE SPAWNED: Tiger Girl (")) << history().join('\n').toStdString();
    EXPECT_EQ(lines, QStringList({"[09:05:03] Queue update [ctf]: state=registered",
                                  "[09:05:03] EVENT MATCHED / TRANSFER: {2} <b>Arena</b>",
                                  "[09:05:03] [Error] err.event.full",
                                  "[09:05:03] Request to leave the event sent (event.leave)."}));
    EXPECT_EQ(tab->table_events->item(0, 0)->text(), "Kayıt Açık!");
    EXPECT_EQ(tab->table_events->item(0, 2)->text(), "02:05");
    // This label renders markup, so the tags in the name are escaped, while in the history the
    // same name stands as typed.
    EXPECT_EQ(tab->lbl_event_live_state->text(),
              "Status: <span style='color:#FBBF24; font-weight:bold;'>⚔️ In the event ({2} &lt;b&gt;Arena&lt;/b&gt;)</span>");
    EXPECT_EQ(tab->lbl_pvp_state->text(), "Status: <span style='color:#94A3B8;'>Off</span>");
    EXPECT_EQ(tab->lbl_unique_dmg_status->text(), "🔥 LIVE DAMAGE — Unique Boss (1 players · Total: 10)");
    // The countdown moves on in English and stays English.
    wall += 60;
    // Redraws the countdown alone. 65 of the 125 seconds are left, and the new text must be in the
    // current language, not in the Turkish source.
    tab->_update_event_countdown_cells();
    EXPECT_EQ(tab->table_events->item(0, 2)->text(), "01:05");
    apply_language(tab.get(), "es");
    // Existing lines are translated anew from their kept source, and back to Turkish below, which
    // would not work if the history stored finished strings.
    EXPECT_EQ(history().front(), "[09:05:03] Actualización de cola [ctf]: estado=inscrito");
    apply_language(tab.get(), "tr");
    EXPECT_EQ(history().front(), "[09:05:03] Kuyruk güncellemesi [ctf]: durum=kayıtlı");
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "ar"}), QStringList());
}

// Floods of unknown ids: each table holds at most the row cap, the line
// under it counts what was left out, and the next ordinary message still
// updates the rows held.
TEST_F(EventsPacketTest, FloodsOfUnknownIdsHoldTheRowCap) {
    // Far above the row cap, so both tables are certain to overflow.
    constexpr int FLOOD = 100'000;
    bj::array events;
    bj::object uniques;
    for (int i = 0; i < FLOOD; ++i) {
        // Zero-padded: no id contains another (a unique report matches by containment).
        const std::string n = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')).toStdString();
        events.push_back(bj::object{{"id", "ev" + n}, {"state", "open"}});
        // The value is a bare number, the remaining seconds. With unpadded numbers "boss1" would
        // be contained in "boss10" and the two would fall together into one row, spoiling the
        // count.
        uniques["boss" + n] = 60;
    }
    // Passed as a ready JSON value, without writing and parsing a very long text first.
    tab->on_event_packet("event.list", bj::object{{"events", std::move(events)}});
    tab->update_unique_timers(bj::object{{"uniques", std::move(uniques)}});
    struct Case {
        QTableWidget* table;
        QLabel* cut;
        // The rows present before the flood. They use up part of the cap, so just ROW_CAP minus
        // this number of new ids fit, and the rest of FLOOD is what the line under the table has
        // to report.
        int built_in;
    };
    for (const Case& c : {Case{tab->table_events, tab->lbl_events_cut, 15}, Case{tab->table_uniques, tab->lbl_uniques_cut, 8}}) {
        EXPECT_EQ(c.table->rowCount(), ROW_CAP);
        EXPECT_FALSE(c.cut->isHidden());
        // Read: the first ROW_CAP of the message; the built-in rows took
        // their room, so that many of those read were refused as well.
        EXPECT_EQ(c.cut->text(), QStringLiteral("… %1 tane daha gösterilmiyor").arg(text::grouped(FLOOD - ROW_CAP + c.built_in)));
    }
    pkt("event.list", R"({"events":[{"id":"ctf","state":"closed"}]})");
    EXPECT_EQ(tab->schedule().event("ctf")->state, "closed");
    // The line speaks about the latest message: this one left nothing out, so it disappears,
    // although the table is still full.
    EXPECT_TRUE(tab->lbl_events_cut->isHidden());
    EXPECT_EQ(tab->table_events->rowCount(), ROW_CAP);
}

// Bad rows in an event list: rows that are no list read nothing, with one
// line; values that are no records are skipped and counted in it; the
// records among them are read as ever.
TEST_F(EventsPacketTest, ListsOfBadRowsAreReadWithOneLineEach) {
    struct Case {
        const char* events;
        // The cases run one after the other on the same panel, so the state carries over: the
        // first two leave the initial "waiting" untouched, the third opens the event and the last
        // closes it.
        const char* ctf_state;  // the state of "ctf" after it
        const char* line;       // nullptr: no line
    };
    const Case cases[] = {
        {R"("ctf")", "waiting", "[!] event.list: satırlar liste değil, liste boş gösteriliyor."},
        {R"({"id":"ctf","state":"open"})", "waiting", "[!] event.list: satırlar liste değil, liste boş gösteriliyor."},
        {R"([1,{"id":"ctf","state":"open"},"x",null])", "open", "[!] event.list: kayıt olmayan 3 satır atlandı."},
        {R"([{"id":"ctf","state":"closed"}])", "closed", nullptr},
    };
    const int built_in = tab->table_events->rowCount();
    // Picks out the lines about unreadable lists, so other entries in the history cannot disturb
    // the count.
    const auto reader_lines = [this] {
        QStringList out;
        for (const QString& l : lines())
            if (l.startsWith(QStringLiteral("[!] event.list"))) out << l;
        return out;
    };
    for (const Case& c : cases) {
        // The history is never cleared between the cases; comparing with the size before shows
        // what this one list added.
        const QStringList before = reader_lines();
        list(c.events);
        EXPECT_EQ(tab->schedule().event("ctf")->state, QString::fromUtf8(c.ctf_state)) << c.events;
        // No case may add or remove a row: the built-in events stay in the table even when a list
        // cannot be read.
        EXPECT_EQ(tab->table_events->rowCount(), built_in) << c.events;
        const QStringList after = reader_lines();
        // Exactly one line however many values were bad: 1, "x" and null in the third case share a
        // single line that counts three. A list in order adds none.
        ASSERT_EQ(after.size(), before.size() + (c.line ? 1 : 0)) << c.events;
        if (c.line) { EXPECT_TRUE(after.contains(QString::fromUtf8(c.line))) << c.events; }
    }
}
