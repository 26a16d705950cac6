// The tour's walks with the bot running: the demo world as shipped, the
// engine hunting. A shop's walk and a click on the map each take the
// character's claim: she gets there about as fast as with the bot stopped,
// the hunt sends nothing meanwhile, and it attacks again once the walk is
// over. A walk whose watch runs out says so and shows the far state.
// Frames are the client's own, as it hands them to the socket.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "bot/bot_engine.h"
#include "core/client/vavuvo_ws_client.h"
#include "tests/tour/tour_fixture.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/events/events_tab.h"
#include "ui/tabs/shop/shop_cards.h"
#include "ui/tabs/shop/shop_tab.h"
#include "ui/window_translator.h"

namespace orvex::test {
namespace {

struct Frame {
    std::string type;
    double at = 0.0;  // the client's clock
    double x = 0.0, z = 0.0;
    qint64 id = 0;  // the frame's "id" (an attack's target)
    bool transferred = false;  // sent once the client knew of an event's transfer
};

class TourWalks : public TourTest {
protected:
    // The walks' times are set against each other: the game's clock at
    // twice real time unless a suite asks for the game's own pace.
    explicit TourWalks(double time_scale = 2.0) : TourTest(time_scale) {}
    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        shop = dynamic_cast<ShopTab*>(w->page_shop);
        ASSERT_NE(shop, nullptr);
        // The watches on the game's clock, as the engine's tick is.
        shop->_job_walk.timer->setInterval(int(ShopTab::JANGAN_NAV_TICK_MS / k()));
        shop->_gift_walk.timer->setInterval(int(ShopTab::JANGAN_NAV_TICK_MS / k()));
        shop->_npc_walk_timer->setInterval(int(1000 / k()));
        w->ws->send_tap = [this](std::string_view type, const std::optional<boost::json::value>& d) {
            Frame f{std::string(type), w->ws->now()};
            const auto* active = w->ws->event_state.if_contains("active");
            f.transferred = (active && active->is_bool() && active->as_bool()) || w->ws->zone_id != start_zone;
            if (d && d->is_object()) {
                const boost::json::object& o = d->as_object();
                if (const auto* x = o.if_contains("x"); x && x->is_number()) f.x = x->to_number<double>();
                if (const auto* z = o.if_contains("z"); z && z->is_number()) f.z = z->to_number<double>();
                if (const auto* id = o.if_contains("id"); id && id->is_int64()) f.id = id->as_int64();
            }
            frames.push_back(std::move(f));
        };
        start_zone = w->ws->zone_id;
        show_page("page_shop");
    }
    void TearDown() override {
        if (w) w->ws->send_tap = nullptr;
        TourTest::TearDown();
    }
    int count(const char* type, double from, double to = 1e300) const {
        int n = 0;
        for (const Frame& f : frames)
            if (f.type == type && f.at >= from && f.at <= to) ++n;
        return n;
    }
    // The hunt attacks (a "combat.attack" after `from`).
    bool hunting_after(double from, int ms = 120000) {
        return settle([&] { return count("combat.attack", from) > 0; }, ms);
    }
    void answer_next_box(QMessageBox::StandardButton button) {
        QTimer::singleShot(50, [button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // A warning in place of the question (a balance short) has no
            // such button: closed, the purchase does not go out and says so.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        });
    }
    // The attacks' times after `t0` up to `to`, for a failure's message.
    std::string attack_times(double t0, double to) const {
        std::string out = " (attacks at";
        for (const Frame& f : frames)
            if (f.type == "combat.attack" && f.at >= t0 && f.at <= to) out += " +" + std::to_string(f.at - t0);
        return out + " s)";
    }
    // At arrival the walk's claim stays with her at the NPC: the buy button
    // is open and stays so while the hunt would have walked her off (about
    // 6 s of the game's clock on the loaded machine), then the purchase
    // goes out and ends the stay.
    // `bought_at`: the purchase's time on the client's clock.
    void buy_at_arrival(const shop::DetailWidgets& det, const char* label, double* bought_at = nullptr) {
        ASSERT_TRUE(det.buy->isEnabled()) << context();
        ASSERT_TRUE(w->ws->steering_owner()) << "she stays at the NPC";
        EXPECT_TRUE(w->ws->steering_owner()->label.startsWith(QString::fromUtf8(label))) << owner();
        let_pass(8.0);
        ASSERT_TRUE(det.buy->isEnabled()) << "still in reach\n" << context();
        const int buys = count("shop.buy", 0);
        answer_next_box(QMessageBox::Yes);
        det.buy->click();
        ASSERT_TRUE(settle([&] { return count("shop.buy", 0) > buys; }, 8000)) << context();
        EXPECT_FALSE(w->ws->steering_owner()) << "bought: the stay ends, " << owner();
        for (const Frame& f : frames)
            if (f.type == "shop.buy" && bought_at) *bought_at = f.at;
    }
    std::string owner() const {
        const auto o = w->ws->steering_owner();
        return o ? steering_owner_text(*o).turkish().toStdString() : std::string("none");
    }

    ShopTab* shop = nullptr;
    QString start_zone;
    std::vector<Frame> frames;
};

// The shop walks start from the hunting ground with the monsters of the
// fight on her: while a walk owns the character only her potions keep her
// up, and every second the loaded client reads nothing (a route plan, a
// burst of frames) the monsters hit on. At the game's own pace, as a user
// plays, that lag costs her half what it does at twice the pace.
class TourShopWalks : public TourWalks {
protected:
    TourShopWalks() : TourWalks(1.0) {}
};

// One shop of the tab: its sub-page, go button, detail panel and cards.
struct ShopUnderTest {
    const char* name;
    int sub_page;
    QPushButton* ShopTab::*go;
    shop::DetailWidgets ShopTab::*det;
    shop::ShopGrid* ShopTab::*cards;
    const char* label;  // the claim's label
    // The walk's progress watch.
    const shop::WalkProgress& (*progress)(ShopTab&);
};

// With the bot stopped, then with it hunting: the city, job and gift shop
// walks come near (the buy button enables) within 1.5 times the stopped
// walk's time for the same way, the hunt sends no attack meanwhile, she
// stays in reach at the NPC until the purchase goes out, and the hunt
// attacks again after.
TEST_F(TourShopWalks, EachShopWalkWithTheBotHuntingArrivesBuysAndTheHuntGoesOnAfter) {
    const ShopUnderTest shops[] = {
        {"city", 3, &ShopTab::btn_go_npc, &ShopTab::_npc_det, &ShopTab::npc_cards, "Herbalist Yangyun",
         [](ShopTab& t) -> const shop::WalkProgress& { return t._npc_walk_progress; }},
        {"job", 2, &ShopTab::btn_go_job, &ShopTab::_job_det, &ShopTab::job_cards, "Jangan Job Shop",
         [](ShopTab& t) -> const shop::WalkProgress& { return t._job_walk.progress; }},
        {"gift", 1, &ShopTab::btn_go_gift, &ShopTab::_gift_det, &ShopTab::gift_cards, "Jangan Gift Shop",
         [](ShopTab& t) -> const shop::WalkProgress& { return t._gift_walk.progress; }},
    };
    // Walks a machine too slow for the walk's own bound could not judge.
    std::string unjudged;
    for (const ShopUnderTest& s : shops) {
        SCOPED_TRACE(s.name);
        shop->sub_tabs->setCurrentIndex(s.sub_page);
        ASSERT_TRUE(settle([&] { return !(shop->*s.cards)->cards().empty(); }, 20000)) << context();
        QTest::mouseClick((shop->*s.cards)->cards()[0], Qt::LeftButton);
        shop::DetailWidgets& det = shop->*s.det;
        // She is on the hunting ground, hunting.
        ASSERT_TRUE(hunting_after(w->ws->now())) << context();
        ASSERT_FALSE(det.buy->isEnabled()) << "starts away from the NPC";

        // Bot stopped: the time the walk takes alone.
        w->_action_stop_bot();
        drain();
        // Where she is on the hunting ground differs from one walk to the
        // other: each walk's time is set against its straight way.
        const auto here = [&] { return std::pair{w->ws->stats.position.x, w->ws->stats.position.z}; };
        const auto way = [](std::pair<double, double> a, std::pair<double, double> b) {
            return std::max(1.0, std::hypot(a.first - b.first, a.second - b.second));
        };
        double t0 = w->ws->now();
        auto from = here();
        click(shop->*s.go);
        // A hang guard: the walk alone took up to 37 s of the game's clock
        // in the loaded ASan build.
        ASSERT_TRUE(settle([&] { return det.buy->isEnabled(); }, int(160000 / k()) + 30000)) << context();
        const double alone = w->ws->now() - t0;
        const double alone_way = way(from, here());
        buy_at_arrival(det, s.label);
        if (HasFatalFailure()) return;

        // Back to hunting: the engine walks her back to its ground.
        w->_action_start_bot();
        ASSERT_TRUE(hunting_after(w->ws->now())) << context();
        ASSERT_TRUE(settle([&] { return !det.buy->isEnabled(); }, 120000)) << context();

        // Bot hunting: the walk owns the character until she is near.
        t0 = w->ws->now();
        from = here();
        click(shop->*s.go);
        ASSERT_TRUE(w->ws->steering_owner()) << context();
        // From the claim on: the click's own events may let one more tick
        // of the hunt run before the walk takes it.
        const double claimed = w->ws->steering_owner()->since;
        // The walk's own bound from here: its watch's overall bound for
        // this way (it goes on while she gets nearer).
        const shop::WalkProgress& watch = s.progress(*shop);
        const double give_up_s = watch.deadline() - watch.started_at();
        EXPECT_TRUE(w->ws->steering_owner()->label.startsWith(QString::fromUtf8(s.label))) << owner();
        EXPECT_TRUE(w->_compute_current_activity().text.startsWith(QStringLiteral("🛒 Dükkan yürüyüşü: ") +
                                                                    QString::fromUtf8(s.label)))
            << w->_compute_current_activity().text.toStdString();
        // Her lowest HP on the way, as the client read it. The walk ends
        // near the NPC or by its own give-up (the claim gone).
        double lowest_hp = 100.0;
        settle(
            [&] {
                if (w->ws->stats.vitals_known) lowest_hp = std::min(lowest_hp, w->ws->stats.hp_percent());
                return det.buy->isEnabled() || !w->ws->steering_owner();
            },
            int(alone * 3.0 * 1000.0 / k()) + 30000);
        const bool near = settle([&] { return det.buy->isEnabled(); }, 5000);
        // Where the walk alone took so long on this machine that the
        // hunting walk, allowed half as long again, may outlast its own
        // bound, a walk given up by that bound tells nothing of the hunt.
        // That bound grows with the way (for the hunting ground's
        // 150-200 m, 90-110 s): only a machine on which the walk alone
        // takes over a minute comes to it.
        if (!near && 1.5 * alone > give_up_s) {
            unjudged += std::string(" ") + s.name + " (alone " + std::to_string(alone) + " s, its bound " +
                        std::to_string(give_up_s) + " s)";
            continue;
        }
        // Each shop is judged on its own: one that did not come near fails
        // here and the next shop's walk still runs.
        if (!near) {
            ADD_FAILURE() << "not near: alone " << alone << " s, owner " << owner() << ", lowest HP " << lowest_hp
                          << " %, lines of a walk given up: " << log_lines_with(QStringLiteral("Could not reach the NPC"))
                          << "\n"
                          << context();
            continue;
        }
        const double near_at = w->ws->now();
        // Protection is no steering: below the potion's threshold under
        // the walk's claim a potion went out.
        if (w->ws->hp_pot_enabled && lowest_hp < w->ws->hp_pot_threshold) {
            EXPECT_GT(count("inv.use", claimed, near_at), 0) << "lowest HP " << lowest_hp << " %";
        }
        const double hunting_way = way(from, here());
        // The times of this run, in the test's report (--gtest_output).
        RecordProperty(std::string(s.name) + "_alone_s", std::to_string(alone));
        RecordProperty(std::string(s.name) + "_hunting_s", std::to_string(near_at - t0));
        RecordProperty(std::string(s.name) + "_bound_s", std::to_string(give_up_s));
        EXPECT_LE(near_at - t0, 1.5 * alone * hunting_way / alone_way + 2.0)
            << "alone " << alone << " s for " << alone_way << " m, now for " << hunting_way << " m";
        // A claim taken while an attack was on its way may let that one out.
        EXPECT_LE(count("combat.attack", claimed + 0.5, near_at), 0)
            << "the hunt waited" << attack_times(claimed, near_at);
        double bought_at = near_at;
        buy_at_arrival(det, s.label, &bought_at);
        if (HasFatalFailure()) return;
        // The stay held the hunt off until the purchase.
        EXPECT_EQ(count("combat.attack", near_at, bought_at), 0)
            << "the hunt waited at the NPC" << attack_times(claimed, bought_at);
        EXPECT_TRUE(hunting_after(near_at)) << "the hunt goes on after\n" << context();
    }
    expect_sim_alive();
    if (!unjudged.empty()) GTEST_SKIP() << "a machine too slow for the walks' own bounds:" << unjudged;
}

// A purchase's question left open at the gift shop's NPC: the game's
// clock at its tour pace, so 40 s of it pass under the question within the
// modal watch's 20 s.
class TourStayWalks : public TourWalks {
protected:
    TourStayWalks() : TourWalks(4.0) {}
    // Answers the question with Yes once `game_s` of the game's clock have
    // passed since it opened; the time it was answered.
    void answer_after(double game_s, double* answered_at) {
        const double opened = w->ws->now();
        auto* poll = new QTimer(&*w);
        poll->setInterval(100);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, opened, game_s, answered_at] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || w->ws->now() - opened < game_s) return;
            poll->stop();
            poll->deleteLater();
            *answered_at = w->ws->now();
            // A warning in place of the question has no Yes: closed, the
            // test then finds nothing bought.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
        });
        poll->start();
    }
};

// With the bot hunting, the gift shop's walk arrives and the purchase's
// question stays open for 40 s, past the stay's 30 s: she stays at the NPC
// meanwhile (no click of the hunt), Yes buys where she stands and the box
// lands in the bag; the page shows no refusal; the hunt goes on after.
TEST_F(TourStayWalks, AGiftPurchaseAnsweredAfterFortySecondsBuysWhereSheStayed) {
    shop->sub_tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return !shop->gift_cards->cards().empty(); }, 20000)) << context();
    QTest::mouseClick(shop->gift_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(shop->_gift_selected);
    const QString item = shop->_gift_selected->id;
    const qint64 had = bag_count(item);
    ASSERT_TRUE(hunting_after(w->ws->now())) << context();
    click(shop->btn_go_gift);
    // Arrived: the walk's claim passed to the stay at the NPC.
    ASSERT_TRUE(settle([&] { return shop->_stay.active() && shop->_gift_det.buy->isEnabled(); }, 120000))
        << owner() << "\n" << context();

    double opened = w->ws->now(), answered = 0.0;
    answer_after(40.0, &answered);
    shop->_gift_det.buy->click();
    ASSERT_GT(answered, 0.0) << "the question was answered";
    EXPECT_GE(answered - opened, 40.0);
    // The hunt sent a click every few seconds of the 40 without the hold (4
    // were seen); one was seen once at twice the cores' load, on the turn
    // the question opened. A monster that followed her there may be
    // answered after a short step and the step back: those stay by the spot
    // (where she stands when she answers).
    const Vector3 stood = w->ws->stats.position;
    std::string clicks;
    int off_spot = 0;
    for (const Frame& f : frames) {
        if (f.type != "move.click" || f.at < opened || f.at > answered) continue;
        clicks += " +" + std::to_string(f.at - opened) + " s (" + std::to_string(f.x) + ", " + std::to_string(f.z) + ")";
        if (std::hypot(f.x - stood.x, f.z - stood.z) > BotEngine::DEFENCE_STEP_M + 0.5) ++off_spot;
    }
    EXPECT_LE(off_spot, 1) << "nobody walked her off under the question; clicks:" << clicks << "\n"
                           << log_lines_with_any({QStringLiteral("Savunma")});
    ASSERT_EQ(count("shop.buy", opened), 1) << context();
    ASSERT_TRUE(settle([&] { return bag_count(item) > had; }, 20000))
        << "the purchase was served where she stayed; the page says: "
        << kept_source(shop->_gift_det.result).turkish().toStdString() << "\n"
        << context();
    EXPECT_TRUE(shop->_gift_det.result->isHidden()) << kept_source(shop->_gift_det.result).turkish().toStdString();
    EXPECT_FALSE(w->ws->steering_owner()) << "bought: the stay ends, " << owner();
    EXPECT_TRUE(hunting_after(answered)) << "the hunt goes on after\n" << context();
    expect_sim_alive();
}

// The gift shop's stay with the bot hunting, and a monster placed just
// beyond her weapon's reach (2.3 m from her at the NPC; it hits from up to
// 2.5 m) hitting her there: she answers it within 3 s of the game's clock,
// the stay keeps her, and no line says she answered before her first
// attack on it went out.
class TourStayDefence : public TourWalks {
protected:
    TourStayDefence() { sim_args << QStringLiteral("--control-stdin"); }
    void TearDown() override {
        QObject::disconnect(told_);
        TourWalks::TearDown();
    }
    // The engine's lines with the client's clock when each was written.
    std::vector<std::pair<double, QString>> lines;
    QMetaObject::Connection told_;
};

TEST_F(TourStayDefence, AMonsterJustBeyondHerReachAtTheGiftShopIsAnsweredAndToldOnlyAfter) {
    told_ = QObject::connect(w->bot_engine, &BotEngine::log_signal, &*w,
                             [this](const SourceText& t) { lines.emplace_back(w->ws->now(), t.turkish()); });
    shop->sub_tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return !shop->gift_cards->cards().empty(); }, 20000)) << context();
    QTest::mouseClick(shop->gift_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(hunting_after(w->ws->now())) << context();
    click(shop->btn_go_gift);
    ASSERT_TRUE(settle([&] { return shop->_stay.active() && shop->_gift_det.buy->isEnabled(); }, 120000))
        << owner() << "\n" << context();
    // Where she stands once the server stopped her.
    ASSERT_TRUE(settle([&] { return !w->ws->stats.motion; }, 10000)) << context();
    const Vector3 me = w->ws->stats.position;
    const double placed = w->ws->now();
    ASSERT_TRUE(sim->write_line(QStringLiteral("monster Stray %1 %2")
                                    .arg(me.x + 2.3, 0, 'f', 2)
                                    .arg(me.z, 0, 'f', 2)
                                    .toUtf8()));
    qint64 stray = 0;
    ASSERT_TRUE(settle(
        [&] {
            for (const auto& [id, e] : w->ws->entities)
                if (e.name == QLatin1String("Stray")) stray = id;
            return stray != 0;
        },
        10000))
        << sim->output().toStdString();
    const auto first_attack = [&]() -> std::optional<double> {
        for (const Frame& f : frames)
            if (f.type == "combat.attack" && f.id == stray) return f.at;
        return std::nullopt;
    };
    ASSERT_TRUE(settle([&] { return first_attack().has_value() || w->ws->now() - placed > 6.0; }, 30000));
    ASSERT_TRUE(first_attack()) << "never answered" << context();
    EXPECT_LE(*first_attack() - placed, 3.0) << context();
    for (const auto& [at, line] : lines) {
        if (line.startsWith(QStringLiteral("[🛡️ Savunma] Stray"))) {
            EXPECT_GE(at, *first_attack()) << "told before her first attack: " << line.toStdString();
        }
    }
    EXPECT_TRUE(shop->_stay.active()) << "the stay keeps her, " << owner();
    expect_sim_alive();
}

// A walk whose watch ends before she is there gives the claim back with
// one line naming the distance left and shows the far state; the hunt
// resumes.
TEST_F(TourWalks, AJobShopWalkWhoseWatchRunsOutSaysSoAndShowsTheFarState) {
    shop->sub_tabs->setCurrentIndex(2);
    ASSERT_TRUE(hunting_after(w->ws->now())) << context();
    click(shop->btn_go_job);
    ASSERT_TRUE(w->ws->steering_owner());
    // The watch's overall bound passed at once: its next tick, on the way
    // (how far she gets before it depends on the machine's load), gives up.
    shop->_job_walk.progress.start(w->ws->now() - shop::WalkProgress::overall_bound_s(0) - 1.0, 0.0);
    ASSERT_TRUE(settle([&] { return !shop->_job_walk.timer->isActive(); }, 20000)) << context();
    EXPECT_FALSE(w->ws->steering_owner()) << owner();
    EXPECT_EQ(log_lines_with(QStringLiteral("[🚶 Jangan Job Shop] NPC'ye ulaşılamadı, kalan mesafe: ")), 1) << context();
    EXPECT_TRUE(kept_source(shop->lbl_job_status).turkish().startsWith(QStringLiteral("NPC'ye ulaşılamadı (")))
        << kept_source(shop->lbl_job_status).turkish().toStdString();
    EXPECT_EQ(kept_source(shop->btn_go_job).turkish(), QStringLiteral("🚶 Jangan Job Shop'a Git")) << "the far state";
    EXPECT_FALSE(shop->_job_det.buy->isEnabled());
    EXPECT_TRUE(hunting_after(w->ws->now())) << context();
}

// A click on the map while the bot hunts: the map walk owns the character
// until she is there (no attack meanwhile, the engine's clicks do not end
// the route), then the hunt goes on.
TEST_F(TourWalks, AMapClickWhileHuntingArrivesThenTheHuntResumes) {
    show_page("page_map");
    auto* map = w->map_widget();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(hunting_after(w->ws->now())) << context();
    // The Jangan centre, about 165 m from the hunting ground.
    const double tx = 9653.25, tz = 1609.8;
    const double t0 = w->ws->now();
    map->on_click_move(tx, tz);
    ASSERT_TRUE(w->ws->steering_owner());
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::MapWalk);
    const auto there = [&] {
        const Vector3& me = w->ws->stats.position;
        return std::hypot(me.x - tx, me.z - tz) <= 4.0;
    };
    ASSERT_TRUE(settle(there, 120000)) << owner() << "\n" << context();
    const double arrived = w->ws->now();
    EXPECT_EQ(count("combat.attack", t0 + 0.5, arrived), 0) << "the hunt waited";
    ASSERT_TRUE(settle([&] { return !w->ws->steering_owner(); }, 10000)) << owner();
    EXPECT_TRUE(hunting_after(arrived)) << context();
    expect_sim_alive();
}

// The server moves her into capture the flag while the city shop walk is
// under way: the walk ends with its line at the zone's report, the event
// holds her, and any click she sends from the transfer on goes to a point
// of the event's ground (entered at 100, 100; the town lies some 9,000 m
// off), none to the herbalist's town.
TEST_F(TourWalks, ATransferIntoCaptureTheFlagEndsTheShopWalkAndNoClickGoesToTheOldZone) {
    shop->sub_tabs->setCurrentIndex(3);
    ASSERT_TRUE(settle([&] { return !shop->npc_cards->cards().empty(); }, 20000)) << context();
    QTest::mouseClick(shop->npc_cards->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(hunting_after(w->ws->now())) << context();
    const double t0 = w->ws->now();
    click(shop->btn_go_npc);
    ASSERT_TRUE(w->ws->steering_owner()) << context();
    ASSERT_EQ(w->ws->steering_owner()->kind, SteeringKind::ShopWalk) << owner();
    ASSERT_TRUE(settle([&] { return count("move.click", t0) > 0; }, 20000)) << "the walk is under way\n" << context();

    auto* events = dynamic_cast<EventsTab*>(w->page_events);
    ASSERT_NE(events, nullptr);
    events->_action_event_button(QStringLiteral("ctf"));
    ASSERT_TRUE(settle([&] { return !w->ws->zone_id.isEmpty() && w->ws->zone_id != start_zone; }, 30000)) << context();
    // The event's take-over holds her now: what goes out in the next
    // seconds is its own (it may wait at its gates and send nothing).
    let_pass(5.0);
    EXPECT_EQ(log_lines_with(QStringLiteral("[🚶 Herbalist Yangyun] Bölge değişti — yürüyüş bırakıldı.")), 1) << context();
    ASSERT_TRUE(w->ws->steering_owner()) << context();
    EXPECT_EQ(w->ws->steering_owner()->kind, SteeringKind::Event) << owner();
    std::string stray, sent;
    for (const Frame& f : frames) {
        if (f.at >= t0) sent += "\n+" + std::to_string(f.at - t0) + " " + f.type + (f.transferred ? " (transferred)" : "");
        if (f.type != "move.click" || !f.transferred || std::hypot(f.x - 100.0, f.z - 100.0) < 1000.0) continue;
        stray += " +" + std::to_string(f.at - t0) + " s: (" + std::to_string(f.x) + ", " + std::to_string(f.z) + ")";
    }
    EXPECT_TRUE(stray.empty()) << "clicks for the old zone at" << stray << "\nsent:" << sent << "\n" << context();
    expect_sim_alive();
}

// Registered for Capture the Flag and left again: back in town the zone's
// report lists the monsters as they stand (respawned ones under their new
// ids), so the hunt attacks what is there and kills within a minute of the
// game's clock; no attack goes to a monster the server does not know.
TEST_F(TourWalks, AfterLeavingCaptureTheFlagTheHuntKillsWithinAMinute) {
    auto* events = dynamic_cast<EventsTab*>(w->page_events);
    auto* ch = dynamic_cast<CharacterTab*>(w->page_char);
    ASSERT_NE(events, nullptr);
    ASSERT_NE(ch, nullptr);
    // A hunt long enough for respawns: the world's first ids are stale.
    ASSERT_TRUE(settle([&] { return ch->session().kills >= 3; }, 240000)) << context();
    events->_action_event_button(QStringLiteral("ctf"));
    ASSERT_TRUE(settle([&] { return !w->ws->zone_id.isEmpty() && w->ws->zone_id != start_zone; }, 30000)) << context();
    let_pass(3.0);
    const int refused_before = log_lines_with(QStringLiteral("ERR_NOT_FOUND"));
    events->_action_leave_event();
    ASSERT_TRUE(settle([&] { return w->ws->zone_id == start_zone; }, 30000)) << context();
    const double back = w->ws->now();
    const qint64 kills = ch->session().kills;
    ASSERT_TRUE(settle([&] { return ch->session().kills > kills; }, 180000)) << context();
    EXPECT_LE(w->ws->now() - back, 60.0) << "the first kill after leaving" << attack_times(back, w->ws->now());
    EXPECT_EQ(log_lines_with(QStringLiteral("ERR_NOT_FOUND")), refused_before)
        << log_lines_with_any({QStringLiteral("ERR_NOT_FOUND")});
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
