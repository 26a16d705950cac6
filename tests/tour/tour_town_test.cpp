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
    ProtectionTab* tab = nullptr;
};

TEST_F(TourTown, TheButtonsTripBuysTheMpPotionsAndTheGoldPaysForThem) {
    ASSERT_TRUE(settle([&] { return count_of(tab->ui.lbl_mp_count) > 0 && gold() > 0; }, 20000)) << context();
    const int mp_before = count_of(tab->ui.lbl_mp_count);
    const qint64 gold_before = gold();
    // Potions: buy MP potions up to 200.
    tab->ui.tabs->setCurrentIndex(0);
    if (!tab->ui.chk_buy[1]->isChecked()) QTest::mouseClick(tab->ui.chk_buy[1], Qt::LeftButton);
    tab->ui.spn_buy_qty[1]->setValue(200);
    tab->ui.tabs->setCurrentIndex(3);
    QTest::mouseClick(tab->ui.btn_start_town_loop, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return count_of(tab->ui.lbl_mp_count) == 200; }, 240000))
        << "mp " << count_of(tab->ui.lbl_mp_count) << " status " << tab->ui.lbl_town_loop_status->text().toStdString()
        << "\n" << context();
    EXPECT_LT(gold(), gold_before) << context();
    EXPECT_EQ(log_lines_with(QStringLiteral("not_sold")), 0) << context();
    std::printf("mp %d -> 200, gold %lld -> %lld\n", mp_before, (long long)gold_before, (long long)gold());
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
