// The tour's quests, caravan, alchemy and guild: the demo world as shipped,
// the bot hunting. The kill quest taken and turned in by itself; one
// caravan trip from the job page's button with its profit counted; the
// second weapon enhanced to +5 with the counters and its degree shown;
// a guild found by its name, applied to and joined.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/client/vavuvo_ws_client.h"
#include "core/world/character_stats.h"
#include "tests/tour/tour_fixture.h"
#include "ui/widgets/number_box.h"
#include "ui/window_translator.h"
#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/quests/quests_tab.h"

namespace orvex::test {
namespace {

// The figures a label shows in bold, in order ("Trips: <b>1</b> ...").
QStringList bold_figures(const QLabel* label) {
    static const QRegularExpression bold(QStringLiteral("<b[^>]*>([^<]*)</b>"));
    QStringList out;
    for (auto it = bold.globalMatch(label->text()); it.hasNext();) out << it.next().captured(1);
    return out;
}

qint64 whole_of(QString text) {
    const bool negative = text.contains(QLatin1Char('-'));
    text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return text.isEmpty() ? 0 : (negative ? -1 : 1) * text.toLongLong();
}

TEST_F(TourTest, TheKillQuestIsTakenAndTurnedInByItself) {
    auto* tab = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(tab, nullptr);
    show_page("page_quests");
    if (!tab->chk_auto_accept->isChecked()) click(tab->chk_auto_accept);
    if (!tab->chk_auto_turnin->isChecked()) click(tab->chk_auto_turnin);
    const QString quest = QStringLiteral("Mangyang Cull");
    // Offered, then taken: it moves to the own quests.
    ASSERT_TRUE(settle([&] { return row_with(tab->table_mine, 0, quest) >= 0; }, 60000)) << context();
    const qint64 gold_taken = gold();
    // Three Mangyang later it is turned in: gone from the own quests, its
    // 2,500 gold in the bag.
    ASSERT_TRUE(settle([&] { return row_with(tab->table_mine, 0, quest) < 0; }, 240000))
        << cell(tab->table_mine, row_with(tab->table_mine, 0, quest), 2).toStdString() << "\n" << context();
    EXPECT_TRUE(settle([&] { return gold() >= gold_taken + 2500; }, 16000)) << gold_taken << " -> " << gold();
    expect_sim_alive();
}

// The demo as ./scripts/run starts it: the simulator and the window on
// the real clock.
class TourRealClock : public TourTest {
protected:
    TourRealClock() : TourTest(1.0) {}
};

TEST_F(TourRealClock, TheRepeatableQuestIsClaimedAgainWhenItsCooldownEnds) {
    auto* tab = dynamic_cast<QuestsTab*>(w->page_quests);
    ASSERT_NE(tab, nullptr);
    show_page("page_quests");
    for (QCheckBox* box : {tab->chk_auto_accept, tab->chk_auto_turnin, tab->chk_repeatable})
        if (!box->isChecked()) click(box);
    const auto claims = [&] {
        int n = 0;
        for (const QString& line : log().split(QLatin1Char('\n')))
            if (!line.contains(QStringLiteral("[TX]")) && line.contains(QStringLiteral("q_daily_report")) &&
                line.contains(QStringLiteral("quest.claim")))
                ++n;
        return n;
    };
    // "Daily Report" is done on acceptance and waits 36 s between claims:
    // claimed, then claimed again once its cooldown ended.
    ASSERT_TRUE(settle([&] { return claims() >= 1; }, 60000)) << context();
    ASSERT_TRUE(settle([&] { return claims() >= 2; }, 120000)) << context();
    // No request the server refused: not the cooldown (the clocks agree),
    // not the letter quest the book already holds as claimed.
    EXPECT_EQ(log_lines_with(QStringLiteral("[ERR_QUEST]")), 0) << log_lines_with_any({QStringLiteral("ERR_QUEST")});
    EXPECT_EQ(log_lines_with(QStringLiteral("3 kez sonuçsuz")), 0);
    expect_sim_alive();
}

TEST_F(TourTest, OneCaravanTripFromTheButtonCountsItsProfit) {
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    ASSERT_NE(job, nullptr);
    show_page("page_job");
    if (job->chk_auto_caravan->isChecked()) click(job->chk_auto_caravan);  // one trip
    // Ten wanted; the demo pet carries five.
    job->spn_trade_qty->setValue(10);
    ASSERT_TRUE(settle([&] { return job->btn_auto_caravan->isEnabled(); }, 16000)) << context();
    // Before any trader's list the preview invents no price.
    EXPECT_TRUE(job->lbl_trade_cost->text().contains(QStringLiteral("unknown"))) << job->lbl_trade_cost->text().toStdString();
    click(job->btn_auto_caravan);
    // "Trips: 1 | Daily | Bought | Sold | Net profit | Per hour".
    ASSERT_TRUE(settle(
        [&] {
            const QStringList f = bold_figures(job->lbl_caravan_stats);
            return f.size() >= 5 && whole_of(f[0]) == 1;
        },
        600000))
        << job->lbl_caravan_stats->text().toStdString() << "\n" << job->lbl_caravan_route->text().toStdString()
        << "\n" << context();
    const QStringList f = bold_figures(job->lbl_caravan_stats);
    const qint64 cost = whole_of(f[2]), payout = whole_of(f[3]), net = whole_of(f[4]);
    EXPECT_GT(cost, 0) << job->lbl_caravan_stats->text().toStdString();
    EXPECT_GT(payout, cost);
    EXPECT_EQ(net, payout - cost);
    // Sold: the cargo table is empty; the preview prices what the next
    // purchase takes, the five the cargo holds at the trader's price.
    EXPECT_TRUE(settle([&] { return job->tbl_pet_bag->rowCount() == 0; }, 16000)) << job->tbl_pet_bag->rowCount();
    static const QRegularExpression unit(QStringLiteral("\\(([0-9,]+)/"));
    const QRegularExpressionMatch per = unit.match(job->lbl_trade_cost->text());
    ASSERT_TRUE(per.hasMatch()) << job->lbl_trade_cost->text().toStdString();
    const QStringList preview = bold_figures(job->lbl_trade_cost);
    ASSERT_GE(preview.size(), 1) << job->lbl_trade_cost->text().toStdString();
    EXPECT_EQ(whole_of(preview[0]), 5 * whole_of(per.captured(1))) << job->lbl_trade_cost->text().toStdString();
    // Fitted to the pet's cargo before the first purchase, never refused for it.
    EXPECT_GE(log_lines_with(QStringLiteral("Pet kargosuna göre adet otomatik uyarlandı: 10 -> 5")), 1)
        << log_lines_with_any({QStringLiteral("Oto Kervan")});
    EXPECT_EQ(log_lines_with(QStringLiteral("cargo_full")), 0);
    EXPECT_EQ(log_lines_with(QStringLiteral("kargosu dolu")), 0);
    expect_sim_alive();
}

// What she raised and earned comes with every zone report: the character
// page reads the STR she raised by hand, her points and her skill points
// after each of the caravan's changes of zone (into Donwhang, the teleport
// into Hotan) and after a login while the caravan stands in Hotan, and
// none of these reports counts as skill points gained.
TEST_F(TourTest, HerFiguresComeThroughTheCaravansTeleportAndALoginInHotan) {
    auto* ch = dynamic_cast<CharacterTab*>(w->page_char);
    auto* job = dynamic_cast<JobTab*>(w->page_job);
    ASSERT_NE(ch, nullptr);
    ASSERT_NE(job, nullptr);
    const CharacterStats* st = &w->ws->stats;
    show_page("page_char");
    const int str0 = st->str_stat;
    ASSERT_TRUE(settle([&] { return ch->btn_str_1->isEnabled(); }, 16000)) << context();
    click(ch->btn_str_1);
    ASSERT_TRUE(settle([&] { return st->str_stat == str0 + 1; }, 16000)) << context();
    // A kill's skill points, then the trip (no hunt on the way).
    const qint64 sp0 = st->sp;
    ASSERT_TRUE(settle([&] { return st->sp > sp0; }, 180000)) << context();
    show_page("page_job");
    if (job->chk_auto_caravan->isChecked()) click(job->chk_auto_caravan);
    ASSERT_TRUE(settle([&] { return job->btn_auto_caravan->isEnabled(); }, 16000)) << context();
    click(job->btn_auto_caravan);
    struct Figures {
        int str = 0, points = 0;
        qint64 sp = 0;
        bool operator==(const Figures&) const = default;
    };
    const auto figures = [&] { return Figures{st->str_stat, st->stat_points, st->sp}; };
    // The figures as the trip's first step left them (a level-up before
    // it may have brought points), and each zone report's after.
    ASSERT_TRUE(settle([&] { return job->caravan().running(); }, 16000)) << context();
    const Figures before = figures();
    const qint64 sp_gained = ch->session().gained_sp;
    std::uint64_t entries = st->zone_entries;
    QStringList zones;
    const auto report_reads_them = [&](std::uint64_t since) {
        if (st->zone_entries == since) return false;
        zones << w->ws->zone_id;
        EXPECT_EQ(figures(), before) << "after the report of " << w->ws->zone_id.toStdString() << ": STR "
                                     << st->str_stat << ", points " << st->stat_points << ", SP " << st->sp;
        return true;
    };
    ASSERT_TRUE(settle(
        [&] {
            if (report_reads_them(entries)) entries = st->zone_entries;
            return w->ws->zone_id == QLatin1String("hotan") && st->trade_goods_count > 0;
        },
        600000))
        << zones.join(QLatin1Char(' ')).toStdString() << "\n" << context();
    EXPECT_TRUE(zones.contains(QStringLiteral("hotan"))) << zones.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ch->session().gained_sp, sp_gained);
    // A login while the caravan stands in Hotan brings her back there, as
    // she was.
    restart_window(false);
    ASSERT_FALSE(HasFatalFailure());
    st = &w->ws->stats;
    ch = dynamic_cast<CharacterTab*>(w->page_char);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(w->ws->zone_id, QStringLiteral("hotan"));
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(ch->session().gained_sp, 0);
    expect_sim_alive();
}

TEST_F(TourTest, TheSecondWeaponIsEnhancedToPlusFiveWithItsCountersAndDegree) {
    auto* tab = dynamic_cast<AlchemyTab*>(w->page_alchemy);
    ASSERT_NE(tab, nullptr);
    const QString blade = QStringLiteral("blade_seal_08");
    // The line as read: its word joiners hold each figure to its word.
    const auto item_info = [&] { return tab->lbl_item_info->text().remove(QChar(0x2060)); };
    ASSERT_TRUE(settle([&] { return bag_slot_of(blade) >= 0; }, 20000)) << context();
    show_page("page_alchemy");
    // Its tile in the alchemy page's bag grid.
    tab->_on_slot_clicked(QStringLiteral("bag"), QString::number(bag_slot_of(blade)));
    ASSERT_TRUE(settle([&] { return tab->lbl_target_title->text().contains(QStringLiteral("+0")); }, 16000))
        << tab->lbl_target_title->text().toStdString();
    EXPECT_TRUE(item_info().contains(QStringLiteral("8DG"))) << item_info().toStdString();
    tab->spn_target_plus->setValue(5);
    click(tab->btn_start_alc);
    ASSERT_TRUE(settle([&] { return tab->lbl_target_title->text().endsWith(QStringLiteral("+5")); }, 120000))
        << tab->lbl_target_title->text().toStdString() << "\n" << tab->txt_log->toPlainText().toStdString();
    // Five enhancements at least succeeded (a failure may cost a step, and
    // the protective stones put on before a try count as theirs); every
    // elixir and stone spent is one try of the counters, once its answer
    // is in (a try sent again after an answer slow past the give-up may be
    // answered after the one that reached the target).
    const QStringList used_at_target = bold_figures(tab->lbl_alc_used);  // elixirs, powder, stones
    ASSERT_EQ(used_at_target.size(), 3) << tab->lbl_alc_used->text().toStdString();
    const auto counted = [&] {
        const QStringList used = bold_figures(tab->lbl_alc_used);
        return used.size() == 3 && whole_of(used[0]) + whole_of(used[2]) ==
                                       figure_of(tab->lbl_alc_success) + figure_of(tab->lbl_alc_fail);
    };
    EXPECT_TRUE(settle(counted, 15000)) << tab->lbl_alc_used->text().toStdString() << " "
                                        << tab->lbl_alc_success->text().toStdString() << " "
                                        << tab->lbl_alc_fail->text().toStdString();
    const QStringList used = bold_figures(tab->lbl_alc_used);
    EXPECT_GE(figure_of(tab->lbl_alc_success), 5);
    EXPECT_GE(whole_of(used[0]), 5);
    EXPECT_TRUE(item_info().contains(QStringLiteral("8DG"))) << item_info().toStdString();
    expect_sim_alive();
}

TEST_F(TourTest, AGuildFoundByItsNameTakesTheApplicationAndAylaIsAMember) {
    auto* ch = dynamic_cast<CharacterTab*>(w->page_char);
    ASSERT_NE(ch, nullptr);
    auto* guild = dynamic_cast<GuildTab*>(ch->guild_tab());
    ASSERT_NE(guild, nullptr);
    show_page("page_char");
    click(ch->btn_sub_guild);
    ASSERT_TRUE(settle([&] { return guild->stack->currentIndex() == 0 && guild->tbl_directory->rowCount() > 1; }, 30000))
        << context();
    guild->txt_dir_search->setText(QStringLiteral("ejd"));
    QTest::keyClick(guild->txt_dir_search, Qt::Key_Return);
    ASSERT_TRUE(settle(
        [&] { return guild->tbl_directory->rowCount() == 1 && cell(guild->tbl_directory, 0, 0) == QStringLiteral("Ejderha"); },
        16000))
        << context();
    const QRect first = guild->tbl_directory->visualItemRect(guild->tbl_directory->item(0, 0));
    QTest::mouseClick(guild->tbl_directory->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_TRUE(settle([&] { return guild->btn_send_apply->isEnabled(); }, 5000)) << guild->lbl_dir_sel->text().toStdString();
    click(guild->btn_send_apply);
    // The master accepts: the page turns to the guild, Ayla among its members.
    ASSERT_TRUE(settle([&] { return guild->stack->currentIndex() == 1; }, 120000)) << context();
    EXPECT_TRUE(guild->lbl_guild_name->text().contains(QStringLiteral("Ejderha"))) << guild->lbl_guild_name->text().toStdString();
    EXPECT_TRUE(settle([&] { return row_with(guild->tbl_members, 0, QStringLiteral("Ayla")) >= 0 ||
                                    row_with(guild->tbl_members, 1, QStringLiteral("Ayla")) >= 0; },
                       30000));

    // A new login: the guild is still hers, and the page and its button say so.
    restart_window();
    if (HasFatalFailure()) return;
    ch = dynamic_cast<CharacterTab*>(w->page_char);
    ASSERT_NE(ch, nullptr);
    guild = dynamic_cast<GuildTab*>(ch->guild_tab());
    ASSERT_NE(guild, nullptr);
    show_page("page_char");
    click(ch->btn_sub_guild);
    EXPECT_TRUE(settle(
        [&] { return guild->stack->currentIndex() == 1 && guild->lbl_guild_name->text().contains(QStringLiteral("Ejderha")); },
        30000))
        << guild->lbl_guild_name->text().toStdString() << "\n" << context();
    EXPECT_EQ(kept_source(ch->btn_sub_guild).turkish(), QStringLiteral("🛡️ Guild • Ejderha"));
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
