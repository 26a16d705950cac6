// The character page offscreen: its fresh texts; the stat buttons by the
// free points; the rule's six choices against a client connected to a
// loopback peer (modes, the posted distribution, the change notification,
// none while a record is applied or the rule reset); the stored record with
// its odd values and a language switch; the stats record's figures,
// colours and button states; the session tick with fake hooks; the
// inventory's currencies and Arena Coins; the buffs table with the cancel
// menu; the sub-pages with and without hosted pages; the translation.

#include "ui/tabs/character/character_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/fake_inventory_records.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/character/auto_stat_choice.h"
#include "ui/unavailable_page.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Raw JSON literals become values for records and expected frame bodies. Malformed text makes
// bj::parse throw, so a typo in a literal fails the test instead of yielding a null that might
// compare equal by accident.
bj::value J(const char* text) { return bj::parse(text); }

// Prefers the source text kept in the I18N_TEXT_PROP property and falls back to the shown text of
// a label or button, so expectations can stay in Turkish whatever language is on screen. Any other
// widget without the property gives an empty string.
QString src(QWidget* w) {
    const QVariant v = w->property(I18N_TEXT_PROP);
    if (v.isValid()) return v.toString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    return {};
}

// Keeps the order and repeats of the frames, so comparing with a one-element list also proves that
// nothing else was sent.
QStringList types(const std::vector<SentFrame>& frames) {
    QStringList out;
    for (const SentFrame& f : frames) out << f.type;
    return out;
}

std::vector<SentFrame> of_type(const std::vector<SentFrame>& frames, const char* t) {
    std::vector<SentFrame> out;
    for (const SentFrame& f : frames)
        if (f.type == QLatin1String(t)) out.push_back(f);
    return out;
}

// A hosted friend or block page that records its syncs.
class FakeListPage : public QWidget, public SocialListView {
public:
    using QWidget::QWidget;
    int syncs = 0;
    void sync_from_ws() override { ++syncs; }
};

// The guild flag is the answer to has_guild(), so a test can switch between member and non-member
// without a server record. The record handlers do nothing, because the tests look at what the tab
// asks for and not at what a guild page shows.
class FakeGuildPanel : public QWidget, public GuildView, public GuildStateView {
public:
    using QWidget::QWidget;
    bool guild = false;
    bool has_guild() const override { return guild; }
    void update_guild_state(const bj::object&) override {}
    void update_guild_log(const bj::object&) override {}
    void on_guild_invite_received(const bj::object&) override {}
    void update_guild_rankings(const bj::object&) override {}
    void update_guild_directory(const bj::object&) override {}
    void update_my_applications(const bj::object&) override {}
    void append_guild_chat(const ChatLineIn&) override {}
    void reset_guild_state() override {}
};

// The tab over a client connected to a loopback peer.
class CharTab : public ::testing::Test {
protected:
    // The translation state is reset before Turkish is chosen, since an earlier test may have left
    // it in another language. The connection is asserted before the tab is built: a fatal failure
    // here makes GoogleTest skip the test body, which would otherwise use a null tab.
    void SetUp() override {
        _reset_i18n_for_tests();
        set_language_code("tr");
        h = std::make_unique<ActionHarness>();
        ASSERT_TRUE(h->ws->has_ws());
        make_tab();
    }
    // The tab holds a plain pointer to the harness's client, so it goes first. Turkish is set
    // again because the language code outlives the fixture.
    void TearDown() override {
        tab.reset();
        set_language_code("tr");
    }
    // Can be called again inside a test to start over with other hooks; the old tab is destroyed
    // before the new one is made. The two running hooks are overwritten here, so a caller's own
    // values for them have no effect. The changes counter and the collected lines are not cleared,
    // so a test that needs them at zero does that itself.
    void make_tab(CharacterTab::Hooks hooks = {}) {
        tab.reset();
        hooks.is_bot_running = [this] { return bot_running; };
        hooks.engine_is_active = [this] { return engine_active; };
        tab = std::make_unique<CharacterTab>(h->ws.get(), std::move(hooks));
        // With the timer stopped, session time moves only when a test calls
        // _tick_session_statistics(), which makes durations and rates exact.
        tab->_session_timer->stop();
        tab->attach_settings("char", [this](const QString& l) { lines << l; }, [this] { ++changes; });
        // Reading the sent frames also takes them away, so this drops whatever building the tab
        // sent. Later reads see only what came after the previous read.
        h->sent();
    }
    CharacterStats& st() { return h->ws->stats; }
    // Hands over the client's own record, so a test edits st() and then calls this to see the
    // change on the page.
    void render() { tab->update_stats(h->ws->stats); }

    // Declared before the tab on purpose: members are destroyed in reverse order, so the client
    // outlives the tab that points to it.
    std::unique_ptr<ActionHarness> h;
    std::unique_ptr<CharacterTab> tab;
    // The hooks read these through the fixture each time they are called, so flipping one takes
    // effect at the next tick without a new tab.
    bool bot_running = false, engine_active = false;
    QStringList lines;
    int changes = 0;
};

}  // namespace

TEST_F(CharTab, AFreshTabShowsItsInitialTexts) {
    const std::pair<QWidget*, const char*> texts[] = {
        {tab->btn_sub_char, "👤 Karakter"},
        {tab->btn_sub_guild, "🛡️ Guild"},
        {tab->btn_sub_friends, "👥 Arkadaşlar"},
        {tab->btn_sub_block, "🚫 Engelliler"},
        {tab->lbl_name, "Karakter Bekleniyor"},
        {tab->lbl_level,
         "Seviye <b style='color:#F8FAFC;'>1</b>  <span style='color:#4ADE80; font-weight:bold;'>Hazır</span>"},
        {tab->lbl_pos, "Konum <b style='color:#CBD5E1;'>0.0, 0.0</b>"},
        {tab->lbl_hp_pct, "%100"},
        {tab->lbl_mp_pct, "%100"},
        {tab->lbl_exp_pct, "%0.00"},
        {tab->lbl_gold, "0"},
        {tab->lbl_silk, "0"},
        {tab->lbl_gift_silk, "0"},
        {tab->lbl_arena_coin, "0"},
        {tab->lbl_sp, "0"},
        {tab->lbl_combat_power, "0"},
        {tab->lbl_phys_atk, "0 - 0"},
        {tab->lbl_hit_parry, "0 / 0"},
        {tab->lbl_str_int, "20 / 20"},
        {tab->lbl_balance, "%100 / %100"},
        {tab->lbl_stat_duration, "0:00"},
        {tab->lbl_stat_exp_min, "%0.00"},
        {tab->lbl_stat_lvl_eta, "-"},
        {tab->lbl_stat_traffic, "0.00 MB"},
        {tab->lbl_stat_kd, "0 / 0"},
        {tab->btn_drop_details, "Düşen item detayları"},
        {tab->btn_reset_stats, "Sıfırla"},
        {tab->btn_int_3, "+3 INT"},
    };
    // The comparison goes through src(), so it checks the Turkish source texts; the object name in
    // the message tells which widget differs.
    for (const auto& [w, want] : texts) EXPECT_EQ(src(w), QString::fromUtf8(want)) << w->objectName().toStdString();
    EXPECT_TRUE(tab->btn_sub_char->isChecked());
    EXPECT_EQ(tab->char_sub_stack->currentIndex(), 0);
    EXPECT_EQ(tab->hp_bar->format(), "%v / %m");
    EXPECT_EQ(tab->exp_bar->format(), "0 / 100");
    EXPECT_EQ(tab->lbl_arena_coin->toolTip(), "Envanter + Banka (Depo) toplam Arena Coin");
    EXPECT_TRUE(tab->lbl_char_portrait->toolTip().isEmpty());
    EXPECT_EQ(tab->cmb_auto_stat->count(), 6);
    EXPECT_EQ(tab->cmb_auto_stat->currentText(), "Oto Stat: Kapalı");
    EXPECT_EQ(tab->tree_active_buffs->topLevelItemCount(), 0);
    // The buttons start enabled even though there are no points yet; the first record is what
    // disables them.
    for (QPushButton* b : {tab->btn_str_1, tab->btn_int_1, tab->btn_str_3, tab->btn_int_3}) EXPECT_TRUE(b->isEnabled());
    // Building the page notified nothing.
    EXPECT_EQ(changes, 0);
}

TEST_F(CharTab, StatButtonsSpendOnlyThePointsThereAre) {
    // Before any record every button asks for more than 0 points.
    tab->btn_str_1->click();
    EXPECT_TRUE(of_type(h->sent(), "stats.allocate").empty());

    // A button is enabled when the points cover its whole step: with 2 points the +1 buttons work
    // and the +3 buttons do not. The label turns green from 1 point on.
    struct Case {
        int points;
        bool one, three;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        st().stat_points = c.points;
        render();
        EXPECT_EQ(tab->btn_str_1->isEnabled(), c.one) << c.points;
        EXPECT_EQ(tab->btn_int_1->isEnabled(), c.one) << c.points;
        EXPECT_EQ(tab->btn_str_3->isEnabled(), c.three) << c.points;
        EXPECT_EQ(tab->btn_int_3->isEnabled(), c.three) << c.points;
        EXPECT_TRUE(tab->lbl_stat_pts->styleSheet().startsWith(c.points > 0 ? "color: #4ADE80" : "color: #F8FAFC"));
    }
    st().stat_points = 2;
    render();
    // Called directly because click() does nothing on a disabled button. It asks for 3 points with
    // 2 there, so the method has to check the points itself and answer with a tooltip instead of a
    // frame.
    tab->_on_add_stat(0, 3);  // as a click while the points fell short
    EXPECT_EQ(QToolTip::text(), "⚠️ Yetersiz stat puanı! (Mevcut: 2)");
    EXPECT_TRUE(of_type(h->sent(), "stats.allocate").empty());
    tab->btn_str_1->click();
    const auto sent = of_type(h->sent(), "stats.allocate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, J(R"({"str": 1, "int": 0})"));
    // The client's record follows the frame that went out.
    EXPECT_EQ(st().stat_points, 1);
}

TEST_F(CharTab, EachRuleReachesTheClientAndIsSavedOnce) {
    struct Case {
        int index;
        const char* mode;
        bool enabled;
    };
    // Manual comes last because the combo already stands at index 0, and selecting the current
    // index emits no change signal. In this order each of the six choices is a real change and
    // adds exactly one to the counter.
    const Case cases[] = {{1, "Full STR", true},   {2, "Full INT", true},         {3, "1:1 Hibrit", true},
                          {4, "2:1 Hibrit (STR)", true}, {5, "1:2 Hibrit (INT)", true}, {0, "Manuel", false}};
    st().stat_points = 7;
    render();
    h->sent();
    int want_changes = 0;
    for (const Case& c : cases) {
        tab->cmb_auto_stat->setCurrentIndex(c.index);
        EXPECT_EQ(h->ws->auto_stat_mode, c.mode);
        EXPECT_EQ(h->ws->auto_stat_enabled, c.enabled);
        EXPECT_EQ(changes, ++want_changes) << c.index;
    }
    // The distribution runs on the next loop turn, not inside the signal:
    // one request for this choice.
    tab->cmb_auto_stat->setCurrentIndex(4);
    // The loop above never processed events itself, so this turn also covers anything its choices
    // posted. Still a single frame leaves, and it follows the rule selected now.
    QCoreApplication::processEvents();
    const auto sent = of_type(h->sent(), "stats.allocate");
    ASSERT_EQ(sent.size(), 1u);
    // Seven points at 2:1: two full rounds give 4 STR and 2 INT, and the seventh point ends up in
    // STR, so the request is 5 and 2 with nothing left over.
    EXPECT_EQ(sent[0].data, J(R"({"str": 5, "int": 2})"));
    // A client that is not running, or no points: the fields change, nothing is posted.
    h->ws->is_running = false;
    tab->cmb_auto_stat->setCurrentIndex(1);
    h->ws->is_running = true;
    // The client runs again at this point, so the second choice is held back by the missing points
    // alone. Its mode and the enabled flag are still written.
    st().stat_points = 0;
    tab->cmb_auto_stat->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(of_type(h->sent(), "stats.allocate").empty());
    EXPECT_EQ(h->ws->auto_stat_mode, "Full INT");
}

TEST_F(CharTab, StoredRecordsSelectTheirRuleAndBadValuesCostOnlyTheirKey) {
    // start is the index selected before the record is applied, want the one expected after it,
    // and want_lines the number of log lines the record may cost.
    struct Case {
        const char* record;
        int start;
        int want;
        int want_lines;
    };
    // The mode text decides when it names a rule; an empty one gives way to the index, and a
    // number written as text, such as "4", is accepted. An unreadable, fractional or out-of-range
    // index (the rules are 0 to 5) keeps the start selection and logs one line. A mode of the
    // wrong type costs one line but the index beside it still counts. A record with neither key
    // falls back to 0, which is why the custom_profile case goes from 3 to 0.
    const Case cases[] = {
        {R"({"auto_stat_mode": "Oto: Full INT"})", 0, 2, 0},
        {R"({"auto_stat_mode": "", "auto_stat_index": 3})", 0, 3, 0},
        {R"({"auto_stat_index": "4"})", 0, 4, 0},
        {R"({"auto_stat_index": "abc"})", 2, 2, 1},
        {R"({"auto_stat_index": 9})", 2, 2, 1},
        {R"({"auto_stat_index": -1})", 2, 2, 1},
        {R"({"auto_stat_index": 2.5})", 1, 1, 1},
        {R"({"auto_stat_mode": 5, "auto_stat_index": 5})", 0, 5, 1},
        {R"({"custom_profile": "x"})", 3, 0, 0},
        {R"({"auto_stat_mode": "Auto Stat: 2:1 STR"})", 0, 4, 0},
    };
    for (const Case& c : cases) {
        // A fresh tab for each case, because a tab keeps the keys of the record it was given and
        // would carry them into the next one.
        make_tab();
        lines.clear();
        tab->cmb_auto_stat->setCurrentIndex(c.start);
        // A marker no rule uses. Where want equals start the combo does not change and emits no
        // signal, so the marker disappears only if applying the record writes to the client by
        // itself.
        h->ws->auto_stat_mode = "untouched";
        // Selecting the start index counted as a user's change, so the counter is cleared just
        // before the record is applied.
        changes = 0;
        tab->apply_settings(J(c.record));
        EXPECT_EQ(tab->cmb_auto_stat->currentIndex(), c.want) << c.record;
        EXPECT_EQ(lines.size(), c.want_lines) << c.record;
        // The rule reaches the client in every case; nothing is saved.
        EXPECT_EQ(h->ws->auto_stat_mode, charpage::auto_stat_item(c.want).mode) << c.record;
        EXPECT_EQ(changes, 0) << c.record;
        // The flag marks a record being applied, during which no change is reported. It has to be
        // down again afterwards, on the paths with bad values too, or later choices by the user
        // would not be saved.
        EXPECT_FALSE(tab->_loading_settings);
    }
    // An empty record changes nothing and leaves the client alone.
    make_tab();
    tab->cmb_auto_stat->setCurrentIndex(3);
    h->ws->auto_stat_mode = "untouched";
    tab->apply_settings(J("{}"));
    EXPECT_EQ(tab->cmb_auto_stat->currentIndex(), 3);
    EXPECT_EQ(h->ws->auto_stat_mode, "untouched");
    // The reset goes back to off without a save.
    changes = 0;
    tab->reset_auto_stat();
    EXPECT_EQ(tab->cmb_auto_stat->currentIndex(), 0);
    EXPECT_EQ(h->ws->auto_stat_mode, "Manuel");
    EXPECT_EQ(changes, 0);
    // The registry's entry reaches the reset.
    tab->cmb_auto_stat->setCurrentIndex(2);
    // Goes through the entry the tab hands to the registry, so a reset started from outside ends
    // in the same state as reset_auto_stat().
    tab->registry_tab().reset();
    EXPECT_EQ(tab->cmb_auto_stat->currentIndex(), 0);
}

TEST_F(CharTab, TheStoredFormStaysTurkishAcrossALanguageSwitch) {
    // JSON objects compare by keys and values and not by order, so the expected records can list
    // their keys in any order.
    EXPECT_EQ(tab->get_settings(), J(R"({"auto_stat_mode": "Oto Stat: Kapalı", "auto_stat_index": 0, "custom_profile": ""})"));
    // The "other" key is unknown to the page. It has to come back unchanged from get_settings(),
    // so that saving does not drop data the page does not understand.
    tab->apply_settings(J(R"({"auto_stat_mode": "Oto Stat: 2:1 STR", "other": [1]})"));
    apply_language(tab.get(), "en");
    ASSERT_NE(tab->cmb_auto_stat->currentText(), "Oto Stat: 2:1 STR");  // shown translated
    EXPECT_EQ(tab->get_settings(),
              J(R"({"auto_stat_mode": "Oto Stat: 2:1 STR", "other": [1], "auto_stat_index": 4, "custom_profile": ""})"));
    // Choosing in English maps by the item, not by its shown text.
    tab->cmb_auto_stat->setCurrentIndex(5);
    EXPECT_EQ(h->ws->auto_stat_mode, "1:2 Hibrit (INT)");
    tab->cmb_auto_stat->setCurrentIndex(1);
    EXPECT_EQ(h->ws->auto_stat_mode, "Full STR");
    // The combo shows English now, yet the saved text is the Turkish one. Saving the shown text
    // would tie a stored record to the language it was written in.
    EXPECT_EQ(tab->get_settings().as_object().at("auto_stat_mode"), "Oto Stat: STR");
    apply_language(tab.get(), "tr");
    EXPECT_EQ(tab->cmb_auto_stat->currentText(), "Oto Stat: STR");
}

TEST_F(CharTab, AStatsRecordShowsItsFiguresColoursAndTags) {
    CharacterStats& s = st();
    s.name = "Ayla";
    s.level = 42;
    s.race = "European";
    s.str_stat = 50;
    s.int_stat = 30;
    s.phys_atk_min = 100;
    s.phys_atk_max = 150;
    s.mag_atk_min = 80;
    s.mag_atk_max = 120;
    s.phys_def = 200;
    s.mag_def = 150;
    s.max_hp = 3000;
    // Above the maximum of 3000 on purpose: the bar, its text and the percentage are held at the
    // maximum, so %100 is shown and not %133.
    s.current_hp = 4000;
    s.max_mp = 2500;
    // A negative value is held at 0 in the same way, which gives %0 and an empty bar.
    s.current_mp = -5;
    s.gold = 1234567;
    s.phys_balance = 100;
    s.mag_balance = 95;
    // 123456 of 1000000 is 12.3456 percent. The label rounds it to %12.35, while the bar, which
    // counts hundredths of a percent up to 10000, cuts 1234.56 down to 1234.
    s.exp = 123456;
    s.exp_to_next = 1000000;
    // Shown with one decimal: 1523.47 becomes 1523.5 and -80.06 becomes -80.1. The ground position
    // is x and z, so y does not appear.
    s.position.x = 1523.47f;
    s.position.z = -80.06f;
    render();
    const std::pair<QLabel*, const char*> want[] = {
        {tab->lbl_name, "Ayla"},
        {tab->lbl_level, "Seviye <b style='color:#F8FAFC;'>42</b> (EU)  <span style='color:#4ADE80; "
                         "font-weight:bold;'>Bağlı</span>"},
        {tab->lbl_pos, "Konum <b style='color:#CBD5E1;'>1523.5, -80.1</b>"},
        {tab->lbl_combat_power, "25,250"},
        {tab->lbl_str_int, "50 / 30"},
        {tab->lbl_phys_atk, "100 - 150"},
        {tab->lbl_balance, "%100 / %95"},
        {tab->lbl_gold, "1,234,567"},
        {tab->lbl_hp_pct, "%100"},
        {tab->lbl_mp_pct, "%0"},
        {tab->lbl_exp_pct, "%12.35"},
    };
    for (const auto& [l, text] : want) EXPECT_EQ(src(l), QString::fromUtf8(text)) << l->objectName().toStdString();
    EXPECT_EQ(tab->hp_bar->value(), 3000);
    EXPECT_EQ(tab->hp_bar->format(), "3,000 / 3,000");
    EXPECT_EQ(tab->mp_bar->value(), 0);
    EXPECT_EQ(tab->exp_bar->value(), 1234);
    EXPECT_EQ(tab->exp_bar->maximum(), 10000);

    // Defaults: the combat power of an empty record; an empty name; the
    // tag of a client whose started session is no longer live.
    h->ws->stats = CharacterStats{};
    h->ws->is_running = false;
    render();
    EXPECT_EQ(src(tab->lbl_combat_power), "1,804");
    EXPECT_EQ(src(tab->lbl_name), "Karakter Bekleniyor");
    h->ws->stop();
    render();
    EXPECT_TRUE(src(tab->lbl_level).contains("(CH)  <span style='color:#F87171; font-weight:bold;'>Bağlantı Kesildi</span>"))
        << src(tab->lbl_level).toStdString();
    // A QProgressBar whose range is 0 to 0 turns into a moving busy indicator, so the bar must end
    // up with a maximum of 1 for a default record.
    EXPECT_EQ(tab->hp_bar->maximum(), 1);
    h->ws->is_running = true;
    // A position that is no number leaves the line.
    tab->update_position(std::nan(""), 3.0);
    EXPECT_EQ(src(tab->lbl_pos), "Konum <b style='color:#CBD5E1;'>0.0, 0.0</b>");
}

TEST_F(CharTab, TheRuleIsPushedOnceToEachClient) {
    tab->cmb_auto_stat->setCurrentIndex(2);
    // Puts the client in the state of one that has not been given the page's rule: its mode
    // differs from the combo and its synced flag is down. The next stats update has to push the
    // rule and raise the flag.
    h->ws->auto_stat_mode = "Manuel";
    h->ws->_auto_stat_synced = false;
    render();
    EXPECT_EQ(h->ws->auto_stat_mode, "Full INT");
    EXPECT_TRUE(h->ws->_auto_stat_synced);
    // With the flag up the mode is left alone, even though it differs from the combo. Pushing at
    // every stats update would overwrite a mode set on the client by other code.
    h->ws->auto_stat_mode = "Manuel";
    render();
    EXPECT_EQ(h->ws->auto_stat_mode, "Manuel");
}

TEST_F(CharTab, UnchangedFiguresAreNotWrittenAgain) {
    st().current_hp = 500;
    st().max_hp = 1000;
    render();
    // A mark on every shown text: a label written again loses it.
    const QList<QLabel*> labels = tab->findChildren<QLabel*>();
    const auto mark = [&] {
        // setText changes only what is shown. The source text property stays, which is why src()
        // can still read %40 after the marks.
        for (QLabel* l : labels) l->setText(l->text() + "#");
    };
    const auto rewritten = [&] {
        QStringList out;
        for (QLabel* l : labels)
            if (!l->text().endsWith('#')) out << l->objectName();
        return out;
    };
    mark();
    render();
    EXPECT_EQ(rewritten(), QStringList{});
    st().current_hp = 400;
    render();
    // 400 of 1000 is %40. Nothing but the percentage label may lose its mark; a stats record can
    // arrive often, and rewriting labels that did not change would cost layout and repaint work
    // each time.
    EXPECT_EQ(rewritten(), QStringList{"lbl_hp_pct"});
    EXPECT_EQ(src(tab->lbl_hp_pct), "%40");
}

TEST_F(CharTab, TheSessionTickCountsOnlyRunningTimeAndTheRates) {
    st().exp = 0;
    st().exp_to_next = 10000;
    render();
    // Neither the bot nor the engine runs, so five ticks add nothing to the duration.
    for (int i = 0; i < 5; ++i) tab->_tick_session_statistics();
    EXPECT_EQ(src(tab->lbl_stat_duration), "0:00");
    engine_active = true;  // the engine alone counts as running
    // Each tick is one second. Fifty-nine with only the engine active and one with only the bot
    // running make 60, so the switch between the two neither loses nor doubles a second.
    for (int i = 0; i < 59; ++i) tab->_tick_session_statistics();
    engine_active = false;
    bot_running = true;
    tab->_tick_session_statistics();
    EXPECT_EQ(src(tab->lbl_stat_duration), "1:00");
    EXPECT_EQ(src(tab->lbl_stat_exp_min), "%0.00");
    st().exp = 500;
    render();
    tab->_tick_session_statistics();  // 61 s
    EXPECT_EQ(src(tab->lbl_stat_gained_exp), "500");
    // 500 of 10000 is 5 percent in 61 seconds, and 5 / 61 * 60 is 4.92 percent a minute. At that
    // pace the missing 9500 take 19 times as long as the first 500: 19 * 61 = 1159 seconds, which
    // is 19 minutes 19 seconds.
    EXPECT_EQ(src(tab->lbl_stat_exp_min), "%4.92");
    EXPECT_EQ(src(tab->lbl_stat_lvl_eta), "19 dk 19 sn");
    // A level-up keeps what was gained.
    st().level = 2;
    st().exp = 100;
    render();
    EXPECT_EQ(src(tab->lbl_stat_gained_exp), "10,100");
    tab->record_kill();
    tab->record_kill();
    tab->record_death();
    tab->record_drop();
    // The counters are written as they are recorded, with no tick in between.
    EXPECT_EQ(src(tab->lbl_stat_kd), "2 / 1");
    EXPECT_EQ(src(tab->lbl_stat_drops), "1");
    tab->btn_reset_stats->click();
    EXPECT_EQ(src(tab->lbl_stat_kd), "0 / 0");
    EXPECT_EQ(src(tab->lbl_stat_gained_exp), "0");
    EXPECT_EQ(src(tab->lbl_stat_duration), "0:00");
    st().exp = 400;
    render();
    // The reset took the current 100 as its new starting point, so 400 counts as 300 gained.
    // Starting from 0 would give 400 and count experience from before the reset.
    EXPECT_EQ(src(tab->lbl_stat_gained_exp), "300");
}

TEST_F(CharTab, TheDropDetailsButtonOpensTheLogPageWhenThereIsOne) {
    // A tab without the hook must take the click quietly; calling an empty std::function would
    // throw.
    tab->btn_drop_details->click();  // no hook: nothing
    int shown = 0;
    CharacterTab::Hooks hk;
    hk.show_item_logs = [&] { ++shown; };
    make_tab(std::move(hk));
    tab->btn_drop_details->click();
    EXPECT_EQ(shown, 1);
}

TEST_F(CharTab, InventoryUpdatesWriteTheCurrenciesAndArenaCoins) {
    // The first amount of gold is a starting point and not income, so the gained figure stays at
    // 0.
    tab->on_inventory_updated(J(R"({"gold": 1000})").as_object());
    EXPECT_EQ(src(tab->lbl_gold), "1,000");
    EXPECT_EQ(src(tab->lbl_stat_gained_gold), "0");
    // The gold drops to 900, which becomes the level later rises are measured from. The silk
    // arrives as text with a fraction and is rounded to 1,236.
    tab->on_inventory_updated(J(R"({"gold": 900, "giftSilk": null, "gift_silk": 50, "silk": "1235.5"})").as_object());
    EXPECT_EQ(src(tab->lbl_gold), "900");
    EXPECT_EQ(src(tab->lbl_gift_silk), "0");  // a present key decides even when null
    EXPECT_EQ(src(tab->lbl_silk), "1,236");
    // A value that cannot be read leaves the shown gold as it was, and the other currency in the
    // same record is still taken. The "diamond" key is one more name for the gift silk figure.
    tab->on_inventory_updated(J(R"({"gold": "abc", "diamond": 12})").as_object());
    EXPECT_EQ(src(tab->lbl_gold), "900");
    EXPECT_EQ(src(tab->lbl_gift_silk), "12");
    tab->on_inventory_updated(J(R"({"gold": 1500})").as_object());
    EXPECT_EQ(src(tab->lbl_stat_gained_gold), "600");  // the rise from 900, spent gold no loss

    // Arena Coins: the page's records first, else the client's inventory.
    h->ws->inventory["bag"] = J(R"([{"itemId": "arena_coin", "count": 25}, {"itemId": "Arena_Coin ", "count": 0}])");
    h->ws->inventory["storage"] = J(R"({"0": {"itemId": "arena_coin", "count": 100}})");
    // An update without any field still recounts the coins, since they come from the stored
    // records and not from the update itself.
    tab->on_inventory_updated(bj::object{});
    EXPECT_EQ(src(tab->lbl_arena_coin), "126");
    EXPECT_EQ(tab->lbl_arena_coin->toolTip(), "Envanter: 26  |  Banka (Depo): 100  |  Toplam: 126");
    // The inventory page's bag and storage, looked up at each count: a
    // page that holds no storage yet counts none.
    test::FakeInventoryRecords page;
    page.bag[3] = J(R"({"itemId": "arena_coin", "count": 5})").as_object();
    const InventoryRecordsView* shown = nullptr;
    CharacterTab::Hooks hk;
    // Captured by reference, so pointing shown at the page later changes what the hook answers
    // without building another tab.
    hk.inventory_records = [&shown] { return shown; };
    make_tab(std::move(hk));
    tab->_refresh_arena_coin_label();
    EXPECT_EQ(src(tab->lbl_arena_coin), "126");  // no page yet: the client's
    shown = &page;
    tab->_refresh_arena_coin_label();
    // Once a page is there its records replace the client's completely. Its storage is still
    // empty, so the count is 5 and not 5 plus the client's 100.
    EXPECT_EQ(src(tab->lbl_arena_coin), "5");
    page.storage[0] = J(R"({"itemId": "arena_coin", "count": 40})").as_object();
    tab->on_inventory_updated(bj::object{});
    EXPECT_EQ(src(tab->lbl_arena_coin), "45");
    EXPECT_EQ(tab->lbl_arena_coin->toolTip(), "Envanter: 5  |  Banka (Depo): 40  |  Toplam: 45");
}

// A buff the server names with 100,000 letters (and a line break) shows
// as one plain line of a name's bound: the page keeps the window's width.
TEST_F(CharTab, AHundredThousandLetterBuffNameKeepsThePageWithinTheWindow) {
    st().entity_id = 500011;
    render();
    tab->resize(1000, 600);
    tab->show();
    // Remaining times count from the moment the buffs arrived. Setting that moment to the harness
    // clock means no time has passed yet, so the full 60 seconds are left.
    h->ws->active_buffs_at = h->clock;
    const std::string name = std::string(50000, 'a') + "\n" + std::string(50000, 'b');
    bj::array buffs;
    buffs.push_back(bj::object{{"groupId", "long_one"}, {"remainingMs", 60000}, {"name", name}});
    tab->update_active_buffs(buffs);
    QCoreApplication::processEvents();
    QTreeWidget* t = tab->tree_active_buffs;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    const QString shown = t->topLevelItem(0)->text(0);
    // 48 letters and an ellipsis. The cut falls long before the line break, so neither the break
    // nor the second half reaches the table.
    EXPECT_EQ(shown, QString(48, u'a') + QChar(0x2026));
    EXPECT_LE(tab->sizeHint().width(), 1000);
    // The minimum size matters most here: a top-level layout does not let its window get smaller
    // than that, so a long text in it would push the window wider than the user set it.
    EXPECT_LE(tab->minimumSizeHint().width(), 1000);
    EXPECT_LE(tab->width(), 1000);
}

// The time left of a buff shows whole in every language at the window's
// wider size: its column takes its text's width ("17 phút 34 giây").
TEST_F(CharTab, ABuffsTimeLeftShowsWholeInEveryLanguage) {
    st().entity_id = 500011;
    render();
    tab->resize(1280, 720);
    tab->show();
    h->ws->active_buffs_at = h->clock;
    // 1054000 ms are 1054 seconds, 17 minutes and 34 seconds. Both numbers have two digits and
    // both units appear, which makes it a wide text for the column.
    tab->update_active_buffs(J(R"([{"groupId": "g1", "remainingMs": 1054000, "name": "Speed 105", "level": 1}])").as_array());
    QTreeWidget* t = tab->tree_active_buffs;
    ASSERT_EQ(t->topLevelItemCount(), 1);
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        SCOPED_TRACE(lang);
        apply_language(tab.get(), QString::fromLatin1(lang));
        // Lets pending layout work finish after the language switch, so the section width read
        // below belongs to the new text.
        QCoreApplication::processEvents();
        const QModelIndex at = t->model()->index(0, 2);
        const QString left = at.data().toString();
        ASSERT_FALSE(left.isEmpty());
        QStyleOptionViewItem opt;
        // The delegate measures with the font in this option, so it is filled from the table
        // itself. The result is the width the cell's text needs, which the column is then compared
        // with.
        opt.initFrom(t->viewport());
        opt.font = t->font();
        opt.fontMetrics = t->fontMetrics();
        opt.features = QStyleOptionViewItem::HasDisplay;
        const int need = t->itemDelegateForIndex(at)->sizeHint(opt, at).width();
        EXPECT_GE(t->header()->sectionSize(2), need) << left.toStdString();
        EXPECT_LE(tab->minimumSizeHint().width(), 1280);
    }
}

TEST_F(CharTab, BuffRowsCountDownOnTheClientsClockAndLeaveWhenRunOut) {
    st().entity_id = 500011;
    render();
    h->ws->active_buffs_at = h->clock;
    // The harness clock stands at 1700000000 seconds, so the first buff has 600 seconds left,
    // shown as "10 dk" without a zero seconds part. The third gives no time and the fourth names
    // another target than entity 500011, so two rows remain.
    tab->update_active_buffs(J(R"([
        {"groupId": "sword_iron_guard", "expiresAt": 1700000600000, "name": "Iron Guard"},
        {"groupId": "scroll_speed", "remainingMs": 30000, "targetId": 500011},
        {"groupId": "no_time"},
        {"groupId": "theirs", "targetId": 77, "remainingMs": 5000}
    ])").as_array());
    QTreeWidget* t = tab->tree_active_buffs;
    ASSERT_EQ(t->topLevelItemCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->text(0), "Iron Guard");
    EXPECT_EQ(t->topLevelItem(0)->text(2), "10 dk");
    // No name came with this buff, so one is made from its group id: underscores become spaces and
    // the words get capitals. The raw id stays in the row's user data for the cancel request.
    EXPECT_EQ(t->topLevelItem(1)->text(0), "Scroll Speed");
    EXPECT_EQ(t->topLevelItem(1)->text(2), "30 sn");
    EXPECT_EQ(t->topLevelItem(1)->data(0, Qt::UserRole).toString(), "scroll_speed");
    EXPECT_EQ(tab->server_buffs().size(), 2u);
    // The tick counts down on the automation clock, rows updated in place.
    const int made = tab->buff_items_created();
    QTreeWidgetItem* first = t->topLevelItem(0);
    h->clock += 10.0;
    tab->_tick_session_statistics();
    EXPECT_EQ(t->topLevelItem(0), first);
    EXPECT_EQ(t->topLevelItem(1)->text(2), "20 sn");
    for (int i = 0; i < 5; ++i) {
        render();
        tab->_tick_session_statistics();
    }
    EXPECT_EQ(tab->buff_items_created(), made);
    // With the 10 seconds from before, 31 have passed. The 30-second buff has run out and its row
    // goes, while the first has 600 - 31 = 569 seconds left, 9 minutes 29 seconds.
    h->clock += 21.0;
    tab->_tick_session_statistics();
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->text(2), "9 dk 29 sn");
}

TEST_F(CharTab, ABuffTimeThatIsNoNumberCostsOnlyThatBuffAndOneLine) {
    QStringList logs;
    h->ws->on_log = [&](const orvex::SourceText& logged) { const QString l = logged.turkish(); logs << l; };
    tab->update_active_buffs(J(R"([{"groupId": "a", "expiresAt": "later"}, {"groupId": "b", "remainingMs": 4000}])").as_array());
    // The same buff is wrong again, in another way. The log still gets one line in total, because
    // a buff list that keeps arriving with the same bad entry would otherwise flood it.
    tab->update_active_buffs(J(R"([{"groupId": "a", "expiresAt": [1]}, {"groupId": "b", "remainingMs": 4000}])").as_array());
    ASSERT_EQ(tab->tree_active_buffs->topLevelItemCount(), 1);
    EXPECT_EQ(tab->tree_active_buffs->topLevelItem(0)->data(0, Qt::UserRole).toString(), "b");
    int fault_lines = 0;
    for (const QString& l : logs) fault_lines += l.contains("Buff süresi okunamadı") ? 1 : 0;
    EXPECT_EQ(fault_lines, 1);
}

TEST_F(CharTab, TheCancelMenuSendsTheGroupIdOrSaysWhyNot) {
    // The second buff has no group id, so its skill id, turned into the text "12", serves as the
    // id to cancel and also as the name shown.
    tab->update_active_buffs(J(R"([{"groupId": "g1", "remainingMs": 60000, "name": "Shield Wall"},
                                   {"skillId": 12, "remainingMs": 60000}])").as_array());
    QTreeWidget* t = tab->tree_active_buffs;
    // A row has no usable rectangle until the table has a size and is shown, and the menu finds
    // its buff by the position clicked.
    t->resize(400, 300);
    t->show();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    const QPoint on_second = t->visualItemRect(t->topLevelItem(1)).center();
    QString offered;
    // Dismissed: nothing.
    tab->set_menu_runner([&](QMenu&, QAction* a) -> QAction* {
        offered = a->text();
        return nullptr;
    });
    tab->_on_buff_context_menu(on_second);
    EXPECT_EQ(offered, "❌ Buff'ı Kapat — 12");
    EXPECT_TRUE(of_type(h->sent(), "buff.cancel").empty());
    // Empty space opens no menu.
    offered.clear();
    // Near the lower edge of a table 300 pixels high, well below its two short rows.
    tab->_on_buff_context_menu(QPoint(5, 290));
    EXPECT_TRUE(offered.isEmpty());
    // Chosen while connected: sent, the row goes at once.
    tab->set_menu_runner([](QMenu&, QAction* a) { return a; });
    tab->_on_buff_context_menu(on_second);
    const auto sent = of_type(h->sent(), "buff.cancel");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, J(R"({"groupId": "12"})"));
    // The row is removed when the request has been sent, without waiting for the server, and the
    // stored buffs shrink with it so the next tick does not bring the row back.
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(tab->server_buffs().size(), 1u);
    // Refused (not connected): the row stays and the reason shows once.
    h->ws->stop();
    // The connection may take a moment to go down after stop(), and a cancel sent in between could
    // still succeed, so the test waits until the client reports none.
    ASSERT_TRUE(wait_until([&] { return !h->ws->has_ws(); }, 5000));
    tab->_on_buff_context_menu(t->visualItemRect(t->topLevelItem(0)).center());
    EXPECT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(tab->cancel_refusals(), 1);
    EXPECT_EQ(QToolTip::text(), "Oyuna bağlı değil");
}

TEST_F(CharTab, SubPagesSwitchAndAskOnlyForPagesThatExist) {
    // Without hosted pages: the placeholders, the counts, no request.
    tab->btn_sub_friends->click();
    EXPECT_EQ(tab->char_sub_stack->currentIndex(), 2);
    EXPECT_NE(dynamic_cast<UnavailablePage*>(tab->char_sub_stack->currentWidget()), nullptr);
    tab->btn_sub_guild->click();
    tab->btn_sub_block->click();
    EXPECT_TRUE(h->sent().empty());
    // Only a true boolean counts as online. Dia's 1 is a number and does not, so the label reads
    // one of three.
    h->ws->friends_list = J(R"([{"name": "Bora", "online": true}, {"name": "Cem", "online": false},
                                {"name": "Dia", "online": 1}])").as_array();
    // The event carries no data. It only says that something changed, and the count is read from
    // the client's own list.
    tab->on_social_event("friend.update", bj::value());
    EXPECT_EQ(src(tab->btn_sub_friends), "👥 Arkadaşlar (1/3)");
    h->ws->block_list = QStringList{"x", "y"};
    tab->on_social_event("block.add", bj::value());
    // A block event rewrites the block button and leaves the friends button as it is.
    EXPECT_EQ(src(tab->btn_sub_block), "🚫 Engelliler (2)");
    EXPECT_EQ(src(tab->btn_sub_friends), "👥 Arkadaşlar (1/3)");
    tab->on_social_event("friendship", bj::value());
    EXPECT_EQ(src(tab->btn_sub_friends), "👥 Arkadaşlar (1/3)");
    EXPECT_EQ(tab->guild_tab(), nullptr);
    // The lists are the character's: another one's entry forgets their
    // counts at once; the client forgets the lists with her record right
    // after (the window's entry), and the page reads them on the next turn.
    tab->start_for_another_character();
    EXPECT_EQ(src(tab->btn_sub_friends), "👥 Arkadaşlar");
    EXPECT_EQ(src(tab->btn_sub_block), "🚫 Engelliler");
    // Assigns to the SocialLists part of the client only, which empties its friend and block lists
    // while the connection and everything else stay.
    static_cast<SocialLists&>(*h->ws) = SocialLists{};
    QCoreApplication::processEvents();
    // After the queued turn the labels stay plain and do not read (0/0): no list has arrived for
    // the new character, so there is no count to show.
    EXPECT_EQ(src(tab->btn_sub_friends), "👥 Arkadaşlar");
    EXPECT_EQ(src(tab->btn_sub_block), "🚫 Engelliler");

    // With hosted pages: their syncs and requests.
    FakeGuildPanel* guild = nullptr;
    FakeListPage* friends = nullptr;
    FakeListPage* blocks = nullptr;
    CharacterTab::Hooks hk;
    // Each page is made with the parent the tab passes in, which owns it by Qt's rules. The test
    // keeps plain pointers that are valid as long as this tab lives.
    hk.make_guild_tab = [&](QWidget* p) { return guild = new FakeGuildPanel(p); };
    hk.make_friends_tab = [&](QWidget* p) { return friends = new FakeListPage(p); };
    hk.make_block_tab = [&](QWidget* p) { return blocks = new FakeListPage(p); };
    make_tab(std::move(hk));
    ASSERT_TRUE(guild && friends && blocks);
    EXPECT_EQ(tab->guild_tab(), guild);
    tab->btn_sub_friends->click();
    EXPECT_EQ(friends->syncs, 1);
    // Compared as a whole list, so opening the page sends this request and no other. The read also
    // empties the record for the next check.
    EXPECT_EQ(types(h->sent()), QStringList{"friend.list"});
    tab->btn_sub_block->click();
    EXPECT_EQ(types(h->sent()), QStringList{"block.list"});
    tab->btn_sub_guild->click();
    const std::vector<SentFrame> asked = h->sent();
    const QStringList guild_asks = types(asked);
    EXPECT_TRUE(guild_asks.contains("guild.query")) << guild_asks.join(",").toStdString();
    // Without a guild the own applications are asked for, and the query
    // goes out.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const SentFrame& f) { return f.data == J(R"({"op": "apps"})"); }),
              1);
    EXPECT_FALSE(guild_asks.contains("rank.list"));
    // Rankings are asked for only by a member, so with the flag up the same click now sends
    // rank.list, which was absent before.
    guild->guild = true;
    tab->btn_sub_guild->click();
    EXPECT_TRUE(types(h->sent()).contains("rank.list"));
    tab->btn_sub_char->click();
    EXPECT_TRUE(h->sent().empty());
    // The membership callback relabels the guild button.
    guild->on_membership_changed(true, "Ejder");
    EXPECT_EQ(src(tab->btn_sub_guild), "🛡️ Guild • Ejder");
    // The name decides and not the flag: an empty one reads as no guild even when membership is
    // reported as true.
    guild->on_membership_changed(true, "");
    EXPECT_EQ(src(tab->btn_sub_guild), "🛡️ Guild (Lonca Yok)");
    // A stopped client: pages sync from the cache, no request.
    h->ws->is_running = false;
    tab->btn_sub_friends->click();
    EXPECT_EQ(friends->syncs, 2);
    // A list event also makes the hosted page read the cached list again, so an open page follows
    // changes without another click.
    tab->on_social_event("friend.list", bj::value());
    EXPECT_EQ(friends->syncs, 3);
    h->ws->is_running = true;
    EXPECT_TRUE(h->sent().empty());
}

TEST_F(CharTab, EveryTextIsTranslated) {
    // Rows, counts and the guild label exist only after such events. They are brought up first so
    // the check below covers these texts as well as the static ones.
    tab->update_active_buffs(J(R"([{"groupId": "g1", "remainingMs": 60000, "name": "Shield Wall"}])").as_array());
    render();
    tab->_on_guild_membership_changed(false, {});
    tab->on_social_event("friend.list", bj::value());
    tab->on_social_event("block.list", bj::value());
    // Unit names and English's own "Guild" read alike.
    EXPECT_EQ(untranslated_sources(tab.get(), {"Arena Coin", "HP", "MP", "EXP", "SP", "+1 STR", "+1 INT", "+3 STR",
                                                    "+3 INT", "0.00 MB",
                                                    "🛡️ Guild"}), QStringList{});
    // These appear in tooltips, in the menu or in rare rows and are not in the widget tree now, so
    // the catalogue is asked for them directly in each of the four other languages.
    for (const char* s : {"⚠️ Yetersiz stat puanı! (Mevcut: ", "❌ Buff'ı Kapat — ", "Oyuna bağlı değil",
                          "Sağ tıklayarak bu buff'ı anında iptal edebilirsiniz (buff.cancel).", "Bilinmeyen Buff"})
        for (const char* lang : {"en", "ar", "vi", "es"})
            EXPECT_NE(orvex::tr(QString::fromUtf8(s), lang), QString::fromUtf8(s)) << s << " " << lang;
}

TEST_F(CharTab, ItsTextsFollowEachLanguageAfterItsEvents) {
    CharacterStats& s = st();
    s.name = "Aktif";  // a name that reads like a status word stays a name
    s.race = "European";
    s.level = 42;
    s.exp_to_next = 1000000;
    s.exp = 123456;
    s.current_hp = 80;
    s.max_hp = 200;
    s.mag_balance = 95;
    s.position = Vector3{12.5, 0.0, -3.0};
    render();
    h->ws->active_buffs_at = h->clock;
    tab->update_active_buffs(J(R"([{"groupId": "scroll_speed", "remainingMs": 125000}])").as_array());
    tab->on_social_event("friend.list", bj::value());
    tab->on_social_event("block.list", bj::value());
    // A guild name that looks like a placeholder. It has to be put in as plain text, since a
    // second round of substitution would swallow the {1} or fill it with something else.
    tab->_on_guild_membership_changed(true, "{1} Lonca");
    bot_running = true;
    // One second passes before the gain and one after it, so the rate and the time to the next
    // level have real values: 5000 in 2 seconds leaves 871544, a bit under 6 minutes.
    tab->_tick_session_statistics();
    s.exp += 5000;
    render();
    tab->_tick_session_statistics();

    EXPECT_EQ(texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());
    EXPECT_EQ(untranslated_sources(tab.get(), {"Arena Coin", "HP", "MP", "EXP", "SP", "+1 STR", "+1 INT", "+3 STR",
                                               "+3 INT", "0.00 MB", "🛡️ Guild", "🛡️ Guild • {1}"}),
              QStringList{});
    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->lbl_name->text(), "Aktif");
    // 80 of 200 is 40 percent. The sign moves behind the number in English, so the whole pattern
    // is translated and not just the words around the figure.
    EXPECT_EQ(tab->lbl_hp_pct->text(), "40%");
    // The 5000 gained are included: 128456 of 1000000 is 12.85 percent.
    EXPECT_EQ(tab->lbl_exp_pct->text(), "12.85%");
    EXPECT_EQ(tab->lbl_balance->text(), "100% / 95%");
    EXPECT_EQ(tab->lbl_level->text(), "Level <b style='color:#F8FAFC;'>42</b> (EU)  <span style='color:#4ADE80; "
                                      "font-weight:bold;'>Connected</span>");
    EXPECT_EQ(tab->lbl_pos->text(), "Position <b style='color:#CBD5E1;'>12.5, -3.0</b>");
    EXPECT_EQ(tab->btn_sub_guild->text(), "🛡️ Guild • {1} Lonca");
    // Here a list event came in with empty lists, so the count is known to be zero and is shown,
    // unlike after a change of character.
    EXPECT_EQ(tab->btn_sub_friends->text(), "👥 Friends (0/0)");
    EXPECT_EQ(tab->tree_active_buffs->topLevelItem(0)->text(2), "2 min 5 s");
    EXPECT_TRUE(tab->lbl_arena_coin->toolTip().startsWith("Inventory: 0  |  Bank (Storage): 0")) 
        << tab->lbl_arena_coin->toolTip().toStdString();
    EXPECT_TRUE(tab->lbl_stat_exp_min->text().endsWith('%')) << tab->lbl_stat_exp_min->text().toStdString();
    EXPECT_TRUE(tab->lbl_stat_lvl_eta->text().contains(" min")) << tab->lbl_stat_lvl_eta->text().toStdString();
    // Time moves on in English: the live texts stay English.
    h->clock += 61.0;
    tab->_tick_session_statistics();
    // 125 seconds less 61 leaves 64, 1 minute 4 seconds. The text is made anew at the tick, so
    // this shows that live updates use the current language and not the one in which the row was
    // first made.
    EXPECT_EQ(tab->tree_active_buffs->topLevelItem(0)->text(2), "1 min 4 s");
    EXPECT_EQ(texts_after_switches(tab.get(), {"en", "ar"}), QStringList());
}
