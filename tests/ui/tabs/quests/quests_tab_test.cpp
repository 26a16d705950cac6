// The quests tab offscreen with recorded requests on a fake clock: the
// fresh page, the refresh that does nothing while hidden, the quest
// messages refilling the tables and running the automation forced, the
// row buttons, the stamps only for requests that went out, the give-up
// line, the selection that follows its quest, a new character starting
// clean, the lists asked for at world entry, the spot button through fake
// hooks, the engine's reads, the settings record and the translation check.

#include "ui/tabs/quests/quests_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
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

class QuestsTabTest : public ::testing::Test {
protected:
    QuestsTabTest() {
        set_language_code("tr");
        QuestsTab::Hooks h;
        h.now = [this] { return clock; };
        h.wall = [this] { return wall; };
        h.running = [this] { return running; };
        h.gate = [this] { return gate_open; };
        h.level = [this] { return level; };
        h.request_quests = [this] { sent << "refresh"; };
        h.accept = [this](const QString& id) { sent << "accept:" + id; };
        h.claim = [this](const QString& id) { sent << "claim:" + id; };
        h.abandon = [this](const QString& id) { sent << "abandon:" + id; };
        h.log = [this](const SourceText& l) { log << l.turkish(); };
        h.ask = [this](const SourceText& title, const SourceText& text) {
            asked << title.turkish() + " | " + text.turkish();
            return answer;
        };
        h.set_training_area = [this](double x, double z, int r) { area = QString("%1,%2,%3").arg(x).arg(z).arg(r); };
        h.walk_to = [this](double x, double z) {
            routes << QString("%1,%2").arg(x).arg(z);
            return walk_answer;
        };
        tab = std::make_unique<QuestsTab>(nullptr, std::move(h));
        tab->attach_settings("quests", [this](const QString& l) { log << l; }, [this] { ++saves; });
        tab->resize(900, 600);
    }

    void msg(std::string_view json) { tab->update_quests(bj::parse(json)); }
    void press(QTableWidget* t, int row) { click_row_action(t, row, 5); }
    QString cell(QTableWidget* t, int row, int col) { return t->item(row, col) ? t->item(row, col)->text() : QString(); }

    // Three quests: "k" a kill quest in progress, "r" repeatable, "hi" above the level.
    void demo() {
        msg(R"({"_pkt":"quest.catalog","quests":[
            {"id":"k","title":"Kills","targetUnits":3,"objective":{"mobName":"Wolf","x":100,"z":200},"rewards":{"gold":500}},
            {"id":"r","title":"Again","repeat":{"type":"unlimited"},"objective":{"mobName":"Boar"}},
            {"id":"hi","title":"Later","minLevel":50}]})");
    }

    double clock = 1000.0;
    double wall = 1.7e9;
    bool running = true;
    bool gate_open = true;
    int level = 10;
    QStringList sent, log, routes, asked;
    bool answer = false;
    QString area;
    int saves = 0;
    UserWalk walk_answer;  // what the window answers to a walk
    std::unique_ptr<QuestsTab> tab;
};

}  // namespace

TEST_F(QuestsTabTest, FreshPage) {
    struct Box {
        QCheckBox* box;
        bool on;
    } boxes[] = {{tab->chk_auto_turnin, true},           {tab->chk_auto_accept, true},
                 {tab->chk_repeatable, true},            {tab->chk_auto_target_quest_mob, true},
                 {tab->chk_auto_goto_slot_box, false}};
    for (const Box& b : boxes) EXPECT_EQ(b.box->isChecked(), b.on) << b.box->text().toStdString();
    EXPECT_EQ(tab->get_settings(), bj::parse(R"({"auto_turnin":true,"auto_accept":true,"repeatable":true,
                                                 "auto_target_quest_mob":true,"auto_goto_slot":false})"));
    EXPECT_EQ(tab->lbl_status->text(),
              "Durum: <span style='color:#94A3B8;'>Sunucudan görev kataloğu bekleniyor...</span>");
    EXPECT_EQ(tab->tabs->tabText(0), "📋 Görevlerim (0)");
    EXPECT_EQ(tab->tabs->tabText(1), "✨ Alınabilir Görevler (0)");
    EXPECT_EQ(tab->table_mine->columnWidth(5), 118);
    EXPECT_EQ(tab->table_avail->columnWidth(5), 108);
    EXPECT_EQ(tab->table_mine->horizontalHeader()->sectionResizeMode(5), QHeaderView::Fixed);
    EXPECT_EQ(tab->table_avail->horizontalHeader()->sectionResizeMode(1), QHeaderView::ResizeToContents);
    EXPECT_FALSE(tab->table_mine->verticalHeader()->isVisible());
    EXPECT_EQ(tab->table_mine->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tab->_cd_timer->interval(), 5000);
    EXPECT_TRUE(tab->_cd_timer->isActive());
    EXPECT_TRUE(sent.isEmpty());
    // The level is at least 1.
    for (int lv : {0, -3}) {
        level = lv;
        EXPECT_EQ(tab->_my_level(), 1);
    }
    level = 37;
    EXPECT_EQ(tab->_my_level(), 37);
    QuestsTab bare(nullptr);
    EXPECT_EQ(bare._my_level(), 1);
}

TEST_F(QuestsTabTest, MessagesRefillAndRefreshOnlyWhileShown) {
    tab->chk_auto_accept->setChecked(false);
    tab->update_quests(bj::value(bj::array{1}));
    EXPECT_EQ(tab->renders, 0);  // not an object: no redraw
    demo();
    EXPECT_EQ(tab->renders, 1);
    EXPECT_EQ(tab->table_avail->rowCount(), 3);
    EXPECT_EQ(cell(tab->table_avail, 0, 2), "3x Wolf");
    EXPECT_EQ(cell(tab->table_avail, 0, 3), "500 Gold");
    EXPECT_EQ(cell(tab->table_avail, 2, 1), "Lv.50-80");
    EXPECT_TRUE(row_action_enabled(tab->table_avail, 0, 5));
    EXPECT_FALSE(row_action_enabled(tab->table_avail, 2, 5));
    EXPECT_TRUE(row_action_look(tab->table_avail, 2, 5).isEmpty());
    EXPECT_EQ(tab->tabs->tabText(1), "✨ Alınabilir Görevler (3)");

    tab->_on_periodic_refresh();
    EXPECT_EQ(tab->renders, 1);  // hidden
    tab->show();
    tab->_on_periodic_refresh();
    EXPECT_EQ(tab->renders, 2);

    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"active","units":3}]})");
    EXPECT_EQ(tab->table_mine->rowCount(), 1);
    EXPECT_EQ(cell(tab->table_mine, 0, 2), "3 / 3");
    EXPECT_EQ(cell(tab->table_mine, 0, 4), "🟢 Tamamlandı!");
    EXPECT_EQ(row_action_text(tab->table_mine, 0, 5), "🎁 Ödülü Al");
    EXPECT_EQ(tab->lbl_status->text(),
              "Durum: <span style='color:#10B981; font-weight:bold;'>Aktif: 1</span> · <span style='color:#FBBF24; "
              "font-weight:bold;'>Teslim Bekleyen: 1</span> · Alınabilir: 2");
    // The message ran the automation forced: the claim went out at once.
    EXPECT_EQ(sent, QStringList{"claim:k"});
    press(tab->table_mine, 0);
    press(tab->table_avail, 0);
    press(tab->table_avail, 1);  // above the level: disabled
    EXPECT_EQ(sent, (QStringList{"claim:k", "claim:k", "accept:r"}));
}

TEST_F(QuestsTabTest, BulkActionsAndTheStoppedClient) {
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","units":3},{"questId":"x","state":"Completed"}]})");
    sent.clear();
    QTest::mouseClick(tab->btn_claim_all, Qt::LeftButton);
    EXPECT_EQ(sent, (QStringList{"claim:k", "claim:x"}));
    sent.clear();
    tab->chk_auto_accept->setChecked(false);
    QTest::mouseClick(tab->btn_accept_all, Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{"accept:r"});  // whatever the boxes; not above the level
    sent.clear();
    running = false;
    const double last = tab->automation().last_tick();
    clock += 10.0;
    for (QPushButton* b : {tab->btn_claim_all, tab->btn_accept_all, tab->btn_refresh})
        QTest::mouseClick(b, Qt::LeftButton);
    tab->run_automation_tick(true);
    EXPECT_TRUE(sent.isEmpty());
    tab->run_automation_tick();
    EXPECT_EQ(tab->automation().last_tick(), last);
}

TEST_F(QuestsTabTest, StampsOnlyWhatWentOut) {
    gate_open = false;
    demo();  // forced tick: "k" would be accepted, but nothing goes out
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(tab->automation().stamp(quests::Automation::Kind::accept, "k"));
    gate_open = true;
    clock += 3.0;
    tab->run_automation_tick();
    EXPECT_EQ(sent, QStringList{"accept:k"});  // not held back 8 s by a stamp of nothing
    EXPECT_EQ(tab->automation().stamp(quests::Automation::Kind::accept, "k"), clock);
}

TEST_F(QuestsTabTest, ARefusedClaimIsLeftAfterThreeWithOneLine) {
    tab->chk_auto_accept->setChecked(false);
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"completed","units":3}]})");
    for (int i = 0; i < 6; ++i) {
        clock += 6.0;
        tab->run_automation_tick();
    }
    EXPECT_EQ(sent, (QStringList{"claim:k", "claim:k", "claim:k"}));
    const QString line =
        "[📜 Görev] 'k' için otomatik istek 3 kez sonuçsuz kaldı; görev durumu değişene kadar bekleniyor.";
    EXPECT_EQ(log, QStringList{line});
    // The button still works.
    press(tab->table_mine, 0);
    EXPECT_EQ(sent.size(), 4);
}

// Abandoning loses the progress: the row's button asks first, naming the
// quest and how far it got; No sends nothing, Yes abandons that quest even
// when the rows moved meanwhile. A finished quest's button claims without
// a question.
TEST_F(QuestsTabTest, AbandoningAsksNamingTheQuestAndItsProgress) {
    tab->chk_auto_accept->setChecked(false);
    tab->chk_auto_turnin->setChecked(false);
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","units":2},{"questId":"r"}]})");
    ASSERT_EQ(tab->mine_ids(), (QStringList{"k", "r"}));
    EXPECT_EQ(row_action_text(tab->table_mine, 0, 5), "✕ İptal Et");
    answer = false;
    press(tab->table_mine, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Görevi İptal Et | 'Kills' görevi iptal edilsin mi?")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("İlerleme: 2 / 3")) << asked[0].toStdString();
    EXPECT_TRUE(sent.isEmpty());
    answer = true;
    key_row_action(tab->table_mine, 1, 5, 0, Qt::Key_Space);
    EXPECT_EQ(sent, QStringList{"abandon:r"});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains("'Again'")) << asked[1].toStdString();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","units":3}]})");
    asked.clear();
    sent.clear();
    press(tab->table_mine, 0);
    EXPECT_EQ(sent, QStringList{"claim:k"});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(QuestsTabTest, TheSelectionFollowsItsQuest) {
    tab->chk_auto_accept->setChecked(false);
    tab->chk_auto_turnin->setChecked(false);
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"r"}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"hi"}]})");
    ASSERT_EQ(tab->mine_ids(), (QStringList{"r", "hi"}));
    tab->table_mine->selectRow(1);
    EXPECT_EQ(tab->get_active_quest_target_spot()->quest_id, "hi");
    // "k" moves in before it: the selection stays on "hi".
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k"}]})");
    ASSERT_EQ(tab->mine_ids(), (QStringList{"k", "r", "hi"}));
    EXPECT_EQ(tab->table_mine->currentRow(), 2);
    EXPECT_EQ(tab->get_active_quest_target_spot()->quest_id, "hi");
    // "hi" leaves the table: nothing is selected and the first active quest leads.
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"hi","state":"claimed"}]})");
    EXPECT_EQ(tab->table_mine->currentRow(), -1);
    EXPECT_EQ(tab->get_active_quest_target_spot()->quest_id, "k");
}

TEST_F(QuestsTabTest, ANewCharacterStartsCleanAndWorldEntryAsks) {
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"completed"},{"questId":"r","state":"active"}]})");
    tab->record_seen_mob(u"Wolf", 1, 2);
    tab->chk_auto_target_quest_mob->setChecked(true);
    EXPECT_TRUE(tab->book().state("k"));
    EXPECT_TRUE(tab->automation().stamp(quests::Automation::Kind::claim, "k"));
    EXPECT_EQ(tab->seen_mobs().size(), 1);
    EXPECT_FALSE(tab->get_active_quest_mob_hints().empty());
    tab->start_for_another_character();
    // None of the last character's quest monsters is a target any more.
    EXPECT_TRUE(tab->get_active_quest_mob_hints().empty());
    EXPECT_FALSE(tab->book().state("k"));
    EXPECT_FALSE(tab->automation().stamp(quests::Automation::Kind::claim, "k"));
    EXPECT_EQ(tab->seen_mobs().size(), 0);
    EXPECT_EQ(tab->book().catalog_order.size(), 3);  // the catalogue stays
    EXPECT_EQ(tab->table_mine->rowCount(), 0);
    sent.clear();
    tab->on_world_entered();
    EXPECT_EQ(sent, QStringList{"refresh"});
}

// The client hands a quest refusal over as "quest.refused": a cooldown's
// wait comes from the end the refusal gives, the quest is asked for once
// when it ends, with one line; the refusal changes no row.
TEST_F(QuestsTabTest, ACooldownRefusalWaitsForTheServersEndAndAsksOnce) {
    tab->chk_auto_turnin->setChecked(false);
    msg(R"({"_pkt":"quest.catalog","quests":[{"id":"d","title":"Daily","repeat":{"type":"cooldown","hours":0.01}}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"d","state":"claimed"}]})");
    ASSERT_EQ(sent, QStringList{"accept:d"});
    sent.clear();
    msg(R"({"_pkt":"quest.refused","key":"err.quest.cooldown","params":{"questId":"d","cooldownUntil":1700000030}})");
    EXPECT_EQ(log, QStringList{"[📜 Görev] 'd' bekleme süresinde; 30 sn sonra yeniden istenecek."});
    EXPECT_EQ(tab->table_avail->rowCount(), 1);
    for (int i = 0; i < 20; ++i) {
        clock += 3.0;
        wall += 3.0;
        tab->run_automation_tick();
        if (!sent.isEmpty()) break;
    }
    EXPECT_EQ(sent, QStringList{"accept:d"});
    EXPECT_GE(wall, 1700000030.0);
    EXPECT_LT(wall, 1700000034.0);
    EXPECT_EQ(log.size(), 1);
}

// A world entry asks for the lists and takes nothing before the state list
// says what the character holds: the letter quest it already turned in is
// not asked for again.
TEST_F(QuestsTabTest, AWorldEntryDoesNotAskForAQuestTheStatesHold) {
    tab->on_world_entered();
    EXPECT_EQ(sent, QStringList{"refresh"});
    msg(R"({"_pkt":"quest.catalog","quests":[{"id":1001,"name":"Letter","autoComplete":true}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":1001,"state":"claimed"}]})");
    clock += 10.0;
    tab->run_automation_tick();
    EXPECT_EQ(sent, QStringList{"refresh"});
}

TEST_F(QuestsTabTest, SpotButtonAndEngineReads) {
    tab->chk_auto_accept->setChecked(false);
    QTest::mouseClick(tab->btn_goto, Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"[🧭 Görev] Aktif görev veya eşleşen slot bulunamadı."});
    EXPECT_TRUE(area.isEmpty());
    msg(R"({"_pkt":"quest.catalog","quests":[{"id":"p","title":"Point","objective":{"x":9230.4,"z":1840.6,
         "mobName":"Fox","bandMin":3,"bandMax":7}}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"p"}]})");
    QTest::mouseClick(tab->btn_goto, Qt::LeftButton);
    EXPECT_EQ(area, "9230.4,1840.6,65");
    EXPECT_EQ(routes, QStringList{"9230.4,1840.6"});
    EXPECT_EQ(log.last(), "[🧭 Görev Rotası] 'p' görevi için slota gidiliyor: Point (9230, 1841)");

    const QuestMobHints& h = tab->get_active_quest_mob_hints();
    EXPECT_EQ(h.mob_names, QSet<QString>{"fox"});
    EXPECT_EQ(h.bands, (std::vector<std::pair<int, int>>{{3, 7}}));
    // Read in place at every tick: the page's own hints, not a copy.
    EXPECT_EQ(&tab->get_active_quest_mob_hints(), &h);
    QTest::mouseClick(tab->chk_auto_target_quest_mob, Qt::LeftButton);
    EXPECT_TRUE(tab->get_active_quest_mob_hints().empty());
    EXPECT_FALSE(tab->chk_auto_goto_slot());
    QTest::mouseClick(tab->chk_auto_goto_slot_box, Qt::LeftButton);
    EXPECT_TRUE(tab->chk_auto_goto_slot());
    EXPECT_GE(saves, 2);
}

// A walk the window does not start (another owner steers, the walk there
// runs already, the spot lies in no known zone) leaves the training area
// where it was, logs nothing of a route and shows the window's line under
// the buttons; the next walk that starts takes the line away.
TEST_F(QuestsTabTest, AWalkTheWindowDoesNotStartLeavesTheAreaAndShowsWhy) {
    tab->chk_auto_accept->setChecked(false);
    tab->show();
    msg(R"({"_pkt":"quest.catalog","quests":[{"id":"p","title":"Point","objective":{"x":9230.4,"z":1840.6}}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"p"}]})");
    const struct {
        UserWalk::Outcome outcome;
        const char* line;
    } cases[] = {
        {UserWalk::Outcome::Refused, "⚠️ Karakteri şu an Kervan yönetiyor — yürüyüş başlatılmadı."},
        {UserWalk::Outcome::UnderWay, "[*] Bu noktaya yürüyüş zaten sürüyor: (9230.4, 1840.6)"},
        {UserWalk::Outcome::NoPlace, "[-] Yürüyüş başlamadı: (9230.4, 1840.6) bilinen bir bölgede değil."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        walk_answer = UserWalk{c.outcome, SourceText(QString::fromUtf8(c.line))};
        log.clear();
        routes.clear();
        QTest::mouseClick(tab->btn_goto, Qt::LeftButton);
        EXPECT_EQ(routes, QStringList{"9230.4,1840.6"}) << "asked once";
        EXPECT_TRUE(area.isEmpty()) << area.toStdString();
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
        EXPECT_TRUE(tab->lbl_goto->isVisible());
        EXPECT_TRUE(kept_source(tab->lbl_goto).turkish().contains(QString::fromUtf8(c.line)))
            << kept_source(tab->lbl_goto).turkish().toStdString();
    }
    walk_answer = UserWalk{};
    QTest::mouseClick(tab->btn_goto, Qt::LeftButton);
    EXPECT_EQ(area, "9230.4,1840.6,65");
    EXPECT_EQ(log, QStringList{"[🧭 Görev Rotası] 'p' görevi için slota gidiliyor: Point (9230, 1841)"});
    EXPECT_FALSE(tab->lbl_goto->isVisible());
}

TEST_F(QuestsTabTest, SettingsThroughTheReader) {
    tab->apply_settings(bj::parse(R"({"auto_turnin":false,"auto_goto_slot":1,"extra":[1]})"));
    EXPECT_FALSE(tab->chk_auto_turnin->isChecked());
    EXPECT_TRUE(tab->chk_auto_accept->isChecked());  // absent: kept
    EXPECT_TRUE(tab->chk_auto_goto_slot_box->isChecked());
    const bj::object back = tab->get_settings().as_object();
    EXPECT_EQ(back.at("extra"), bj::parse("[1]"));  // kept and written back
    EXPECT_EQ(back.at("auto_goto_slot"), bj::value(true));
    tab->apply_settings(bj::parse(R"({"repeatable":0,"auto_accept":""})"));
    EXPECT_FALSE(tab->chk_repeatable->isChecked());
    EXPECT_FALSE(tab->chk_auto_accept->isChecked());
    EXPECT_EQ(saves, 0);  // applying is not an edit
}

TEST_F(QuestsTabTest, EveryTextHasItsTranslations) {
    demo();
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"active","units":1},
         {"questId":"r","state":"claimed","cooldownUntil":1700000600}]})");
    // Server names, the game's level and gold abbreviations and the short
    // duration units the game writes alike.
    const QStringList alike{"3x Wolf", "1x Boar", "500 Gold", "Lv.1-80", "Lv.50-80"};
    EXPECT_EQ(test::untranslated_sources(tab.get(), alike), QStringList());
}

// After the catalogue and the states came, the status line and every
// cell follow a language switch; the cooldown reads as a length of time;
// quest and monster names stay as given.
TEST_F(QuestsTabTest, StatusAndCellsFollowALanguageSwitch) {
    msg(R"({"_pkt":"quest.catalog","quests":[
        {"id":"k","title":"Aktif","targetUnits":3,"objective":{"mobName":"Wolf"},"rewards":{"gold":500,
         "items":[{"qty":2}]}},
        {"id":"b","title":"Band","objective":{"count":4,"bandMin":8,"bandMax":12}},
        {"id":"r","title":"Again","repeat":{"type":"cooldown","hours":0.01}},
        {"id":"c","title":"Wait","repeat":{"type":"cooldown","hours":2}}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"k","state":"active","units":1},
         {"questId":"c","state":"claimed","cooldownUntil":1700003725}]})");
    EXPECT_EQ(test::untranslated_sources(tab.get(), {"3x Wolf", "500 Gold", "Lv.1-80"}), QStringList());
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());
    apply_language(tab.get(), "en");
    EXPECT_EQ(cell(tab->table_mine, 0, 0), "Aktif");
    EXPECT_EQ(cell(tab->table_mine, 0, 3), "500 Gold · 2x Item");
    const QStringList avail{cell(tab->table_avail, 0, 2), cell(tab->table_avail, 1, 4), cell(tab->table_avail, 2, 4)};
    EXPECT_EQ(avail, (QStringList{"4x Monster (Lv.8-12)", "🔁 Repeats every 36 s", "⏳ 1 h 2 min"}));
    EXPECT_TRUE(tab->lbl_status->text().startsWith("Status: ")) << tab->lbl_status->text().toStdString();
    apply_language(tab.get(), "tr");
    EXPECT_EQ(cell(tab->table_avail, 1, 4), "🔁 36 sn Tekrar");
}

TEST_F(QuestsTabTest, TheCountedTitlesFollowALanguageSwitch) {
    // Titles written in another language before any whole-tree pass keep
    // their Turkish sources for the next one.
    set_language_code("en");
    demo();
    EXPECT_EQ(tab->tabs->tabText(1), "✨ Available Quests (3)");
    apply_language(tab.get(), "es");
    EXPECT_EQ(tab->tabs->tabText(1), "✨ Misiones Disponibles (3)");
    EXPECT_EQ(tab->tabs->tabText(0), "📋 Mis Misiones (0)");
    set_language_code("tr");
}

// Without a wall hook the page reads the client's own wall clock (the
// session's source), so a server cooldown end is judged on the clock the
// session runs on, not the machine's.
TEST(QuestsTabClock, ACooldownEndIsReadOnTheClientsWallClock) {
    set_language_code("tr");
    net::WsSessionOptions o;
    o.wall_now = [] { return 1.7e9; };
    VavUvoWsClient client(QString(), o);
    QStringList sent;
    QuestsTab::Hooks h;
    h.now = [] { return 1000.0; };
    h.running = [] { return true; };
    h.gate = [] { return true; };
    h.level = [] { return 10; };
    h.accept = [&sent](const QString& id) { sent << "accept:" + id; };
    h.claim = [&sent](const QString& id) { sent << "claim:" + id; };
    h.request_quests = [] {};
    h.log = [](const SourceText&) {};
    QuestsTab tab(&client, std::move(h));
    // Claimed, repeatable, its cooldown 100 s ahead on the client's clock
    // (years behind the machine's).
    tab.update_quests(bj::parse(R"({"_pkt":"quest.catalog","quests":[{"id":"r","title":"Again",
        "repeat":{"type":"cooldown","hours":1},"state":"claimed","cooldownUntil":1700000100}]})"));
    EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
    EXPECT_EQ(tab.table_avail->item(0, 4)->text(), "⏳ 1 dk 40 sn");
}

// A catalogue and a state list far past the row cap: the book and both
// tables hold the cap in the server's order, the line counts the rest,
// and it stays while rows are left out: a progress message brings none back,
// the next catalogue and state list that fit hide it.
TEST_F(QuestsTabTest, AFloodedCatalogueHoldsTheRowCap) {
    tab->chk_auto_accept->setChecked(false);
    tab->chk_auto_turnin->setChecked(false);
    constexpr int FLOOD = 100'000;
    bj::array defs, states;
    for (int i = 0; i < FLOOD; ++i) {
        defs.push_back(bj::object{{"id", "q" + std::to_string(i)}, {"title", "T"}});
        states.push_back(bj::object{{"questId", "s" + std::to_string(i)}});
    }
    tab->update_quests(bj::value(bj::object{{"_pkt", "quest.catalog"}, {"quests", std::move(defs)}}));
    EXPECT_EQ(tab->table_avail->rowCount(), ROW_CAP);
    EXPECT_EQ(tab->lbl_cut->text(), QStringLiteral("… %1 tane daha gösterilmiyor").arg(text::grouped(FLOOD - ROW_CAP)));
    EXPECT_FALSE(tab->lbl_cut->isHidden());
    EXPECT_EQ(tab->table_avail->item(ROW_CAP - 1, 0)->data(Qt::UserRole).toString(), QStringLiteral("q%1").arg(ROW_CAP - 1));
    tab->update_quests(bj::value(bj::object{{"_pkt", "quest.state"}, {"quests", std::move(states)}}));
    EXPECT_EQ(tab->table_mine->rowCount(), ROW_CAP);
    EXPECT_FALSE(tab->lbl_cut->isHidden());
    msg(R"({"_pkt":"quest.progress","questId":"s0","units":1})");
    EXPECT_FALSE(tab->lbl_cut->isHidden());
    EXPECT_EQ(tab->lbl_cut->text(),
              QStringLiteral("… %1 tane daha gösterilmiyor").arg(text::grouped(FLOOD - ROW_CAP)));
    EXPECT_EQ(tab->table_mine->rowCount(), ROW_CAP);
    msg(R"({"_pkt":"quest.catalog","quests":[{"id":"q0","title":"T"}]})");
    msg(R"({"_pkt":"quest.state","quests":[{"questId":"s0"}]})");
    EXPECT_TRUE(tab->lbl_cut->isHidden());
}

// Bad rows in the catalogue and the state list: rows that are no list
// leave the table empty with one line, values that are no records are
// skipped and counted in it; a state list keyed by id stays a list.
TEST_F(QuestsTabTest, ListsOfBadRowsAreReadWithOneLineEach) {
    tab->chk_auto_accept->setChecked(false);
    tab->chk_auto_turnin->setChecked(false);
    struct Case {
        const char* message;
        QTableWidget* table;
        int shown;
        const char* line;  // nullptr: no line
    };
    const Case cases[] = {
        {R"({"_pkt":"quest.catalog","quests":"all"})", tab->table_avail, 0,
         "[!] quest.catalog: satırlar liste değil, liste boş gösteriliyor."},
        {R"({"_pkt":"quest.catalog","quests":[1,{"id":"a","title":"A"},"b",null]})", tab->table_avail, 1,
         "[!] quest.catalog: kayıt olmayan 3 satır atlandı."},
        {R"({"_pkt":"quest.state","quests":5})", tab->table_mine, 0,
         "[!] quest.state: satırlar liste değil, liste boş gösteriliyor."},
        {R"({"_pkt":"quest.state","quests":[{"questId":"s"},[1],false]})", tab->table_mine, 1,
         "[!] quest.state: kayıt olmayan 2 satır atlandı."},
        {R"({"_pkt":"quest.state","quests":{"s":{"state":"active"},"t":{"state":"active"}}})", tab->table_mine, 2,
         nullptr},
    };
    // In this order each table starts empty (the states are merged).
    for (const Case& c : cases) {
        log.clear();
        msg(c.message);
        EXPECT_EQ(c.table->rowCount(), c.shown) << c.message;
        EXPECT_EQ(log, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{}) << c.message;
    }
}
