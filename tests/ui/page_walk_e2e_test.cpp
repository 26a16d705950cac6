// The page walk end to end: the real window with all its real pages over
// the real socket, against the simulator as ./scripts/run starts it (the
// demo world over the demo data set) on the simulator's clock, logged in
// and started by the launch environment. Once the character has fought
// (three kills and a drop) and the market, the party board, the guild
// directory, the quests and the events have been asked for with the
// pages' own requests, every page and sub-page is shown and every pop-up
// the walk can reach opened (the range pop-up, the weapon menu, the bag
// item menu and its split and sell dialogs, the advert dialog, the job
// dialog, a purchase question and a refused purchase), in English,
// Español, Tiếng Việt, Türkçe and العربية, then after the light theme
// (four tests, each short enough for a loaded machine); every text seen keeps
// the rules of tests/ui/page_walk.h (the English "Gold" in none of the
// other languages' pages, the alchemy line's figures with their words); and no pop-up cuts a text
// (tests/ui/layout_check.h) at the default size, nor any page, sub-page or
// tab with its live data at the default size in the five languages and at
// 1280 x 720 in English and Español (at the default size in the light look
// in English too), nor scrolls sideways at the default size. A second walk, in English, reads
// every label, button and shown table row of every page in the dark and
// the light look as painted (tests/ui/contrast_probe.h): each at 4.5:1 or
// more on what it is drawn on.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <optional>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/contrast_probe.h"
#include "tests/ui/layout_check.h"
#include "tests/ui/page_walk.h"
#include "tests/ui/scoped_look.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "ui/window_translator.h"
#include "core/client/item_records.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/commerce/commerce_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/inventory/inventory_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/map/map_page.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/quests/quests_tab.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/tabs/skills/weapon_combo_card.h"
#include "ui/theme.h"

namespace orvex {
namespace {

using namespace orvex::test;

// What the walk finds on code still writing past the text path, each with
// the text and why it stands here. The list is to shrink: a text fixed on
// its page is taken out; a new failure is mended, not listed.
// An entry is a text that still fails, or the page whose texts still fail
// (pages other work is converting), with why; measured on the first run
// (876 failures, none on the map page, its pop-up or its HUD).
const QStringList WALK_ALLOWED = {
    // The potion system's tip is one rich text longer than a row may be:
    // to be kept as its sentences.
    QStringLiteral("VavUVO Akıllı İksir Sistemi"),
    // Tool tips of several lines kept as one source (a row holds one
    // line): to be kept line by line.
    QStringLiteral("#chk_buff_before_walk [tooltip]"),
    QStringLiteral("#chk_debuff_no_attack [tooltip]"),
    QStringLiteral("#chk_pb_no_attack [tooltip]"),
    QStringLiteral("#chk_pb_walk_to_target [tooltip]"),
    QStringLiteral("#spn_pb_range [tooltip]"),
    // The revive wait line is composed by the engine with its seconds.
    QStringLiteral("#lbl_revive_live_status"),
    // The skill tree's missing-data notice is composed with its reasons.
    QStringLiteral("#lbl_tree_missing"),
};

class PageWalkEndToEnd : public AcceleratedWorldTest {
protected:
    // The window reads the demo data set, as the program does from the pack
    // ./scripts/run gives it: its skill tree, scroll rows and item names.
    PageWalkEndToEnd() : AcceleratedWorldTest(4.0, true, 1.7e9, true) {}

    // The real window with every real page, as the program builds it.
    void build_real_window() {
        build_real_pages_window();
        w->api = std::make_shared<net::VavUvoApiClient>(sim_->endpoints());
    }
    // Logs in and starts as ./scripts/run has the program do.
    void auto_login_and_start() {
        const std::pair<const char*, const char*> vars[] = {{"ORVEX_AUTO_USER", "demo"},
                                                             {"ORVEX_AUTO_PASS", "demo"},
                                                             {"ORVEX_AUTO_CHAR", "Ayla"},
                                                             {"ORVEX_AUTO_LOGIN", "1"},
                                                             {"ORVEX_AUTO_START", "1"}};
        for (const auto& [k, v] : vars) qputenv(k, v);
        w->_apply_manager_launch_env();
        for (const auto& [k, v] : vars) qunsetenv(k);
    }
    int kills() const {
        int n = 0;
        for (const auto& h : sim_->hunts()) n += h.stats.kills;
        return n;
    }
    int pickups() const {
        int n = 0;
        for (const auto& h : sim_->hunts()) n += h.stats.pickups;
        return n;
    }
    // What the server sent that shows inside the program's texts.
    QStringList server_names() const {
        QStringList out{w->ws->stats.name};
        for (const auto& [id, e] : w->ws->entities) out << e.name;
        return out;
    }
    // Asks for what the pages show of the world with their own requests
    // (market, party board, guild directory, quests, events) and waits
    // until each has come.
    void ask_for_live_data() {
        auto* commerce = dynamic_cast<CommerceTab*>(w->page_commerce);
        auto* party = dynamic_cast<PartyTab*>(w->page_party);
        auto* guild = w->page_char ? w->page_char->findChild<GuildTab*>() : nullptr;
        auto* quests = dynamic_cast<QuestsTab*>(w->page_quests);
        auto* events = dynamic_cast<EventsTab*>(w->page_events);
        ASSERT_TRUE(commerce && party && guild && quests && events);
        // Each asked from its page, shown as a person would have it.
        w->stacked_pages->setCurrentWidget(commerce);
        commerce->btn_mk_search->click();
        w->stacked_pages->setCurrentWidget(party);
        party->tabs->setCurrentIndex(1);
        party->btn_match_refresh->click();
        w->stacked_pages->setCurrentWidget(w->page_char);
        guild->btn_refresh_noguild->click();
        w->stacked_pages->setCurrentWidget(quests);
        quests->btn_refresh->click();
        w->stacked_pages->setCurrentWidget(events);
        events->_action_refresh_events();
        const auto rows = [](const QTableWidget* t) { return t->rowCount() > 0; };
        const auto logged = [this](const char* head) { return kept_console_text(*w).contains(QString::fromUtf8(head)); };
        // Each answer is in when its page shows rows; the board and the
        // quests may come back empty, then their reply's line says so.
        const std::pair<const char*, std::function<bool()>> answers[] = {
            {"market", [&] { return rows(commerce->tbl_mk_browse); }},
            {"party board",
             [&] { return rows(party->table_match) || logged("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı"); }},
            {"guild directory", [&] { return rows(guild->tbl_directory); }},
            {"quests", [&] { return rows(quests->table_avail) || rows(quests->table_mine); }},
            {"events", [&] { return rows(events->table_events); }}};
        for (const auto& [what, came] : answers) EXPECT_TRUE(settle(came, 30000)) << what << " never came";
    }
    // The window as ./scripts/run has it once the character has fought
    // (three kills and a drop) and the pages have asked for the world's
    // data. Until the walk a box the hunt raises is closed; the walk looks
    // at every box itself before closing it.
    void live_window_after_a_hunt() {
        std::optional<BoxCloser> boxes(std::in_place);
        ASSERT_TRUE(start_sim(sim::SimWorld::demo(), on_this_clock(run_script_sim_config(home.path()))));
        build_real_window();
        auto_login_and_start();
        ASSERT_TRUE(settle([&] { return w->is_bot_running && kills() >= 3 && pickups() > 0; }, 120000))
            << "kills " << kills() << ", pickups " << pickups();
        ask_for_live_data();
        pick_alchemy_target();
        open_stall();
    }
    // Opens the character's stall with the first bag item, with the page's
    // own buttons, and waits until the page shows it open.
    void open_stall() {
        auto* commerce = dynamic_cast<CommerceTab*>(w->page_commerce);
        ASSERT_TRUE(commerce);
        w->stacked_pages->setCurrentWidget(commerce);
        ASSERT_TRUE(settle([&] { return commerce->tbl_stall_bag->rowCount() > 0; }, 10000)) << "an empty bag";
        commerce->tbl_stall_bag->setCurrentCell(0, 0);
        commerce->btn_stall_add->click();
        commerce->btn_stall_open->click();
        const auto open = [&] {
            const SourceText s = kept_source(commerce->lbl_stall_state);
            return !s.args().empty() && !s.args().front().is_plain() &&
                   s.args().front().nested().source() == QStringLiteral("🟢 AÇIK");
        };
        EXPECT_TRUE(settle(open, 15000)) << "the stall never opened";
    }
    // Switches Town NPC Shops to another town and back, as a person picks
    // them: the shop buttons are built anew each time.
    void switch_town_and_back() {
        auto* shop = dynamic_cast<ShopTab*>(w->page_shop);
        ASSERT_TRUE(shop);
        shop->_on_npc_city_selected(QStringLiteral("donwhang"));
        drain();
        shop->_on_npc_city_selected(QStringLiteral("jangan"));
        drain();
    }
    // Picks the first worn item on the alchemy page, as a click on its
    // slot would: its card (rich text) is shown for the walk to read.
    void pick_alchemy_target() {
        auto* alchemy = dynamic_cast<AlchemyTab*>(w->page_alchemy);
        ASSERT_TRUE(alchemy);
        w->stacked_pages->setCurrentWidget(alchemy);
        const alchemy::Views v = alchemy->_get_bag_and_equip();
        ASSERT_FALSE(v.equip.empty()) << "nothing worn";
        alchemy->_on_slot_clicked(QStringLiteral("equip"), v.equip.front().first);
        drain();
        EXPECT_TRUE(alchemy->_get_selected_target_item().has_value()) << v.equip.front().first.toStdString();
    }
    // The render of a Turkish menu line in the language shown.
    static QString shown(const char* turkish) { return render(SourceText(QString::fromUtf8(turkish))); }
    // Opens every run-time pop-up the walk reaches; `popups` looks at
    // each and closes it (or takes the entry queued for it).
    void open_popups(PopupWalk& popups) {
        if (auto* map = dynamic_cast<MapPage*>(w->page_map)) {
            w->stacked_pages->setCurrentWidget(map);
            map->btn_train_range->click();
        }
        if (auto* skills = dynamic_cast<SkillsTab*>(w->page_skills))
            if (auto* card = skills->findChild<WeaponComboCard*>()) {
                w->stacked_pages->setCurrentWidget(skills);
                card->pick_buttons[0]->click();
            }
        if (auto* inv = dynamic_cast<InventoryTab*>(w->page_inv)) {
            w->stacked_pages->setCurrentWidget(inv);
            int stack = -1;
            for (const auto& [slot, rec] : inv->raw_bag_items())
                if (items::quantity(rec) > 1) stack = slot;
            EXPECT_GE(stack, 0) << "no stack in the bag";
            if (stack >= 0) {
                const QPoint at = inv->mapToGlobal(QPoint(20, 20));
                inv->_on_slot_right_clicked(stack, QStringLiteral("bag"), at);  // the menu alone
                popups.pick(shown("✂️ Böl (Split)..."));
                inv->_on_slot_right_clicked(stack, QStringLiteral("bag"), at);
                popups.pick(shown("💰 Sat (Sell)..."));
                inv->_on_slot_right_clicked(stack, QStringLiteral("bag"), at);
            }
        }
        if (auto* party = dynamic_cast<PartyTab*>(w->page_party)) {
            w->stacked_pages->setCurrentWidget(party);
            party->tabs->setCurrentIndex(1);
            if (party->btn_match_register->isEnabled()) party->btn_match_register->click();
        }
        if (auto* job = dynamic_cast<JobTab*>(w->page_job)) {
            w->stacked_pages->setCurrentWidget(job);
            job->btn_job_change->click();
        }
        if (auto* shop = dynamic_cast<ShopTab*>(w->page_shop)) {
            w->stacked_pages->setCurrentWidget(shop);
            const std::vector<shop::ShopEntry> entries = shop->passing_gift_entries();
            EXPECT_FALSE(entries.empty()) << "no gift shop catalogue";
            if (!entries.empty()) {
                const qsizetype before = popups.seen.size();
                shop->_select_gift_entry(entries.front());
                shop->_action_buy_gift_shop();  // asked (or refused when short)
                shop->_gift_det.qty->setValue(shop->_gift_det.qty->maximum());
                shop->_action_buy_gift_shop();  // refused: more than the balance
                shop->_gift_det.qty->setValue(1);
                EXPECT_EQ(popups.seen.size(), before + 2)
                    << "gift entry '" << entries.front().id.toStdString() << "' at " << entries.front().price;
            }
        }
        drain();
    }
    // Every context menu a page offers of its own (the skill lists', the
    // lure list's, the active buffs'), opened on each page and tab as a
    // right click would; the PopupWalk alive looks at each.
    void open_context_menus_on_pages() {
        QSet<const QWidget*> opened;
        int n = 0;
        visit_pages(
            *w, [&](const QString&) { n += open_context_menus(w->stacked_pages->currentWidget(), opened); }, true);
        EXPECT_GE(n, 1) << "no context menu opened";
    }
    // The texts every page, sub-page and tab cuts at `size` in the language
    // shown (tests/ui/layout_check.h), a window grown past `size`, and at
    // the default size every one that scrolls sideways.
    QStringList cut_at(const QSize size) {
        QStringList out;
        w->resize(size);
        drain();
        const QString at = QStringLiteral("%1 %2x%3").arg(get_language()).arg(size.width()).arg(size.height());
        visit_pages(
            *w,
            [&](const QString& where) {
                if (w->size() != size) out << at + u' ' + where + QStringLiteral(": the window grew");
                out << clipped_lines(clipped_texts(&*w), at + u' ' + where);
                if (size == DEFAULT_SIZE) out << sideways_lines(*w, at + u' ' + where);
            },
            true);
        return out;
    }
    // One full walk in `lang`: pages, sub-pages and every pop-up, at the
    // default window size.
    Look walk(const QString& lang) {
        w->_apply_language_mode(lang, false);
        switch_town_and_back();
        w->resize(DEFAULT_SIZE);
        drain();
        Look look;
        PopupWalk popups(look, lang, [this] { return server_names(); });
        const Look pages = walk_pages(*w);
        look.texts.insert(pages.texts.begin(), pages.texts.end());
        look.kept.insert(pages.kept.begin(), pages.kept.end());
        look.sources.insert(pages.sources.begin(), pages.sources.end());
        look.kept_lines.insert(pages.kept_lines.begin(), pages.kept_lines.end());
        look.server_cells.insert(pages.server_cells.begin(), pages.server_cells.end());
        look.rich_untracked.insert(pages.rich_untracked.begin(), pages.rich_untracked.end());
        look.outside << pages.outside;
        open_popups(popups);
        open_context_menus_on_pages();
        popup_failures << popups.failures;
        popups_seen = popups.seen;
        cut << popups.cut;
        return look;
    }
    // What every walk test checks at its end: nothing cut on its walks'
    // pop-ups (and pages, where it looked), no failure outside the list
    // above, a window walked whole and every pop-up opened (the range
    // pop-up, the weapon menu, three bag menus with the split and sell
    // dialogs, the advert and job dialogs, the purchase question and the
    // refused purchase).
    void expect_walks_kept(QStringList failures, const Look& last) {
        cut.removeDuplicates();
        EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
        failures.removeDuplicates();
        const QStringList left = not_allowed(failures, WALK_ALLOWED);
        EXPECT_TRUE(left.isEmpty()) << left.size() << " failures:\n" << left.join(u'\n').toStdString();
        EXPECT_GT(last.texts.size(), 500u);  // the walk saw the window, not an empty shell
        EXPECT_GE(popups_seen.size(), 11) << popups_seen.join(u'\n').toStdString();
    }
    // The live window walked in each of `langs` in turn, each after a live
    // switch, its rules kept.
    void walk_in(std::initializer_list<const char*> langs) {
        live_window_after_a_hunt();
        if (HasFatalFailure()) return;
        QStringList failures;
        Look last;
        for (const char* lang : langs) {
            popup_failures.clear();
            last = walk(QString::fromLatin1(lang));
            failures << rule_failures(last, &*w, QString::fromLatin1(lang), server_names()) << popup_failures;
        }
        expect_walks_kept(failures, last);
    }
    static constexpr QSize DEFAULT_SIZE{1220, 650};
    QStringList popup_failures;
    QStringList cut;  // cut texts of pages and pop-ups, every walk
    QStringList popups_seen;

private:
    // The Arabic walk ends in the light look; the next test finds the one before.
    ScopedLook look_;
};

// The walks in English and Español: the second one after a live switch.
TEST_F(PageWalkEndToEnd, EveryPageInEnglishAndSpanishKeepsTheSixRules) { walk_in({"en", "es"}); }

// The walks in Tiếng Việt and Türkçe, each after a live switch: the
// reader's own word (rule 8) and the other rules in the two languages the
// walks above leave out.
TEST_F(PageWalkEndToEnd, EveryPageInVietnameseAndTurkishKeepsTheSixRules) { walk_in({"vi", "tr"}); }

// The walk in العربية, then again after the light theme: no word changes.
TEST_F(PageWalkEndToEnd, EveryPageInArabicAndTheLightThemeKeepsTheSixRules) {
    live_window_after_a_hunt();
    if (HasFatalFailure()) return;
    QStringList failures;
    popup_failures.clear();
    const Look dark = walk(QStringLiteral("ar"));
    failures << rule_failures(dark, &*w, QStringLiteral("ar"), server_names()) << popup_failures;
    // The alchemy target's line reads each figure with its word, one unit
    // ("Imm:0", never "Imm:" and a lone "0").
    if (auto* alchemy = dynamic_cast<AlchemyTab*>(w->page_alchemy)) {
        const QString info = alchemy->lbl_item_info->text();
        for (const char* word : {"Imm:", "Ast:", "Lck:"})
            EXPECT_TRUE(info.contains(QChar(0x2066) + QString::fromLatin1(word) + QChar(0x2060))) << word << ": "
                                                                                                     << info.toStdString();
    }
    w->_apply_theme_mode(QStringLiteral("light"), false);
    popup_failures.clear();
    const Look light = walk(QStringLiteral("ar"));
    failures << rule_failures(light, &*w, QStringLiteral("ar"), server_names()) << popup_failures
             << theme_changes(dark, light);
    cut << cut_at(DEFAULT_SIZE);
    expect_walks_kept(failures, light);
}

// With the live data in: every page fits at both sizes in English and
// Spanish, and at the default size in the other three languages and in
// the light look in English; ctest runs it under both test font sets.
TEST_F(PageWalkEndToEnd, EveryPageFitsInFiveLanguages) {
    install_font_substitutions();  // the faces the program's start-up picks
    set_application_look(qApp, false);  // and its look (the fixture restores the one before)
    live_window_after_a_hunt();
    if (HasFatalFailure()) return;
    for (const char* lang : {"en", "es", "tr", "vi", "ar"}) {
        w->_apply_language_mode(QString::fromLatin1(lang), false);
        cut << cut_at(DEFAULT_SIZE);
        if (QByteArray(lang) == "en" || QByteArray(lang) == "es") cut << cut_at(QSize(1280, 720));
    }
    // The light look's tabs are wider: English at the default size in it too.
    w->_apply_theme_mode(QStringLiteral("light"), false);
    w->_apply_language_mode(QStringLiteral("en"), false);
    cut << cut_at(DEFAULT_SIZE);
    w->_apply_theme_mode(QStringLiteral("dark"), false);
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut:\n" << cut.join(u'\n').toStdString();
}

TEST_F(PageWalkEndToEnd, EveryShownTextAndRowReadsInBothLooks) {
    live_window_after_a_hunt();
    if (HasFatalFailure()) return;
    w->_apply_language_mode(QStringLiteral("en"), false);

    // Each faint text once, by look and place (a page shown under several
    // of its tabs is read each time).
    QStringList faint;
    int readings = 0;
    for (const bool light : {false, true}) {
        w->_apply_theme_mode(light ? QStringLiteral("light") : QStringLiteral("dark"), false);
        drain();
        const QString look = QString::fromLatin1(light ? "light: " : "dark: ");
        walk_pages(*w, [&] {
            drain();  // what a person sees: after the turn a page's changes queue
            const std::vector<TextReading> shown = read_window(&*w);
            readings += int(shown.size());
            for (const QString& f : faint_texts(shown, MIN_TEXT_CONTRAST, false)) faint << look + f;
        });
    }
    w->_apply_theme_mode(QStringLiteral("dark"), false);
    faint.removeDuplicates();
    EXPECT_TRUE(faint.isEmpty()) << faint.size() << " faint texts:\n" << faint.join(u'\n').toStdString();
    EXPECT_GT(readings, 2000);  // the walk read the window's pages, not an empty shell
}

}  // namespace
}  // namespace orvex
