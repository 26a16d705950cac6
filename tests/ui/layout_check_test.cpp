// The layout check itself: each kind of widget it measures, once cut and
// once at its own size; and the eliding label it lets pass.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/ui/layout_check.h"
#include "tests/ui/window_fixture.h"
#include "ui/outside_tip.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/wrapping_check_box.h"

namespace orvex {
namespace {

using namespace orvex::test;

// At 47 characters it passes every squeezed width below in an ordinary font. It has static
// storage, so the lambdas in both tables use it without a capture, and they read it only when a
// test runs.
const QString LONG = QStringLiteral("A caption that is much longer than forty pixels");

struct Case {
    // Does two jobs: case_name() makes the gtest name from it, so it must be unique in its table,
    // and the test reads the prefix "wrapping" as a widget that is cut in height rather than in
    // width.
    const char* name;
    // Builds the widget under the host; `cut` squeezes it below its text.
    std::function<QWidget*(QWidget* host, bool cut)> build;
};

// A fixed width sets minimum and maximum alike, so the layout cannot widen the widget again in the
// 1000 pixel host. Uncut, the widget is left as it was built.
QWidget* sized(QWidget* w, bool cut) {
    if (cut) w->setFixedWidth(40);
    return w;
}

const Case CASES[] = {
    {"button", [](QWidget* h, bool cut) { return sized(new QPushButton(LONG, h), cut); }},
    {"check box", [](QWidget* h, bool cut) { return sized(new QCheckBox(LONG, h), cut); }},
    {"group box",
     [](QWidget* h, bool cut) {
         // The one-letter child keeps the contents narrow, so the title decides the minimum width
         // that group() compares with.
         auto* g = new QGroupBox(LONG, h);
         (new QVBoxLayout(g))->addWidget(new QLabel(QStringLiteral("x"), g));
         return sized(g, cut);
     }},
    {"label", [](QWidget* h, bool cut) { return sized(new QLabel(LONG, h), cut); }},
    {"rich label",
     [](QWidget* h, bool cut) { return sized(new QLabel(QStringLiteral("<b>") + LONG + QStringLiteral("</b>"), h), cut); }},
    {"wrapping label",
     [](QWidget* h, bool cut) {
         auto* l = new QLabel(LONG + u' ' + LONG, h);
         // Sends label() past its single-line measure to heightForWidth().
         l->setWordWrap(true);
         // The 95 characters take several lines at 120 pixels, and a height of 20 does not hold
         // them.
         if (cut) l->setFixedSize(120, 20);
         return l;
     }},
    {"combo box",
     [](QWidget* h, bool cut) {
         auto* c = new QComboBox(h);
         // The first item added to an empty combo box becomes the current one, and combo()
         // measures only the current text.
         c->addItem(LONG);
         return sized(c, cut);
     }},
    {"spin box",
     [](QWidget* h, bool cut) {
         auto* s = new QSpinBox(h);
         // The range has to come before the value: setValue() clamps, and under the default range
         // of 0 to 99 the 123456 would become 99.
         s->setRange(0, 1000000);
         s->setValue(123456);
         s->setSuffix(QStringLiteral(" pieces a day"));
         return sized(s, cut);
     }},
    {"placeholder",
     [](QWidget* h, bool cut) {
         auto* e = new QLineEdit(h);
         e->setPlaceholderText(LONG);
         // An edit's size hint does not follow its placeholder, so the whole case asks for the
         // text's width itself. The extra 40 pixels cover what placeholder() takes off the edit's
         // width: frame, margins and two pixels each side.
         if (!cut) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(LONG) + 40);
         return sized(e, cut);
     }},
    {"tab",
     [](QWidget* h, bool cut) {
         auto* t = new QTabWidget(h);
         t->addTab(new QWidget, LONG);
         t->addTab(new QWidget, LONG);
         // Eliding lets the tabs shrink below their tabSizeHint(), and without scroll buttons the
         // strip cannot keep them whole by scrolling. That makes the single tabs the cut ones,
         // reported as "[tab 0]" and "[tab 1]".
         t->tabBar()->setElideMode(Qt::ElideRight);
         t->tabBar()->setUsesScrollButtons(false);
         if (cut) t->setFixedWidth(120);
         return t;
     }},
    // Whole tabs, more than the strip holds: it scrolls.
    {"scrolling tab strip",
     [](QWidget* h, bool cut) {
         auto* t = new QTabWidget(h);
         for (int i = 0; i < 2; ++i) t->addTab(new QWidget, LONG);
         // The reverse of the case above: no tab is elided, so each keeps its hinted size and
         // passes the check of single tabs. Only the sum of their lengths against the strip's own
         // length is left to report.
         t->tabBar()->setElideMode(Qt::ElideNone);
         t->tabBar()->setUsesScrollButtons(true);
         if (cut) t->setFixedWidth(200);
         return t;
     }},
    {"wrapping check box",
     [](QWidget* h, bool cut) {
         auto* c = new WrappingCheckBox(LONG + u' ' + LONG, h);
         // The cut box is held in both directions. The whole one is held in width alone, so that
         // its height can follow the lines its caption takes at 150 pixels.
         if (cut) c->setFixedSize(150, 20);
         else c->setFixedWidth(150);
         return c;
     }},
    {"header section",
     [](QWidget* h, bool cut) {
         auto* t = new QTableWidget(1, 2, h);
         t->setHorizontalHeaderLabels({LONG, QStringLiteral("B")});
         if (cut) t->horizontalHeader()->resizeSection(0, 30);
         else t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
         // Comes after the sections are set, since length() is the sum of their present sizes. In
         // the cut case that counts section 0 at 30 pixels.
         t->setMinimumWidth(t->horizontalHeader()->length() + 60);
         return t;
     }},
};

// A case's name as gtest takes it.
template <class C>
std::string case_name(const ::testing::TestParamInfo<C>& info) {
    std::string n = info.param.name;
    // gtest takes only letters, digits and underscores in a parameter's name: "rich label" becomes
    // "rich_label".
    for (char& c : n)
        if (c == ' ') c = '_';
    return n;
}

class LayoutCheck : public ::testing::TestWithParam<Case> {};

// Each pass builds a fresh host, so nothing of the cut widget is left when the whole one is
// measured. The host owns the widget and deletes it at the end of the pass.
TEST_P(LayoutCheck, FindsTheCutTextAndPassesTheWholeOne) {
    for (const bool cut : {true, false}) {
        QWidget host;
        auto* row = new QVBoxLayout(&host);
        QWidget* w = GetParam().build(&host, cut);
        w->setObjectName(QStringLiteral("probe"));
        row->addWidget(w);
        // The stretch takes the spare height of the 400 pixel host, so the widget is not pulled
        // taller than it asks to be.
        row->addStretch();
        host.resize(1000, 400);
        host.show();
        drain();
        const std::vector<ClippedText> found = clipped_texts(&host);
        const QStringList lines = clipped_lines(found);
        if (cut) {
            // Must be an ASSERT: the lines below call front(), which is undefined on an empty
            // vector.
            ASSERT_FALSE(found.empty()) << GetParam().name;
            // Looks for the name inside the path and not for an equal path, because a suffix such
            // as "[section 0]" can follow the object's own part.
            EXPECT_TRUE(found.front().where.contains(QStringLiteral("#probe"))) << lines.join(u'\n').toStdString();
            // The wrapping widgets lack height at their width, the others lack width. A new case
            // that is cut in height needs a name with this prefix, or the width is compared
            // instead.
            const bool tall = QString::fromLatin1(GetParam().name).startsWith(QStringLiteral("wrapping"));
            if (tall) EXPECT_GT(found.front().needed.height(), found.front().given.height());
            else EXPECT_GT(found.front().needed.width(), found.front().given.width());
            EXPECT_FALSE(found.front().text.isEmpty());
        } else {
            EXPECT_TRUE(found.empty()) << GetParam().name << ":\n" << lines.join(u'\n').toStdString();
        }
    }
}

// A row added to CASES becomes a test of its own, for example
// EachKind/LayoutCheck.FindsTheCutTextAndPassesTheWholeOne/rich_label.
INSTANTIATE_TEST_SUITE_P(EachKind, LayoutCheck, ::testing::ValuesIn(CASES),
                         case_name<Case>);

// The sideways check: each kind of scroll area once holding more than its
// width and once holding what fits.
struct SidewaysCase {
    const char* name;
    std::function<QAbstractScrollArea*(QWidget* host, bool wide)> build;
};

QScrollArea* page_area(QWidget* host, bool wide, Qt::ScrollBarPolicy policy) {
    auto* area = new QScrollArea(host);
    // A resizable page follows its area but never goes below its own minimum. sideways_scrolls()
    // also measures the page against the room beside a vertical bar only when this is set.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(policy);
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    // A push button does not shrink below its size hint, so twelve in a row give the page a
    // minimum wider than the 600 pixel host, while two fit.
    for (int i = 0; i < (wide ? 12 : 2); ++i) row->addWidget(new QPushButton(QStringLiteral("Column %1").arg(i), page));
    // The area takes ownership of the page, which has no parent until now. The page's layout is
    // already in place, as setWidget() needs it to be.
    area->setWidget(page);
    return area;
}

const SidewaysCase SIDEWAYS[] = {
    {"page", [](QWidget* h, bool wide) { return page_area(h, wide, Qt::ScrollBarAsNeeded); }},
    // Its bar off, the page is cut at the edge instead.
    {"page with its bar off", [](QWidget* h, bool wide) { return page_area(h, wide, Qt::ScrollBarAlwaysOff); }},
    {"table",
     [](QWidget* h, bool wide) {
         auto* t = new QTableWidget(2, 3, h);
         // Three sections of 300 make 900 pixels, past the 600 of the host; three of 80 make 240
         // and fit.
         for (int c = 0; c < 3; ++c) t->horizontalHeader()->resizeSection(c, wide ? 300 : 80);
         return t;
     }},
    {"unwrapped text",
     [](QWidget* h, bool wide) {
         auto* e = new QPlainTextEdit(h);
         // With the default wrapping the long line would break at the edge and leave no horizontal
         // range to find.
         e->setLineWrapMode(QPlainTextEdit::NoWrap);
         e->setPlainText(wide ? LONG + u' ' + LONG + u' ' + LONG : QStringLiteral("short"));
         return e;
     }},
};

class SidewaysCheck : public ::testing::TestWithParam<SidewaysCase> {};

TEST_P(SidewaysCheck, NamesTheAreaThatScrollsSidewaysAndPassesTheOneThatFits) {
    for (const bool wide : {true, false}) {
        QWidget host;
        auto* col = new QVBoxLayout(&host);
        QAbstractScrollArea* area = GetParam().build(&host, wide);
        area->setObjectName(QStringLiteral("probe"));
        col->addWidget(area);
        host.resize(600, 300);
        host.show();
        drain();
        const std::vector<ClippedText> found = sideways_scrolls(&host);
        const QString lines = clipped_lines(found).join(u'\n');
        if (wide) {
            ASSERT_EQ(found.size(), 1u) << GetParam().name << ":\n" << lines.toStdString();
            EXPECT_TRUE(found.front().where.contains(QStringLiteral("#probe"))) << lines.toStdString();
            EXPECT_GT(found.front().needed.width(), found.front().given.width());
            // Not an equality: for a page without a shown vertical bar the room is the viewport's
            // width less that bar's, while the other areas report the viewport's width as it is.
            EXPECT_LE(found.front().given.width(), area->viewport()->width());
        } else {
            EXPECT_TRUE(found.empty()) << GetParam().name << ":\n" << lines.toStdString();
        }
        if (!wide) {
            // A page just as wide as its area, short: it scrolls once its
            // vertical bar comes.
            if (auto* sa = qobject_cast<QScrollArea*>(area); sa && sa->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
                // Say the viewport is 590 wide and the vertical bar would take 15. The page now
                // needs 590 and still fits, so the horizontal range is empty, but the room counts
                // as 575 and the area is reported.
                sa->widget()->setMinimumWidth(sa->viewport()->width());
                drain();
                EXPECT_EQ(sideways_scrolls(&host).size(), 1u) << GetParam().name;
                sa->widget()->setMinimumWidth(0);
                drain();
            }
        }
        // Out of sight (another tab's), it is no one's to scroll.
        area->hide();
        // The wide pass gives this its weight: the same area was reported a moment ago, and the
        // host is still visible, so only hiding the area can have emptied the list.
        EXPECT_TRUE(sideways_scrolls(&host).empty()) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SidewaysCheck, ::testing::ValuesIn(SIDEWAYS),
                         case_name<SidewaysCase>);

// The host stays shown while its button is hidden, so the empty result comes from the check on
// each widget and not from the early return for a hidden root.
TEST(LayoutCheck, OnlyVisibleWidgetsCount) {
    QWidget host;
    auto* b = new QPushButton(LONG, &host);
    b->setFixedWidth(30);
    host.show();
    b->hide();
    drain();
    EXPECT_TRUE(clipped_texts(&host).empty());
}

TEST(ElidingLabel, AnOutsideTextOfAnyLengthElidesWithTheWholeTextInTheToolTip) {
    const QString name = QString(200, u'W');
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* label = new ElidingLabel(name, &host);
    row->addWidget(new QLabel(QStringLiteral("Guild:"), &host));
    // The stretch factor gives the eliding label all the width that "Guild:" leaves over.
    row->addWidget(label, 1);
    host.resize(300, 60);
    host.show();
    drain();
    EXPECT_EQ(host.width(), 300);  // the name did not widen its row
    // A window's layout keeps it from going below its minimum, so a label asking for the width of
    // all 200 letters would have pushed the host past 300.
    EXPECT_LE(host.minimumSizeHint().width(), 300);
    EXPECT_TRUE(label->elided());
    EXPECT_LT(label->fontMetrics().horizontalAdvance(label->shown_text()), label->width());
    EXPECT_TRUE(label->shown_text().endsWith(QChar(0x2026)));
    // label() passes an ElidingLabel only while its tool tip is empty or equals its whole text;
    // with another tip it would be measured like other labels.
    EXPECT_TRUE(clipped_texts(&host).empty()) << clipped_lines(clipped_texts(&host)).join(u'\n').toStdString();
    // Sent by hand, the event reaches the label at once, without a resting mouse or a delay, so
    // the tip's text can be read on the next line.
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(QToolTip::text(), plain_tip(name));  // escaped: outside words are never markup
    QToolTip::hideText();
    // A short name shows whole, no tool tip.
    label->setText(QStringLiteral("Wolves"));
    drain();
    EXPECT_FALSE(label->elided());
    EXPECT_EQ(label->shown_text(), QStringLiteral("Wolves"));
}

TEST(WrappingCheckBox, ACaptionNarrowerThanItsRowWrapsAndStaysClickable) {
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    auto* box = new WrappingCheckBox(LONG + u' ' + LONG, &host);
    col->addWidget(box);
    // Takes the spare height, so that the box's height can be compared with the size hints below.
    col->addStretch();
    host.resize(160, 300);
    host.show();
    drain();
    EXPECT_LE(box->width(), 160);
    EXPECT_GT(box->height(), QCheckBox(LONG).sizeHint().height());  // more than one line
    EXPECT_TRUE(clipped_texts(&host).empty()) << clipped_lines(clipped_texts(&host)).join(u'\n').toStdString();
    box->click();
    EXPECT_TRUE(box->isChecked());
    // Wide enough: one line.
    host.resize(1000, 300);
    drain();
    EXPECT_EQ(box->height(), box->sizeHint().height());
}

// Right to left, at every width from its narrowest to one line, no line
// of a caption that mixes Latin names into Arabic stands past the box's far
// edge: its first columns hold no ink.
TEST(WrappingCheckBox, RightToLeftNoLineStandsPastTheFarEdge) {
    for (const QString& caption : {QStringLiteral(u"شراء Abnormal Pill لمرافق الهجوم"),
                                   QStringLiteral(u"شراء HP لمرافق الهجوم (Recovery Kit)"),
                                   QStringLiteral(u"استخدام HP Recovery Grain (Small) تلقائياً")}) {
        SCOPED_TRACE(caption.toStdString());
        WrappingCheckBox box(caption);
        box.setLayoutDirection(Qt::RightToLeft);
        // Black on white lets the pixels tell ink from background: white has a gray value of 255,
        // black 0, and the loop below counts anything under 200 as ink.
        QPalette pal = box.palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        box.setPalette(pal);
        // Has the widget paint its white Window colour itself, so the grabbed image does not
        // depend on what lies behind it.
        box.setAutoFillBackground(true);
        box.show();
        drain();
        QStringList past;
        for (int w = box.minimumSizeHint().width(); w <= box.sizeHint().width(); ++w) {
            // The height is set anew with each width, since the number of lines changes as the box
            // widens.
            box.setFixedSize(w, box.heightForWidth(w));
            const QImage shown = box.grab().toImage();
            for (int y = 0; y < shown.height(); ++y) {
                // Right to left, the lines run towards the left, so the far edge is at columns 0
                // and 1. One dark pixel is enough to note the width, and the break notes it once;
                // the failure then lists all such widths.
                if (qGray(shown.pixel(0, y)) < 200 || qGray(shown.pixel(1, y)) < 200) {
                    past << QString::number(w);
                    break;
                }
            }
        }
        EXPECT_TRUE(past.isEmpty()) << "ink at the far edge at widths " << past.join(u' ').toStdString();
    }
}

TEST(HeaderFit, SectionsGrowToTheirTitlesAgainAfterANewTitle) {
    QTableWidget t(1, 3);
    t.setHorizontalHeaderLabels({QStringLiteral("A"), LONG, QStringLiteral("B")});
    t.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t.horizontalHeader()->resizeSection(1, 30);
    keep_sections_fitting(t.horizontalHeader());
    t.resize(300, 200);
    t.show();
    drain();
    EXPECT_GE(t.horizontalHeader()->sectionSize(1), t.horizontalHeader()->sectionSizeHint(1));
    // Two sections fall short at once: the last by a title twice as long as before, the middle one
    // by the resize that follows.
    t.setHorizontalHeaderLabels({QStringLiteral("A"), LONG, LONG + LONG});
    t.horizontalHeader()->resizeSection(1, 20);  // the code narrows it again
    drain();
    EXPECT_TRUE(clipped_texts(&t).empty()) << clipped_lines(clipped_texts(&t)).join(u'\n').toStdString();
    EXPECT_TRUE(t.horizontalScrollBar()->maximum() > 0);  // wider than the table: it scrolls
}

// A combo whose sheet holds a min-width, fitted to its longest item, then
// styled again (the light look's restyle of a page shown the first time
// comes after the page's fit): the sheet's polish puts its own minimum
// back, and the combo, squeezed by a narrow row, is measured again.
TEST(ComboFit, AComboKeepsItsLongestItemWholeAfterItsSheetIsPolishedAgain) {
    const QString sheet =
        QStringLiteral("QComboBox { background-color: #0B1220; color: #CBD5E1; padding: 3px 8px; min-width: 130px; }");
    QWidget row;
    auto* lay = new QHBoxLayout(&row);
    auto* combo = new QComboBox(&row);
    combo->setStyleSheet(sheet);
    combo->addItems({QStringLiteral("Small"), QStringLiteral("Purification Pill (X-Large)")});
    // The longest item has to be the current one, because combo() sees only the text shown now;
    // with "Small" current a combo too narrow for the pill would pass.
    combo->setCurrentIndex(1);
    lay->addWidget(new QLabel(QStringLiteral("Buy"), &row), 1);
    lay->addWidget(combo);
    row.resize(160, 40);  // the row gives the combo only its minimum
    keep_texts_fitting(&row);
    row.show();
    drain();
    // Stops here if the first fit already fails, since the restyling below could then show nothing
    // about keeping it.
    ASSERT_TRUE(clipped_texts(&row).empty()) << clipped_lines(clipped_texts(&row)).join(u'\n').toStdString();
    // replace() changes the string it is called on, hence the copy. Only the two colours differ;
    // the min-width of 130px stays in both sheets.
    const QString light = QString(sheet).replace(QStringLiteral("#0B1220"), QStringLiteral("#F8FAFC")).replace(
        QStringLiteral("#CBD5E1"), QStringLiteral("#334155"));
    // Light first, then the first sheet again, so each pass gives the combo a sheet other than the
    // one it has.
    for (const QString& again : {light, sheet}) {
        combo->setStyleSheet(again);
        drain();
        // The restyle may have left the row wider. resize() stops at the layout's minimum, so the
        // row ends at 160 or at the least width its widgets now ask for.
        row.resize(160, 40);  // as narrow as the window lets it again
        drain();
        EXPECT_TRUE(clipped_texts(&row).empty()) << clipped_lines(clipped_texts(&row)).join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace orvex
