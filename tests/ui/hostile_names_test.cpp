// Names and texts a hostile server sends, in every dialog, notice and
// status text that shows one: a direction override or mark, a line
// separator, places and markup, and a name of 100 kB. Each shows as one
// plain line of a bounded length, as given otherwise, and where it was cut
// its tool tip holds it (bounded too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/action_harness.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/tabs/party/invite_question.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

struct Hostile {
    const char* what;
    QString name;
    QString kept;  // what of it must show, as given
};

const std::vector<Hostile>& hostile_names() {
    static const std::vector<Hostile> names = {
        {"a right-to-left override", QStringLiteral("Ayla\u202Eevil"), QStringLiteral("Ayla evil")},
        {"a line separator", QStringLiteral("Ayla\u2028[!] Şifrenizi girin"), QStringLiteral("Ayla [!] Şifrenizi girin")},
        {"a right-to-left mark", QStringLiteral("\u200FAyla"), QStringLiteral(" Ayla")},
        {"a place", QStringLiteral("{1}"), QStringLiteral("{1}")},
        {"a percent place", QStringLiteral("%1"), QStringLiteral("%1")},
        {"markup", QStringLiteral("<b>Ayla</b>"), QStringLiteral("<b>Ayla</b>")},
        {"100 kB", QString(100 * 1024, u'A'), QString(text::SHOWN_NAME_CHARS, u'A') + QChar(0x2026)},
    };
    return names;
}

// Nothing in `shown` starts a line of its own or turns the direction.
bool one_plain_line(const QString& shown) {
    for (const QChar c : shown) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C)
            return false;
    }
    return true;
}

// The surface shows the name's kept part, one line, within `most` characters.
void expect_shown(const QString& shown, const Hostile& h, qsizetype most) {
    EXPECT_TRUE(shown.contains(h.kept)) << h.what << ": " << shown.left(200).toStdString();
    EXPECT_TRUE(one_plain_line(shown)) << h.what;
    EXPECT_LE(shown.size(), most) << h.what;
}

// A cut name's tool tip: bounded, never read as markup; none otherwise.
void expect_tip(const QString& tip, const Hostile& h) {
    if (!text::cut_when_shown(h.name)) {
        EXPECT_TRUE(tip.isEmpty()) << h.what << ": " << tip.toStdString();
        return;
    }
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<p>"))) << h.what;
    EXPECT_LE(tip.size(), text::SHOWN_TIP_CHARS + 200) << h.what;
    EXPECT_TRUE(one_plain_line(tip)) << h.what;
}

TEST(HostileNames, TheInvitationQuestionShowsEachAsOnePlainBoundedLine) {
    set_language_code("tr");
    for (const Hostile& h : hostile_names()) {
        InviteQuestion box(h.name, 30.0);
        EXPECT_EQ(box.lbl_question->textFormat(), Qt::PlainText) << h.what;
        expect_shown(box.lbl_question->text(), h, 120);
        expect_tip(box.lbl_question->toolTip(), h);
        // The box stays narrower than a screen.
        box.adjustSize();
        EXPECT_LT(box.sizeHint().width(), 1920) << h.what;
    }
}

// A box shows what it shows while it is open: read, then closed.
struct OpenBox {
    QString text, tip;
    Qt::TextFormat format = Qt::AutoText;
};

OpenBox shown_box(const SourceText& text) {
    OpenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {box->text(), box->toolTip(), box->textFormat()};
        box->reject();
    });
    MsgBox::plain(QMessageBox::Question, nullptr, SourceText(QStringLiteral("Soru")), text);
    return seen;
}

// Every box for outside words filters each of them, whoever built it.
TEST(HostileNames, EveryPlainBoxShowsEachAsOnePlainBoundedLine) {
    set_language_code("tr");
    for (const Hostile& h : hostile_names()) {
        const OpenBox seen = shown_box(
            SourceText(QStringLiteral("'{1}' adlı üyeyi loncadan atmak istediğinize emin misiniz?"), {plain(h.name)}));
        EXPECT_EQ(seen.format, Qt::PlainText) << h.what;
        // A name is cut at the box's own bound for a text when its site
        // did not cut it first.
        const Hostile at_box{h.what, h.name,
                             text::cut_when_shown(h.name)
                                 ? QString(text::SHOWN_TEXT_CHARS, u'A') + QChar(0x2026)
                                 : h.kept};
        expect_shown(seen.text, at_box, text::SHOWN_TEXT_CHARS + 80);
        if (text::cut_when_shown(h.name, text::SHOWN_TEXT_CHARS)) EXPECT_FALSE(seen.tip.isEmpty()) << h.what;
        else EXPECT_TRUE(seen.tip.isEmpty()) << h.what;
    }
}

// A party advert's title in the question to join it: rich text of our own,
// the title escaped, one line, bounded.
TEST(HostileNames, TheJoinQuestionShowsTheAdvertsTitleAsOnePlainBoundedLine) {
    set_language_code("tr");
    ActionHarness harness;
    QStringList asked;
    PartyTab::Hooks hooks;
    hooks.ask = [&asked](const QString&, const QString& text) {
        asked << text;
        return false;
    };
    PartyTab tab(harness.ws.get(), std::move(hooks));
    tab.tabs->setCurrentIndex(1);
    for (const Hostile& h : hostile_names()) {
        asked.clear();
        tab.update_party_match(bj::array{bj::object{{"id", 9001}, {"title", h.name.toStdString()}}});
        tab.table_match->selectRow(0);
        tab._action_join_selected_match();
        ASSERT_EQ(asked.size(), 1) << h.what;
        const Hostile escaped{h.what, h.name,
                              text::cut_when_shown(h.name, text::SHOWN_TEXT_CHARS)
                                  ? QString(text::SHOWN_TEXT_CHARS, u'A') + QChar(0x2026)
                                  : h.kept.toHtmlEscaped()};
        expect_shown(asked[0], escaped, text::SHOWN_TEXT_CHARS + 80);
    }
}

// The status bar's zone and notice.
TEST(HostileNames, TheStatusBarsZoneAndNoticeShowEachAsOnePlainBoundedLine) {
    set_language_code("tr");
    ScopedUserDir home;
    OrvexMainWindow w(fake_window_options());
    for (const Hostile& h : hostile_names()) {
        w._on_zone_changed(h.name);
        EXPECT_EQ(w.lbl_st_zone->textFormat(), Qt::PlainText) << h.what;
        expect_shown(w.lbl_st_zone->text(), h, 80);
        w.show_notice(QStringLiteral("kick"),
                      SourceText(QStringLiteral("Sunucu bağlantıyı kapattı: {1}"), {plain(h.name)}));
        const QLabel* notice = w.findChild<QLabel*>(QStringLiteral("lbl_st_notice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->textFormat(), Qt::PlainText) << h.what;
        const Hostile at_notice{h.what, h.name,
                                text::cut_when_shown(h.name, text::SHOWN_TEXT_CHARS)
                                    ? QString(text::SHOWN_TEXT_CHARS, u'A') + QChar(0x2026)
                                    : h.kept};
        expect_shown(notice->text(), at_notice, text::SHOWN_TEXT_CHARS + 80);
    }
    // A zone's key reads as the zone's name at once.
    w._on_zone_changed(QStringLiteral("donwhang"));
    EXPECT_EQ(w.lbl_st_zone->property(I18N_TEXT_PROP).toString(), "   Bölge: Donwhang");
}

}  // namespace
