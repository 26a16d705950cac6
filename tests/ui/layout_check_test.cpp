// The layout check itself: each kind of widget it measures, once cut and
// once at its own size; and the eliding label it lets pass.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/ui/layout_check.h"
#include "tests/ui/window_fixture.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/text_fit.h"
#include "ui/widgets/wrapping_check_box.h"

namespace orvex {
namespace {

using namespace orvex::test;

const QString LONG = QStringLiteral("A caption that is much longer than forty pixels");

struct Case {
    const char* name;
    // Builds the widget under the host; `cut` squeezes it below its text.
    std::function<QWidget*(QWidget* host, bool cut)> build;
};

QWidget* sized(QWidget* w, bool cut) {
    if (cut) w->setFixedWidth(40);
    return w;
}

const Case CASES[] = {
    {"button", [](QWidget* h, bool cut) { return sized(new QPushButton(LONG, h), cut); }},
    {"check box", [](QWidget* h, bool cut) { return sized(new QCheckBox(LONG, h), cut); }},
    {"group box",
     [](QWidget* h, bool cut) {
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
         l->setWordWrap(true);
         if (cut) l->setFixedSize(120, 20);
         return l;
     }},
    {"combo box",
     [](QWidget* h, bool cut) {
         auto* c = new QComboBox(h);
         c->addItem(LONG);
         return sized(c, cut);
     }},
    {"spin box",
     [](QWidget* h, bool cut) {
         auto* s = new QSpinBox(h);
         s->setRange(0, 1000000);
         s->setValue(123456);
         s->setSuffix(QStringLiteral(" pieces a day"));
         return sized(s, cut);
     }},
    {"placeholder",
     [](QWidget* h, bool cut) {
         auto* e = new QLineEdit(h);
         e->setPlaceholderText(LONG);
         if (!cut) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(LONG) + 40);
         return sized(e, cut);
     }},
    {"tab",
     [](QWidget* h, bool cut) {
         auto* t = new QTabWidget(h);
         t->addTab(new QWidget, LONG);
         t->addTab(new QWidget, LONG);
         t->tabBar()->setElideMode(Qt::ElideRight);
         t->tabBar()->setUsesScrollButtons(false);
         if (cut) t->setFixedWidth(120);
         return t;
     }},
    {"wrapping check box",
     [](QWidget* h, bool cut) {
         auto* c = new WrappingCheckBox(LONG + u' ' + LONG, h);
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
         t->setMinimumWidth(t->horizontalHeader()->length() + 60);
         return t;
     }},
};

class LayoutCheck : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutCheck, FindsTheCutTextAndPassesTheWholeOne) {
    for (const bool cut : {true, false}) {
        QWidget host;
        auto* row = new QVBoxLayout(&host);
        QWidget* w = GetParam().build(&host, cut);
        w->setObjectName(QStringLiteral("probe"));
        row->addWidget(w);
        row->addStretch();
        host.resize(1000, 400);
        host.show();
        drain();
        const std::vector<ClippedText> found = clipped_texts(&host);
        const QStringList lines = clipped_lines(found);
        if (cut) {
            ASSERT_FALSE(found.empty()) << GetParam().name;
            EXPECT_TRUE(found.front().where.contains(QStringLiteral("#probe"))) << lines.join(u'\n').toStdString();
            const bool tall = QString::fromLatin1(GetParam().name).startsWith(QStringLiteral("wrapping"));
            if (tall) EXPECT_GT(found.front().needed.height(), found.front().given.height());
            else EXPECT_GT(found.front().needed.width(), found.front().given.width());
            EXPECT_FALSE(found.front().text.isEmpty());
        } else {
            EXPECT_TRUE(found.empty()) << GetParam().name << ":\n" << lines.join(u'\n').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, LayoutCheck, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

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
    row->addWidget(label, 1);
    host.resize(300, 60);
    host.show();
    drain();
    EXPECT_EQ(host.width(), 300);  // the name did not widen its row
    EXPECT_LE(host.minimumSizeHint().width(), 300);
    EXPECT_TRUE(label->elided());
    EXPECT_LT(label->fontMetrics().horizontalAdvance(label->shown_text()), label->width());
    EXPECT_TRUE(label->shown_text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(clipped_texts(&host).empty()) << clipped_lines(clipped_texts(&host)).join(u'\n').toStdString();
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &tip);
    EXPECT_EQ(QToolTip::text(), name);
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
    t.setHorizontalHeaderLabels({QStringLiteral("A"), LONG, LONG + LONG});
    t.horizontalHeader()->resizeSection(1, 20);  // the code narrows it again
    drain();
    EXPECT_TRUE(clipped_texts(&t).empty()) << clipped_lines(clipped_texts(&t)).join(u'\n').toStdString();
    EXPECT_TRUE(t.horizontalScrollBar()->maximum() > 0);  // wider than the table: it scrolls
}

}  // namespace
}  // namespace orvex
