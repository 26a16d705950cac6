// The item cell offscreen: tool tips, the passive lock (cursor, style, the
// no-op), the signals of real clicks, the shared seal clock (start, stop
// with the phase kept, restart, only shown cells repainted, a locked cell
// that becomes empty leaving the clock, the clock owned by the application),
// unchanged records writing nothing, and a few rendered cells read back by
// pixel (with the test's own pictures: the silhouette's and the rare edge's
// own opacities).

#include "ui/widgets/inventory/item_slot_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

#include "tests/ui/widgets/inventory/paint_counter.h"
#include <memory>

#include "core/i18n/i18n.h"
#include <QTimer>
#include <cmath>

using namespace orvex;
using orvex::test::PaintCounter;
using inventory::SealTier;
namespace bj = boost::json;

namespace {

bj::object obj(std::string_view t) { return bj::parse(t).as_object(); }

// The clock is shared by every cell of the process: each test starts with
// none registered and the timer stopped.
class ItemSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_language_code("tr");
        ASSERT_EQ(ItemSlotWidget::seal_slot_count(), 0);
        ItemSlotWidget::_tick_seal_anim();  // stops a timer left running
    }
    void TearDown() override { ItemSlotWidget::_tick_seal_anim(); }
    QImage render(ItemSlotWidget& s) {
        QImage img(s.size(), QImage::Format_ARGB32);
        img.fill(Qt::black);
        s.render(&img);
        return img;
    }
};

const bj::object SEALED = obj(R"({"itemId": "item_blade_sun", "name": "Blade"})");
const bj::object PLAIN = obj(R"({"itemId": "item_potion", "name": "Potion", "count": 30})");

}  // namespace

TEST_F(ItemSlotTest, EmptyTooltipsAndThePassiveLock) {
    ItemSlotWidget nameless(4);
    EXPECT_EQ(nameless.toolTip().toStdString(), "<span style='color:#8491A7;'>Slot 4 (Boş)</span>");
    EXPECT_EQ(nameless.size(), QSize(40, 40));

    ItemSlotWidget shield(7, "equip", "equip_slot_shield", "Kalkan", 38);
    EXPECT_EQ(shield.toolTip().toStdString(), "<span style='color:#94A3B8;'>Kalkan (Boş)</span>");
    EXPECT_EQ(shield.cursor().shape(), Qt::PointingHandCursor);

    shield.set_locked_passive(true);
    EXPECT_EQ(shield.toolTip().toStdString(),
              "<span style='color:#8491A7;'>Kalkan (Pasif — Eldeki silah türü ile kalkan kullanılamaz)</span>");
    EXPECT_EQ(shield.cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_TRUE(shield.styleSheet().contains(QLatin1String("dashed")));

    // The same flag and reason again: nothing is written or repainted.
    const long long writes = ItemSlotWidget::style_sheet_writes();
    shield.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shield));
    QTest::qWait(20);
    PaintCounter pc;
    shield.installEventFilter(&pc);
    shield.set_locked_passive(true);
    shield.set_dimmed(false);
    QApplication::processEvents();
    EXPECT_EQ(pc.paints, 0);
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), writes);

    // A locked slot holding an item shows the item's tier style; the lock
    // shows only in the cursor. Emptied, it turns passive again.
    shield.set_item(obj(R"({"itemId": "shield_x", "seal": "moon"})"));
    EXPECT_EQ(shield.seal_tier(), SealTier::Moon);
    EXPECT_TRUE(shield.styleSheet().contains(QLatin1String("2px solid #FDE047")));
    EXPECT_FALSE(shield.toolTip().contains(QLatin1String("Pasif")));
    EXPECT_EQ(shield.cursor().shape(), Qt::ForbiddenCursor);
    shield.clear_item();
    EXPECT_TRUE(shield.styleSheet().contains(QLatin1String("dashed")));
    EXPECT_TRUE(shield.toolTip().contains(QLatin1String("Pasif")));
    EXPECT_EQ(shield.seal_tier(), SealTier::None);

    shield.set_locked_passive(false);
    EXPECT_EQ(shield.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(shield.passive_reason().is_empty());
    EXPECT_EQ(shield.toolTip().toStdString(), "<span style='color:#94A3B8;'>Kalkan (Boş)</span>");
}

TEST_F(ItemSlotTest, ClicksBecomeSignalsWhateverTheCellShows) {
    ItemSlotWidget s(12, "storage", {}, {}, 44);
    s.set_dimmed(true);
    s.set_locked_passive(true);
    s.show();
    QSignalSpy click(&s, &ItemSlotWidget::clicked);
    QSignalSpy dbl(&s, &ItemSlotWidget::double_clicked);
    QSignalSpy right(&s, &ItemSlotWidget::right_clicked);

    QTest::mouseClick(&s, Qt::MiddleButton);
    EXPECT_EQ(click.count() + dbl.count() + right.count(), 0);

    QTest::mouseClick(&s, Qt::LeftButton);
    ASSERT_EQ(click.count(), 1);
    EXPECT_EQ(click.at(0).at(0).toInt(), 12);
    EXPECT_EQ(click.at(0).at(1).toString(), QStringLiteral("storage"));

    QTest::mouseClick(&s, Qt::RightButton, {}, QPoint(5, 6));
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(2).toPoint(), s.mapToGlobal(QPoint(5, 6)));

    // A left double click: press, double click (which the base handles as a
    // press again).
    click.clear();
    QTest::mouseDClick(&s, Qt::LeftButton);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(click.count(), 1);
    right.clear();
    QTest::mouseDClick(&s, Qt::RightButton);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(dbl.count(), 1);
}

TEST_F(ItemSlotTest, SharedSealClockStartsStopsAndRepaintsOnlyShownCells) {
    QWidget page_a, page_b;
    auto* shown = new ItemSlotWidget(0, "bag", {}, {}, 44, &page_a);
    auto* hidden = new ItemSlotWidget(1, "bag", {}, {}, 44, &page_b);
    page_a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_a));

    EXPECT_FALSE(ItemSlotWidget::seal_timer_running());
    shown->set_item(SEALED);
    hidden->set_item(SEALED);
    EXPECT_TRUE(ItemSlotWidget::seal_timer_running());
    EXPECT_EQ(ItemSlotWidget::seal_slot_count(), 2);
    // The ticks below are driven by hand: the real 65 ms clock keeps running
    // but its timeouts are held, else a slow `processEvents` adds a tick
    // (the phase moves twice, the shown cell paints twice).
    const QSignalBlocker real_ticks(ItemSlotWidget::seal_clock());

    PaintCounter pa, pb;
    shown->installEventFilter(&pa);
    hidden->installEventFilter(&pb);
    QApplication::processEvents();
    pa.paints = pb.paints = 0;
    const double before = ItemSlotWidget::seal_phase();
    ItemSlotWidget::_tick_seal_anim();
    QApplication::processEvents();
    EXPECT_NEAR(ItemSlotWidget::seal_phase(), std::fmod(before + 0.045, 1.0), 1e-12);
    EXPECT_EQ(pa.paints, 1);
    EXPECT_EQ(pb.paints, 0);

    // The last sealed cell leaves: the next tick stops the clock, the phase stays.
    shown->set_item(PLAIN);
    delete hidden;
    EXPECT_EQ(ItemSlotWidget::seal_slot_count(), 0);
    const double kept = ItemSlotWidget::seal_phase();
    ItemSlotWidget::_tick_seal_anim();
    EXPECT_FALSE(ItemSlotWidget::seal_timer_running());
    EXPECT_EQ(ItemSlotWidget::seal_phase(), kept);

    shown->set_item(SEALED);
    EXPECT_TRUE(ItemSlotWidget::seal_timer_running());
    EXPECT_EQ(ItemSlotWidget::seal_phase(), kept);
    shown->clear_item();
}

// Sealed cells only on a page out of sight: the clock rests at its next
// tick and starts again when a sealed cell is shown.
TEST_F(ItemSlotTest, TheSealClockRestsWhileNoSealedCellIsInSight) {
    QWidget window;
    auto* page_a = new QWidget(&window);
    auto* page_b = new QWidget(&window);
    auto* cell = new ItemSlotWidget(0, "bag", {}, {}, 44, page_b);
    page_b->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(page_a->isVisible());
    cell->set_item(SEALED);
    const QSignalBlocker real_ticks(ItemSlotWidget::seal_clock());
    ItemSlotWidget::_tick_seal_anim();
    EXPECT_FALSE(ItemSlotWidget::seal_timer_running());
    const double kept = ItemSlotWidget::seal_phase();

    page_b->show();
    EXPECT_TRUE(ItemSlotWidget::seal_timer_running());
    ItemSlotWidget::_tick_seal_anim();
    EXPECT_TRUE(ItemSlotWidget::seal_timer_running());
    EXPECT_NE(ItemSlotWidget::seal_phase(), kept);
    cell->clear_item();
}

TEST_F(ItemSlotTest, LockedCellThatEmptiesLeavesTheClock) {
    // A sealed shield taken off beside a two-handed weapon.
    ItemSlotWidget shield(7, "equip", "equip_slot_shield", "Kalkan", 38);
    shield.set_item(SEALED);
    shield.set_locked_passive(true, SourceText(QStringLiteral("{1} ile kalkan takılamaz"), {as_given(QStringLiteral("Mızrak"))}));
    ASSERT_EQ(ItemSlotWidget::seal_slot_count(), 1);
    shield.clear_item();
    EXPECT_EQ(ItemSlotWidget::seal_slot_count(), 0);
    ItemSlotWidget::_tick_seal_anim();
    EXPECT_FALSE(ItemSlotWidget::seal_timer_running());
}

TEST_F(ItemSlotTest, UnchangedRecordsWriteNothing) {
    ItemSlotWidget s(3, "bag", {}, {}, 44);
    s.show();
    s.set_item(PLAIN);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QTest::qWait(20);
    PaintCounter pc;
    s.installEventFilter(&pc);
    const long long writes = ItemSlotWidget::style_sheet_writes();
    const QString tip = s.toolTip();

    s.set_item(bj::object(PLAIN));  // an equal copy
    QApplication::processEvents();
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), writes);
    EXPECT_EQ(pc.paints, 0);

    // A changed count repaints, but the frame looks the same: no sheet.
    s.set_item(obj(R"({"itemId": "item_potion", "name": "Potion", "count": 29})"));
    QApplication::processEvents();
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), writes);
    EXPECT_EQ(pc.paints, 1);

    s.clear_item();
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), writes + 1);
    s.clear_item();
    s.set_item(nullptr);
    s.set_item(bj::object{});  // an empty record is an empty slot
    EXPECT_EQ(ItemSlotWidget::style_sheet_writes(), writes + 1);
    EXPECT_EQ(s.item_data(), nullptr);
}

TEST_F(ItemSlotTest, RenderedCellsByPixel) {
    // An empty bag cell: only its frame's background.
    ItemSlotWidget bag(0, "bag", {}, {}, 44);
    EXPECT_EQ(render(bag).pixelColor(22, 22), QColor(QStringLiteral("#12161F")));

    // An empty locked equipment cell without a silhouette: the stroke alone,
    // bottom-left to top-right through the centre.
    ItemSlotWidget locked(7, "equip", "no_such_ghost_key", "Kalkan", 38);
    locked.set_locked_passive(true);
    const QImage li = render(locked);
    const QColor bg = li.pixelColor(30, 30);  // off the diagonal
    EXPECT_NE(li.pixelColor(19, 19), bg);

    // An item without an icon shows its first three letters in #38BDF8; a
    // dimmed cell draws them at a quarter.
    ItemSlotWidget named(1, "bag", {}, {}, 44);
    named.set_item(obj(R"({"itemId": "zz_no_icon_item", "name": "WWW"})"));
    auto brightest_blue = [](const QImage& img) {
        int best = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) best = std::max(best, img.pixelColor(x, y).blue());
        return best;
    };
    const int full = brightest_blue(render(named));
    named.set_dimmed(true);
    const int dim = brightest_blue(render(named));
    EXPECT_GT(full, 200);
    EXPECT_LT(dim, full - 80);

    // A sealed item's ring is drawn near the edge, the plain frame's is not.
    ItemSlotWidget sealed(2, "bag", {}, {}, 44);
    sealed.set_item(obj(R"({"itemId": "zz_no_icon_sun", "seal": "sun"})"));
    ItemSlotWidget plain(3, "bag", {}, {}, 44);
    plain.set_item(obj(R"({"itemId": "zz_no_icon_plain"})"));
    const QColor ring = render(sealed).pixelColor(22, 1);
    const QColor frame = render(plain).pixelColor(22, 1);
    EXPECT_GT(ring.red() + ring.green(), frame.red() + frame.green() + 100);
    sealed.clear_item();
}

TEST_F(ItemSlotTest, ASealedCellAlwaysLooksLikeANewCellInItsState) {
    // A sealed cell keeps its still parts between ticks; after each change
    // it must look exactly as a cell made in that state, at the same phase.
    ItemSlotWidget cell(2, "bag", {}, {}, 44);
    struct Step {
        const char* what;
        const char* item;
        bool dimmed;
    };
    const Step steps[] = {
        {"sealed", R"({"itemId": "zz_no_icon_sun", "seal": "sun", "plus": 3})", false},
        {"another plus", R"({"itemId": "zz_no_icon_sun", "seal": "sun", "plus": 7})", false},
        {"dimmed", R"({"itemId": "zz_no_icon_sun", "seal": "sun", "plus": 7})", true},
        {"another tier", R"({"itemId": "zz_no_icon_moon", "seal": "moon", "count": 5})", true},
        {"bright again", R"({"itemId": "zz_no_icon_moon", "seal": "moon", "count": 5})", false},
    };
    QImage previous;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        cell.set_item(obj(st.item));
        cell.set_dimmed(st.dimmed);
        ItemSlotWidget fresh(3, "bag", {}, {}, 44);
        fresh.set_item(obj(st.item));
        fresh.set_dimmed(st.dimmed);
        (void)render(cell);  // its still layers are drawn now
        ItemSlotWidget::_tick_seal_anim();
        const QImage now = render(cell);
        EXPECT_EQ(now, render(fresh));
        EXPECT_NE(now, previous);
        previous = now;
    }
    // A tick moves the shimmer and the ring over the kept layers.
    ItemSlotWidget::_tick_seal_anim();
    EXPECT_NE(render(cell), previous);
    cell.clear_item();
}

TEST_F(ItemSlotTest, EmptyTooltipsInTheChosenLanguage) {
    set_language_code("en");
    ItemSlotWidget nameless(4);
    ItemSlotWidget shield(7, "equip", "equip_slot_shield", "Kalkan", 38);
    const QString empty = shield.toolTip();
    shield.set_locked_passive(true);
    const QString passive = shield.toolTip();
    set_language_code("tr");
    EXPECT_EQ(nameless.toolTip().toStdString(), "<span style='color:#8491A7;'>Slot 4 (Empty)</span>");
    EXPECT_EQ(empty.toStdString(), "<span style='color:#94A3B8;'>Shield (Empty)</span>");
    EXPECT_EQ(passive.toStdString(),
              "<span style='color:#8491A7;'>Shield (Passive — A shield cannot be used with the weapon type in hand)</span>");
}

// With pictures of one colour each: an empty equipment cell's silhouette
// at 0.35, at 0.12 when locked, and at its own opacity in a dimmed cell; a
// dimmed cell draws its icon at 0.25 but a sealed item's rare edge at 0.92.
TEST_F(ItemSlotTest, SilhouetteAndRareEdgeKeepTheirOwnOpacity) {
    const QColor ghost_colour(200, 220, 40), icon_colour(40, 200, 220), edge_colour(230, 60, 200);
    auto solid = [](QColor c, int size) {
        QPixmap p(size, size);
        p.fill(c);
        return p;
    };
    ItemSlotWidget::set_pictures({[&](std::string_view key, int size) {
                                      if (key == "shield_01") return solid(icon_colour, size);
                                      if (key == "icon_edge_rare_hd2x") return solid(edge_colour, size);
                                      return QPixmap();
                                  },
                                  [&](std::string_view key, int size) {
                                      return key == "equip_slot_helm" ? solid(ghost_colour, size) : QPixmap();
                                  }});
    struct Restore {
        ~Restore() { ItemSlotWidget::set_pictures({}); }
    } restore;

    auto blend = [](QColor below, QColor over, double a) {
        return QColor(int(std::lround(below.red() * (1 - a) + over.red() * a)),
                      int(std::lround(below.green() * (1 - a) + over.green() * a)),
                      int(std::lround(below.blue() * (1 - a) + over.blue() * a)));
    };
    auto near = [](QColor a, QColor b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    // Off the lock stroke's diagonal, inside the 28 px silhouette.
    const QPoint at(12, 12);
    for (bool locked : {false, true}) {
        for (bool dimmed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "locked " << locked << " dimmed " << dimmed);
            ItemSlotWidget none(0, "equip", "no_such_ghost_key", "Kask", 38);
            ItemSlotWidget helm(0, "equip", "equip_slot_helm", "Kask", 38);
            for (ItemSlotWidget* c : {&none, &helm}) {
                c->set_locked_passive(locked);
                c->set_dimmed(dimmed);
            }
            const QColor bg = render(none).pixelColor(at);
            const QColor shown = render(helm).pixelColor(at);
            EXPECT_TRUE(near(shown, blend(bg, ghost_colour, locked ? 0.12 : 0.35), 2))
                << shown.name().toStdString() << " over " << bg.name().toStdString();
        }
    }

    // The background of a cell holding an item, with nothing drawn at its
    // centre (no icon, a blank name).
    ItemSlotWidget blank(0, "bag", {}, {}, 44);
    blank.set_item(obj(R"({"itemId": "zz_blank", "name": "   "})"));
    const QColor bg = render(blank).pixelColor(22, 22);
    ItemSlotWidget plain(1, "bag", {}, {}, 44);
    plain.set_item(obj(R"({"itemId": "shield_01"})"));
    EXPECT_TRUE(near(render(plain).pixelColor(22, 22), icon_colour, 2));
    plain.set_dimmed(true);
    const QColor dim_icon = render(plain).pixelColor(22, 22);
    EXPECT_TRUE(near(dim_icon, blend(bg, icon_colour, 0.25), 2)) << dim_icon.name().toStdString();

    // The edge covers the cell: in a dimmed sealed cell it still shows at
    // 0.92 over what lies below (only the moving shimmer, at 0.25 and at
    // most alpha 95, is drawn over it).
    ItemSlotWidget sealed(2, "bag", {}, {}, 44);
    sealed.set_item(obj(R"({"itemId": "shield_01", "seal": "sun"})"));
    sealed.set_dimmed(true);
    const QColor got = render(sealed).pixelColor(22, 22);
    EXPECT_TRUE(near(got, edge_colour, int(0.08 * 255 + 0.25 * 95) + 1)) << got.name().toStdString();
    sealed.clear_item();
}

TEST_F(ItemSlotTest, TheSealClockBelongsToTheApplication) {
    ItemSlotWidget s(0, "bag", {}, {}, 44);
    s.set_item(SEALED);
    ASSERT_TRUE(ItemSlotWidget::seal_timer_running());
    int clocks = 0;
    for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        clocks += t->isActive() && t->interval() == 65 ? 1 : 0;
    EXPECT_EQ(clocks, 1);
    s.clear_item();
}
