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

#include "core/settings/settings_files.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/job/job_change_dialog.h"
#include "ui/tabs/job/job_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class JobFlows : public ::testing::Test {
protected:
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
        sim::SimConfig cfg;
        cfg.time_scale = K;
        cfg.clock = clock;
        cfg.assets = home.path();
        sim_.emplace(cfg, std::move(world));
        ASSERT_TRUE(sim_->listen());
        sim_->set_move_speed(40.0);
        open_window();
    }
    void open_window() {
        MainWindowOptions o = accelerated_window_options(clock, K, timers);
        o.page_factories.erase("page_job");  // the real page
        w.emplace(std::move(o));
        job = dynamic_cast<JobTab*>(w->page_job);
        ASSERT_NE(job, nullptr);
        job->_job_timer->setInterval(int(JobTab::JOB_TICK_MS / K));
        job->_cast_timer->setInterval(int(JobTab::CAST_TICK_MS / K));
        w->_apply_language_mode("tr", false);
        accelerate_and_show(*w, K, job);
    }
    void TearDown() override {
        if (w) {
            w->close();
            w.reset();
        }
        sim_.reset();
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
    bool settle(const std::function<bool()>& pred, int ms = 10000) {
        return wait_until(
            [&] {
                drain();
                return pred();
            },
            ms);
    }
    void run_for(double game_s) {
        const double end = clock() + game_s;
        settle([&] { return clock() >= end; }, int(game_s * 1000.0 / K) + 5000);
    }
    CharacterStats& st() const { return w->ws->stats; }
    sim::SimPlayer player() const {
        const auto ps = sim_->players();
        return ps.empty() ? sim::SimPlayer{} : ps.back();
    }
    std::vector<bj::value> sent(const char* type) const { return sent_data(*sim_, type); }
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
    QString log_text() const { return w->log_console ? w->log_console->toPlainText() : QString(); }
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

    sim::ScaledClock clock{K};
    ScopedUserDir home;
    DemoAssets assets{home.path()};
    orvex::test::FakeSaveTimers timers;
    std::optional<sim::GameSimulator> sim_;
    std::optional<OrvexMainWindow> w;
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
    EXPECT_NEAR(info - activate, 13.0, 0.8);
    run_for(3.0);
    EXPECT_EQ(sent("job.info").size(), 1u);
    EXPECT_FALSE(job->suit_cast_row_widget->isVisible());
    EXPECT_TRUE(st().job_active);  // the server never took it off

    // Goods aboard: the box first; yes abandons the pet, then the suit comes off.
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
        QTest::keyClicks(dlg.edt_alias, QStringLiteral("KaanAvci"));
        dlg.cmb_new_job->setCurrentIndex(dlg.cmb_new_job->findData(QStringLiteral("hunter")));
        QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);
        if (dlg.isVisible()) dlg.reject();
    });
    click(job->btn_job_change);
    ASSERT_TRUE(settle([&] { return st().job_type == u("Avcı (Hunter)"); }));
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
    bool held = true;
    in_next_dialog([&](JobChangeDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("🔄 Meslek Değiştir"));
        ASSERT_NE(dlg.lbl_cooldown, nullptr);
        EXPECT_TRUE(settle([&] { return dlg.lbl_cooldown->text().contains(u("Kalan Bekleme Süresi")); }));
        first = dlg.lbl_cooldown->text();
        held = held && !dlg.btn_confirm->isEnabled();
        run_for(8.0);
        later = dlg.lbl_cooldown->text();
        held = held && !dlg.btn_confirm->isEnabled();
        QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);  // refused: nothing happens
        dlg.reject();
    });
    click(job->btn_job_change);
    EXPECT_TRUE(held);
    // About 22 hours left.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("2[12]sa \\d+dk")))) << first.toStdString();
    EXPECT_NE(first, later);
    EXPECT_TRUE(sent("job.leave").empty());
    EXPECT_TRUE(sent("job.register").empty());
    EXPECT_EQ(st().job_type, u("Tüccar (Trader)"));

    // A day later the dialog's look at the server's record frees it and
    // the change goes through: leave, then register.
    sim_->set_job_clock_offset(25 * 3600.0);
    sim_->clear_records();
    in_next_dialog([&](JobChangeDialog& dlg) {
        EXPECT_TRUE(settle([&] { return dlg.btn_confirm->isEnabled(); }));
        dlg.edt_alias->clear();
        QTest::keyClicks(dlg.edt_alias, QStringLiteral("AylaAvci"));
        dlg.cmb_new_job->setCurrentIndex(dlg.cmb_new_job->findData(QStringLiteral("hunter")));
        QTest::mouseClick(dlg.btn_confirm, Qt::LeftButton);
        if (dlg.isVisible()) dlg.reject();
    });
    click(job->btn_job_change);
    ASSERT_TRUE(settle([&] { return st().job_type == u("Avcı (Hunter)"); }));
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
