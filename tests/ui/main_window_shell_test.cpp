// Construction, page registry, sidebar, navigation hooks, menu, theme,
// language and tray of the main window.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QDir>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <map>

#include "bot/bot_engine.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/window_fixture.h"
#include "tests/timed_figure.h"
#include "ui/window_translator.h"
#include "ui/login_page.h"
#include "ui/page_registry.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/theme.h"
#include "ui/unavailable_page.h"
#include "core/platform/termination_signals.h"
#include <QDialog>
#include <QElapsedTimer>
#include <csignal>

#include "tools/vavuvo_sim/loopback_peer.h"

using namespace orvex;
using namespace orvex::test;

namespace {

// An absent or unreadable file, a top level that is no object, a missing key and a value that is
// no string all give an empty string. A test that must know whether the file was written at all
// therefore asks QFileInfo::exists instead.
QString config_member(const QString& path, const char* key) {
    auto v = json::read_file(path.toStdString());
    if (!v || !v->is_object()) return {};
    const auto* m = v->get_object().if_contains(key);
    return m && m->is_string() ? QString::fromStdString(std::string(m->get_string())) : QString();
}

// The tests pair this list by position with sidebar_rows(). A position here is the place in the
// sidebar, not the index of the page in stacked_pages.
QList<QAbstractButton*> nav_buttons(OrvexMainWindow& w) { return w.nav_group->buttons(); }

}  // namespace

TEST(MainWindowShell, ConstructionFieldsTimersAndGeometry) {
    ScopedUserDir home;
    // Has to come before the window is built: a launch character left in the environment would add
    // "  |  name" to the title checked below.
    qunsetenv("ORVEX_AUTO_CHAR");
    OrvexMainWindow w(fake_window_options());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ORVEX v1.0 — Clientless [VavUVO]"));
    EXPECT_EQ(w.geometry(), QRect(73, 35, 1220, 650));
    EXPECT_EQ(w.minimumSize(), QSize(960, 560));
    ASSERT_TRUE(w.api && w.ws && w.signals);
    EXPECT_EQ(w.api->current_channel(), 1);
    EXPECT_FALSE(w.ws->is_running.load());
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_TRUE(w.characters_data.empty());
    EXPECT_TRUE(w.channels_data.empty());
    EXPECT_TRUE(w.selected_char_id.isEmpty());
    EXPECT_FALSE(w._pending_teleport_walk || w._deferred_walk_after_buff);
    EXPECT_FALSE(w._login_in_flight);
    EXPECT_EQ(w._enter_seq->load(), 0);
    // The test never turns the event loop, and the stored look is applied from there, so no theme
    // is set yet.
    EXPECT_TRUE(w._current_theme.isEmpty());
    EXPECT_FALSE(w._current_language.has_value());
    EXPECT_FALSE(w._last_act_key.has_value());
    // The one-second timer runs from the start. The 50 ms and 250 ms timers have their intervals
    // set but stay stopped, so an idle window is not woken 20 times a second for motion.
    EXPECT_EQ(w.timer->interval(), 1000);
    EXPECT_TRUE(w.timer->isActive());
    EXPECT_EQ(w._motion_timer->interval(), 50);
    EXPECT_FALSE(w._motion_timer->isActive()) << "nothing moves yet";
    EXPECT_EQ(w._deferred_walk_timer->interval(), 250);
    EXPECT_FALSE(w._deferred_walk_timer->isActive());
    ASSERT_NE(w.bot_engine, nullptr);
    EXPECT_EQ(w.bot_engine->parent(), &w);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_TRUE(w.btn_bot_start->isEnabled());
    EXPECT_EQ(w._main_tray_icon, nullptr);  // no tray: nothing created
    EXPECT_EQ(w._death_tray_icon, nullptr);
}

// Styling every widget of every page is most of a window's construction;
// a page is styled when it is first shown (or measured), not before.
TEST(MainWindowShell, APageIsStyledWhenFirstShownNotAtConstruction) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    ASSERT_GT(w.stacked_pages->count(), 1);
    // The last page is a page not yet shown, since the window opens on the first and the count
    // above is over one. Qt sets WA_WState_Polished on a widget once its style has been applied.
    QWidget* later = w.stacked_pages->widget(w.stacked_pages->count() - 1);
    ASSERT_NE(later, w.stacked_pages->currentWidget());
    EXPECT_FALSE(later->testAttribute(Qt::WA_WState_Polished));
    // The window must be visible first: switching pages inside a hidden window shows no page, and
    // so styles none. Once it is visible, setCurrentWidget shows the page at once and no turn of
    // the loop is needed.
    w.show();
    w.stacked_pages->setCurrentWidget(later);
    EXPECT_TRUE(later->testAttribute(Qt::WA_WState_Polished));
}

TEST(MainWindowShell, TitleTakesTheLaunchCharacterThenTheServerName) {
    ScopedUserDir home;
    // Read while the window is built, so it is set before. The spaces around the name are trimmed;
    // the two on each side of the bar in the expected title belong to the title's own format.
    qputenv("ORVEX_AUTO_CHAR", "  Kılıç  ");
    OrvexMainWindow w(fake_window_options());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ORVEX v1.0 — Clientless [VavUVO]  |  Kılıç"));
    // Writing the field alone leaves the title as it was; the call below rebuilds it. The variable
    // is still set at that point, which shows that the server's name wins over the launch name.
    w.ws->stats.name = QStringLiteral("Sunucu");
    w._update_auth_window_title();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ORVEX v1.0 — Clientless [VavUVO]  |  Sunucu"));
    // The environment belongs to the whole process, so a name left here would reach the titles of
    // windows built by later tests.
    qunsetenv("ORVEX_AUTO_CHAR");
}

TEST(MainWindowShell, RegistrySidebarAndPlaceholders) {
    ScopedUserDir home;
    // The real registry, with the events page and the party's taxi held
    // back so that a row without a page shows its placeholder.
    MainWindowOptions o;
    // An entry with an empty factory holds the page back. That differs from having no entry, where
    // the registry builds its own page, as the test of the real skills page relies on.
    o.page_factories["page_events"] = {};
    o.hosted_page_factories["page_party.taxi_tab"] = {};
    OrvexMainWindow w(std::move(o));
    ASSERT_EQ(page_rows().size(), 21u);
    // A row's place in the registry is its page index in stacked_pages. The sidebar has an order
    // of its own.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(page_rows()[std::size_t(i)].index, i);
    // Sidebar order, from top to bottom. It differs from the page indexes: "🐾 Pets" stands at
    // position 14 but shows page 12, and the settings stand last, at position 20, but show page
    // 17.
    const QStringList order = {"🔍 Giriş",   "👤 Karakter",  "⚖️ Meslek",   "🎒 Envanter",     "⚡ Beceriler",
                               "🛡️ Koruma",  "👥 Parti",     "🎯 Eğitim",   "📍 Harita",       "📦 Toplama Filtresi",
                               "🏆 Etkinlikler", "🥇 Sıralamalar", "📜 Görevler", "🧪 Simya",      "🐾 Pets",
                               "💬 Sohbet",  "🏃 Otomatik Takip", "🛒 Mağaza", "🛍️ Pazar",        "📋 Eşya Kayıtları",
                               "⚙️ Ayarlar"};
    QStringList texts, checked;
    for (QAbstractButton* b : nav_buttons(w)) {
        texts << b->text();
        if (b->isChecked()) checked << b->text();
        // 27 px, or the height its caption needs where the glyphs (an
        // emoji's fallback font, Arabic) outgrow it.
        if (b->height() > 0) {
            EXPECT_EQ(b->maximumHeight(), std::max(27, b->sizeHint().height())) << b->text().toStdString();
        }
        EXPECT_EQ(b->property("class").toString(), "nav-btn");
    }
    EXPECT_EQ(texts, order);
    EXPECT_EQ(checked, QStringList{"🔍 Giriş"});
    EXPECT_EQ(w.stacked_pages->count(), 21);
    EXPECT_EQ(w.stacked_pages->currentIndex(), 0);
    ASSERT_NE(qobject_cast<LoginPage*>(w.page_login), nullptr);
    EXPECT_EQ(w.stacked_pages->widget(0), w.page_login);
    EXPECT_NE(w.page_commerce, nullptr);
    EXPECT_EQ(w.stacked_pages->widget(20), w.page_commerce);
    EXPECT_NE(w.page_pets, nullptr);
    EXPECT_EQ(w.stacked_pages->widget(12), w.page_pets);
    // The page field stays null for a row held back, although its slot in the stack is filled.
    // Code that uses such a field has to allow for null.
    EXPECT_EQ(w.page_events, nullptr);
    EXPECT_EQ(w.page_taxi, nullptr);
    EXPECT_NE(w.page_settings, nullptr);
    EXPECT_EQ(w.stacked_pages->widget(17), w.page_settings);
    // The placeholder takes the slot of the page held back, so the indexes after it do not shift:
    // the stack still counts 21 and the settings are still at 17.
    auto* ph = qobject_cast<UnavailablePage*>(w.stacked_pages->widget(9));
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(ph->findChild<QLabel*>("lbl_unavailable_title")->text(), "🏆 Etkinlikler");
    EXPECT_EQ(ph->findChild<QLabel*>("lbl_unavailable_note")->text(), "Bu sayfa henüz hazır değil.");
    EXPECT_EQ(w.btn_bot_start->text(), "Botu Başlat");
    EXPECT_EQ(w.btn_bot_start->property("class").toString(), "green-btn");
    EXPECT_EQ(w.btn_bot_stop->property("class").toString(), "red-btn");
    EXPECT_EQ(w.btn_save_cfg->property("class").toString(), "action-btn");
    // Every page index has exactly one button, bound at creation: a click
    // on each shows its page, also after a language switch.
    w._apply_language_mode("en", false);
    for (int pos = 0; pos < 21; ++pos) {
        nav_buttons(w)[pos]->click();
        EXPECT_EQ(w.stacked_pages->currentIndex(), sidebar_rows()[std::size_t(pos)]->index);
    }
    // The language is kept outside the window, so it is put back for later tests that compare
    // Turkish captions.
    w._apply_language_mode("tr", false);
}

TEST(MainWindowShell, NavigationRunsTheEnteredPagesHookAfterThePartyPagesLeave) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    // Finds the button by the page's place in sidebar_rows(), which is also its place in the
    // button group. A page without a sidebar row gives null, so each page number in the steps
    // below needs such a row.
    auto button_of = [&](int page) -> QAbstractButton* {
        const auto rows = sidebar_rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->index == page) return nav_buttons(w)[int(i)];
        return nullptr;
    };
    // The steps run in order on one window, and what a step expects depends on the page the step
    // before it left open. Going from 5 to 2 first runs the party's leave hook; going from 2 to 2
    // does not. Inserting or moving a step changes what its neighbours must expect.
    struct Step {
        int page;            // -1: direct switch to the item log page
        QStringList want;
    } steps[] = {
        {9, {}},                                  // events: no hook
        {5, {"party.on_enter_tab"}},
        {5, {"party.on_enter_tab"}},              // a repeat click runs the enter row again
        {2, {"party.on_leave_tab", "inv.update_inventory"}},  // left, then the inventory's own hook
        {2, {"inv.update_inventory"}},            // a repeat click redraws the inventory
        {19, {"rankings.refresh_current"}},
        {20, {"commerce.on_enter_tab"}},
        {1, {}},
        {-1, {}},
        {5, {"party.on_enter_tab"}},              // previous index 16 after the direct switch
        {20, {"party.on_leave_tab", "commerce.on_enter_tab"}},
        {5, {"party.on_enter_tab"}},
        {19, {"party.on_leave_tab", "rankings.refresh_current"}},
        {5, {"party.on_enter_tab"}},
        {9, {"party.on_leave_tab"}},              // the events page has no hook of its own
    };
    for (const Step& s : steps) {
        // The fakes write their calls into one shared list. Clearing it before each step leaves
        // the calls of that step alone, in the order they ran.
        page_calls().clear();
        if (s.page < 0) {
            // A direct switch does not go through the button group, so the button of page 1 stays
            // checked while the item log page is shown. Code that needs the current page must ask
            // stacked_pages, not the checked button.
            QAbstractButton* before = w.nav_group->checkedButton();
            w.stacked_pages->setCurrentWidget(w.page_item_logs);
            EXPECT_EQ(w.nav_group->checkedButton(), before);
        } else {
            QAbstractButton* b = button_of(s.page);
            b->click();
            EXPECT_TRUE(b->isChecked());
            EXPECT_EQ(w.stacked_pages->currentIndex(), s.page);
        }
        EXPECT_EQ(page_calls(), s.want) << "page " << s.page;
    }
}

TEST(MainWindowShell, EveryBuiltPageOffersItsAlwaysHandlers) {
    ScopedUserDir home;
    const auto pages_of = [](OrvexMainWindow& w) {
        // page_field gives the address of the window's field for a row, and the field is read when
        // the check calls this, so it sees the page as it is then. The inner lambda refers to the
        // window and must not outlive it.
        return [&w](const PageRow& row) -> QObject* { return *w.page_field(row.attribute); };
    };
    OrvexMainWindow w(fake_window_options());
    EXPECT_EQ(missing_always_handlers(pages_of(w)), QStringList());

    FakePageChoice bad;
    // The fake chat page now fails to offer its required contract. The check names it as the page
    // field, a dot and the contract: "page_chat.ChatView".
    bad.chat_misnamed = true;
    OrvexMainWindow w2(fake_window_options(bad));
    EXPECT_EQ(missing_always_handlers(pages_of(w2)), QStringList{"page_chat.ChatView"});
    // Registered once, and said so: the page is not wired silently.
    int said = 0;
    // Each matching line adds one, so a page reported twice fails the test just as one never
    // reported does. The Turkish source of the line is searched, which does not depend on the
    // language shown.
    for (const LogLine& l : w2.console_lines_.lines())
        said += l.text.turkish().contains("Sayfa sözleşmesi eksik: page_chat.ChatView");
    EXPECT_EQ(said, 1);
}

TEST(MainWindowShell, TheRealSkillsPageJoinsThroughItsRow) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    // With its fake factory gone, this row falls back to the real page while the other pages stay
    // fakes.
    o.page_factories.erase("page_skills");
    OrvexMainWindow w(std::move(o));
    auto* tab = dynamic_cast<SkillsTab*>(w.page_skills);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ws(), w.ws.get());
    // The engine reads the page itself, not the defaults table.
    EXPECT_EQ(w.bot_engine->page_skills, static_cast<SkillsInputs*>(tab));
    EXPECT_EQ(missing_always_handlers([&w](const PageRow& row) -> QObject* { return *w.page_field(row.attribute); }),
              QStringList());
    // Its section is plugged: a toggle asks for the delayed save.
    tab->chk_auto_raise->click();
    // The save runs later, so right after the click there is no file to look at; the pending flag
    // is what shows that the toggle reached it.
    ASSERT_TRUE(w.edit_save());
    EXPECT_TRUE(w.edit_save()->pending());
    // The stats view reaches it.
    w.ws->stats.level = 33;
    w.ws->stats.sp = 4321;
    // The fields are filled first and then announced with this call. The page gets them through
    // the event loop, so the wait below turns the loop until level 33 arrives or three seconds
    // have passed.
    w.ws->on_stats_update(w.ws->stats);
    ASSERT_TRUE(wait_until(
        [&] {
            QCoreApplication::processEvents();
            return tab->state.char_level == 33;
        },
        3000));
    // Compares the source text kept for the label, not the text shown, so the display language
    // does not matter. The number is grouped by thousands: 4321 becomes "4,321".
    EXPECT_EQ(kept_source(tab->lbl_tree_sp).turkish(), QStringLiteral("⚡ Mevcut SP: 4,321 SP"));
}

TEST(MainWindowShell, EveryPagesContractsAreListedAndTheAlwaysRowsRequireThem) {
    // "!" marks a contract the page must implement.
    const std::map<std::string, QStringList> want = {
        {"page_char",
         {"!InventoryListener", "!CharacterEvents", "PositionView", "KillRecorder", "StatsView", "CharacterChange",
          "guild_tab.GuildView"}},
        {"page_inv", {"!InventoryView", "InventoryCard", "WorldEntryHook", "CharacterChange"}},
        {"page_skills", {"!InventoryListener", "PartyUpdates", "StatsView", "LureView"}},
        {"page_protect", {"InventoryView"}},
        {"page_party",
         {"!PartyView", "taxi_tab.TaxiView", "PartyApplications", "TabEnterHook", "TabLeaveHook", "StatsView",
          "CharacterChange"}},
        {"page_training", {"StatsView", "EntitiesView", "TrainingAreaSync"}},
        {"page_events", {"!EventsView", "TabEnterHook", "WorldEntryHook", "CharacterChange"}},
        {"page_quests", {"!QuestsView", "WorldEntryHook", "CharacterChange"}},
        {"page_alchemy",
         {"!AlchemyView", "AlchemyModeView", "BotStopHook", "CloseHook", "WorldEntryHook", "CharacterChange",
          "StatsView"}},
        {"page_chat", {"!ChatView", "WhisperTarget"}},
        {"page_follow", {"FollowSwitches", "EngineLink", "ChannelSwitcherLink"}},
        {"page_shop", {"!ShopView"}},
        {"page_item_logs", {"DropLogView", "StatsView", "CharacterChange"}},
        {"page_job", {"CaravanView", "StatsView", "CharacterChange"}},
        {"page_rankings", {"!RankingsView", "StatsView"}},
        {"page_commerce", {"!CommerceView", "TabEnterHook", "CommerceFlags", "WorldEntryHook", "CharacterChange"}},
    };
    // A page gets an entry here when its row lists at least one contract. A page without contracts
    // must therefore be left out of the expected map, not listed there with an empty list.
    std::map<std::string, QStringList> got;
    for (const PageRow& row : page_rows())
        for (const PageContract& c : row.contracts)
            got[row.attribute] << (c.required ? "!" : "") + QString::fromLatin1(c.name);
    // Compared before the loop below, whose lookup with [] would add an empty list for a page
    // without contracts and so change the map.
    EXPECT_EQ(got, want);
    // A handler the bridge always connects is part of a contract its page must
    // implement; one it connects when offered, of one the page may.
    for (const BridgeRow& r : bridge_rows()) {
        // A bridge row with an empty page name belongs to no page, so there is no contract to look
        // up.
        if (!r.page[0]) continue;
        const PageRow* row = page_row(r.page);
        ASSERT_NE(row, nullptr) << r.page;
        // Builds the same spelling as the lists above: the child "guild_tab" with the contract
        // "GuildView" gives "guild_tab.GuildView", and an empty child leaves the contract's name
        // alone.
        const QString name = (r.child[0] ? QString::fromLatin1(r.child) + "." : QString()) + r.contract;
        const QStringList& listed = got[r.page];
        // For an Always row just the form with "!" will do. For the other rows both forms pass,
        // since a contract the page must implement is also there when it is merely asked for.
        EXPECT_TRUE(listed.contains(r.when == BridgeWhen::Always ? "!" + name : name) || listed.contains("!" + name))
            << r.page << "." << r.method;
    }
}

TEST(MainWindowShell, TheFlagsSwitchesAndCountersAreReadThroughTheBoundContracts) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    auto* job = dynamic_cast<FakeJobPage*>(w.page_job);
    auto* alchemy = dynamic_cast<FakeAlchemyPage*>(w.page_alchemy);
    auto* commerce = dynamic_cast<FakeCommercePage*>(w.page_commerce);
    auto* follow = dynamic_cast<FakeFollowPage*>(w.page_follow);
    auto* party = dynamic_cast<FakePartyPage*>(w.page_party);
    ASSERT_TRUE(job && alchemy && commerce && follow && party);
    // The taxi page lives inside the party page, and the window's field points at that same object
    // rather than at a second one.
    EXPECT_EQ(w.page_taxi, party->taxi);
    EXPECT_EQ(follow->engine, w.bot_engine);  // handed over once the engine exists
    ActivityFacts f = w.activity_facts();
    EXPECT_FALSE(f.auto_caravan_running || f.stall_active || f.trade_active || f.following || f.taxi_active ||
                 f.auto_ltp_join);
    EXPECT_TRUE(f.alchemy_mode.isEmpty());
    job->caravan = true;
    alchemy->running_mode = "elixir";
    commerce->stall_active = commerce->trade_active = true;
    follow->following = follow->attack = follow->buffs = follow->ress = true;
    party->taxi->taxi_active = true;
    party->auto_ltp = true;
    // The facts are a snapshot. The copy taken earlier keeps its old values after the pages
    // change, so they have to be asked for again.
    f = w.activity_facts();
    EXPECT_TRUE(f.auto_caravan_running && f.stall_active && f.trade_active && f.following && f.follow_attack &&
                f.follow_buffs && f.follow_ress && f.taxi_active && f.auto_ltp_join);
    EXPECT_EQ(f.alchemy_mode, "elixir");

    auto* logs = dynamic_cast<FakeItemLogsPage*>(w.page_item_logs);
    ASSERT_NE(logs, nullptr);
    logs->kills = 41;
    page_calls().clear();
    // The item log page owns the kill counter, which goes from 41 to 42 and is also what the
    // manager's record reports. The item log page is told before the character page, for the kill
    // and for the drop alike.
    w._on_kill_counted();
    w._on_drop_logged("Kılıç", "weapon", "rare", "char");
    EXPECT_EQ(logs->kills, 42);
    EXPECT_EQ(w.manager_telemetry_record("x").kills, 42);
    EXPECT_EQ(page_calls(), (QStringList{"logs.update_tick", "char.record_kill", "logs.add_drop(Kılıç,weapon,rare,char)",
                                         "char.record_drop"}));
}

TEST(MainWindowShell, TheStatisticsReceiverWritesTheInventorysGoldLabelAndCard) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    auto* inv = dynamic_cast<FakeInvPage*>(w.page_inv);
    ASSERT_NE(inv, nullptr);
    CharacterStats st;
    st.name = "Ayla";
    st.level = 42;
    st.race = "chinese";
    st.gender = "female";
    st.portrait_icon = "p.png";
    st.style = "s1";
    st.ref_obj_id = 1907;
    st.gold = 1234567;
    // Called directly rather than through a signal, so the label and the card can be checked at
    // once, without waiting.
    w._update_stats_ui(st);
    // The gold is grouped by thousands, 1234567 to "1,234,567". The card below gets the other
    // seven values and no gold.
    EXPECT_EQ(inv->gold->text(), orvex::tr("Altın: <b style='color:#F59E0B;'>1,234,567 Gold</b>"));
    EXPECT_EQ(inv->cards, QStringList{"Ayla|42|chinese|female|p.png|s1|1907"});
}

TEST(MainWindowShell, ThemeModesChecksAndPersistence) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    const QString config = home.file("data/account_config.json");
    // Case is ignored, so "LIGHT" counts as light. Spaces are not trimmed, so " light" is an
    // unknown mode, and unknown or empty modes fall back to dark.
    struct Case {
        QString mode;
        QString want;
    } cases[] = {{"LIGHT", "light"}, {"", "dark"}, {"silver", "dark"}, {" light", "dark"}, {"Dark", "dark"}, {"light", "light"}};
    for (const Case& c : cases) {
        w._apply_theme_mode(c.mode, false);
        EXPECT_EQ(w._current_theme, c.want) << c.mode.toStdString();
        EXPECT_EQ(w.act_theme_light->isChecked(), c.want == "light");
        EXPECT_EQ(w.act_theme_dark->isChecked(), c.want == "dark");
        // This function takes no window: the theme is state of the whole process and has to follow
        // the mode just applied.
        EXPECT_EQ(is_light_theme(), c.want == "light");
    }
    EXPECT_FALSE(QFileInfo::exists(config));  // nothing persisted when not asked
    w.act_theme_dark->trigger();
    EXPECT_EQ(config_member(config, "theme"), "dark");
    w.act_theme_light->trigger();
    EXPECT_EQ(config_member(config, "theme"), "light");
    EXPECT_TRUE(w.act_theme_light->isChecked());
    // Applied without saving: the window turns dark while the file keeps "light" from the menu
    // action before.
    w._apply_theme_mode("dark", false);
    EXPECT_EQ(config_member(config, "theme"), "light");
}

TEST(MainWindowShell, LanguageSwitchSyncsTheBoxWithoutCallingBack) {
    _reset_i18n_for_tests();
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    auto* box = new QComboBox(&w);
    // Filled before the counter is connected, because the first item added moves the current index
    // from -1 to 0 and would count as a callback.
    for (const char* code : {"tr", "en", "ar", "vi", "es"}) box->addItem(code, QString::fromLatin1(code));
    int callbacks = 0;
    QObject::connect(box, &QComboBox::currentIndexChanged, [&] { ++callbacks; });
    w.cmb_language = box;
    const QString config = home.file("data/account_config.json");

    // An unknown code falls back to "en". The box moves from its first item to its second, yet the
    // counter stays at zero: the switch must not set off the box's own change signal, which would
    // start another switch.
    w._apply_language_mode("xx", false);
    EXPECT_EQ(w._current_language, "en");
    EXPECT_EQ(box->currentData().toString(), "en");
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(w.btn_bot_start->text(), orvex::tr("Botu Başlat", "en"));
    EXPECT_FALSE(QFileInfo::exists(config));

    w._apply_language_mode("es");  // persisted
    EXPECT_EQ(config_member(config, "language"), "es");
    // The save writes the theme along with the language. No theme was chosen in this test, and the
    // file gets "dark".
    EXPECT_EQ(config_member(config, "theme"), "dark");
    w._apply_language_mode("tr", false);
    EXPECT_EQ(w.btn_bot_start->text(), "Botu Başlat");
    EXPECT_EQ(config_member(config, "language"), "es");
    _reset_i18n_for_tests();
}

TEST(MainWindowShell, AccountSaveKeepsOtherMembersAndReportsFailure) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    const QString config = home.file("data/account_config.json");
    // Written after the window was built, so the window has never read "user". The member survives
    // because the save merges into what the file holds at that moment.
    write_all(config, "{\"user\": \"ali\", \"theme\": \"dark\"}");
    w._current_theme = "light";
    EXPECT_TRUE(w._save_account());
    EXPECT_EQ(config_member(config, "user"), "ali");
    EXPECT_EQ(config_member(config, "theme"), "light");
    // A damaged file is set aside and replaced.
    write_all(config, "{damaged");
    EXPECT_TRUE(w._save_account());
    EXPECT_EQ(config_member(config, "theme"), "light");
    // A folder in the file's place: nothing can be written.
    ASSERT_TRUE(QFile::remove(config));
    // The file had to be removed first, since a folder cannot be made where a file of the same
    // name exists.
    ASSERT_TRUE(QDir().mkpath(config));
    EXPECT_FALSE(w._save_account());
    // The failed save leaves what stood in its way untouched.
    EXPECT_TRUE(QFileInfo(config).isDir());
}

TEST(MainWindowShell, TrayTooltipActivationMinimiseAndRestore) {
    ScopedUserDir home;
    bool tray = true;
    MainWindowOptions o = fake_window_options();
    // The window asks this again when it is minimised, not just while it is built, so changing the
    // variable later plays a tray that comes and goes. The variable is declared before the window
    // because it is held by reference.
    o.tray_available = [&tray] { return tray; };
    OrvexMainWindow w(std::move(o));
    ASSERT_NE(w._main_tray_icon, nullptr);
    // One icon serves both uses; the second field is another pointer to it.
    EXPECT_EQ(w._death_tray_icon, w._main_tray_icon);
    EXPECT_EQ(w._main_tray_icon->toolTip(), w.windowTitle());
    EXPECT_FALSE(w._main_tray_icon->icon().isNull());
    w.ws->stats.name = "Yeni";
    w._update_auth_window_title();
    EXPECT_EQ(w._main_tray_icon->toolTip(), w.windowTitle());

    // Maximised before it is minimised, so that the restore below has both states to clear.
    w.showMaximized();
    drain();
    w.showMinimized();
    EXPECT_TRUE(w.isVisible());  // hidden on the next turn, not inside the event
    drain();
    EXPECT_FALSE(w.isVisible());

    // The context and middle clicks must leave the window hidden. A plain click brings it back.
    w._on_main_tray_activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(w.isVisible());
    w._on_main_tray_activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(w.isVisible());
    w._on_main_tray_activated(QSystemTrayIcon::Trigger);
    drain();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));

    // The tray host went away: a plain minimise.
    tray = false;
    w.showMinimized();
    drain();
    EXPECT_TRUE(w.isVisible());
    tray = true;
    w._on_main_tray_activated(QSystemTrayIcon::DoubleClick);
    drain();
    EXPECT_TRUE(w.isVisible());
    w.close();
    // Closing hides the icon but does not delete it, so the pointer can still be used here.
    EXPECT_FALSE(w._main_tray_icon->isVisible());
}

TEST(MainWindowShell, NoTrayMeansAPlainMinimise) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    w.show();
    // Qt counts a minimised window as visible. The drain gives a hide put off to the next turn the
    // chance to run, so the check would catch one.
    w.showMinimized();
    drain();
    EXPECT_TRUE(w.isVisible());
}

TEST(MainWindowShell, TerminationSignalClosesAModalBoxAndTheWindowAndRaiseBringsItBack) {
    ScopedUserDir home;
    // Needed before the first raise: by default both SIGUSR1 and SIGTERM end the process, and the
    // test run with it.
    ASSERT_TRUE(install_termination_signals());
    MainWindowOptions o = fake_window_options();
    o.tray_available = [] { return true; };
    OrvexMainWindow w(std::move(o));
    w.route_termination_requests();
    w.show();
    w.showMinimized();
    drain();
    ASSERT_FALSE(w.isVisible());  // hidden in the tray
    std::raise(SIGUSR1);
    EXPECT_TRUE(wait_until([&] { return w.isVisible(); }, 2000));

    bool box_ended = false;
    // Nothing turns the loop before box.exec(), so this fires inside the box's own loop and the
    // signal arrives while the box is open.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // The safety net closes a box left open by a broken close path; tied to the window, so it
    // never fires into a later test.
    QTimer::singleShot(3000, &w, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    {
        QDialog box(&w);
        box.setModal(true);
        box.exec();
        box_ended = true;
    }
    EXPECT_TRUE(box_ended);
    EXPECT_TRUE(wait_until([&] { return !w.isVisible(); }, 2000));
    EXPECT_TRUE(w.closing());
    // A box shown after the request (the close path's own, say) ends as it
    // shows; the safety net ends a box that waits.
    {
        QDialog later(&w);
        later.setModal(true);
        QTimer net;
        net.setSingleShot(true);
        // Ends the box with 7, a code of its own. If the net had to step in, exec() would not
        // return Rejected and the check below would fail.
        QObject::connect(&net, &QTimer::timeout, &later, [&later] { later.done(7); });
        net.start(3000);
        EXPECT_EQ(later.exec(), int(QDialog::Rejected));
    }
    // A second close request while closing asks for no second close.
    w.request_close_from_signal();
    // The handler leads to this window, so it is cleared before the window is destroyed.
    set_termination_handler({});
}

TEST(MainWindowShell, ClosingFromTheTrayTakesTheClosePath) {
    ScopedUserDir home;
    MainWindowOptions o = fake_window_options();
    o.tray_available = [] { return true; };
    OrvexMainWindow w(std::move(o));
    w.show();
    w.showMinimized();
    drain();
    ASSERT_FALSE(w.isVisible());
    w._action_start_bot();
    w.act_tray_exit->trigger();  // "Çıkış" of the tray menu
    // The action runs the close path before trigger() returns, so nothing has to be waited for.
    EXPECT_TRUE(w.closing());
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_FALSE(w.bot_engine->is_active());
    EXPECT_FALSE(w._main_tray_icon->isVisible());
    EXPECT_EQ(w.act_tray_exit->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(w.act_file_exit->shortcut(), QKeySequence(QKeySequence::Quit));
}

// A socket thread that stays busy 2 s after "world.logout" (the peer answers
// nothing): the close lasts as long as its own waits allow. With the
// client's default 3 s waits it takes over 2 s; the window's short waits
// keep it within 1.5 s.
TEST(MainWindowShell, ClosingAgainstAPeerThatNeverAnswersStaysWithinItsBound) {
    ScopedUserDir home;
    // Declared before the window, so the peer outlives the connection the window holds to it.
    sim::LoopbackPeer peer;
    MainWindowOptions o = fake_window_options();
    net::WsSessionOptions slow;
    slow.logout_pause_ms = 2000;  // the socket thread stays busy past the close's waits
    o.ws_options = slow;
    OrvexMainWindow w(std::move(o));
    // Checks the default itself, because the bound measured below rests on waits this short.
    EXPECT_LE(MainWindowOptions{}.close_stop_timeout_s, 0.3);
    w.ws->start(QStringLiteral("ticket"), peer.url());
    // Without an open connection the close would have no busy socket thread to deal with, and the
    // time measured would prove nothing.
    ASSERT_TRUE(wait_until([&] { return w.ws->has_ws(); }, 5000));
    w.show();
    QElapsedTimer t;
    t.start();
    w.close();
    const qint64 ms = orvex::test::timed_figure("close", t.elapsed());
    // 1500 ms is less than the 2000 ms pause of the socket thread, so a close that waited for the
    // thread to finish could not pass.
    EXPECT_LT(ms, 1500);
    EXPECT_FALSE(w.ws->is_running.load());
}

TEST(MainWindowShell, StopBotStopsThePagesOwnRuns) {
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    page_calls().clear();
    // The bot was never started here. A stop still tells the alchemy page, exactly once, because a
    // page can have a run of its own while the bot is idle.
    w._action_stop_bot();
    EXPECT_EQ(page_calls().count("alchemy.on_bot_stopped"), 1);
    page_calls().clear();
    w._action_start_bot();  // outside the world: refused, and no page run starts
    EXPECT_EQ(page_calls().count("alchemy.on_bot_stopped"), 0);
}
