// The job page in the real window over the real socket, in the simulator's
// demo world on an accelerated clock: the suit and the trade pet by hand
// (the cast bar, a cancel, an overdue cast, the removal with goods aboard),
// the job dialog (a registration, a change refused by the leave wait and
// let through a day later), the pet's care (kits on the trader channel
// only, pills for the pet's own statuses and a give-up after three), and
// the "job" section kept across a restart. The page's two timers run at
// the clock's pace.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <optional>

#include "tests/ui/window_fixture.h"
#include "core/nav/nav_mesh.h"
#include "core/settings/settings_files.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/login_page.h"
#include "ui/tabs/job/caravan_machine.h"
#include "ui/tabs/job/job_change_dialog.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/widgets/number_box.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class JobFlows : public AcceleratedWorldTest {
protected:
    JobFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        world.extra_bag.push_back(bj::object{{"slot", 4}, {"itemId", "cos_hp_potion_03"}, {"count", 20}});
        world.extra_bag.push_back(bj::object{{"slot", 5}, {"itemId", "cos_cure_all_02"}, {"count", 20}});
        world.town.job_cast_seconds = 10.0;  // the game's cast
        // The supply rules time the kit's cooldown on the server's wall
        // clock, which the accelerated clock outruns: a short one keeps the
        // pet care's spacing the client's own.
        world.town.supply.kit_cooldown = 0.1;
        ASSERT_TRUE(start_sim(std::move(world)));
        sim_->set_move_speed(40.0);
        open_window();
    }
    void open_window() {
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_job");  // the real page
        w.emplace(std::move(o));
        job = dynamic_cast<JobTab*>(w->page_job);
        ASSERT_NE(job, nullptr);
        job->_job_timer->setInterval(int(JobTab::JOB_TICK_MS / K));
        job->_cast_timer->setInterval(int(JobTab::CAST_TICK_MS / K));
        w->_apply_language_mode("tr", false);
        accelerate_and_show(*w, K, job);
    }
    // Enters character `id` on `channel` through the window's own REST
    // client (the page reads its channel from it).
    void enter(const char* id, int channel) {
        w->api = std::make_shared<net::VavUvoApiClient>(sim_->endpoints());
        w->api->login(QStringLiteral("demo"), QStringLiteral("demo"));
        const bj::object t = w->api->enter_character(QString::fromLatin1(id), channel);
        w->ws->start(qtext_of(json::get(t, "ticket")), qtext_of(json::get(t, "wsUrl")), w->api->build_version());
        ASSERT_TRUE(settle([&] { return w->ws->state.load() == BotState::IDLE && w->ws->stats.vitals_known; }, 15000));
        ASSERT_TRUE(settle([&] { return job->_last_stats != nullptr; }));
        sim_->clear_records();
    }
    CharacterStats& st() const { return w->ws->stats; }
    sim::SimPlayer player() const {
        const auto ps = sim_->players();
        return ps.empty() ? sim::SimPlayer{} : ps.back();
    }
    QStringList ops(const char* type, const char* key) const {
        QStringList out;
        for (const bj::value& d : sent(type)) out << qtext_of(json::get(&d, key));
        return out;
    }
    // Bag uses of the item in `slot` given to the pet.
    int pet_uses(int slot) const {
        int n = 0;
        for (const bj::value& d : sent("inv.use"))
            n += json::to_int(json::get(&d, "slot"), -1) == slot && qtext_of(json::get(&d, "petTarget")) == u"mount";
        return n;
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    void click(QPushButton* b) {
        ASSERT_TRUE(settle([b] { return b->isEnabled() && b->isVisible(); })) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The suit on, a cast over.
    void wear_suit() {
        if (!st().job_active) {
            click(job->btn_job_wear);
            ASSERT_TRUE(settle([&] { return st().job_active && !st().job_cast_active; }, 20000));
        }
    }
    // Answers the next question box with `button`, noting its title.
    void answer_next_box(QMessageBox::StandardButton button) {
        auto* t = new QTimer(job);
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [this, t, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked << box->windowTitle();
            box->button(button)->click();
            t->deleteLater();
        });
        t->start();
    }
    // Runs `act` on the job dialog the next click opens (inside its modal loop).
    void in_next_dialog(std::function<void(JobChangeDialog&)> act) {
        auto* t = new QTimer(job);
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, [t, act = std::move(act)] {
            auto* dlg = qobject_cast<JobChangeDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            t->stop();
            t->deleteLater();
            act(*dlg);
        });
        t->start();
    }
    // Types the alias, picks the hunter and confirms as a person would; a
    // dialog that stays open is closed.
    static void choose_hunter(JobChangeDialog& dlg, const QString& alias) {
        dlg.edt_alias->clear();
        QTest::keyClicks(dlg.edt_alias, alias);
        dlg.cmb_new_job->setCurrentIndex(dlg.cmb_new_job->findData(QStringLiteral("hunter")));
        QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);
        if (dlg.isVisible()) dlg.reject();
    }
    // Walks to (x, z) by the client's straight steps; true once there.
    bool walk_to(double x, double z) {
        return settle(
            [&] {
                const sim::SimPlayer q = player();
                if (std::hypot(q.x - x, q.z - z) < 0.1) return true;
                if (!q.walking) w->ws->move_to(x, z);
                return false;
            },
            20000);
    }
    static QString u(const char* s) { return QString::fromUtf8(s); }

    JobTab* job = nullptr;
    QStringList asked;
};

}  // namespace

TEST_F(JobFlows, SuitAndPetByHandWithTheCastBarACancelAnOverdueCastAndGoodsAboard) {
    enter("11", 2);
    EXPECT_EQ(job->lbl_job_alias->text().contains(u("AylaTüccar")), true);
    EXPECT_FALSE(job->pet_body_widget->isEnabled());  // no suit yet

    // Wearing: the bar fills while the cast runs, then the pet card wakes.
    click(job->btn_job_wear);
    ASSERT_TRUE(settle([&] { return job->suit_cast_row_widget->isVisible(); }));
    EXPECT_TRUE(job->bar_suit_cast->format().startsWith(u("👕 Kıyafet giyiliyor..."))) << job->bar_suit_cast->format().toStdString();
    const int early = job->bar_suit_cast->value();
    run_for(4.0);
    EXPECT_GT(job->bar_suit_cast->value(), early);
    EXPECT_FALSE(job->btn_job_wear->isEnabled());
    ASSERT_TRUE(settle([&] { return st().job_active && !job->suit_cast_row_widget->isVisible(); }, 20000));
    ASSERT_TRUE(settle([&] { return job->pet_body_widget->isEnabled(); }));

    // Summon, ride, get off, dismiss by hand.
    click(job->btn_pet_summon_toggle);
    ASSERT_TRUE(settle([&] { return st().mount_active && job->btn_pet_summon_toggle->text() == u("❌ Peti İptal Et"); }));
    click(job->btn_mount_ride_toggle);
    ASSERT_TRUE(settle([&] { return st().mount_riding; }));
    const QString riding_caption = job->btn_mount_ride_toggle->text();
    click(job->btn_mount_ride_toggle);
    ASSERT_TRUE(settle([&] { return !st().mount_riding && job->btn_mount_ride_toggle->text() != riding_caption; }));
    click(job->btn_pet_summon_toggle);
    ASSERT_TRUE(settle([&] { return !st().mount_active; }));
    EXPECT_EQ(ops("trade.transport", "op"), (QStringList{"summon", "mount", "dismount", "dismiss"}));

    // A removal cancelled half way: the suit stays on.
    click(job->btn_job_remove);
    ASSERT_TRUE(settle([&] { return job->suit_cast_row_widget->isVisible(); }));
    EXPECT_TRUE(job->bar_suit_cast->format().startsWith(u("🧥 Kıyafet çıkarılıyor..."))) << job->bar_suit_cast->format().toStdString();
    click(job->btn_cancel_cast);
    EXPECT_TRUE(settle([&] { return sent("job.cancel").size() == 1u; }));
    run_for(12.0);
    EXPECT_TRUE(st().job_active);
    EXPECT_TRUE(player().job_active);

    // A cast whose end never comes is ended 3 s after its length, with one
    // look at the server's record.
    sim_->drop_suit_cast_ends(1);
    sim_->clear_records();
    click(job->btn_job_remove);
    ASSERT_TRUE(settle([&] { return !sent("job.activate").empty(); }));
    ASSERT_TRUE(settle([&] { return !sent("job.info").empty(); }, 20000));
    const auto activate = sim_->frames(QStringLiteral("job.activate")).front().received_at;
    const auto info = sim_->frames(QStringLiteral("job.info")).front().received_at;
    // Never before the cast's length and its 3 s; the look may come later on
    // a loaded machine, whose late ticks slip the accelerated clock (1.3 s
    // seen at twice the cores' load).
    EXPECT_GE(info - activate, 12.2);
    EXPECT_LE(info - activate, 13.0 + 4 * 1.3);
    run_for(3.0);
    EXPECT_EQ(sent("job.info").size(), 1u);
    EXPECT_FALSE(job->suit_cast_row_widget->isVisible());
    EXPECT_TRUE(st().job_active);  // the server never took it off

    // Goods aboard: the box first; yes abandons the pet, then the suit comes
    // off. (A run started and stopped by the user first: goods aboard would
    // otherwise make the job tick take them over as an interrupted run.)
    click(job->btn_auto_caravan);
    click(job->btn_auto_caravan);
    ASSERT_TRUE(job->_user_stopped_caravan);
    w->ws->teleport_to_preset(QStringLiteral("donwhang"));
    ASSERT_TRUE(settle([&] { return w->ws->zone_id == u("donwhang"); }));
    ASSERT_TRUE(walk_to(5245.0, 3113.0));
    click(job->btn_pet_summon_toggle);
    ASSERT_TRUE(settle([&] { return st().mount_active; }));
    click(job->btn_mount_ride_toggle);
    ASSERT_TRUE(settle([&] { return st().mount_riding; }));
    w->ws->trade_buy(QStringLiteral("trade_wc_01"), 2);
    ASSERT_TRUE(settle([&] { return st().trade_goods_count == 2; }));
    sim_->clear_records();
    answer_next_box(QMessageBox::Yes);
    click(job->btn_job_remove);
    EXPECT_EQ(asked, QStringList{u("Kervan Petinde Mal Var!")});
    ASSERT_TRUE(settle([&] { return !st().job_active && !job->_pending_remove_suit; }, 30000));
    EXPECT_EQ(ops("trade.transport", "op"), (QStringList{"dismount", "abandon"}));
    EXPECT_EQ(sent("job.activate").size(), 1u);
    EXPECT_TRUE(player().cargo.empty());
    EXPECT_FALSE(player().transport_out);
}

TEST_F(JobFlows, KaanRegistersAsAHunter) {
    enter("12", 1);
    EXPECT_FALSE(job->_has_job);
    in_next_dialog([](JobChangeDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("📝 Mesleğe Kaydol"));
        choose_hunter(dlg, QStringLiteral("KaanAvci"));
    });
    click(job->btn_job_change);
    ASSERT_TRUE(settle([&] { return st().job_type == u("hunter"); }));
    EXPECT_EQ(st().job_name, u("KaanAvci"));
    ASSERT_TRUE(settle([&] { return job->_has_job && job->lbl_job_alias->text().contains(u("KaanAvci")); }));
    ASSERT_EQ(sent("job.register").size(), 1u);
    EXPECT_EQ(json::dump_compact(sent("job.register").front()), R"({"job": "hunter", "name": "KaanAvci"})");
}

TEST_F(JobFlows, AylasChangeWaitsOutTheLeaveWaitAndGoesThroughADayLater) {
    enter("11", 1);
    ASSERT_TRUE(job->_has_job);
    // Registered two hours ago: the dialog shows the leave wait counting
    // down and holds its button.
    QString first, later;
    double left_first = 0.0, left_later = 0.0;
    bool held = true;
    in_next_dialog([&](JobChangeDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("🔄 Meslek Değiştir"));
        ASSERT_NE(dlg.lbl_cooldown, nullptr);
        EXPECT_TRUE(settle([&] { return dlg.lbl_cooldown->text().contains(u("Kalan Bekleme Süresi")); }));
        first = dlg.lbl_cooldown->text();
        left_first = dlg._remaining_seconds();
        held = held && !dlg.btn_confirm->isEnabled();
        run_for(8.0);
        later = dlg.lbl_cooldown->text();
        left_later = dlg._remaining_seconds();
        held = held && !dlg.btn_confirm->isEnabled();
        QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);  // refused: nothing happens
        dlg.reject();
    });
    click(job->btn_job_change);
    EXPECT_TRUE(held);
    // About 22 hours left.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral(">2[12] sa( \\d+ dk)?<")))) << first.toStdString();
    // The wait counts down; it is shown to the minute, so the two texts
    // differ only when a minute passed between the looks.
    EXPECT_LT(left_later, left_first - 1.0) << left_first << " then " << left_later;
    EXPECT_TRUE(later.contains(u("Kalan Bekleme Süresi"))) << later.toStdString();
    EXPECT_TRUE(sent("job.leave").empty());
    EXPECT_TRUE(sent("job.register").empty());
    EXPECT_EQ(st().job_type, u("trader"));

    // A day later the dialog's look at the server's record frees it and
    // the change goes through: leave, then register.
    sim_->set_job_clock_offset(25 * 3600.0);
    sim_->clear_records();
    in_next_dialog([&](JobChangeDialog& dlg) {
        EXPECT_TRUE(settle([&] { return dlg.btn_confirm->isEnabled(); }));
        choose_hunter(dlg, QStringLiteral("AylaAvci"));
    });
    click(job->btn_job_change);
    ASSERT_TRUE(settle([&] { return st().job_type == u("hunter"); }));
    EXPECT_EQ(st().job_name, u("AylaAvci"));
    EXPECT_EQ(sent("job.leave").size(), 1u);
    EXPECT_EQ(sent("job.register").size(), 1u);
    const auto leave = sim_->frames(QStringLiteral("job.leave")).front().received_at;
    const auto reg = sim_->frames(QStringLiteral("job.register")).front().received_at;
    EXPECT_LE(leave, reg);
    EXPECT_EQ(player().job_type, u("hunter"));
}

TEST_F(JobFlows, ThePetsCareKitsOnTheTraderChannelOnlyAndPillsUntilTheThirdFails) {
    enter("11", 2);
    wear_suit();
    w->ws->trade_transport(QStringLiteral("summon"));
    ASSERT_TRUE(settle([&] { return st().mount_active && st().mount_max_hp == 2000; }));
    ASSERT_TRUE(settle([&] { return job->pet_body_widget->isEnabled(); }));

    // Below 75 %: kits until it is above again, one cooldown apart.
    sim_->hit_transport(1000);
    ASSERT_TRUE(settle([&] { return st().mount_hp >= 1500; }, 20000));
    run_for(4.0);
    EXPECT_EQ(pet_uses(4), 2);  // 1000 -> 1400 -> 1800
    EXPECT_EQ(st().mount_hp, 1800);

    // Off the trader channel the pet card sleeps and no kit goes out.
    w->api->set_current_channel(3);
    sim_->hit_transport(1000);
    ASSERT_TRUE(settle([&] { return st().mount_hp == 800; }));
    run_for(6.0);
    EXPECT_EQ(pet_uses(4), 2);
    EXPECT_FALSE(job->pet_body_widget->isEnabled());
    w->api->set_current_channel(2);
    ASSERT_TRUE(settle([&] { return pet_uses(4) >= 1 + 2; }, 10000));

    // The pet's own status: one pill cures it.
    sim_->set_pet_statuses({QStringLiteral("poison")});
    ASSERT_TRUE(settle([&] { return pet_uses(5) == 1 && st().mount_statuses.empty(); }));
    run_for(5.0);
    EXPECT_EQ(pet_uses(5), 1);
    // The player's own status is not the pet's: no pill.
    sim_->set_statuses(bj::array{"stun"});
    run_for(5.0);
    EXPECT_EQ(pet_uses(5), 1);
    // A status that stays: three pills, then none until it changes.
    sim_->set_pet_statuses({QStringLiteral("curse")}, true);
    ASSERT_TRUE(settle([&] { return pet_uses(5) == 4; }, 20000));
    run_for(10.0);
    EXPECT_EQ(pet_uses(5), 4);
    EXPECT_EQ(log_text().count(u("[!] Kervan petinin anormal durumu 3 ilaçla geçmedi; durum değişene kadar yeni ilaç "
                                 "kullanılmayacak.")),
              1)
        << log_text().toStdString();
    sim_->set_pet_statuses({QStringLiteral("curse"), QStringLiteral("bleed")}, true);
    ASSERT_TRUE(settle([&] { return pet_uses(5) == 5; }, 10000));
}

TEST_F(JobFlows, AnEditIsKeptASecondLaterAndADamagedValueCostsOnlyItsKey) {
    const QString path = home.file("data/account_config.json");
    const auto stored = [&] { return stored_ayla_section(path, "job"); };
    ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
    job->spn_trade_qty->setFocus();
    job->spn_trade_qty->selectAll();
    QTest::keyClicks(job->spn_trade_qty, QStringLiteral("3"));
    QTest::mouseClick(job->chk_auto_resupply, Qt::LeftButton);
    job->cmb_trade_good->setCurrentIndex(2);
    timers.advance(999);
    EXPECT_NE(stored().if_contains("trade_qty") ? stored().at("trade_qty") : bj::value(), bj::value(3));
    timers.advance(1);
    ASSERT_EQ(stored().at("trade_qty"), bj::value(3));
    EXPECT_EQ(stored().at("auto_resupply"), bj::value(true));
    EXPECT_EQ(stored().at("trade_good"), bj::value("trade_wc_03"));
    w->close();
    w.reset();

    // The quantity is damaged meanwhile, in the account file and in the
    // character's profile.
    const auto write = [](const QString& file, const bj::object& r) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(bj::serialize(r)));
    };
    bj::object rec = read_json_object(path);
    rec["profiles"].as_object()["Ayla"].as_object()["job"].as_object()["trade_qty"] = "many";
    write(path, rec);
    const QString profile = settings::char_profile_path(QStringLiteral("Ayla"));
    if (QFile::exists(profile)) {
        bj::object prof = read_json_object(profile);
        if (bj::value* c = prof.if_contains("job"); c && c->is_object()) {
            c->as_object()["trade_qty"] = "many";
            write(profile, prof);
        }
    }
    open_window();
    ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
    EXPECT_EQ(job->spn_trade_qty->value(), 5);  // its default: the rest applies
    EXPECT_TRUE(job->chk_auto_resupply->isChecked());
    EXPECT_EQ(job->cmb_trade_good->currentData().toString(), u("trade_wc_03"));
    EXPECT_TRUE(log_text().contains(u("[!] Ayar okunamadı, önceki değer kalıyor: job.trade_qty"))) << log_text().toStdString();
}

namespace {

// The caravan's runs in the real window: the real map page walks, the
// window's switch changes the channel, the server walks the goods to Hotan
// in a few game seconds.
class CaravanFlows : public JobFlows {
protected:
    void SetUp() override {
        NAV_MESH().clear();
        NAV_MESH().set_tuning(NavTuning::unbounded());
        JobFlows::SetUp();
        sim_->change_town([](sim::SimTown& t) {
            t.caravan.walk_seconds = 8.0;
            t.caravan.report_every = 0.5;
        });
    }
    void TearDown() override {
        JobFlows::TearDown();
        NAV_MESH().clear();
        NAV_MESH().set_tuning({});
    }
    // Ayla enters on `channel` through the window's own world entry; the
    // login page holds the account, so the automatic reconnect can log in.
    void enter_ayla_on(int channel) {
        ASSERT_NE(w->cmb_map_channel, nullptr);
        auto* login = qobject_cast<LoginPage*>(w->page_login);
        ASSERT_NE(login, nullptr);
        login->txt_username->setText(QStringLiteral("demo"));
        login->txt_password->setText(QStringLiteral("demo"));
        w->cmb_map_channel->clear();
        w->cmb_map_channel->addItem(QStringLiteral("CH %1").arg(channel), QVariant::fromValue<qint64>(channel));
        w->cmb_map_channel->setCurrentIndex(0);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        ASSERT_EQ(w->api->current_channel(), channel);
        ASSERT_TRUE(settle([&] { return job->_last_stats != nullptr; }));
    }
    QString phase() const { return caravan_phase_name(job->caravan().phase()); }
    QString status() const { return job->lbl_caravan_route->text(); }
};

}  // namespace

TEST_F(CaravanFlows, AWholeTripFromAStandingStartAndASecondUntilRepeatIsOff) {
    enter_ayla_on(3);
    w->_action_start_bot();
    ASSERT_TRUE(settle([&] { return w->is_bot_running; }));
    if (auto* login = qobject_cast<LoginPage*>(w->page_login)) login->chk_auto_start_bot->setChecked(true);
    sim_->clear_records();

    click(job->btn_auto_caravan);
    EXPECT_TRUE(job->_auto_caravan_running());
    EXPECT_EQ(job->btn_auto_caravan->text(), u("⏹️ Oto Kervanı Durdur"));
    EXPECT_FALSE(w->is_bot_running);  // the run stops the bot first

    // Every step in turn; the bot stays off throughout. The server's walk
    // reports as the client took them in, each one: the page shows only
    // what its tick reads, and the ferry's share of the walk is short
    // enough for a slow tick to step over.
    QStringList phases, statuses, etas, walk_reports;
    struct Recorder {
        VavUvoWsClient& ws;
        std::function<void(const CharacterStats&)> relay = ws.on_stats_update;
        ~Recorder() { ws.on_stats_update = relay; }
    } recorder{*w->ws};
    w->ws->on_stats_update = [&](const CharacterStats& s) {
        if (walk_reports.isEmpty() || walk_reports.back() != s.trade_walk_phase) walk_reports << s.trade_walk_phase;
        recorder.relay(s);
    };
    bool bot_ran = false;
    const auto watch = [&] {
        bot_ran = bot_ran || w->is_bot_running;
        if (phases.isEmpty() || phases.back() != phase()) phases << phase();
        if (statuses.isEmpty() || statuses.back() != status()) statuses << status();
        const QString eta = job->lbl_caravan_eta->text();
        if (!eta.isEmpty() && (etas.isEmpty() || etas.back() != eta)) etas << eta;
    };
    ASSERT_TRUE(settle(
        [&] {
            watch();
            return job->caravan().state()._caravan_trips_done >= 1 && phase() == u("PRE_FLIGHT");
        },
        90000))
        << phase().toStdString() << " " << status().toStdString() << "\n" << log_text().toStdString();
    EXPECT_FALSE(bot_ran);
    EXPECT_EQ(w->api->current_channel(), 2);
    for (const char* p : {"CHECK_SUIT", "SUMMON_PET", "MOUNT_PET", "WALK_BUY_NPC", "OPEN_SHOP", "BUY_GOODS",
                          "WALK_SELL_NPC", "DELIVER_GOODS", "DISMISS_PET", "TELEPORT_DONWHANG"})
        EXPECT_TRUE(phases.contains(u(p))) << p << ": " << phases.join(u(" ")).toStdString();
    EXPECT_TRUE(walk_reports.contains(u("ferry"))) << walk_reports.join(u(" ")).toStdString();
    EXPECT_TRUE(statuses.filter(u("🐪 Hotan yolunda (%")).size() >= 1) << statuses.join(u("\n")).toStdString();
    EXPECT_GE(etas.size(), 2) << etas.join(u("\n")).toStdString();  // the arrival estimate counts down
    ASSERT_EQ(sent("trade.buy").size(), 1u);
    EXPECT_EQ(json::dump_compact(sent("trade.buy").front()), R"({"id": "trade_wc_01", "qty": 5})");
    EXPECT_EQ(sent("job.activate").size(), 1u);
    EXPECT_EQ(st().trade_total_payout, 170000);
    EXPECT_EQ(st().trade_total_net_profit, 70000);
    EXPECT_TRUE(job->lbl_caravan_stats->text().contains(u("Sefer: <b>1</b>"))) << job->lbl_caravan_stats->text().toStdString();
    EXPECT_EQ(w->ws->zone_id, u("donwhang"));

    // The second trip, with the repeat box cleared on the way: it ends
    // after its delivery.
    ASSERT_TRUE(settle([&] { return phase() == u("WALK_SELL_NPC"); }, 60000)) << phase().toStdString();
    QTest::mouseClick(job->chk_auto_caravan, Qt::LeftButton);
    ASSERT_FALSE(job->chk_auto_caravan->isChecked());
    ASSERT_TRUE(settle([&] { return !job->_auto_caravan_running(); }, 60000)) << phase().toStdString();
    EXPECT_EQ(job->caravan().state()._caravan_trips_done, 2);
    EXPECT_TRUE(log_text().contains(u("✅ Kervan tamamlandı! (Donwhang → Hotan, Toplam: 2 sefer)"))) << log_text().toStdString();
    EXPECT_TRUE(job->lbl_caravan_stats->text().contains(u("Sefer: <b>2</b>"))) << job->lbl_caravan_stats->text().toStdString();
    EXPECT_EQ(st().trade_trip_used, 2);
    EXPECT_EQ(job->btn_auto_caravan->text(), u("▶️ Oto Kervan Başlat"));
    EXPECT_FALSE(w->is_bot_running);
}

TEST_F(CaravanFlows, ADropDuringTheWalkResumesOnceAndAUsersStopStaysAStop) {
    enter_ayla_on(3);
    if (auto* login = qobject_cast<LoginPage*>(w->page_login)) login->chk_reconnect->setChecked(true);
    click(job->btn_auto_caravan);
    ASSERT_TRUE(settle([&] { return phase() == u("WALK_SELL_NPC") && st().trade_walk_progress > 0.1; }, 90000))
        << phase().toStdString() << "\n" << log_text().toStdString();

    // The connection drops with goods aboard: after the reconnect the run
    // resumes once and takes the goods to Hotan.
    sim_->drop_all();
    ASSERT_TRUE(settle([&] { return !job->_auto_caravan_running(); }, 10000));
    ASSERT_TRUE(settle([&] { return job->_auto_caravan_running(); }, 60000)) << log_text().toStdString();
    EXPECT_TRUE(job->_auto_resumed_this_conn);
    ASSERT_TRUE(settle([&] { return job->caravan().state()._caravan_trips_done >= 1; }, 90000))
        << phase().toStdString() << "\n" << log_text().toStdString();
    EXPECT_EQ(st().trade_total_payout, 170000);

    // Stopped by the user with goods aboard on the next trip: a drop then
    // brings no resume.
    ASSERT_TRUE(settle([&] { return phase() == u("WALK_SELL_NPC"); }, 90000)) << phase().toStdString();
    click(job->btn_auto_caravan);
    ASSERT_FALSE(job->_auto_caravan_running());
    EXPECT_TRUE(job->_user_stopped_caravan);
    sim_->drop_all();
    ASSERT_TRUE(settle([&] { return w->ws->state.load() == BotState::IDLE && !w->_in_auto_reconnect; }, 60000));
    run_for(12.0);
    EXPECT_FALSE(job->_auto_caravan_running());
    EXPECT_GT(st().trade_goods_count, 0);
}

TEST_F(CaravanFlows, AKilledPetsGoodsAreRecoveredAndAHeldPurchaseBuysOnce) {
    enter_ayla_on(3);
    sim_->hold_trade_buys(6.0);
    click(job->btn_auto_caravan);
    ASSERT_TRUE(settle([&] { return phase() == u("WALK_SELL_NPC") && st().trade_walk_progress > 0.1; }, 90000))
        << phase().toStdString() << "\n" << log_text().toStdString();
    EXPECT_EQ(sent("trade.buy").size(), 1u);  // one purchase, answered late
    EXPECT_EQ(st().trade_goods_count, 5);

    sim_->hit_transport(5000);
    ASSERT_TRUE(settle([&] { return phase() == u("RECOVER_DROP"); }, 20000)) << phase().toStdString();
    ASSERT_TRUE(settle([&] { return st().trade_goods_count == 5 && st().trade_drops.empty(); }, 60000))
        << phase().toStdString() << "\n" << log_text().toStdString();
    EXPECT_GE(sent("trade.pick").size(), 1u);
    ASSERT_TRUE(settle([&] { return job->caravan().state()._caravan_trips_done >= 1; }, 90000))
        << phase().toStdString() << "\n" << log_text().toStdString();
    EXPECT_EQ(sent("trade.buy").size(), 1u);
}

TEST_F(CaravanFlows, AFullDayStopsTheRunOnceNoGoodsAreAboard) {
    enter_ayla_on(3);
    click(job->btn_auto_caravan);
    ASSERT_TRUE(settle([&] { return phase() == u("WALK_SELL_NPC"); }, 90000)) << phase().toStdString();
    sim_->set_trips(14, 15);  // this delivery fills the day
    ASSERT_TRUE(settle([&] { return !job->_auto_caravan_running(); }, 90000)) << phase().toStdString();
    EXPECT_EQ(st().trade_trip_used, 15);
    EXPECT_EQ(st().trade_goods_count, 0);
    EXPECT_TRUE(log_text().contains(u("Günlük kervan sefer limiti doldu"))) << log_text().toStdString();
}

TEST_F(CaravanFlows, ARefusedTraderChannelStopsTheRunWithItsReasonAndIsReconnected) {
    enter_ayla_on(3);
    if (auto* login = qobject_cast<LoginPage*>(w->page_login)) login->chk_reconnect->setChecked(true);
    sim_->refuse_switches(2, 1);
    sim_->clear_records();
    click(job->btn_auto_caravan);
    ASSERT_TRUE(settle([&] { return !job->_auto_caravan_running(); }, 60000)) << phase().toStdString() << "\n"
                                                                              << log_text().toStdString();
    EXPECT_TRUE(log_text().contains(u("İptal: Kervan Kanalına (CH 2 - Trader) geçilemedi."))) << log_text().toStdString();
    // The failed switch is handed to the automatic reconnect: back in the
    // world without a run.
    ASSERT_TRUE(settle([&] { return log_text().contains(u("[🔄 Oto Bağlan] Oturum yenileniyor")); }, 30000))
        << log_text().toStdString();
    ASSERT_TRUE(settle([&] { return w->ws->state.load() == BotState::IDLE; }, 30000)) << log_text().toStdString();
    EXPECT_GE(sim_->requests(sim::GameSimulator::route_enter()).size(), 2u);
    EXPECT_FALSE(job->_auto_caravan_running());
}
