// The tour's town trips: the demo world as shipped, the bot running. A
// trip started from the protection page's button, and a restock the
// engine starts for itself when the bag's stock falls under its bound: the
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
    // The figure of a count label, "(20)" → 20.
    static int count_of(const QLabel* l) {
        QString t = l->text();
        t.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    // The "have / target" cell of the town plan's row `row` (plan order:
    // HP, MP, ...).
    QString plan_cell(int row) const { return cell(tab->ui.tbl_town_plan, row, 3); }
    // The trip's own lines: walks, shops, purchases and refusals.
    std::string trip_lines() const {
        return log_lines_with_any({QStringLiteral("Şehir"), QStringLiteral("NPC"), QStringLiteral("satın"),
                                   QStringLiteral("shop"), QStringLiteral("Sunucu Hatası"), QStringLiteral("Town"),
                                   QStringLiteral("Tetikleyici")});
    }
    ProtectionTab* tab = nullptr;
};

TEST_F(TourTown, TheButtonsTripAndTheEnginesRestockBuyAndTheGoldPaysForThem) {
    ASSERT_TRUE(settle([&] { return count_of(tab->ui.lbl_mp_count) > 0 && gold() > 0; }, 20000)) << context();
    // Potions: MP potions up to 200 from the button.
    tab->ui.tabs->setCurrentIndex(0);
    if (!tab->ui.chk_buy[1]->isChecked()) click(tab->ui.chk_buy[1]);
    ASSERT_TRUE(tab->ui.chk_buy[1]->isChecked())
        << "enabled " << tab->ui.chk_buy[1]->isEnabled() << " visible " << tab->ui.chk_buy[1]->isVisible() << " shown "
        << !tab->ui.chk_buy[1]->visibleRegion().isEmpty() << " page " << tab->ui.tabs->currentIndex();
    tab->ui.spn_buy_qty[1]->setValue(200);
    const qint64 gold_before = gold();
    tab->ui.tabs->setCurrentIndex(3);
    // The town plan's MP row shows the new target.
    ASSERT_TRUE(settle([&] { return plan_cell(1).contains(QStringLiteral("/ 200")); }, 16000)) << plan_cell(1).toStdString();
    click(tab->ui.btn_start_town_loop);
    // The walk to the herbalist and back to the hunting ground.
    ASSERT_TRUE(settle([&] { return count_of(tab->ui.lbl_mp_count) == 200; }, 240000))
        << "MP " << count_of(tab->ui.lbl_mp_count) << ", plan " << plan_cell(1).toStdString() << ", "
        << tab->ui.lbl_town_loop_status->text().toStdString()
        << "\n" << trip_lines();
    EXPECT_LT(gold(), gold_before) << trip_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_sold")), 0) << context();
    ASSERT_TRUE(settle([&] { return w->bot_engine->is_active() && !w->ws->_town_loop_running; }, 240000)) << context();

    // The engine's own trip: HP potions under their bound, bought up to 200.
    tab->ui.tabs->setCurrentIndex(0);
    if (!tab->ui.chk_buy[0]->isChecked()) click(tab->ui.chk_buy[0]);
    ASSERT_TRUE(tab->ui.chk_buy[0]->isChecked());
    tab->ui.spn_buy_qty[0]->setValue(200);
    ASSERT_TRUE(settle([&] { return plan_cell(0).contains(QStringLiteral("/ 200")); }, 16000)) << plan_cell(0).toStdString();
    const int hp_before = count_of(tab->ui.lbl_hp_count);
    ASSERT_GT(hp_before, 0) << context();
    ASSERT_LT(hp_before, 200) << context();
    const qint64 gold_then = gold();
    tab->ui.tabs->setCurrentIndex(3);
    tab->ui.spn_ret_hp_pot->setValue(hp_before + 1);
    if (!tab->ui.chk_ret_hp_pot->isChecked()) click(tab->ui.chk_ret_hp_pot);
    ASSERT_TRUE(settle([&] { return count_of(tab->ui.lbl_hp_count) >= 195; }, 240000))
        << "HP " << count_of(tab->ui.lbl_hp_count) << ", " << tab->ui.lbl_town_loop_status->text().toStdString()
        << "\n" << trip_lines();
    EXPECT_LT(gold(), gold_then) << trip_lines();
    // Back on the hunting ground with the bot hunting again.
    EXPECT_TRUE(settle([&] { return w->bot_engine->is_active() && !w->ws->_town_loop_running; }, 240000)) << context();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_sold")), 0) << context();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
