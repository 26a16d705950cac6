// The friends and block-list pages offscreen against a client on a
// loopback peer: rows from the client's lists, the buttons bound to their
// row's name after a re-sort, requests only while connected, and the
// whisper hand-over.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "tests/ui/layout_check.h"
#include "ui/window_translator.h"
#include "ui/tabs/friends/block_list_tab.h"
#include "ui/tabs/friends/friends_tab.h"
#include "ui/widgets/elided_cells.h"
#include "tests/ui/row_action_cells.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// The drawn buttons of a row, by the names the pages' buttons had.
int button_of(const char* name) {
    // The wrapper makes the comparisons below compare characters; == on two char pointers would
    // compare addresses.
    const QLatin1String n(name);
    if (n == QLatin1String("btn_party")) return 1;
    if (n == QLatin1String("btn_remove")) return 2;
    // Any other name lands here too, so a misspelt one presses the row's first button instead of
    // failing.
    return 0;  // btn_pm, btn_unblock
}

// The column is the one that holds the drawn buttons: 3 on the friends page, 1 on the block list.
void press(QTableWidget* t, int row, int col, const char* name) { click_row_action(t, row, col, button_of(name)); }

bool enabled(QTableWidget* t, int row, int col, const char* name) {
    return row_action_enabled(t, row, col, button_of(name));
}

// Keeps the friend, block and party frames in the order they were sent and drops the rest, so a
// test can count exact frames whatever else the client sends. The tests rely on each read starting
// after the last one: a bare h.sent() before a press throws away what came earlier.
std::vector<SentFrame> social_frames(ActionHarness& h) {
    std::vector<SentFrame> out;
    for (SentFrame& f : h.sent())
        if (f.type.startsWith(QLatin1String("friend.")) || f.type.startsWith(QLatin1String("block.")) ||
            f.type.startsWith(QLatin1String("party.")))
            out.push_back(std::move(f));
    return out;
}

// Two friends pages over one client: one with both chat hooks, which write into a shared list, and
// one without hooks. Tests put a list straight into the client and then call sync_from_ws()
// themselves, as nothing here redraws the page for them.
class FriendsTabTest : public ::testing::Test {
protected:
    explicit FriendsTabTest(bool connect = true) : h(connect) {
        // Set before the pages are built, because the expected texts are Turkish and another test
        // may have left a different language behind.
        set_language_code("tr");
        FriendsTab::Hooks hooks;
        // Both hooks append to the same list, so it also records which of them ran first.
        hooks.prepare_whisper = [this](const QString& n) { whispers << n; };
        hooks.show_chat_page = [this] { whispers << QStringLiteral("<chat>"); };
        tab = std::make_unique<FriendsTab>(h.ws.get(), std::move(hooks));
        bare = std::make_unique<FriendsTab>(h.ws.get());
    }
    // The text must be a JSON array. It replaces the whole list, and the table shows it only after
    // the next sync_from_ws().
    void set_list(const char* list) { h.ws->friends_list = js(list).as_array(); }

    // Declared before the pages so that it is destroyed after them: they are built on a raw
    // pointer to its client.
    ActionHarness h;
    std::unique_ptr<FriendsTab> tab, bare;
    QStringList whispers;
};

// Columns are name, status, details and buttons, 0 to 3. The first list gives Ada, cem, bora; the
// second gives Ada, bora, cem, so rows 1 and 2 swap their friends.
TEST_F(FriendsTabTest, RowsOnlineFirstWithTheirOwnButtons) {
    EXPECT_EQ(tab->lbl_count->text(), "Çevrimiçi: <b style='color:#10B981;'>0 / 0</b>");
    set_list(R"([{"name":"bora","online":false},{"name":"Ada","online":true,"level":61,"channel":2,"zone":"jangan"},
        {"name":"cem","online":true}])");
    tab->sync_from_ws();
    ASSERT_EQ(tab->table->rowCount(), 3);
    EXPECT_EQ(tab->table->item(0, 0)->text(), "Ada");
    EXPECT_EQ(tab->table->item(1, 0)->text(), "cem");
    EXPECT_EQ(tab->table->item(2, 0)->text(), "bora");
    EXPECT_EQ(tab->table->item(0, 2)->text(), "Lv.61 · CH 2 · Jangan");
    EXPECT_EQ(tab->table->item(2, 1)->text(), "⚪ Çevrimdışı");
    // Bora's record has no level, channel or zone, which leaves the dash.
    EXPECT_EQ(tab->table->item(2, 2)->text(), "—");
    EXPECT_EQ(tab->lbl_count->text(), "Çevrimiçi: <b style='color:#10B981;'>2 / 3</b>");
    // An offline friend can be neither whispered to nor invited to a party, but can still be
    // removed.
    EXPECT_FALSE(enabled(tab->table, 2, 3, "btn_pm"));
    EXPECT_FALSE(enabled(tab->table, 2, 3, "btn_party"));
    EXPECT_TRUE(enabled(tab->table, 2, 3, "btn_remove"));
    EXPECT_EQ(untranslated_sources(tab.get(), {QStringLiteral("PM")}), QStringList());

    // Bora comes online: the rows re-sort and each button keeps its row's name.
    set_list(R"([{"name":"bora","online":true},{"name":"Ada","online":true},{"name":"cem","online":false}])");
    tab->sync_from_ws();
    EXPECT_EQ(tab->table->item(1, 0)->text(), "bora");
    // Discards the frames sent so far, so the count of two below covers just the two presses.
    h.sent();
    // Row 1 held cem and row 2 held bora before the re-sort; a button still tied to its old row
    // would send the names the other way round.
    press(tab->table, 1, 3, "btn_remove");
    press(tab->table, 2, 3, "btn_remove");
    const auto sent = social_frames(h);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data, js(R"({"name":"bora"})"));
    EXPECT_EQ(sent[1].data, js(R"({"name":"cem"})"));
    EXPECT_EQ(tab->table->rowCount(), 3);  // until the server answers

    // The chat page has to be opened before the name is handed over; the expected list fixes that
    // order.
    press(tab->table, 1, 3, "btn_pm");
    EXPECT_EQ(whispers, QStringList({"<chat>", "bora"}));
    // The keyboard reaches each button of the cell: Right moves to the
    // next one, Space presses it; an offline friend's whisper stays off.
    whispers.clear();
    // The fourth argument counts buttons as button_of() does: 0 is the whisper, 2 the removal.
    // Return on Ada's row works, while Space on row 2 adds nothing because cem is offline.
    key_row_action(tab->table, 0, 3, 0, Qt::Key_Return);
    key_row_action(tab->table, 2, 3, 0, Qt::Key_Space);
    EXPECT_EQ(whispers, QStringList({"<chat>", "Ada"}));
    h.sent();
    key_row_action(tab->table, 0, 3, 2, Qt::Key_Space);
    const auto by_key = social_frames(h);
    ASSERT_EQ(by_key.size(), 1u);
    EXPECT_EQ(by_key[0].data, js(R"({"name":"Ada"})"));
}

// Rows drawn in Turkish follow each language; a name that reads like a
// status word stays a name; a list redrawn in English is English.
TEST_F(FriendsTabTest, RowsAndTheCounterFollowEachLanguage) {
    // The first friend's name is the Turkish word for online, the same word the status cells and
    // the counter use. He is offline, so Ada takes row 0 and he takes row 1.
    set_list(R"([{"name":"Çevrimiçi","online":false},{"name":"Ada","online":true,"level":61}])");
    tab->sync_from_ws();
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_EQ(tab->lbl_count->text(), "Online: <b style='color:#10B981;'>1 / 2</b>");
    EXPECT_EQ(tab->table->item(0, 1)->text(), "🟢 Online");
    EXPECT_EQ(tab->table->item(1, 0)->text(), "Çevrimiçi");
    EXPECT_EQ(tab->table->item(1, 1)->text(), "⚪ Offline");
    // This list arrives while the page is in English, so new rows and the counter must be written
    // in English at once, not in Turkish until the next switch.
    set_list(R"([{"name":"Ada","online":false}])");
    tab->sync_from_ws();
    EXPECT_EQ(tab->lbl_count->text(), "Online: <b style='color:#10B981;'>0 / 1</b>");
    EXPECT_EQ(tab->table->item(0, 1)->text(), "⚪ Offline");
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("es"), QStringLiteral("ar")}), QStringList());
    EXPECT_EQ(untranslated_sources(tab.get(), {QStringLiteral("PM")}), QStringList());
}

// A rebuilt row would hold a new item, so the same pointer after the second sync shows that the
// row was kept. The last list changes just the online flag, which must be enough to redraw.
TEST_F(FriendsTabTest, AnUnchangedListIsNotRedrawn) {
    set_list(R"([{"name":"Ada","online":true}])");
    tab->sync_from_ws();
    QTableWidgetItem* cell = tab->table->item(0, 3);
    tab->sync_from_ws();
    EXPECT_EQ(tab->table->item(0, 3), cell);
    set_list(R"([{"name":"Ada","online":false}])");
    tab->sync_from_ws();
    EXPECT_EQ(tab->table->item(0, 1)->text(), "⚪ Çevrimdışı");
}

// The rows the client's list left out past the cap are named under the
// table, also when only their count changed.
TEST_F(FriendsTabTest, TheCutLineFollowsTheClientsCount) {
    set_list(R"([{"name":"Ada","online":true}])");
    tab->sync_from_ws();
    // isHidden() is asked because the page is never shown here: isVisible() would be false for the
    // label in either state.
    EXPECT_TRUE(tab->lbl_cut->isHidden());
    // The list itself stays the same, so the check for an unchanged list must not skip this count.
    h.ws->friends_cut = 1234;
    tab->sync_from_ws();
    EXPECT_FALSE(tab->lbl_cut->isHidden());
    EXPECT_EQ(tab->lbl_cut->text(), "… 1,234 tane daha gösterilmiyor");
    h.ws->friends_cut = 0;
    tab->sync_from_ws();
    EXPECT_TRUE(tab->lbl_cut->isHidden());
}

TEST_F(FriendsTabTest, AddingSendsTheTrimmedNameWhileConnected) {
    tab->edt_name->setText("  Deniz ");
    QTest::keyClick(tab->edt_name, Qt::Key_Return);
    auto sent = social_frames(h);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "friend.add");
    EXPECT_EQ(sent[0].data, js(R"({"name":"Deniz"})"));
    // The field is emptied once the request has gone out; the offline test below expects the text
    // to stay.
    EXPECT_TRUE(tab->edt_name->text().isEmpty());
    // Spaces alone trim to an empty name, for which no request is sent.
    tab->edt_name->setText("   ");
    tab->findChild<QPushButton*>("btn_add")->click();
    EXPECT_TRUE(social_frames(h).empty());
    tab->findChild<QPushButton*>("btn_refresh")->click();
    sent = social_frames(h);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "friend.list");

    // Without the chat page's hooks the whisper is a log line.
    set_list(R"([{"name":"Ada","online":true}])");
    bare->sync_from_ws();
    // Clears earlier log lines, as the comparison below wants exactly one.
    h.take_logs();
    press(bare->table, 0, 3, "btn_pm");
    EXPECT_EQ(h.take_logs(), std::vector<QString>{QStringLiteral("[💬 PM] Fısıltı hedefi: Ada")});
}

// The same pages and hooks on a harness that is told not to connect.
class OfflineFriendsTabTest : public FriendsTabTest {
protected:
    OfflineFriendsTabTest() : FriendsTabTest(false) {}
};

TEST_F(OfflineFriendsTabTest, NothingIsSentAndTheNameIsKept) {
    tab->edt_name->setText("Deniz");
    QTest::keyClick(tab->edt_name, Qt::Key_Return);
    EXPECT_EQ(tab->edt_name->text(), "Deniz");
    // Ada is online, so her own status is no reason for the party button to be off; what stops the
    // request is the lack of a connection.
    set_list(R"([{"name":"Ada","online":true}])");
    tab->sync_from_ws();
    press(tab->table, 0, 3, "btn_party");
    press(tab->table, 0, 3, "btn_remove");
    EXPECT_TRUE(h.take_logs().empty());
}

// One block-list page on a connected client, with Turkish set first for the expected texts. As
// with the friends, the client's list is filled directly and shown by sync_from_ws().
class BlockListTabTest : public ::testing::Test {
protected:
    explicit BlockListTabTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        tab = std::make_unique<BlockListTab>(h.ws.get());
    }
    // Must outlive the page, which holds on to its client, and so is declared first.
    ActionHarness h;
    std::unique_ptr<BlockListTab> tab;
};

TEST_F(BlockListTabTest, RowsByNameWithTheirOwnUnblockButton) {
    EXPECT_EQ(tab->lbl_count->text(), "Engellenen: <b style='color:#F87171;'>0</b>");
    EXPECT_EQ(untranslated_sources(tab.get()), QStringList());
    h.ws->block_list = {"bob", "Alice", "carol"};
    tab->sync_from_ws();
    ASSERT_EQ(tab->table->rowCount(), 3);
    EXPECT_EQ(tab->table->item(0, 0)->text(), "Alice");
    EXPECT_EQ(tab->lbl_count->text(), "Engellenen: <b style='color:#F87171;'>3</b>");
    // Row 0 changes from Alice to carol, so the press below must send the new name, not the one
    // the row first had.
    h.ws->block_list = {"carol"};
    tab->sync_from_ws();
    ASSERT_EQ(tab->table->rowCount(), 1);
    h.sent();
    press(tab->table, 0, 1, "btn_unblock");
    const auto sent = social_frames(h);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "block.remove");
    EXPECT_EQ(sent[0].data, js(R"({"name":"carol"})"));
}

TEST_F(BlockListTabTest, TheCounterAndButtonsFollowEachLanguage) {
    // One blocked name equals the Turkish word of the counter: the switch must translate the
    // counter and leave the name as it is.
    h.ws->block_list = {"Engellenen", "bob"};
    tab->sync_from_ws();
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_EQ(tab->lbl_count->text(), "Blocked: <b style='color:#F87171;'>2</b>");
    EXPECT_EQ(tab->table->item(0, 0)->text(), "bob");
    EXPECT_EQ(tab->table->item(1, 0)->text(), "Engellenen");
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(BlockListTabTest, BlockingSendsTheTrimmedName) {
    tab->edt_name->setText("  Troll ");
    QTest::keyClick(tab->edt_name, Qt::Key_Return);
    const auto sent = social_frames(h);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "block.add");
    EXPECT_EQ(sent[0].data, js(R"({"name":"Troll"})"));
    EXPECT_TRUE(tab->edt_name->text().isEmpty());
    EXPECT_EQ(tab->table->rowCount(), 0);  // until the server's "block.add"
}

// Built without the fixture and with a null client: the click and the sync must both return
// without using it, and the typed name stays because it was not sent. No translated text is
// checked, as no language is set here.
TEST(BlockListTabAlone, WithoutAClientNothingChanges) {
    BlockListTab tab(nullptr);
    tab.edt_name->setText("Troll");
    tab.findChild<QPushButton*>("btn_block")->click();
    tab.sync_from_ws();
    EXPECT_EQ(tab.edt_name->text(), "Troll");
    EXPECT_EQ(tab.table->rowCount(), 0);
}

class OfflineBlockListTabTest : public BlockListTabTest {
protected:
    OfflineBlockListTabTest() : BlockListTabTest(false) {}
};

TEST_F(OfflineBlockListTabTest, NothingIsSentAndTheNameIsKept) {
    tab->edt_name->setText("Troll");
    tab->findChild<QPushButton*>("btn_block")->click();
    EXPECT_EQ(tab->edt_name->text(), "Troll");
    EXPECT_TRUE(h.take_logs().empty());
}

}  // namespace

namespace {

// The row's buttons are whole in every language (the buttons' column is
// as wide as they are), a long name elides in its cell with the whole name
// in its tool tip, and nothing of the page is cut at the window's page
// size.
TEST_F(FriendsTabTest, RowButtonsFitInEveryLanguageAndALongNameElides) {
    // W is among the widest letters, so 200 of them are far wider than any name column on this
    // page.
    const QString name = QString(200, u'W');
    // The joined string is a temporary that lives until the end of this statement, long enough for
    // set_list() to parse it.
    set_list((R"([{"name":")" + name.toStdString() + R"(","online":true},{"name":"Ada","online":false}])").c_str());
    // The width is checked again after each language: a layout that needs more room than this
    // would push the page wider than 1037 instead of cutting a text.
    tab->resize(1037, 597);
    tab->show();
    tab->sync_from_ws();
    for (const char* lang : {"tr", "en", "ar", "vi", "es"}) {
        apply_language(tab.get(), QString::fromLatin1(lang));
        // Layout changes after a switch are posted as events; measuring before they run would read
        // the previous language's sizes.
        QApplication::processEvents();
        EXPECT_EQ(clipped_lines(clipped_texts(tab.get()), QString::fromLatin1(lang)), QStringList());
        EXPECT_EQ(tab->width(), 1037);
    }
    // The cell shows a name's bound of it; hovering shows the whole.
    QTableWidget* t = tab->table;
    // The item's own text is already shortened to a fixed number of characters plus an ellipsis,
    // whatever the column's width. The long name is online and therefore in row 0.
    EXPECT_EQ(t->item(0, 0)->text(), QString(text::SHOWN_NAME_CHARS, u'W') + QChar(0x2026));
    // Looks the text up by a point in the middle of the cell, as hovering does, so the table must
    // be shown and laid out by now.
    EXPECT_EQ(elided_cell_text(t, t->visualRect(t->model()->index(0, 0)).center()), name);
}

}  // namespace
