// The tour's town trips: the demo world as shipped, the bot running. A
// trip started from the protection page's button, and a restock the
// engine starts for itself when the bag's stock is at its bound: the
// page's count and the gold follow the purchase.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/tour/tour_fixture.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex::test {
namespace {

class TourTown : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        tab = dynamic_cast<ProtectionTab*>(w->page_protect);
        ASSERT_NE(tab, nullptr);
        show_page("page_protect");
    }
    // The "have / target" cell of the town plan's row `row` (plan order:
    // HP, MP, ...).
    QString plan_cell(int row) const { return cell(tab->ui.tbl_town_plan, row, 3); }
    // The trip's own lines: walks, shops, purchases and refusals.
    std::string trip_lines() const {
        return log_lines_with_any({QStringLiteral("Şehir"), QStringLiteral("NPC"), QStringLiteral("satın"),
                                   QStringLiteral("shop"), QStringLiteral("Sunucu Hatası"), QStringLiteral("Town"),
                                   QStringLiteral("azaldı")});
    }
    ProtectionTab* tab = nullptr;
};

TEST_F(TourTown, TheButtonsTripAndTheEnginesRestockBuyAndTheGoldPaysForThem) {
    ASSERT_TRUE(settle([&] { return figure_of(tab->ui.lbl_mp_count) > 0 && gold() > 0; }, 20000)) << context();
    // Potions: MP potions up to 200 from the button.
    tab->ui.tabs->setCurrentIndex(0);
    if (!tab->ui.chk_buy[1]->isChecked()) click(tab->ui.chk_buy[1]);
    ASSERT_TRUE(tab->ui.chk_buy[1]->isChecked());
    tab->ui.spn_buy_qty[1]->setValue(200);
    const qint64 gold_before = gold();
    tab->ui.tabs->setCurrentIndex(3);
    // The town plan's MP row shows the new target.
    ASSERT_TRUE(settle([&] { return plan_cell(1).contains(QStringLiteral("/ 200")); }, 16000)) << plan_cell(1).toStdString();
    click(tab->ui.btn_start_town_loop);
    // The walk to the herbalist and back to the hunting ground.
    ASSERT_TRUE(settle([&] { return figure_of(tab->ui.lbl_mp_count) == 200; }, 240000))
        << "MP " << figure_of(tab->ui.lbl_mp_count) << ", plan " << plan_cell(1).toStdString() << ", "
        << tab->ui.lbl_town_loop_status->text().toStdString()
        << "\n" << trip_lines();
    EXPECT_LT(gold(), gold_before) << trip_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_sold")), 0) << context();
    ASSERT_TRUE(settle([&] { return w->bot_engine->is_active() && !w->ws->_town_loop_running; }, 240000)) << context();

    // The engine's own trip: the MP potions under their bound (one above
    // the 200 now carried), bought up to the raised target of 400.
    tab->ui.tabs->setCurrentIndex(0);
    tab->ui.spn_buy_qty[1]->setValue(400);
    tab->ui.tabs->setCurrentIndex(3);
    ASSERT_TRUE(settle([&] { return plan_cell(1).contains(QStringLiteral("/ 400")); }, 16000)) << plan_cell(1).toStdString();
    const qint64 gold_then = gold();
    tab->ui.spn_ret_mp_pot->setValue(figure_of(tab->ui.lbl_mp_count) + 1);
    if (!tab->ui.chk_ret_mp_pot->isChecked()) click(tab->ui.chk_ret_mp_pot);
    ASSERT_TRUE(tab->ui.chk_ret_mp_pot->isChecked());
    ASSERT_TRUE(settle([&] { return figure_of(tab->ui.lbl_mp_count) >= 395; }, 240000))
        << "MP " << figure_of(tab->ui.lbl_mp_count) << ", " << tab->ui.lbl_town_loop_status->text().toStdString()
        << "\n" << trip_lines();
    EXPECT_LT(gold(), gold_then) << trip_lines();
    // Started by the engine, once, for the MP potions.
    EXPECT_EQ(log_lines_with(QStringLiteral("MP İksiri azaldı")), 1) << trip_lines();
    // Back on the hunting ground with the bot hunting again.
    EXPECT_TRUE(settle([&] { return w->bot_engine->is_active() && !w->ws->_town_loop_running; }, 240000)) << context();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_sold")), 0) << context();
    expect_sim_alive();
}

TEST_F(TourTown, AnOrderTheGoldCannotPayIsCutAndTheCutOrderBought) {
    ASSERT_TRUE(settle([&] { return figure_of(tab->ui.lbl_mp_count) > 0 && gold() > 0; }, 20000)) << context();
    // MP potions up to 2,000: far more than the gold pays for at the
    // seller's price.
    tab->ui.tabs->setCurrentIndex(0);
    if (!tab->ui.chk_buy[1]->isChecked()) click(tab->ui.chk_buy[1]);
    tab->ui.spn_buy_qty[1]->setValue(2000);
    const qint64 mp_before = figure_of(tab->ui.lbl_mp_count);
    const qint64 gold_before = gold();
    ASSERT_GT((2000 - mp_before) * 220, gold_before);
    tab->ui.tabs->setCurrentIndex(3);
    ASSERT_TRUE(settle([&] { return plan_cell(1).contains(QStringLiteral("/ 2,000")) || plan_cell(1).contains(QStringLiteral("/ 2000")); },
                       16000))
        << plan_cell(1).toStdString();
    click(tab->ui.btn_start_town_loop);
    ASSERT_TRUE(settle([&] { return log_lines_with(QStringLiteral("Gold yetmediği için sipariş azaltıldı")) >= 1; }, 240000))
        << trip_lines();
    // What the gold paid for is in the bag, and nothing was reported bought
    // before the stock rose.
    ASSERT_TRUE(settle([&] { return figure_of(tab->ui.lbl_mp_count) > mp_before + 100; }, 60000))
        << "MP " << figure_of(tab->ui.lbl_mp_count) << "\n" << trip_lines();
    EXPECT_LT(gold(), gold_before / 2) << trip_lines();
    EXPECT_GE(log_lines_with(QStringLiteral("mp_potion_05 x")), 1) << trip_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("satın alınamadı")), 0) << trip_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_enough_gold")), 0) << trip_lines();
    ASSERT_TRUE(settle([&] { return !w->ws->_town_loop_running; }, 240000)) << context();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
