// The rankings page in the real window, in the simulator's world over the
// real socket: opening the page asks for the player board and shows Ayla's
// own row, place and the update time; each category and job button asks
// for its board; the unique board shows points; the search narrows the
// rows; the light look redraws the colours.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <boost/json.hpp>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "core/world/qjson.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/rankings/rankings_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class RankingFlows : public AcceleratedWorldTest {
protected:
    RankingFlows() : AcceleratedWorldTest(K, /*with_assets=*/false) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        sim::SimConfig cfg = sim_config();
        cfg.assets.clear();  // free walks
        ASSERT_TRUE(start_sim(std::move(world), cfg));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_rankings");  // the real page
        w.emplace(std::move(o));
        tab = dynamic_cast<RankingsTab*>(w->page_rankings);
        ASSERT_NE(tab, nullptr);
        w->_apply_language_mode("tr", false);  // the Turkish texts
        accelerate_and_show(*w, K, nullptr);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        sim_->clear_records();
    }
    void TearDown() override {
        AcceleratedWorldTest::TearDown();
        _set_current_theme(false);
    }
    // The boards asked for, as "<type>" or "<type>/<jobType>"; "unique" for
    // the unique board's own request.
    QStringList asked() const {
        QStringList out;
        for (const auto& f : sim_->frames())
            if (f.type == QLatin1String("rank.list")) {
                const bj::value* d = json::get(f.message, "d");
                const QString job = qtext_of(json::get(d, "jobType"));
                out << qtext_of(json::get(d, "type")) + (job.isEmpty() ? QString() : QLatin1Char('/') + job);
            } else if (f.type == QLatin1String("unique.op")) {
                out << QStringLiteral("unique.op");
            }
        return out;
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < tab->table->rowCount(); ++r) out << tab->table->item(r, 1)->text();
        return out;
    }
    int own_row() const {
        for (int r = 0; r < tab->table->rowCount(); ++r)
            if (tab->table->item(r, 1)->text().startsWith(QStringLiteral("★ "))) return r;
        return -1;
    }

    RankingsTab* tab = nullptr;
};

// A level gained after the board came shows on Ayla's row and own line at
// once, without asking the server for the board again.
TEST_F(RankingFlows, AylasRowFollowsHerLevelWithoutAskingAgain) {
    w->_on_nav_clicked(19, nullptr);
    ASSERT_TRUE(wait_until([&] { return tab->table->rowCount() > 0 && own_row() >= 0; }, 8000));
    const int level = w->ws->stats.level;
    sim_->clear_records();
    sim_->gain_level();
    const QString lv = QStringLiteral("Lv.%1").arg(level + 1);
    ASSERT_TRUE(wait_until([&] { return own_row() >= 0 && tab->table->item(own_row(), 3)->text().startsWith(lv); }, 8000))
        << tab->table->item(own_row(), 3)->text().toStdString();
    EXPECT_TRUE(tab->lbl_self_rank->text().contains(lv)) << tab->lbl_self_rank->text().toStdString();
    EXPECT_TRUE(asked().isEmpty());
}

TEST_F(RankingFlows, OpeningThePageShowsThePlayerBoardWithAylasRowAndEachButtonAsksForItsBoard) {
    EXPECT_TRUE(asked().isEmpty());  // nothing at construction or world entry
    w->_on_nav_clicked(19, nullptr);
    EXPECT_EQ(w->stacked_pages->currentWidget(), tab);
    ASSERT_TRUE(wait_until([&] { return tab->table->rowCount() > 0; }, 8000));
    EXPECT_EQ(asked(), QStringList{"player"});
    const int own = own_row();
    ASSERT_GE(own, 0) << names().join(", ").toStdString();
    EXPECT_EQ(tab->table->item(own, 1)->text(), "★ Ayla (Sen)");
    EXPECT_EQ(tab->table->item(own, 1)->foreground().color(), QColor("#FACC15"));
    EXPECT_TRUE(tab->table->item(own, 1)->font().bold());
    EXPECT_TRUE(tab->lbl_self_rank->text().startsWith(QStringLiteral("⭐ Senin Sıran: #"))) << tab->lbl_self_rank->text().toStdString();
    EXPECT_TRUE(tab->lbl_updated->text().startsWith(QStringLiteral("Son güncelleme: ")))
        << tab->lbl_updated->text().toStdString();
    EXPECT_TRUE(tab->lbl_updated->text().endsWith(QStringLiteral(" (%1 kayıt)").arg(tab->table->rowCount())));
    EXPECT_EQ(tab->table->item(0, 0)->text(), "🥇 1");
    EXPECT_NE(tab->table->item(own, 2)->text(), "—");  // race and guild from the server's row

    sim_->clear_records();
    for (const char* key : {"unique", "guild", "rich", "arena", "job"}) tab->_main_btns[key]->click();
    tab->_job_btns["trader"]->click();
    ASSERT_TRUE(wait_until([&] { return asked().size() == 6; }, 5000));
    EXPECT_EQ(asked(), (QStringList{"unique.op", "guild", "rich", "arena", "job_thief/thief", "job_trader/trader"}));
    ASSERT_TRUE(wait_until([&] { return tab->cache().find("job_trader") != nullptr; }, 8000));
    EXPECT_GE(own_row(), 0);

    // The unique board shows points, Ayla's among them.
    tab->_main_btns["unique"]->click();
    ASSERT_TRUE(wait_until([&] { return tab->table->rowCount() == 2; }, 8000));
    EXPECT_EQ(tab->table->item(0, 3)->text(), "7 Puan");
    EXPECT_EQ(tab->table->item(1, 1)->text(), "★ Ayla (Sen)");
    EXPECT_EQ(tab->lbl_self_rank->text(), "⭐ Senin Sıran: #2  ·  1 Puan");
}

TEST_F(RankingFlows, TheSearchNarrowsTheRowsAndTheLightLookRedrawsThem) {
    w->_on_nav_clicked(19, nullptr);
    ASSERT_TRUE(wait_until([&] { return tab->table->rowCount() > 2; }, 8000));
    const int all = tab->table->rowCount();
    tab->txt_search->setText(QStringLiteral(" BOR "));
    for (const QString& n : names()) EXPECT_TRUE(n.contains(QStringLiteral("bor"), Qt::CaseInsensitive)) << n.toStdString();
    EXPECT_EQ(names().size(), 3);
    EXPECT_TRUE(tab->lbl_updated->text().endsWith(QStringLiteral(" (%1 kayıt)").arg(all)));
    tab->txt_search->clear();
    EXPECT_EQ(tab->table->rowCount(), all);

    const int own = own_row();
    ASSERT_GE(own, 0);
    w->_set_theme_light();
    EXPECT_EQ(tab->table->item(own, 1)->foreground().color(), adapt_qcolor(QStringLiteral("#FACC15"), u"text"));
    EXPECT_NE(tab->table->item(own, 1)->foreground().color(), QColor("#FACC15"));
    w->_set_theme_dark();
    EXPECT_EQ(tab->table->item(own, 1)->foreground().color(), QColor("#FACC15"));
}

}  // namespace
