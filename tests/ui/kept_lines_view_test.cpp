// The kept-lines view offscreen: a language pass over the window shows
// every kept line again in the new language (names and server texts as
// given), the line bound holds, clearing forgets the lines.

#include "ui/kept_lines_view.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "ui/window_translator.h"

using namespace orvex;

namespace {

class KeptLinesViewTest : public ::testing::Test {
protected:
    KeptLinesViewTest() {
        set_language_code("tr");
        edit = new QPlainTextEdit(&page);
        view = new KeptLinesView(edit, 3);
    }
    ~KeptLinesViewTest() override { set_language_code("tr"); }
    QStringList shown() const {
        QStringList lines = edit->toPlainText().split(u'\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
    void add(const SourceText& t) { view->append(LogLine{QStringLiteral("[10:00:00] "), t}); }

    QWidget page;
    QPlainTextEdit* edit = nullptr;
    KeptLinesView* view = nullptr;
};

}  // namespace

TEST_F(KeptLinesViewTest, APassShowsEveryKeptLineInTheNewLanguage) {
    add(SourceText("Ayarlar"));
    add(SourceText("{1} {2}", {plain("Aktif"), units::minutes(5)}));  // a name like a word stays
    add(SourceText("[Hata] {1}", {plain("{2} <b>x</b>")}));
    const QStringList turkish = shown();
    EXPECT_EQ(turkish, QStringList({"[10:00:00] Ayarlar", "[10:00:00] Aktif 5 dk", "[10:00:00] [Hata] {2} <b>x</b>"}));
    apply_language(&page, "en");
    EXPECT_EQ(shown(), QStringList({"[10:00:00] Settings", "[10:00:00] Aktif 5 min", "[10:00:00] [Error] {2} <b>x</b>"}));
    // A line added in English is English; the next pass shows all again.
    add(SourceText("Ayarlar"));
    apply_language(&page, "tr");
    EXPECT_EQ(shown(), QStringList({"[10:00:00] Aktif 5 dk", "[10:00:00] [Hata] {2} <b>x</b>", "[10:00:00] Ayarlar"}));
    EXPECT_EQ(view->lines().size(), 3u);
    EXPECT_TRUE(untracked_texts(&page).isEmpty());
}

TEST_F(KeptLinesViewTest, TheBoundHoldsAndClearingForgetsTheLines) {
    for (int i = 0; i < 10; ++i) add(SourceText("{1}", {plain(QString::number(i))}));
    EXPECT_EQ(shown(), QStringList({"[10:00:00] 7", "[10:00:00] 8", "[10:00:00] 9"}));
    EXPECT_EQ(view->lines().size(), 3u);
    view->clear();
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    apply_language(&page, "en");  // nothing comes back
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    EXPECT_EQ(KeptLinesView::of(edit), view);
    QPlainTextEdit other;
    EXPECT_EQ(KeptLinesView::of(&other), nullptr);
}
