// The row that goes onto further lines: side by side while its width holds
// the items, further lines when it does not, the spare width of a line
// shared by the stretches, hidden items taking no room, mirrored right to
// left; and in a page's scroll area, cards that stand one under the other
// at a narrow width rather than scrolling sideways.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "tests/ui/layout_check.h"
#include "ui/widgets/flow_layout.h"

using namespace orvex;

namespace {

struct Row {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    FlowLayout* flow = new FlowLayout(host.get(), 10);
    QWidget* a = new QWidget(host.get());  // at least 100 x 40, stretch 1
    QWidget* b = new QWidget(host.get());  // at least 200 x 30, stretch 3
    QWidget* c = new QWidget(host.get());  // 150 x 20, no stretch

    Row() {
        flow->setContentsMargins(0, 0, 0, 0);
        a->setMinimumSize(100, 40);
        b->setMinimumSize(200, 30);
        c->setFixedSize(150, 20);
        flow->addWidget(a, 1);
        flow->addWidget(b, 3);
        flow->addWidget(c, 0);
    }
    void lay_out(int width, int height = -1) {
        flow->setGeometry(QRect(0, 0, width, height < 0 ? flow->heightForWidth(width) : height));
    }
};

TEST(FlowLayout, ItemsGoOntoFurtherLinesWhenTheRowIsNarrowerThanThem) {
    struct Case {
        int width;
        int lines;
        int height;
        QRect a, b, c;
    };
    // 100 + 10 + 200 + 10 + 150 = 470 on one line; the spare width goes to
    // a and b as 1 : 3; c keeps its size, centred on its line, where a and
    // b take the line's height.
    const Case cases[] = {
        {500, 1, 40, {0, 0, 107, 40}, {117, 0, 223, 40}, {350, 10, 150, 20}},
        {470, 1, 40, {0, 0, 100, 40}, {110, 0, 200, 40}, {320, 10, 150, 20}},
        {400, 2, 70, {0, 0, 122, 40}, {132, 0, 268, 40}, {0, 50, 150, 20}},
        {250, 3, 110, {0, 0, 250, 40}, {0, 50, 250, 30}, {0, 90, 150, 20}},
    };
    Row row;
    for (const Case& k : cases) {
        EXPECT_EQ(row.flow->lines_at(k.width), k.lines) << k.width;
        EXPECT_EQ(row.flow->heightForWidth(k.width), k.height) << k.width;
        row.lay_out(k.width);
        EXPECT_EQ(row.a->geometry(), k.a) << k.width;
        EXPECT_EQ(row.b->geometry(), k.b) << k.width;
        EXPECT_EQ(row.c->geometry(), k.c) << k.width;
    }
    // Its narrowest width is its widest item's; its hint all on one line.
    EXPECT_EQ(row.flow->minimumSize(), QSize(200, 40));
    EXPECT_EQ(row.flow->sizeHint().width(), 470);
}

TEST(FlowLayout, HiddenItemsTakeNoRoomAndTheLastLineTakesTheHeightLeft) {
    Row row;
    row.c->hide();
    EXPECT_EQ(row.flow->lines_at(400), 1);
    row.lay_out(400);
    EXPECT_EQ(row.a->geometry(), QRect(0, 0, 122, 40));
    EXPECT_EQ(row.b->geometry(), QRect(132, 0, 268, 40));
    row.c->show();
    // Given 200 px, the one line is 200 high: a fills it, c stays centred.
    row.lay_out(500, 200);
    EXPECT_EQ(row.a->geometry(), QRect(0, 0, 107, 200));
    EXPECT_EQ(row.c->geometry(), QRect(350, 90, 150, 20));
}

TEST(FlowLayout, RightToLeftMirrorsEachLine) {
    Row row;
    row.host->setLayoutDirection(Qt::RightToLeft);
    row.lay_out(500);
    EXPECT_EQ(row.a->geometry(), QRect(500 - 107, 0, 107, 40));
    EXPECT_EQ(row.c->geometry(), QRect(0, 10, 150, 20));
    row.lay_out(400);
    EXPECT_EQ(row.c->geometry(), QRect(400 - 150, 50, 150, 20));
}

// Two cards in a page's scroll area: side by side at a wide window, one
// under the other at a narrow one, and the area never scrolls sideways.
TEST(FlowLayout, CardsInAPageStackRatherThanScrollSideways) {
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    auto* flow = new FlowLayout(nullptr, 12);
    v->addLayout(flow, 1);
    auto* left = new QFrame;
    auto* right = new QFrame;
    for (QFrame* card : {left, right}) {
        card->setMinimumSize(300, 120);
        flow->addWidget(card, 1);
    }
    area.setWidget(content);
    area.show();
    for (const int width : {900, 500, 900}) {
        area.resize(width, 300);
        QApplication::processEvents();
        const bool side_by_side = width == 900;
        EXPECT_EQ(left->y() == right->y(), side_by_side) << width;
        if (!side_by_side) {
            EXPECT_GE(right->y(), left->geometry().bottom()) << width;
        }
        EXPECT_GE(left->width(), 300);
        EXPECT_TRUE(test::sideways_scrolls(&area).empty()) << width;
        EXPECT_GE(content->height(), right->geometry().bottom()) << width;
    }
}

}  // namespace
