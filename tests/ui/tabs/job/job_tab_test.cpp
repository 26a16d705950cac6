// The job page offscreen over a client that is not connected, on a fake
// automation clock: the fresh state, the one cost preview of the build and
// the arrow rule; the display's fallbacks and in-place refreshes; the pet
// lock banner; the cast bar on the record's clock with a wall-clock step;
// the pet pill's give-up; the "job" section; the translation check.

#include "ui/tabs/job/job_tab.h"

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>
#include <memory>
#include <sys/stat.h>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/world/character_stats.h"
#include "tests/fifo_release.h"
#include "tests/timed_figure.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/page_in_stack.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/job/job_settings_record.h"
#include "ui/widgets/number_box.h"
#include "ui/window_translator.h"

using namespace orvex;
namespace bj = boost::json;

namespace {

class JobTabTest : public ::testing::Test {
protected:
    JobTabTest() {
        set_language_code("tr");
        net::WsSessionOptions o;
        o.monotonic_now = [this] { return mono; };
        o.wall_now = [this] { return wall; };
        ws = std::make_unique<VavUvoWsClient>(QString(), o);
        ws->on_log = [this](const orvex::SourceText& logged) { const QString l = logged.turkish(); log << l; };
        tab = std::make_unique<JobTab>(ws.get());
        tab->_job_timer->stop();
        tab->_cast_timer->stop();
        tab->attach_settings("job", [this](const QString& l) { log << l; }, [this] { ++edits; });
    }
    // The automation clock: wall clock at construction plus monotonic time.
    double now() const { return ws->now(); }

    double mono = 100.0;
    double wall = 1.7e9;
    QStringList log;
    int edits = 0;
    std::unique_ptr<VavUvoWsClient> ws;
    std::unique_ptr<JobTab> tab;
};

}  // namespace

TEST_F(JobTabTest, FreshStateAndDefaults) {
    EXPECT_EQ(tab->_last_stats, nullptr);
    EXPECT_EQ(tab->caravan().phase_name(), QStringLiteral("IDLE"));
    EXPECT_FALSE(tab->_auto_caravan_running());
    EXPECT_EQ(tab->cost_preview_runs(), 1);
    struct Box {
        QCheckBox* box;
        bool on;
    };
    const Box boxes[] = {{tab->chk_auto_caravan, true},      {tab->chk_job_suit, true},
                         {tab->chk_auto_recover_drop, true}, {tab->chk_auto_pet_hp, true},
                         {tab->chk_auto_abnormal, true},     {tab->chk_auto_resupply, false},
                         {tab->chk_safe_1star, false}};
    for (const Box& b : boxes) EXPECT_EQ(b.box->isChecked(), b.on) << b.box->objectName().toStdString();
    EXPECT_EQ(tab->spn_trade_qty->value(), 5);
    EXPECT_EQ(tab->spn_pet_hp_pct->value(), 75);
    EXPECT_EQ(tab->cmb_thief_strategy->currentData().toString(), QStringLiteral("tank"));
    EXPECT_EQ(tab->cmb_caravan_route->count(), 1);
    EXPECT_EQ(tab->cmb_caravan_route->currentData().toStringList(), (QStringList{"Donwhang", "Hotan"}));
    ASSERT_EQ(tab->cmb_trade_good->count(), 4);
    EXPECT_EQ(tab->cmb_trade_good->currentText(), QStringLiteral("Leather (Deri)"));
    EXPECT_EQ(tab->cmb_trade_good->currentData().toString(), QStringLiteral("trade_wc_01"));
    // No trader's list yet: no figure of our own, the price is unknown.
    EXPECT_EQ(tab->lbl_trade_cost->text(), QStringLiteral("💰 Fiyat, tüccarın listesi okunana kadar bilinmiyor."));
    EXPECT_TRUE(tab->suit_cast_row_widget->isHidden());
    EXPECT_FALSE(tab->pet_body_widget->isEnabled());
    EXPECT_FALSE(tab->lbl_pet_lock_banner->isHidden());
    EXPECT_EQ(tab->tbl_pet_bag->rowCount(), 0);
    EXPECT_EQ(tab->tbl_pet_bag->columnCount(), 3);
    // Each kept widget carries its name.
    for (const char* name : {"lbl_suit_badge", "btn_job_wear", "bar_suit_cast", "gb_pet", "tbl_pet_bag",
                             "lbl_abnormal_status", "btn_auto_caravan", "pet_body_widget"})
        EXPECT_NE(tab->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The ticks do nothing without a record or a running client.
    tab->_on_job_tick();
    tab->_on_cast_bar_tick();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(edits, 0);  // the build is no edit
}

TEST_F(JobTabTest, ArrowRuleWithAndWithoutTheIcon) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(JobTab::down_arrow_rule(dir.path()), QString());
    JobTab without(nullptr, {}, nullptr, dir.path());
    EXPECT_FALSE(without.styleSheet().contains(QStringLiteral("down-arrow")));
    const auto put = [&](const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("chevron_down.svg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    // Bytes no image reader of this Qt takes: the look's arrow stays.
    put("not an image");
    EXPECT_EQ(JobTab::down_arrow_rule(dir.path()), QString());
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(dot.save(&buffer, "PNG"));
    put(png);
    const QString rule = JobTab::down_arrow_rule(dir.path());
    EXPECT_TRUE(rule.startsWith(QStringLiteral("QComboBox::down-arrow { image: url(")));
    EXPECT_FALSE(rule.contains(QLatin1Char('\\')));
    // The sheet names the bytes read, never the file's path.
    EXPECT_FALSE(rule.contains(dir.path())) << rule.toStdString();
    const QString url = rule.section(QStringLiteral("url("), 1).section(QLatin1Char(')'), 0, 0);
    QFile named(url);
    ASSERT_TRUE(named.open(QIODevice::ReadOnly)) << url.toStdString();
    EXPECT_EQ(named.readAll(), png);
    JobTab with(nullptr, {}, nullptr, dir.path());
    EXPECT_EQ(with.styleSheet().count(QStringLiteral("QComboBox::down-arrow")), 1);
    EXPECT_EQ(with.cost_preview_runs(), 1);
}

// A FIFO at the arrow's image: the page is built, shown and drawn within a
// moment (Qt drew the arrow from a path it opened, waiting on the FIFO for
// ever, so the page never drew and no termination request was heard).
TEST_F(JobTabTest, AFifoAtTheArrowImageNeverHoldsThePage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("chevron_down.svg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader waiting on the FIFO is let go after 3 s.
    const test::FifoRelease release(fifo);
    QElapsedTimer t;
    t.start();
    JobTab page(nullptr, {}, nullptr, dir.path());
    page.resize(1200, 900);
    page.show();
    const QImage drawn = page.grab().toImage();
    QCoreApplication::processEvents();
    // A margin: a moment when quiet.
    EXPECT_LT(test::timed_figure("job page with a FIFO at its arrow", t.elapsed()), 2500);
    EXPECT_FALSE(drawn.isNull());
    // It gives no image: the look's own arrow stays.
    EXPECT_EQ(page.styleSheet().count(QStringLiteral("QComboBox::down-arrow")), 0);
    EXPECT_FALSE(page.findChildren<QComboBox*>().isEmpty());
}

TEST_F(JobTabTest, SafeOneStarFixesTheQuantity) {
    tab->spn_trade_qty->setValue(7);
    tab->chk_safe_1star->setChecked(true);
    EXPECT_EQ(tab->spn_trade_qty->value(), 1);
    EXPECT_FALSE(tab->spn_trade_qty->isEnabled());
    tab->chk_safe_1star->setChecked(false);
    EXPECT_EQ(tab->spn_trade_qty->value(), 1);
    EXPECT_TRUE(tab->spn_trade_qty->isEnabled());
    EXPECT_GT(edits, 0);
}

// The cost preview shows what the purchase takes: the trader's price once
// listed, the quantity cut to the free cargo (all of it while goods aboard
// wait for their sale) and to the gold (mid-trip the gold the purchase had).
TEST_F(JobTabTest, TheCostPreviewPricesWhatWillBeBought) {
    CharacterStats& st = ws->stats;
    st.gold = 10'000'000;
    st.mount_bag_max = 5;
    tab->spn_trade_qty->setValue(10);
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_trade_cost->text(), QStringLiteral("💰 Fiyat, tüccarın listesi okunana kadar bilinmiyor."));
    ws->trade_shop_data = bj::parse(R"({"npc_wc_special": {"goods": [{"id": "trade_wc_01", "price": 100000, "sellPrice": 170000}]}})").as_object();
    struct Case {
        qint64 gold;
        int goods_aboard;  // cargo slots in use by goods
        const char* cost;  // what the preview shows as the cost
        const char* net;
    } cases[] = {
        {10'000'000, 0, "500,000", "+350,000"},  // 10 wanted, 5 fit the cargo
        {10'000'000, 3, "500,000", "+350,000"},  // goods aboard: sold first, the whole cargo after
        {250'000, 0, "200,000", "+140,000"},     // the gold pays for 2
        // Mid-trip: 5 bought, 100,000 left; the trip carries 5.
        {100'000, 5, "500,000", "+350,000"},
        // Mid-trip: the gold paid for 4 of the 5 (5 -> 4), 50,000 left; the
        // trip carries 4, not the 5 its sale would pay for.
        {50'000, 4, "400,000", "+280,000"},
    };
    for (const Case& c : cases) {
        st.gold = c.gold;
        st.mount_bag.clear();
        for (int i = 0; i < c.goods_aboard; ++i) st.mount_bag.push_back({bj::value(i), QStringLiteral("Leather"), 1});
        st.trade_goods_count = c.goods_aboard;
        tab->update_stats(st);
        const QString shown = tab->lbl_trade_cost->text();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.cost) + QStringLiteral(" Gold</b> (100,000/ad)"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.net) + QStringLiteral(" Gold"))) << shown.toStdString();
    }
}

// The cost follows the quantity as it is typed, before Enter ends the
// typing: its figures, or the line refusing a quantity the box cannot take
// in place of a cost; what the run reads still moves only at the end.
TEST_F(JobTabTest, TheCostPreviewFollowsTheQuantityAsItIsTyped) {
    CharacterStats& st = ws->stats;
    st.gold = 10'000'000;
    st.mount_bag_max = 5;
    ws->trade_shop_data = bj::parse(R"({"npc_wc_special": {"goods": [{"id": "trade_wc_01", "price": 100000, "sellPrice": 170000}]}})").as_object();
    tab->update_stats(st);
    tab->spn_trade_qty->selectAll();
    QTest::keyClicks(tab->spn_trade_qty, QStringLiteral("2"));
    EXPECT_EQ(tab->spn_trade_qty->value(), 5);
    EXPECT_TRUE(tab->lbl_trade_cost->text().contains(QStringLiteral("200,000 Gold</b> (100,000/ad)")))
        << tab->lbl_trade_cost->text().toStdString();
    QTest::keyClicks(tab->spn_trade_qty, QStringLiteral("0"));  // "20", past the box's 10
    EXPECT_TRUE(tab->lbl_trade_cost->text().contains(QStringLiteral("'20' kabul edilmedi: 1 ile 10 arasında bir sayı girin.")))
        << tab->lbl_trade_cost->text().toStdString();
    QTest::keyClick(tab->spn_trade_qty, Qt::Key_Backspace);
    QTest::keyClick(tab->spn_trade_qty, Qt::Key_Return);
    EXPECT_EQ(tab->spn_trade_qty->value(), 2);
    EXPECT_TRUE(tab->lbl_trade_cost->text().contains(QStringLiteral("200,000 Gold</b> (100,000/ad)")));
}

TEST_F(JobTabTest, DisplayShowsTheRecordAndRefreshesInPlace) {
    CharacterStats& st = ws->stats;
    st.job_type = QStringLiteral("trader");
    st.job_name = QStringLiteral("AylaTüccar");
    st.job_level = 3;
    st.mount_active = true;
    st.mount_hp = 12500;
    st.mount_max_hp = 20000;
    st.mount_bag_max = 0;
    for (int i = 0; i < 3; ++i) st.mount_bag.push_back({bj::value(i + 1), QStringLiteral("Leather"), 2});
    st.mount_bag.push_back({bj::value(nullptr), QString(), 1});
    st.trade_goods_count = 7;
    tab->update_stats(st);
    EXPECT_EQ(tab->_last_stats, &ws->stats);  // the live record, never a copy
    EXPECT_TRUE(tab->_has_job);
    EXPECT_EQ(tab->btn_job_change->text(), QStringLiteral("🔄 Meslek Değiştir..."));
    EXPECT_TRUE(tab->lbl_job_alias->text().contains(QStringLiteral("AylaTüccar")));
    EXPECT_EQ(tab->bar_pet_hp->value(), 62);
    EXPECT_EQ(tab->bar_pet_hp->format(), QStringLiteral("Pet HP: 12,500 / 20,000 (%62)"));
    EXPECT_EQ(tab->btn_pet_summon_toggle->text(), QStringLiteral("❌ Peti İptal Et"));
    EXPECT_TRUE(tab->btn_mount_ride_toggle->isEnabledTo(tab->pet_body_widget));
    EXPECT_TRUE(tab->lbl_pet_bag_summary->text().contains(QStringLiteral("4 / 5 Slot (7 Mal)")));
    ASSERT_EQ(tab->tbl_pet_bag->rowCount(), 4);
    EXPECT_EQ(tab->tbl_pet_bag->item(3, 0)->text(), QStringLiteral("3"));  // no slot: the row index
    EXPECT_EQ(tab->tbl_pet_bag->item(3, 1)->text(), QStringLiteral("Kervan Malı"));
    EXPECT_EQ(tab->tbl_pet_bag->item(3, 2)->text(), QStringLiteral("1"));
    EXPECT_TRUE(tab->btn_job_wear->isEnabled());
    EXPECT_FALSE(tab->btn_job_remove->isEnabled());

    // An unchanged record makes no item and writes no text.
    const int made = tab->cargo_items_made();
    QTableWidgetItem* kept = tab->tbl_pet_bag->item(0, 1);
    const QString sheet = tab->btn_pet_summon_toggle->styleSheet();
    tab->update_stats(st);
    EXPECT_EQ(tab->cargo_items_made(), made);
    EXPECT_EQ(tab->tbl_pet_bag->item(0, 1), kept);
    EXPECT_EQ(tab->btn_pet_summon_toggle->styleSheet(), sheet);

    // The cargo shrinks from four to one; the item is changed in place.
    st.mount_bag.resize(1);
    st.mount_bag[0].name = QStringLiteral("Saddle");
    tab->update_stats(st);
    ASSERT_EQ(tab->tbl_pet_bag->rowCount(), 1);
    EXPECT_EQ(tab->tbl_pet_bag->item(0, 1), kept);
    EXPECT_EQ(kept->text(), QStringLiteral("Saddle"));
    EXPECT_EQ(tab->cargo_items_made(), made);

    // The pet gone, the job left.
    st.mount_active = false;
    st.mount_max_hp = 0;
    st.job_type = QStringLiteral("-");
    tab->update_stats(st);
    EXPECT_FALSE(tab->_has_job);
    EXPECT_EQ(tab->bar_pet_hp->format(), QStringLiteral("Pet HP: Kervan Peti Çağrılı Değil"));
    EXPECT_EQ(tab->btn_pet_summon_toggle->text(), QStringLiteral("🐪 Peti Çağır"));
    EXPECT_FALSE(tab->btn_mount_ride_toggle->isEnabledTo(tab->pet_body_widget));
    EXPECT_FALSE(tab->btn_job_wear->isEnabled());
    EXPECT_FALSE(tab->btn_job_remove->isEnabled());
    EXPECT_EQ(tab->btn_job_change->text(), QStringLiteral("📝 Mesleğe Kaydol..."));
}

TEST_F(JobTabTest, CaravanStatusNamesTheCity) {
    CharacterStats& st = ws->stats;
    st.caravan_status = QStringLiteral("beklemede");
    ws->zone_id = QStringLiteral("hotan");
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_caravan_route->text(), QStringLiteral("Durum: <b style='color:#FBBF24;'>Beklemede (Hotan)</b>"));
    ws->zone_id.clear();
    st.position = Vector3();
    tab->update_stats(st);
    EXPECT_EQ(tab->lbl_caravan_route->text(), QStringLiteral("Durum: <b style='color:#FBBF24;'>Beklemede</b>"));
    st.caravan_status = QStringLiteral("<Yolda>");
    tab->update_stats(st);
    EXPECT_TRUE(tab->lbl_caravan_route->text().contains(QStringLiteral("&lt;Yolda&gt;")));
}

TEST_F(JobTabTest, PetLockBannerNamesWhatIsMissing) {
    struct Case {
        std::optional<qint64> channel;
        const char* job;
        bool suit;
        bool open;
        const char* reasons;
    };
    const Case cases[] = {
        {2, "trader", true, true, ""},
        {3, "trader", true, false, "(Kanal: <b>CH 3</b> (CH 2 - Trader gerekli))"},
        {0, "trader", false, false,
         "(Kanal: <b>CH ?</b> (CH 2 - Trader gerekli) · Kıyafet: <b>Çıkarılmış</b> (Giyili olmalı))"},
        {2, "thief", false, false, "(Meslek: <b>Hırsız (Thief)</b> (Tüccar gerekli))"},
        {2, "merchant", true, true, ""},  // the gate takes it
        {2, "merchant", false, false, "(Kıyafet: <b>Çıkarılmış</b> (Giyili olmalı))"},
        {2, "<pirate>", true, false, "(Meslek: <b>&lt;pirate&gt;</b> (Tüccar gerekli))"},  // the server's word escaped
    };
    for (const Case& c : cases) {
        tab->hooks().current_channel = [&c] { return c.channel; };
        CharacterStats& st = ws->stats;
        st.job_type = QString::fromUtf8(c.job);
        st.job_active = c.suit;
        tab->update_stats(st);
        EXPECT_EQ(tab->pet_body_widget->isEnabled(), c.open) << c.job;
        EXPECT_EQ(tab->lbl_pet_lock_banner->isHidden(), c.open) << c.job;
        if (!c.open) {
            EXPECT_TRUE(tab->lbl_pet_lock_banner->text().endsWith(QString::fromUtf8(c.reasons)))
                << tab->lbl_pet_lock_banner->text().toStdString();
        }
    }
}

TEST_F(JobTabTest, CastBarFollowsTheRecordsClockAndEndsAnOverdueCast) {
    CharacterStats& st = ws->stats;
    st.job_type = QStringLiteral("trader");
    tab->update_stats(st);
    st.job_cast_active = true;
    st.job_cast_action = QStringLiteral("wear");
    st.job_cast_duration_ms = 10000;
    st.job_cast_start_ts = now();
    mono += 2.7;
    // A wall-clock step changes nothing: the record's stamps are on ws.now().
    wall += 3600.0;
    tab->_on_cast_bar_tick();
    EXPECT_FALSE(tab->suit_cast_row_widget->isHidden());
    EXPECT_EQ(tab->bar_suit_cast->value(), 270);
    EXPECT_EQ(tab->bar_suit_cast->format(), QStringLiteral("👕 Kıyafet giyiliyor... (7.3 sn)"));
    EXPECT_FALSE(tab->btn_job_wear->isEnabled());
    EXPECT_FALSE(tab->btn_job_remove->isEnabled());
    const QString sheet = tab->bar_suit_cast->styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("#16A34A")));
    mono += 10.3;  // exactly 3 s after the expected end: still shown
    tab->_on_cast_bar_tick();
    EXPECT_TRUE(st.job_cast_active);
    EXPECT_EQ(tab->bar_suit_cast->value(), 1000);
    mono += 0.1;
    tab->_on_cast_bar_tick();
    EXPECT_FALSE(st.job_cast_active);  // written on the client's live record
    EXPECT_TRUE(tab->suit_cast_row_widget->isHidden());
    EXPECT_TRUE(tab->btn_job_wear->isEnabled());
}

// The cast bar's timer wakes the page only while a cast is under way: none
// at rest; a cast the server began (no delivery since) is picked up by the
// job tick, one in a delivery at once, also out of sight; the tick after the
// cast's end stops it.
TEST_F(JobTabTest, TheCastTimerRunsOnlyWhileACastIsUnderWay) {
    JobTab fresh(ws.get());
    fresh._job_timer->stop();
    EXPECT_FALSE(fresh._cast_timer->isActive());
    EXPECT_EQ(fresh._cast_timer->interval(), JobTab::CAST_TICK_MS);
    CharacterStats& st = ws->stats;
    fresh._on_job_tick();
    EXPECT_FALSE(fresh._cast_timer->isActive()) << "nothing to follow";

    st.job_cast_active = true;
    st.job_cast_duration_ms = 10000;
    st.job_cast_start_ts = now();
    fresh._on_job_tick();
    EXPECT_TRUE(fresh._cast_timer->isActive());
    st.job_cast_active = false;
    fresh._on_cast_bar_tick();
    EXPECT_FALSE(fresh._cast_timer->isActive());

    test::PageInStack stack(&fresh);
    st.job_cast_active = true;
    st.job_cast_start_ts = now();
    fresh.update_stats(st);
    EXPECT_TRUE(fresh._cast_timer->isActive()) << "out of sight too";
    mono += 13.1;  // past the cast's end and its grace: the tick ends it
    fresh._on_cast_bar_tick();
    EXPECT_FALSE(st.job_cast_active);
    EXPECT_FALSE(fresh._cast_timer->isActive());
}

// The pet's pill is for the pet's own statuses: the player's statuses never
// start an attempt; the pet's do, at most every 1.5 s on the automation
// clock.
TEST_F(JobTabTest, ThePillIsForThePetsOwnStatuses) {
    tab->hooks().current_channel = [] { return std::optional<qint64>(2); };
    CharacterStats& st = ws->stats;
    st.job_type = QStringLiteral("trader");
    st.job_active = true;
    st.active_statuses = bj::array{"stun"};
    tab->update_stats(st);
    ws->is_running = true;
    tab->_on_job_tick();
    EXPECT_EQ(tab->_last_abnormal_ts, 0.0);
    st.mount_statuses = bj::array{"poison"};
    tab->_on_job_tick();
    const double first = tab->_last_abnormal_ts;
    EXPECT_EQ(first, now());
    mono += 1.0;
    tab->_on_job_tick();
    EXPECT_EQ(tab->_last_abnormal_ts, first);
    mono += 0.5;
    tab->_on_job_tick();
    EXPECT_EQ(tab->_last_abnormal_ts, now());
    EXPECT_TRUE(tab->lbl_abnormal_status->text().contains(QStringLiteral("poison")));
    ws->is_running = false;
}

// Out of sight (not the stack's current page) the job tick still cares for
// the pet (the pill for its status goes out) but writes none of the page's
// pet, supply or caravan lines; the show draws the latest.
TEST_F(JobTabTest, OutOfSightTheJobTickCaresForThePetAndTheShowDrawsIt) {
    tab->hooks().current_channel = [] { return std::optional<qint64>(2); };
    CharacterStats& st = ws->stats;
    st.job_type = QStringLiteral("trader");
    st.job_active = true;
    tab->update_stats(st);
    ws->is_running = true;
    test::PageInStack stack(tab.get());
    const QString status_shown = tab->lbl_abnormal_status->text();
    st.mount_statuses = bj::array{"poison"};
    mono += 5.0;
    tab->_on_job_tick();
    EXPECT_EQ(tab->_last_abnormal_ts, now()) << "the pill, unseen";
    EXPECT_EQ(tab->lbl_abnormal_status->text(), status_shown);

    stack.bring_into_sight();
    EXPECT_TRUE(tab->lbl_abnormal_status->text().contains(QStringLiteral("poison")));
    ws->is_running = false;
}

// The banner's trips and trade results are the character's: after
// another one's entry it counts from there (her trade record starts afresh
// with the client's), and a stop the user gave the last one's run does not
// hold the next one's resume.
TEST_F(JobTabTest, AnotherCharacterCountsItsOwnTripsAndTrade) {
    CharacterStats& st = ws->stats;
    st.trade_total_cost = 400000;
    st.trade_total_payout = 570000;
    st.trade_total_net_profit = 170000;
    tab->update_stats(st);
    tab->caravan().count_afresh();
    const auto banner = [&] { return kept_source(tab->lbl_caravan_stats).turkish(); };
    tab->_refresh_caravan_stats_banner(st);
    ASSERT_TRUE(banner().contains(QStringLiteral("+170,000 Gold"))) << banner().toStdString();
    tab->set_user_stopped_caravan(true);
    // The window's entry of another character: the pages, then the record.
    tab->start_for_another_character();
    ws->start_for_another_character();
    tab->_refresh_caravan_stats_banner(st);
    EXPECT_FALSE(tab->_user_stopped_caravan);
    EXPECT_TRUE(banner().contains(QStringLiteral("📊 Sefer: <b>0</b>"))) << banner().toStdString();
    EXPECT_TRUE(banner().contains(QStringLiteral("Alış: <b style='color:#F87171;'>0</b>"))) << banner().toStdString();
    EXPECT_TRUE(banner().contains(QStringLiteral("+0 Gold"))) << banner().toStdString();
    // His own first delivery counts from his entry.
    st.trade_total_cost += 50000;
    st.trade_total_payout += 80000;
    st.trade_total_net_profit += 30000;
    tab->_refresh_caravan_stats_banner(st);
    EXPECT_TRUE(banner().contains(QStringLiteral("Satış: <b style='color:#38BDF8;'>80,000</b>"))) << banner().toStdString();
    EXPECT_TRUE(banner().contains(QStringLiteral("+30,000 Gold"))) << banner().toStdString();
}

TEST_F(JobTabTest, SettingsRoundTripInOrder) {
    bj::object stored;
    stored["unknown_key"] = 5;
    tab->apply_settings(stored);
    const bj::value got = tab->get_settings();
    ASSERT_TRUE(got.is_object());
    std::vector<std::string> keys;
    for (const auto& kv : got.as_object()) keys.emplace_back(kv.key());
    std::vector<std::string> want{"unknown_key"};
    for (const job::SettingKey& k : job::JOB_SETTINGS) want.emplace_back(k.key);
    EXPECT_EQ(keys, want);
    EXPECT_EQ(json::dump_compact(got.at("trade_good")), "\"trade_wc_01\"");
    EXPECT_EQ(got.at("pet_hp_pct").as_int64(), 75);
    // Write then restore changes no widget.
    tab->spn_trade_qty->setValue(8);
    tab->cmb_thief_strategy->setCurrentIndex(1);
    tab->cmb_trade_good->setCurrentIndex(2);
    tab->chk_auto_pet_hp->setChecked(false);
    const bj::value saved = tab->get_settings();
    JobTab other(ws.get());
    other.attach_settings("job", [](const QString&) {}, [] {});
    other.apply_settings(saved);
    EXPECT_EQ(json::dump_compact(other.get_settings()), json::dump_compact(saved));
    EXPECT_EQ(other.spn_trade_qty->value(), 8);
    EXPECT_EQ(other.cmb_trade_good->currentData().toString(), QStringLiteral("trade_wc_03"));
}

TEST_F(JobTabTest, SettingsEdgeCasesCostOnlyTheirKey) {
    struct Case {
        const char* record;
        int qty, pct;
        const char* good;
        const char* strategy;
        bool safe;
        bool line;
    };
    const Case cases[] = {
        {R"({"trade_qty": 25})", 10, 75, "trade_wc_01", "tank", false, false},
        {R"({"pet_hp_pct": 3})", 5, 10, "trade_wc_01", "tank", false, false},
        {R"({"trade_good": "trade_kt_01"})", 5, 75, "trade_wc_01", "tank", false, false},
        {R"({"thief_strategy": "defend"})", 5, 75, "trade_wc_01", "defend", false, false},
        {R"({"thief_strategy": "attack"})", 5, 75, "trade_wc_01", "tank", false, false},
        {R"({"caravan_dir": 1, "trade_good": "trade_wc_02"})", 5, 75, "trade_wc_02", "tank", false, false},
        {R"({"safe_1star": true, "trade_qty": 7})", 1, 75, "trade_wc_01", "tank", true, false},
        {R"({"trade_qty": "7.5"})", 5, 75, "trade_wc_01", "tank", false, true},
        // A value that does not convert costs only its key: the later ones apply.
        {R"({"caravan_dir": "x", "trade_qty": 3, "pet_hp_pct": [1], "auto_abnormal": false})", 3, 75, "trade_wc_01",
         "tank", false, true},
        {R"({"trade_qty": 6.9, "pet_hp_pct": "40"})", 6, 40, "trade_wc_01", "tank", false, false},
    };
    for (const Case& c : cases) {
        JobTab t(ws.get());
        QStringList lines;
        t.attach_settings("job", [&lines](const QString& l) { lines << l; }, [] {});
        t.apply_settings(bj::parse(c.record));
        EXPECT_EQ(t.spn_trade_qty->value(), c.qty) << c.record;
        EXPECT_EQ(t.spn_pet_hp_pct->value(), c.pct) << c.record;
        EXPECT_EQ(t.cmb_trade_good->currentData().toString(), QString::fromUtf8(c.good)) << c.record;
        EXPECT_EQ(t.cmb_thief_strategy->currentData().toString(), QString::fromUtf8(c.strategy)) << c.record;
        EXPECT_EQ(t.chk_safe_1star->isChecked(), c.safe) << c.record;
        EXPECT_EQ(!lines.isEmpty(), c.line) << c.record;
        if (c.line) {
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[!] Ayar okunamadı"))) << c.record;
        }
    }
    JobTab t(ws.get());
    t.attach_settings("job", [](const QString&) {}, [] {});
    t.apply_settings(bj::parse(R"({"auto_abnormal": false, "caravan_dir": "x"})"));
    EXPECT_FALSE(t.chk_auto_abnormal->isChecked());
}

TEST_F(JobTabTest, EveryTextIsTranslated) {
    const QStringList allowed{"Donwhang → Hotan", "Leather (Deri)", "Footstall (Tabure)", "Saddle (Eyer)",
                              "Horseshoe (Nal)", "Slot",
                              // item names, alike in every language
                              "🧪 Recovery Kit: <b style='color:#94A3B8;'>-</b>",
                              "💊 Abnormal Pill: <b style='color:#94A3B8;'>-</b>"};
    EXPECT_EQ(test::untranslated_sources(tab.get(), allowed), QStringList{});
}

TEST(JobTabInAWindow, APageOutOfSightDrawsTheLatestRecordWhenItIsShown) {
    set_language_code("tr");
    VavUvoWsClient ws;
    QStackedWidget window;
    auto* other = new QWidget(&window);
    auto* tab = new JobTab(&ws, {}, &window);
    window.addWidget(other);
    window.addWidget(tab);
    window.setCurrentWidget(other);
    window.show();

    CharacterStats st;
    st.job_type = QStringLiteral("Trader");
    tab->update_stats(st);
    EXPECT_FALSE(tab->lbl_job_type_val->text().contains(QStringLiteral("Trader")));  // not drawn out of sight
    EXPECT_EQ(tab->_last_stats, &st);  // the record is kept all the same
    st.job_type = QStringLiteral("Hunter");
    tab->update_stats(st);
    window.setCurrentWidget(tab);
    EXPECT_TRUE(tab->lbl_job_type_val->text().contains(QStringLiteral("Hunter")));
    // Shown, every delivery draws at once.
    st.job_type = QStringLiteral("Thief");
    tab->update_stats(st);
    EXPECT_TRUE(tab->lbl_job_type_val->text().contains(QStringLiteral("Thief")));
}

// After a record with a job, a summoned pet, goods aboard and a cast under
// way every line, button, bar and cargo cell follows a language switch;
// durations and percents read in the new language's units.
TEST_F(JobTabTest, LinesButtonsAndBarsFollowALanguageSwitch) {
    CharacterStats& st = ws->stats;
    st.job_type = QStringLiteral("trader");
    st.job_name = QStringLiteral("Aktif");
    st.job_level = 2;
    st.job_exp = 30;
    st.job_exp_to_next = 100;
    st.job_active = true;
    st.mount_active = true;
    st.mount_hp = 13500;
    st.mount_max_hp = 20000;
    st.mount_bag.push_back({bj::value(1), QStringLiteral("Leather"), 2});
    st.mount_bag.push_back({bj::value(2), QString(), 1});
    st.job_cast_active = true;
    st.job_cast_action = QStringLiteral("wear");
    st.job_cast_duration_ms = 10000;
    st.job_cast_start_ts = now() - 2.7;
    tab->update_stats(st);
    tab->_on_cast_bar_tick();
    const QStringList allowed{"Donwhang → Hotan", "Leather (Deri)", "Footstall (Tabure)", "Saddle (Eyer)",
                              "Horseshoe (Nal)", "Slot", "🧪 Recovery Kit: <b style='color:#94A3B8;'>-</b>",
                              "💊 Abnormal Pill: <b style='color:#94A3B8;'>-</b>"};
    EXPECT_EQ(test::untranslated_sources(tab.get(), allowed), QStringList{});
    EXPECT_EQ(test::texts_after_switches(tab.get(), {"en", "es", "en"}), QStringList{});
    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->bar_pet_hp->format(), "Pet HP: 13,500 / 20,000 (68%)");
    EXPECT_EQ(tab->bar_suit_cast->format(), "👕 Putting on the suit... (7.3 s)");
    EXPECT_EQ(tab->lbl_job_alias->text(), "Nickname: <b style='color:#F8FAFC;'>Aktif</b>");
    EXPECT_EQ(tab->tbl_pet_bag->item(1, 1)->text(), "Caravan Goods");
    EXPECT_EQ(tab->tbl_pet_bag->item(0, 1)->text(), "Leather");
    set_language_code("tr");
}
