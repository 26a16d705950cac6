// The in-guild page and its info sub-page offscreen: the header and the
// summary as built, the guild chat (its line, its bound, sending), the
// invitation, leaving and disbanding with their questions, and notice
// editing. Online over a recording loopback peer, and offline, where what
// the user typed stays and one line says the request did not go out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTime>
#include <QToolTip>

#include "core/client/chat_lines.h"
#include "core/row_cap.h"
#include "core/text.h"
#include "tests/ui/tabs/guild/guild_in_guild_fixture.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/outside_tip.h"
#include "tests/ui/layout_check.h"
#include "ui/widgets/eliding_label.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// Looked for with lines_with(), which counts the log lines that contain this text, so a prefix or
// suffix around it does not matter. The log is never cleared within a test: the offline test
// expects 1, 2 and then 3 matches as its requests are refused one after another.
const QString NOT_SENT = QStringLiteral("[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi.");

// The fixture with its default argument, so the client is connected and frames() reads what the
// peer received. It has its own name because gtest ties a suite name to a single fixture class.
class GuildInfoPage : public GuildInGuildTest {};

class GuildInfoPageOffline : public GuildInGuildTest {
protected:
    // With false the client never connects and take_sent() adds nothing from the peer. The tests
    // of this suite therefore judge by the log lines, the questions asked and the text left in the
    // fields, not by frames.
    GuildInfoPageOffline() : GuildInGuildTest(false) {}
};

TEST_F(GuildInfoPage, IsBuiltAsItsLayoutSays) {
    QStringList tabs;
    for (int i = 0; i < tab->inner_tabs->count(); ++i) tabs << tab->inner_tabs->tabText(i);
    // The doubled && is Qt's escape for a literal ampersand; a single one would mark the next
    // character as a shortcut. tabText() returns the text with the escape still in it.
    EXPECT_EQ(tabs, QStringList({"📋 Genel && Duyuru", "👥 Üyeler && Yetkiler", "📥 Başvurular (0)",
                                 "📜 Lonca Geçmişi", "🏆 Lonca Sıralaması"}));
    EXPECT_EQ(tab->inner_tabs->currentIndex(), 0);
    QStringList keys;
    for (const auto& [key, label] : tab->_meta_labels) {
        keys << key;
        EXPECT_EQ(label->text(), "—");
        EXPECT_TRUE(label->wordWrap());
    }
    // Sorted so that the comparison does not depend on the order in which _meta_labels hands out
    // its keys.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"gold", "master", "my_perms", "my_rank", "online"}));
    EXPECT_EQ(tab->lbl_guild_name->text(), "🛡️ Lonca Adı");
    EXPECT_EQ(tab->pill_level->text(), "Lv. 1");
    EXPECT_EQ(tab->pill_rating->text(), "⭐ Rating: 0");
    // U+2066 and U+2069 isolate the count as left-to-right text, so "0 / 15" keeps its order
    // inside a right-to-left layout.
    EXPECT_EQ(tab->pill_members->text(), "👥 \u20660 / 15\u2069");
    EXPECT_EQ(tab->pill_gold->text(), "💰 0 Gold");
    auto* quick = tab->findChild<QGroupBox*>("gb_invite");
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->title(), "Üye Davet Et && Hızlı İşlemler");
    EXPECT_TRUE(tab->txt_notice->isReadOnly());
    EXPECT_EQ(tab->txt_notice->height(), 86);
    EXPECT_TRUE(tab->txt_guild_chat->isReadOnly());
    EXPECT_EQ(tab->txt_guild_chat->maximumBlockCount(), 1000);
    // isHidden() tells whether the button itself was hidden, whatever its parents or the current
    // tab do; isVisible() would also depend on those.
    EXPECT_FALSE(tab->btn_notice_edit->isHidden());
    EXPECT_TRUE(tab->btn_notice_cancel->isHidden());
    EXPECT_TRUE(tab->btn_notice_save->isHidden());
    // Building called no handler: the rankings tab was added, not shown.
    EXPECT_TRUE(frames("rank.list").empty());
    EXPECT_EQ(untranslated_sources(tab->inner_tabs->widget(0)), QStringList());
    // The pills' game words ("Lv", "Rating") read alike everywhere.
    EXPECT_EQ(untranslated_sources(tab->findChild<QWidget*>("guild_header"), {"Lv. 1", "⭐ Rating: 0"}),
              QStringList());
    // The questions, also those with a line break.
    EXPECT_EQ(orvex::tr("Loncadan ayrılmak istediğinize emin misiniz?\n(24 saat boyunca yeni loncaya katılamaz veya "
                        "kuramazsınız.)",
                        "en"),
              "Are you sure you want to leave the guild?\n(For 24 hours you can neither join nor found a guild.)");
}

TEST_F(GuildInfoPage, AChatLineCarriesItsArrivalTimeAndTheBoxKeeps1000) {
    // Built from a local date and time, so the stamp reads 14:05:09 in whatever time zone the test
    // runs.
    now = double(QDateTime(QDate(2026, 3, 5), QTime(14, 5, 9)).toSecsSinceEpoch());
    tab->append_guild_chat(ChatLineIn::kept("guild", as_given("Cem"), "<b>selam</b>"));
    // An empty sender still gives a line: the colon follows the stamp directly.
    tab->append_guild_chat(ChatLineIn::kept("guild", as_given(""), "T"));
    EXPECT_EQ(tab->txt_guild_chat->toPlainText(), "[14:05:09] Cem: <b>selam</b>\n[14:05:09] : T");
    // With the two lines above this makes 1007. The box keeps 1000, so the oldest seven go: the
    // two above and S: 0 to S: 4, which leaves S: 5 first.
    for (int i = 0; i < 1005; ++i) tab->append_guild_chat(ChatLineIn::kept("guild", as_given("S"), QString::number(i)));
    QCoreApplication::processEvents();  // the turn ends
    EXPECT_EQ(tab->txt_guild_chat->document()->blockCount(), 1000);
    EXPECT_EQ(tab->txt_guild_chat->document()->firstBlock().text(), "[14:05:09] S: 5");
}

// A flood of one batch: the box is edited a bounded number of times
// whatever the batch's size, ends with the batch's last lines and counts
// the lines it never took.
TEST_F(GuildInfoPage, AChatBatchOfAnySizeCostsTheBoxAtMostItsLines) {
    now = double(QDateTime(QDate(2026, 3, 5), QTime(14, 5, 9)).toSecsSinceEpoch());
    // Lets whatever building the tab left in the event queue run first, so that it is not counted
    // as edits of the first batch.
    QCoreApplication::processEvents();
    // 10 lines fit the box whole, while 5000 overrun it; the bound on edits below is the same for
    // both.
    for (const int batch : {10, 5000}) {
        tab->txt_guild_chat->clear();
        int edits = 0;
        const QMetaObject::Connection counting =
            QObject::connect(tab->txt_guild_chat->document(), &QTextDocument::contentsChange, [&edits] { ++edits; });
        // The counter is a running total for the process, so only the difference across the batch
        // says anything.
        const std::uint64_t cut_before = rows_cut_so_far();
        for (int i = 0; i < batch; ++i) tab->append_guild_chat(ChatLineIn::kept("guild", as_given("S"), QString::number(i)));
        QCoreApplication::processEvents();
        // The lambda holds a reference to edits, which ends with this pass of the loop; left
        // connected, the next pass's clear() would write through a dangling reference.
        QObject::disconnect(counting);
        // The bound has no term for the batch size: up to GUILD_CHAT_DRAWN_AT_ONCE writes made
        // directly and one more for the lines held back until the event loop runs, with two
        // document changes allowed for each.
        EXPECT_LE(edits, 2 * (GuildTab::GUILD_CHAT_DRAWN_AT_ONCE + 1)) << batch;
        const QTextDocument* doc = tab->txt_guild_chat->document();
        EXPECT_EQ(doc->blockCount(), std::min(batch, 1000)) << batch;
        EXPECT_EQ(doc->lastBlock().text(), "[14:05:09] S: " + QString::number(batch - 1)) << batch;
        // Lines drawn directly did reach the box, even if later ones push them out, so they do not
        // count as cut. Of the rest only the last 1000 are drawn. A batch of 10 gives 0, one of
        // 5000 gives 4000 less GUILD_CHAT_DRAWN_AT_ONCE.
        const int dropped = std::max(0, batch - GuildTab::GUILD_CHAT_DRAWN_AT_ONCE - 1000);
        EXPECT_EQ(rows_cut_so_far() - cut_before, std::uint64_t(dropped)) << batch;
    }
}

// The server's sender and text: one plain line each, cut to their bounds
// (a chat line's, as the chat page keeps it).
TEST_F(GuildInfoPage, AChatLineShowsTheServersWordsAsOnePlainLine) {
    now = double(QDateTime(QDate(2026, 3, 5), QTime(14, 5, 9)).toSecsSinceEpoch());
    tab->txt_guild_chat->clear();
    // A line separator in the sender, and a right-to-left override and a newline in the text. Each
    // must come out as a space, or one message could look like two lines or reorder what stands
    // around it.
    tab->append_guild_chat(ChatLineIn::kept("guild", as_given(QStringLiteral("live\u2028[!] forged")), QStringLiteral("a\u202Eb\nc")));
    tab->append_guild_chat(ChatLineIn::kept("guild", as_given(QString(100000, u'N')), QString(100000, u'T')));
    QCoreApplication::processEvents();
    const QTextDocument* doc = tab->txt_guild_chat->document();
    // Two messages, two blocks: a line break that got through would add a third. The checks below
    // also rely on the first and last block being these two messages.
    ASSERT_EQ(doc->blockCount(), 2);
    EXPECT_EQ(doc->firstBlock().text(), "[14:05:09] live [!] forged: a b c");
    // The expected text comes from the same shortening function, so the test follows the bounds if
    // they change. The sender is cut to the function's default and the text to CHAT_TEXT_CHARS.
    EXPECT_EQ(doc->lastBlock().text(), "[14:05:09] " + text::shown_line(QString(100000, u'N')) + ": " +
                                           text::shown_line(QString(100000, u'T'), CHAT_TEXT_CHARS));
}

TEST_F(GuildInfoPage, AChatMessageGoesOutTrimmedAndIsClearedThen) {
    state(AYLA_MASTER);
    // Only spaces: nothing is sent and the field is left as it is. The count of two frames at the
    // end confirms it.
    tab->txt_guild_msg->setText("   ");
    QTest::keyClick(tab->txt_guild_msg, Qt::Key_Return);
    EXPECT_EQ(tab->txt_guild_msg->text(), "   ");
    tab->txt_guild_msg->setText("  merhaba <b>lonca</b> ");
    QTest::keyClick(tab->txt_guild_msg, Qt::Key_Return);
    EXPECT_EQ(tab->txt_guild_msg->text(), "");
    // The second message goes through the button, the first went through Return; both ways must
    // send.
    tab->txt_guild_msg->setText("ikinci");
    tab->btn_send_gchat->click();
    const auto sent = frames("chat.send");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"ch":"guild","text":"merhaba <b>lonca</b>"})"));
    EXPECT_EQ(qtext_of(json::get(sent[1], "text")), "ikinci");
    // Shown only when the server's line comes back.
    EXPECT_EQ(tab->txt_guild_chat->toPlainText(), "");
}

TEST_F(GuildInfoPage, AnInvitationNeedsANameAndClearsItOnceSent) {
    state(AYLA_MASTER);
    tab->txt_invite_name->setText("   ");
    tab->btn_invite->click();
    // The hook records title and text joined by a bar, so one string checks both.
    EXPECT_EQ(warned, QStringList({"Karakter Adı Boş|Lütfen davet edilecek karakterin adını girin."}));
    EXPECT_EQ(tab->txt_invite_name->text(), "   ");
    tab->txt_invite_name->setText("  Bora ");
    QTest::keyClick(tab->txt_invite_name, Qt::Key_Return);
    EXPECT_EQ(tab->txt_invite_name->text(), "");
    const auto sent = manage("invite");
    // Exactly one frame also shows that the blank name above sent nothing. It is an ASSERT because
    // sent[0] is read next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"op":"invite","name":"Bora"})"));
    EXPECT_EQ(lines_with(NOT_SENT), 0);
}

TEST_F(GuildInfoPage, LeavingAndDisbandingAskFirst) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-cem"},"members":[
        {"charId":"c-cem","name":"Cem","rank":"master"},{"charId":"c-ayla","name":"Ayla"}]})");
    // The confirm hook returns this value, so it stands for the user's No.
    answer = false;
    tab->btn_leave_guild->click();
    EXPECT_EQ(asked, QStringList({"Loncadan Ayrıl|Loncadan ayrılmak istediğinize emin misiniz?\n(24 saat boyunca "
                                  "yeni loncaya katılamaz veya kuramazsınız.)"}));
    EXPECT_TRUE(manage("leave").empty());
    answer = true;
    tab->btn_leave_guild->click();
    // frames() keeps what it has already read, so this counts from the start of the test: one
    // frame for two clicks, the one answered Yes.
    EXPECT_EQ(manage("leave").size(), 1u);

    // Two members: refused before any question.
    asked.clear();
    // Called directly and not through the button, so the handler's own check of the member count
    // is tested whatever state the button is in.
    tab->_on_disband_guild();
    EXPECT_EQ(warned, QStringList({"Lonca Dağıtılamaz|Loncayı dağıtmak için önce diğer tüm üyelerin ayrılması gerekir."}));
    EXPECT_TRUE(asked.empty());
    // Alone (or an empty list): asked, and only Yes sends.
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[{"charId":"c-ayla","name":"Ayla","rank":"master"}]})");
    EXPECT_TRUE(tab->btn_disband_guild->isEnabled());
    answer = false;
    tab->btn_disband_guild->click();
    EXPECT_EQ(asked, QStringList({"Loncayı Dağıt|Loncayı kalıcı olarak dağıtmak istediğinize emin misiniz?"}));
    EXPECT_TRUE(manage("disband").empty());
    // A guild record with an empty member list counts as being alone, so disbanding is not
    // refused.
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla"},"members":[]})");
    answer = true;
    tab->btn_disband_guild->click();
    EXPECT_EQ(manage("disband").size(), 1u);
}

TEST_F(GuildInfoPage, TheNoticeIsEditedWithoutBeingOverwritten) {
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla","notice":"Eski"},"members":[]})");
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Eski");
    tab->btn_notice_edit->click();
    EXPECT_FALSE(tab->txt_notice->isReadOnly());
    EXPECT_TRUE(tab->btn_notice_edit->isHidden());
    EXPECT_FALSE(tab->btn_notice_save->isHidden());
    tab->txt_notice->setPlainText("  Yeni duyuru  ");
    // A new notice arrives during editing. The typed text must stay in view, yet the new notice
    // must be remembered: Cancel below shows "Sunucu", not the "Eski" that editing began with.
    state(R"({"guild":{"id":1,"name":"G","masterId":"c-ayla","notice":"Sunucu"},"members":[]})");
    EXPECT_EQ(tab->txt_notice->toPlainText(), "  Yeni duyuru  ");
    tab->btn_notice_cancel->click();
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Sunucu");
    EXPECT_TRUE(tab->txt_notice->isReadOnly());
    EXPECT_TRUE(manage("notice").empty());

    tab->btn_notice_edit->click();
    tab->txt_notice->setPlainText("  Yeni duyuru  ");
    tab->btn_notice_save->click();
    EXPECT_FALSE(tab->_editing_notice);
    EXPECT_TRUE(tab->txt_notice->isReadOnly());
    EXPECT_FALSE(tab->btn_notice_edit->isHidden());
    EXPECT_EQ(tab->txt_notice->toPlainText(), "  Yeni duyuru  ");  // until the next state
    tab->btn_notice_edit->click();
    // An empty notice is a valid one and is sent as "", unlike an empty chat message or invitation
    // name, which is held back.
    tab->txt_notice->clear();
    tab->btn_notice_save->click();
    const auto sent = manage("notice");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bj::value(sent[0]), js(R"({"op":"notice","text":"Yeni duyuru"})"));
    EXPECT_EQ(bj::value(sent[1]), js(R"({"op":"notice","text":""})"));
    // Cancel without a guild record empties the view.
    tab->reset_guild_state();
    tab->btn_notice_edit->click();
    tab->btn_notice_cancel->click();
    EXPECT_EQ(tab->txt_notice->toPlainText(), "");
}

TEST_F(GuildInfoPage, TheStorageButtonAsksForTheGuildStorage) {
    state(AYLA_MASTER);
    tab->btn_open_gbank->click();
    // Lets the work started by the click finish before the frames are read.
    h.tasks_done();
    EXPECT_EQ(frames("exch.open").size(), 1u);
}

// Offline: nothing typed is lost, and one line says why.
TEST_F(GuildInfoPageOffline, WhatWasTypedStaysWhenNothingWentOut) {
    state(AYLA_MASTER);
    tab->txt_guild_msg->setText(" selam ");
    QTest::keyClick(tab->txt_guild_msg, Qt::Key_Return);
    EXPECT_EQ(tab->txt_guild_msg->text(), " selam ");
    EXPECT_EQ(lines_with(NOT_SENT), 1);
    tab->txt_invite_name->setText("Bora");
    tab->btn_invite->click();
    EXPECT_EQ(tab->txt_invite_name->text(), "Bora");
    EXPECT_EQ(lines_with(NOT_SENT), 2);

    tab->btn_notice_edit->click();
    tab->txt_notice->setPlainText("Yazılan duyuru");
    tab->btn_notice_save->click();
    EXPECT_EQ(lines_with(NOT_SENT), 3);
    // Online, saving ends the editing; here the request did not go out, so the page stays in edit
    // mode and the user can try again.
    EXPECT_TRUE(tab->_editing_notice);
    EXPECT_FALSE(tab->txt_notice->isReadOnly());
    EXPECT_FALSE(tab->btn_notice_save->isHidden());
    // Still editing: the next state does not overwrite it.
    state(AYLA_MASTER);
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Yazılan duyuru");
}

TEST_F(GuildInfoPageOffline, WithoutAClientOnlyTheQuestionsAreAsked) {
    tab->set_ws(nullptr);
    tab->txt_invite_name->setText("Bora");
    tab->btn_invite->click();
    tab->txt_guild_msg->setText("selam");
    tab->btn_send_gchat->click();
    EXPECT_EQ(tab->txt_invite_name->text(), "Bora");
    EXPECT_EQ(tab->txt_guild_msg->text(), "selam");
    answer = true;
    // No guild state was given, so there are no other members to refuse disbanding and its
    // question is reached too.
    tab->btn_leave_guild->click();
    tab->btn_disband_guild->click();
    tab->btn_refresh->click();
    tab->btn_open_gbank->click();
    // One question for leaving and one for disbanding. Refreshing and opening the storage ask
    // nothing, and without a client they must simply return.
    EXPECT_EQ(asked.size(), 2);
    // Gives the tab its client back before teardown. The fixture declares tab after h, so the tab
    // is destroyed first, while the client still exists.
    tab->set_ws(h.ws.get());
}

}  // namespace

namespace {

// A guild name of any length elides in the header with the whole name in
// its tool tip; the page asks for no more width than a short name's, and
// no text of the page is cut.
TEST_F(GuildInfoPage, AGuildNameOfAnyLengthElidesAndNeverWidensThePage) {
    state(R"({"guild":{"id":1,"name":"Kartal","masterId":"c-ayla"},"members":[]})");
    QApplication::processEvents();
    // The baseline is taken after the events have run, so the layout has already settled on the
    // short name.
    const int short_min = tab->minimumSizeHint().width();
    const QString name = QString(200, u'W');
    // The name is pasted into the JSON unescaped, which works because it holds nothing but the
    // letter W.
    const std::string record = R"({"guild":{"id":1,"name":")" + name.toStdString() + R"(","masterId":"c-ayla"},"members":[]})";
    state(record.c_str());
    QApplication::processEvents();
    // text() still returns the whole name; the shortening concerns only what is painted.
    EXPECT_EQ(tab->lbl_guild_name->text(), QStringLiteral("🛡️ ") + name);
    EXPECT_LE(tab->minimumSizeHint().width(), short_min);
    EXPECT_EQ(tab->width(), 1200);
    auto* label = qobject_cast<ElidingLabel*>(tab->lbl_guild_name);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->elided());
    QHelpEvent tip(QEvent::ToolTip, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
    // sendEvent() delivers the event before it returns, so the tip can be read on the next line
    // without a real mouse hovering.
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(QToolTip::text(), plain_tip(QStringLiteral("🛡️ ") + name));  // escaped: the name is never markup
    // The tip is shared by the whole application, so it is hidden here and not left over for a
    // later test.
    QToolTip::hideText();
    EXPECT_EQ(clipped_lines(clipped_texts(tab.get())), QStringList());
}

}  // namespace
