// The chat page offscreen against a client on a loopback peer: the fresh
// page, lines on their tabs with unread counts, sending and whispers (each
// own line shown once, nothing echoed that did not go out), the view's
// bound, the theme switch, the auto chat over driven ticks and the "chat"
// settings record.

#include "ui/tabs/chat/chat_tab.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextFragment>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTimer>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/theme/theme_colors.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class ChatTabTest : public ::testing::Test {
protected:
    explicit ChatTabTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        _set_current_theme(false);
        h.ws->stats.name = QStringLiteral("Ayla");
        tab = std::make_unique<ChatTab>(h.ws.get());
        tab->attach_settings("chat", [this](const QString& l) { lines << l; }, [this] { ++saves; });
    }
    ~ChatTabTest() override { _set_current_theme(false); }

    std::vector<SentFrame> chat_frames() {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type.startsWith(QLatin1String("chat."))) out.push_back(std::move(f));
        return out;
    }
    QString view() const { return tab->txt_chat_log->toPlainText(); }
    int shown(const QString& part) const { return int(view().count(part)); }
    QPushButton* tab_button(const char* key) { return tab->_tab_buttons.value(QString::fromLatin1(key)); }
    void type_and_enter(const QString& text) {
        tab->txt_msg->setText(text);
        QTest::keyClick(tab->txt_msg, Qt::Key_Return);
    }

    ActionHarness h;
    std::unique_ptr<ChatTab> tab;
    QStringList lines;
    int saves = 0;
};

class OfflineChatTabTest : public ChatTabTest {
protected:
    OfflineChatTabTest() : ChatTabTest(false) {}
};

TEST_F(ChatTabTest, AFreshPageRanNoHandler) {
    int checked = 0;
    for (QPushButton* b : tab->_tab_buttons) checked += b->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(tab_button("all")->isChecked());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(tab->lbl_auto_status->text(), "Pasif");
    EXPECT_FALSE(tab->_auto_timer->isActive());
    EXPECT_TRUE(tab->txt_target->isHidden());
    EXPECT_EQ(tab->cmb_channel->count(), 5);
    EXPECT_EQ(tab->cmb_auto_channel->count(), 4);
    EXPECT_EQ(tab->cmb_auto_channel->findData("whisper"), -1);
    EXPECT_EQ(tab->spn_auto_interval->minimum(), 10);
    EXPECT_EQ(tab->spn_auto_interval->maximum(), 1440);
    EXPECT_EQ(tab->get_settings(), js(R"({"auto_chat_enabled":false,"auto_chat_channel":"local",
        "auto_chat_interval_min":10,"auto_chat_message":""})"));
    EXPECT_EQ(untranslated_sources(tab.get(), {QStringLiteral("World"), QStringLiteral("Global (World)")}),
              QStringList());
}

TEST_F(ChatTabTest, LinesLandOnTheirTabsWithUnreadCounts) {
    tab->append_chat(ChatLineIn::kept("notice", SourceText("Duyuru"), "Sunucu bakımı"));
    EXPECT_EQ(shown("Sunucu bakımı"), 0);  // "all" shows no system line
    EXPECT_EQ(tab_button("system")->text(), "Sistem (1)");
    EXPECT_EQ(tab_button("all")->text(), "Tümü");

    tab_button("party")->click();
    EXPECT_EQ(tab->cmb_channel->currentData().toString(), "party");
    tab->append_chat(ChatLineIn::kept("", as_given("Kaan"), "<b>selam</b> & hoş geldin"));
    tab->append_chat(ChatLineIn::kept("global", as_given("[CH 3] Bora"), "kanal üç"));
    EXPECT_EQ(tab_button("world")->text(), "World (2)");
    tab->append_chat(ChatLineIn::kept("pt", as_given("Cem"), "parti satırı"));
    EXPECT_EQ(shown("parti satırı"), 1);

    tab_button("world")->click();
    EXPECT_EQ(tab_button("world")->text(), "World");
    EXPECT_EQ(tab->cmb_channel->currentData().toString(), "global");
    EXPECT_TRUE(view().contains("[YEREL] Kaan: <b>selam</b> & hoş geldin"));  // shown literally
    EXPECT_TRUE(view().contains("[GLOBAL] [CH 3] Bora: kanal üç"));
    EXPECT_FALSE(view().contains("parti satırı"));

    // The system tab keeps its count through "all" and leaves the channel.
    tab_button("all")->click();
    EXPECT_EQ(tab_button("system")->text(), "Sistem (1)");
    tab_button("system")->click();
    EXPECT_EQ(tab_button("system")->text(), "Sistem");
    EXPECT_EQ(tab->cmb_channel->currentData().toString(), "global");
    EXPECT_TRUE(tab_button("system")->isChecked());
    tab_button("system")->click();  // clicking the active tab again
    EXPECT_TRUE(tab_button("system")->isChecked());

    // Clearing "all" keeps the system lines.
    tab_button("all")->click();
    tab->btn_clear->click();
    EXPECT_TRUE(view().isEmpty());
    tab_button("system")->click();
    EXPECT_TRUE(view().contains("Sunucu bakımı"));
}

// Each block of the view as its runs: text, colour and weight.
std::vector<QStringList> runs_of(const QTextDocument& doc) {
    std::vector<QStringList> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QStringList runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const QString colour = cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color().name() : "-";
            runs << f.text() + "|" + colour + "|" + QString::number(cf.fontWeight());
        }
        out.push_back(runs);
    }
    return out;
}

TEST_F(ChatTabTest, ARebuiltViewLooksAsTheLinesDidWhenTheyCame) {
    struct Line {
        const char* channel;
        const char* sender;
        const char* text;
    };
    const Line lines[] = {
        {"local", "Bora", "merhaba"},
        {"global", "[CH 3] <Bo>", "<b>x</b> & 'y' \"z\""},
        {"party", "", "  baştaki   ve\tortadaki\nboşluklar  "},
        {"guild", " Cem ", ""},
        {"whisper", "Akbora", "İyi akşamlar"},
        {"bogus", "a", "b"},
    };
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "dark");
        _set_current_theme(light);
        tab->txt_chat_log->clear();
        tab->_on_tab_selected("all");
        for (const Line& l : lines) tab->append_chat(ChatLineIn::kept(l.channel, l.sender, l.text));
        const std::vector<QStringList> arrived = runs_of(*tab->txt_chat_log->document());
        tab->_rebuild_view();
        EXPECT_EQ(runs_of(*tab->txt_chat_log->document()), arrived);
        tab->btn_clear->click();
    }
}

TEST_F(ChatTabTest, TheLightThemeConvertsOnlyWhatIsShown) {
    tab->append_chat(ChatLineIn::kept("party", as_given("Kaan"), "renk"));
    const QString dark = tab->log().entries().back().html();
    _set_current_theme(true);
    tab->on_theme_changed(true);
    tab->append_chat(ChatLineIn::kept("party", as_given("Kaan"), "yeni"));
    EXPECT_EQ(tab->log().entries().front().html(), dark);  // the history keeps the dark form
    EXPECT_TRUE(dark.contains("#38BDF8"));
    const QString html = tab->txt_chat_log->document()->toHtml();
    EXPECT_FALSE(html.contains("#38bdf8", Qt::CaseInsensitive));
    EXPECT_EQ(shown("renk"), 1);
    EXPECT_EQ(shown("yeni"), 1);
}

// The automatic chat's status set while the light look is on keeps its
// dark form: back in the dark look it reads its dark colour again, not the
// light look's dark grey on the dark page.
TEST_F(ChatTabTest, TheAutoStatusSetInTheLightLookReadsInTheDarkLookAfter) {
    apply_app_theme(nullptr, tab.get(), QStringLiteral("light"));
    tab->chk_auto_chat->setChecked(true);
    tab->chk_auto_chat->setChecked(false);  // "Pasif", in grey
    QCoreApplication::processEvents();
    const QString light = tab->lbl_auto_status->styleSheet();
    EXPECT_FALSE(light.contains(QStringLiteral("#8491A7"), Qt::CaseInsensitive)) << light.toStdString();
    apply_app_theme(nullptr, tab.get(), QStringLiteral("dark"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab->lbl_auto_status->styleSheet().contains(QStringLiteral("#8491A7"), Qt::CaseInsensitive))
        << tab->lbl_auto_status->styleSheet().toStdString();
}

TEST_F(ChatTabTest, OwnLinesGoOutOnceAndAreShownOnce) {
    tab->cmb_channel->setCurrentIndex(tab->cmb_channel->findData("guild"));
    type_and_enter("  lonca toplantısı  ");
    auto sent = chat_frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "chat.send");
    EXPECT_EQ(sent[0].data, js(R"({"ch":"guild","text":"lonca toplantısı"})"));
    EXPECT_TRUE(tab->txt_msg->text().isEmpty());
    // The server sends the line back with the character's name.
    tab->append_chat(ChatLineIn::kept("guild", as_given("Ayla"), "lonca toplantısı"));
    EXPECT_EQ(shown("lonca toplantısı"), 1);
    EXPECT_TRUE(view().contains("[LONCA] Ben: lonca toplantısı"));
    // The same words said again by the server (not an echo) are shown.
    tab->append_chat(ChatLineIn::kept("guild", as_given("Ayla"), "lonca toplantısı"));
    EXPECT_EQ(shown("lonca toplantısı"), 2);

    // The whisper shortcut on another channel; the reply lands on Fısıltı.
    type_and_enter("/w Bora merhaba dostum");
    sent = chat_frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "chat.whisper");
    EXPECT_EQ(sent[0].data, js(R"({"to":"Bora","text":"merhaba dostum"})"));
    EXPECT_EQ(tab->txt_target->text(), "Bora");
    EXPECT_TRUE(tab->txt_target->isHidden());
    tab->append_chat(ChatLineIn::kept("whisper", as_given("→ Bora"), "merhaba dostum"));
    tab->append_chat(ChatLineIn::kept("whisper", as_given("Bora"), "selam Ayla"));
    EXPECT_EQ(shown("merhaba dostum"), 1);
    EXPECT_TRUE(view().contains("[FISILTI] → Bora: merhaba dostum"));
    EXPECT_TRUE(view().contains("[FISILTI] Bora: selam Ayla"));

    // Sent literally: an upper-case command, or no message after the name.
    for (const char* literal : {"/W Bora hi", "/w Bora"}) {
        type_and_enter(QString::fromLatin1(literal));
        sent = chat_frames();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].data, bj::value({{"ch", "guild"}, {"text", literal}}));
    }
}

// A language switch draws the kept lines again: channel tags and the
// page's own senders and words follow, the server's senders and texts
// (one named like our word, one holding a place) stay as given.
TEST_F(ChatTabTest, TagsAndOwnSendersFollowEachLanguageAndMessagesStay) {
    tab->cmb_channel->setCurrentIndex(tab->cmb_channel->findData("party"));
    type_and_enter("Ben {1} geliyorum");
    tab->append_chat(ChatLineIn::kept("local", as_given("Ben"), "Sistem"));
    tab->append_chat(ChatLineIn::kept("guild", as_given("{2}"), "<b>Sistem</b>"));
    // The client's own senders of the server's notices, and a player named
    // like one of them on the system channel.
    tab->append_chat(ChatLineIn::kept("notice", SourceText("Duyuru"), "bakım"));
    tab->append_chat(ChatLineIn::kept("system", SourceText("Sistem"), "çok uzak"));
    tab->append_chat(ChatLineIn::kept("system", as_given("Duyuru"), "ad"));
    tab->txt_target->clear();
    tab->cmb_channel->setCurrentIndex(tab->cmb_channel->findData("whisper"));
    type_and_enter("merhaba");  // refused: no target
    tab->_on_tab_selected("all");
    const QStringList tr_lines = view().split('\n');
    apply_language(tab.get(), "en");
    QStringList en_lines = view().split('\n');
    ASSERT_EQ(en_lines.size(), tr_lines.size());
    for (QString& l : en_lines) l = l.mid(8);  // the time of day
    EXPECT_EQ(en_lines, (QStringList{"[PARTY] Me: Ben {1} geliyorum", "[LOCAL] Ben: Sistem", "[GUILD] {2}: <b>Sistem</b>"}));
    tab->_on_tab_selected("system");
    QStringList en_system = view().split('\n');
    for (QString& l : en_system) l = l.mid(8);
    EXPECT_EQ(en_system, (QStringList{"[NOTICE] Notice: bakım", "[SYSTEM] System: çok uzak", "[SYSTEM] Duyuru: ad",
                                      "[SYSTEM] System: Enter the target player's name to send a whisper."}));
    apply_language(tab.get(), "tr");
    tab->_on_tab_selected("all");
    EXPECT_EQ(view().split('\n'), tr_lines);
    EXPECT_EQ(texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList());
}

TEST_F(ChatTabTest, AWhisperWithoutTargetIsRefusedAndTheTextKept) {
    tab->cmb_channel->setCurrentIndex(tab->cmb_channel->findData("whisper"));
    EXPECT_FALSE(tab->txt_target->isHidden());
    tab->txt_target->setText("   ");
    type_and_enter("kime?");
    EXPECT_TRUE(chat_frames().empty());
    EXPECT_EQ(tab->txt_msg->text(), "kime?");
    EXPECT_EQ(tab_button("system")->text(), "Sistem (1)");
    tab->txt_target->setText("  Cem ");
    type_and_enter("sana");
    const auto sent = chat_frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"to":"Cem","text":"sana"})"));
    tab->cmb_channel->setCurrentIndex(0);
    EXPECT_TRUE(tab->txt_target->isHidden());
    EXPECT_EQ(tab->txt_target->text(), "  Cem ");  // hidden, not cleared
}

TEST_F(OfflineChatTabTest, ALineThatDidNotGoOutIsNotEchoed) {
    type_and_enter("kimse duymaz");
    EXPECT_EQ(tab->txt_msg->text(), "kimse duymaz");
    EXPECT_FALSE(view().contains("Ben:"));
    tab_button("system")->click();
    EXPECT_TRUE(view().contains("Oyuna bağlı değil — mesaj gönderilmedi."));
}

// One turn's batch: the first lines show at once, the rest with the
// turn's end, drawn once; the hidden tab's count is right afterwards.
TEST_F(ChatTabTest, ABatchOfOneTurnIsDrawnOnceWithItsCounts) {
    tab->_on_tab_selected("world");  // the local channel's tab
    for (int i = 0; i < 3; ++i) tab->append_chat(ChatLineIn::kept("local", as_given("Kaan"), QStringLiteral("ilk %1").arg(i)));
    EXPECT_TRUE(view().contains("ilk 2")) << "a few lines show as they come";
    for (int i = 0; i < 100'000; ++i) {
        tab->append_chat(ChatLineIn::kept("local", as_given("Kaan"), QStringLiteral("satır %1").arg(i)));
        if (i % 10 == 0) tab->append_chat(ChatLineIn::kept("party", as_given("Bora"), QStringLiteral("parti %1").arg(i)));
    }
    QCoreApplication::processEvents();
    EXPECT_LE(tab->txt_chat_log->document()->blockCount(), 1000);
    EXPECT_TRUE(view().endsWith("satır 99999")) << view().right(80).toStdString();
    EXPECT_EQ(tab->log().unread("party"), 10'000);
    EXPECT_TRUE(tab_button("party")->text().endsWith("(10000)")) << tab_button("party")->text().toStdString();
}

TEST_F(ChatTabTest, TheViewKeepsAtMostAThousandParagraphs) {
    for (int i = 0; i < 1300; ++i) tab->append_chat(ChatLineIn::kept("local", as_given("Kaan"), QStringLiteral("satır %1").arg(i)));
    QCoreApplication::processEvents();  // the turn's batch is drawn when it ends
    EXPECT_LE(tab->txt_chat_log->document()->blockCount(), 1000);
    EXPECT_TRUE(view().contains("satır 1299"));
    EXPECT_FALSE(view().contains("satır 299\n"));
    tab_button("world")->click();  // a rebuild keeps one paragraph per line
    EXPECT_EQ(tab->txt_chat_log->document()->blockCount(), 1000);
    tab->append_chat(ChatLineIn::kept("local", as_given("Kaan"), "bir tane daha"));
    EXPECT_EQ(tab->txt_chat_log->document()->blockCount(), 1000);
}

TEST_F(ChatTabTest, AutoChatSendsAtOnceCountsDownAndHoldsTheFloor) {
    // The ticks here are driven by hand; the page's own 1 s timer still runs
    // (its start and stop are checked) but its timeouts are held, else a slow
    // loop turn in `h.sent()` lets one more tick count the wait down.
    const QSignalBlocker real_ticks(tab->_auto_timer);
    tab->txt_auto_msg->setText("PT aranıyor");
    tab->chk_auto_chat->setChecked(true);
    auto sent = chat_frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"ch":"local","text":"PT aranıyor"})"));
    EXPECT_EQ(tab->lbl_auto_status->text(), "Aktif • Sonraki: 10:00");
    EXPECT_TRUE(tab->_auto_timer->isActive());
    EXPECT_TRUE(view().contains("Oto Sohbet: PT aranıyor"));
    const int saves_on = saves;
    EXPECT_GE(saves_on, 1);

    tab->_on_auto_chat_tick();
    EXPECT_EQ(tab->lbl_auto_status->text(), "Aktif • Sonraki: 09:59");
    // 599 more ticks delivered in a burst after a stalled loop (the clock
    // moved only a minute): the count ends but nothing goes out early.
    h.clock += 60;
    for (int i = 0; i < 599; ++i) tab->_on_auto_chat_tick();
    EXPECT_TRUE(chat_frames().empty());
    EXPECT_EQ(tab->auto_remaining_sec(), 1);
    h.clock += 540;
    tab->_on_auto_chat_tick();
    EXPECT_EQ(chat_frames().size(), 1u);
    EXPECT_EQ(tab->lbl_auto_status->text(), "Aktif • Sonraki: 10:00");

    // A shorter interval shortens the wait; a longer one does not.
    tab->spn_auto_interval->setValue(30);
    EXPECT_EQ(tab->auto_remaining_sec(), 600);
    for (int i = 0; i < 301; ++i) tab->_on_auto_chat_tick();
    tab->spn_auto_interval->setValue(10);
    EXPECT_EQ(tab->auto_remaining_sec(), 299);
    EXPECT_GT(saves, saves_on);

    // "Şimdi Gönder" is the user's own act: not held by the floor.
    tab->btn_auto_now->click();
    EXPECT_EQ(chat_frames().size(), 1u);
    EXPECT_EQ(tab->auto_remaining_sec(), 600);

    tab->chk_auto_chat->setChecked(false);
    EXPECT_EQ(tab->lbl_auto_status->text(), "Pasif");
    EXPECT_FALSE(tab->_auto_timer->isActive());
    EXPECT_EQ(tab->auto_remaining_sec(), 0);
}

TEST_F(OfflineChatTabTest, AutoChatWaitsForTheConnectionAndTheMessage) {
    tab->chk_auto_chat->setChecked(true);
    tab->_on_auto_chat_tick();
    EXPECT_EQ(tab->lbl_auto_status->text(), "Mesaj bekleniyor...");
    tab->txt_auto_msg->setText("ilan");
    tab->_on_auto_chat_tick();
    EXPECT_EQ(tab->lbl_auto_status->text(), "Bağlantı bekleniyor...");
    EXPECT_EQ(tab->auto_remaining_sec(), 600);  // frozen
    tab->btn_auto_now->click();
    EXPECT_FALSE(view().contains("Oto Sohbet"));
}

TEST_F(ChatTabTest, SettingsRecordsMissingKeysBadValuesAndRanges) {
    struct Case {
        const char* name;
        const char* record;
        const char* want;
        bool timer;
    } cases[] = {
        {"empty record: defaults", "{}",
         R"({"auto_chat_enabled":false,"auto_chat_channel":"local","auto_chat_interval_min":10,"auto_chat_message":""})",
         false},
        {"on, interval below the floor", R"({"auto_chat_enabled":true,"auto_chat_interval_min":3,"auto_chat_channel":"party"})",
         R"({"auto_chat_enabled":true,"auto_chat_interval_min":10,"auto_chat_channel":"party","auto_chat_message":""})", true},
        {"above the range, the text True is on", R"({"auto_chat_enabled":"True","auto_chat_interval_min":5000,"auto_chat_channel":"guild"})",
         R"({"auto_chat_enabled":true,"auto_chat_interval_min":1440,"auto_chat_channel":"guild","auto_chat_message":""})",
         true},
        {"whisper is no auto channel", R"({"auto_chat_channel":"whisper","auto_chat_interval_min":"15"})",
         R"({"auto_chat_channel":"guild","auto_chat_interval_min":15,"auto_chat_enabled":false,"auto_chat_message":""})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab->apply_settings(js(c.record));
        EXPECT_EQ(tab->get_settings(), js(c.want));
        EXPECT_EQ(tab->_auto_timer->isActive(), c.timer);
    }
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(chat_frames().empty());  // applying sends nothing

    tab->apply_settings(js(R"({"auto_chat_enabled":true,"auto_chat_interval_min":3})"));
    EXPECT_EQ(tab->auto_remaining_sec(), 600);
    EXPECT_EQ(tab->lbl_auto_status->text(), "Aktif • Sonraki: 10:00");

    // A value that does not convert costs only its key.
    tab->apply_settings(js(R"({"auto_chat_interval_min":30,"auto_chat_message":"ilk"})"));
    tab->apply_settings(js(R"({"auto_chat_interval_min":"otuz","auto_chat_message":"ikinci","auto_chat_channel":"guild"})"));
    EXPECT_EQ(tab->spn_auto_interval->value(), 30);
    EXPECT_EQ(tab->txt_auto_msg->text(), "ikinci");
    EXPECT_EQ(tab->cmb_auto_channel->currentData().toString(), "guild");
    EXPECT_EQ(lines.size(), 1);

    // Not a record: set aside, the defaults.
    tab->apply_settings(js("[1,2]"));
    EXPECT_EQ(tab->txt_auto_msg->text(), "");
    EXPECT_EQ(tab->spn_auto_interval->value(), 10);
}

TEST_F(ChatTabTest, PrepareWhisperOpensAWhisperOnTheLivePage) {
    tab->sub_tabs->setCurrentIndex(1);
    tab->prepare_whisper("  Bora ");
    EXPECT_EQ(tab->sub_tabs->currentWidget(), tab->page_live);
    EXPECT_EQ(tab->cmb_channel->currentData().toString(), "whisper");
    EXPECT_EQ(tab->txt_target->text(), "Bora");
    EXPECT_FALSE(tab->txt_target->isHidden());
}

TEST_F(ChatTabTest, PresetsSetTheirOwnMinutes) {
    for (const int m : {15, 60, 10, 30}) {
        auto* b = tab->findChild<QPushButton*>(QStringLiteral("btn_preset_%1").arg(m));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(tab->spn_auto_interval->value(), m);
    }
    const int before = saves;
    tab->findChild<QPushButton*>(QStringLiteral("btn_preset_30"))->click();
    EXPECT_EQ(saves, before);  // no change, no save
}

}  // namespace
