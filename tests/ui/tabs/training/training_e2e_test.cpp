// The training and follow tabs in the real window over the real socket, in
// the simulator's demo world: the live labels follow the character and
// count the hunting ground's monsters; the centre taken from the character
// moves the area the engine reads; both tabs' edits are saved a second
// later and a new window restores them (the engine's bounds too, and a
// stored "enabled" follows once the character is in the world).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QSpinBox>
#include <cmath>
#include <memory>

#include "bot/bot_engine.h"
#include "core/app_paths.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "core/net/vavuvo_api_client.h"
#include "tests/ui/login_window_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tools/datagen/demo_places.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/tabs/follow/follow_tab.h"
#include "ui/tabs/training/training_tab.h"
#include "ui/training_area.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

std::unique_ptr<OrvexMainWindow> real_tabs_window() {
    MainWindowOptions o = fake_window_options();
    o.page_factories.erase("page_follow");
    return std::make_unique<OrvexMainWindow>(std::move(o));
}

bool enter_world(OrvexMainWindow& w, sim::GameSimulator& sim) {
    net::VavUvoApiClient api(sim.endpoints());
    api.login(QStringLiteral("demo"), QStringLiteral("demo"));
    const bj::object t = api.enter_character(QStringLiteral("11"), 1);
    w.ws->start(QString::fromStdString(json::text_of(json::get(t, "ticket"))),
                QString::fromStdString(json::text_of(json::get(t, "wsUrl"))), api.build_version());
    return wait_until([&] { return w.ws->state.load() == BotState::IDLE && !sim.players().empty(); }, 5000);
}

QString source(QLabel* l) {
    const QString s = l->property(I18N_TEXT_PROP).toString();
    return s.isEmpty() ? l->text() : s;
}

}  // namespace

TEST(TrainingEndToEnd, TheLiveLabelsFollowTheCharacterAndTheCentreMovesToIt) {
    ScopedUserDir home;
    _set_current_theme(false);  // another test may have left the light look
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    auto w = real_tabs_window();
    auto* tab = dynamic_cast<TrainingTab*>(w->page_training);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(enter_world(*w, sim));
    // At the spawn, 183 m from the hunting ground: red, and its twelve
    // monsters inside the area.
    ASSERT_TRUE(wait_until([&] { return source(tab->lbl_mobs_in_range) == "Menzildeki Canavar: 12 adet"; }, 5000))
        << source(tab->lbl_mobs_in_range).toStdString();
    ASSERT_TRUE(wait_until([&] { return source(tab->lbl_live_pos).startsWith("Karakter Konumu: (9653."); }, 5000))
        << source(tab->lbl_live_pos).toStdString();
    EXPECT_TRUE(source(tab->lbl_dist_center).startsWith("Merkeze Mesafe: 18")) << source(tab->lbl_dist_center).toStdString();
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains("#EF4444"));
    EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains("#4ADE80"));
    // The centre on the character: blue, no monster inside, the line.
    tab->btn_cur_pos->click();
    EXPECT_NEAR(w->training_area->spn_x(), demo::SPAWN.x, 0.1);
    EXPECT_NEAR(w->training_area->spn_z(), demo::SPAWN.z, 0.1);
    EXPECT_NEAR(w->bot_engine->_get_training_bounds().cx, demo::SPAWN.x, 0.1);
    drain();
    EXPECT_EQ(source(tab->lbl_dist_center), "Merkeze Mesafe: 0.0 m");
    EXPECT_TRUE(tab->lbl_dist_center->styleSheet().contains("#38BDF8"));
    EXPECT_EQ(source(tab->lbl_mobs_in_range), "Menzildeki Canavar: 0 adet");
    EXPECT_TRUE(tab->lbl_mobs_in_range->styleSheet().contains("#94A3B8"));
    const QString logged = orvex::test::kept_console_text(*w);
    EXPECT_TRUE(logged.contains("[+] Kasma Alanı Güncellendi: Merkez=(9653.") && logged.contains(", 1628.0) | Yarıçap=45 m"))
        << logged.toStdString();
    // A preset moves it as well; the labels change at once.
    tab->cmb_presets->setCurrentIndex(1);
    drain();
    EXPECT_EQ(source(tab->lbl_mobs_in_range), "Menzildeki Canavar: 12 adet");
    w->close();
}

TEST(TrainingEndToEnd, BothTabsEditsAreSavedAndARestartRestoresThem) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    {
        auto w = real_tabs_window();
        auto* training = dynamic_cast<TrainingTab*>(w->page_training);
        auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
        ASSERT_TRUE(training && follow);
        training->spn_range->setValue(60);
        training->spn_x->setValue(9700.0);
        follow->txt_target_player->setText("Bora");
        follow->txt_target_player->textEdited("Bora");
        follow->spn_dist->setValue(5.0);
        follow->chk_enable_follow->setChecked(true);
        // Saved a second after the last edit.
        const QString config = get_user_data_path(QStringLiteral("account_config.json"));
        ASSERT_TRUE(wait_until(
            [&] {
                const bj::object saved = read_json_object(config);
                const bj::value* t = json::get(saved, "training");
                const bj::value* f = json::get(saved, "follow");
                return t && f && json::to_int(json::get(t, "range"), 0) == 60 &&
                       json::text_of(json::get(f, "target_player")) == "Bora" && json::truthy(json::get(f, "enabled"));
            },
            4000));
        w->close();
    }
    auto w = real_tabs_window();
    auto* training = dynamic_cast<TrainingTab*>(w->page_training);
    auto* follow = dynamic_cast<FollowTab*>(w->page_follow);
    ASSERT_TRUE(training && follow);
    EXPECT_EQ(training->spn_range->value(), 60);
    EXPECT_DOUBLE_EQ(training->spn_x->value(), 9700.0);
    const TrainingBounds b = w->bot_engine->_get_training_bounds();
    EXPECT_DOUBLE_EQ(b.cx, 9700.0);
    EXPECT_DOUBLE_EQ(b.r, 60.0);
    EXPECT_EQ(follow->txt_target_player->text(), "Bora");
    EXPECT_DOUBLE_EQ(follow->spn_dist->value(), 5.0);
    // The stored "enabled": following from the load on, moving once the
    // character is in the world.
    EXPECT_TRUE(follow->_following());
    const int before = int(sim.frames(QStringLiteral("move.click")).size());
    ASSERT_TRUE(enter_world(*w, sim));
    EXPECT_TRUE(wait_until([&] { return int(sim.frames(QStringLiteral("move.click")).size()) > before; }, 5000));
    w->close();
}

// The bot hunts where the training area is: group A (the demo's hunting
// ground) inside it, group B outside; then B's centre typed into the
// boxes (keys, then Enter) moves the fight to B, and no walk ever heads
// for a half-typed centre.
TEST(TrainingEndToEnd, TheTrainingAreaDecidesWhereTheBotHunts) {
    ScopedUserDir home;
    sim::GameSimulator sim;
    ASSERT_TRUE(sim.listen());
    auto w = real_tabs_window();
    auto* tab = dynamic_cast<TrainingTab*>(w->page_training);
    ASSERT_NE(tab, nullptr);
    w->show();
    ASSERT_TRUE(enter_world(*w, sim));
    // Group B: three monsters 170 m west of the hunting ground, standing.
    const double bx = 9480.0, bz = 1445.0;
    for (int i = 0; i < 3; ++i) {
        sim::SimMonsterSpec s;
        s.id = 77000 + i;
        s.name = QStringLiteral("Bwolf");
        s.x = bx + 3.0 * i;
        s.z = bz + 2.0 * i;
        s.aggro_radius = 0.0;
        sim.add_monster(s);
    }
    // Names of the attacked objects, as the client knows them.
    std::size_t seen = 0;
    QStringList attacked;
    auto collect = [&] {
        const auto frames = sim.frames(QStringLiteral("combat.attack"));
        for (; seen < frames.size(); ++seen) {
            const auto id = json::try_int(json::get(json::get(&frames[seen].message, "d"), "id"));
            const Entity* e = id ? w->ws->entities.find(*id) : nullptr;
            attacked << (e ? e->name : QStringLiteral("?"));
        }
    };
    w->_action_start_bot();
    ASSERT_TRUE(wait_until(
        [&] {
            collect();
            return attacked.size() >= 3;
        },
        90000));
    EXPECT_FALSE(attacked.contains("Bwolf")) << attacked.join(", ").toStdString();

    // B's centre, typed.
    const std::size_t clicks_before = sim.frames(QStringLiteral("move.click")).size();
    auto type_into = [&](QDoubleSpinBox* box, const char* keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
        drain();
        QTest::keyClick(box, Qt::Key_Return);
    };
    type_into(tab->spn_x, "9480");
    type_into(tab->spn_z, "1445");
    EXPECT_DOUBLE_EQ(w->bot_engine->_get_training_bounds().cx, bx);
    const std::size_t first_b = std::size_t(attacked.size());
    ASSERT_TRUE(wait_until(
        [&] {
            collect();
            return attacked.mid(qsizetype(first_b)).contains("Bwolf");
        },
        90000))
        << attacked.join(", ").toStdString();
    // No walk went towards a half-typed centre (8, 94, 948 ... or 1, 14, 144).
    const auto clicks = sim.frames(QStringLiteral("move.click"));
    for (std::size_t i = clicks_before; i < clicks.size(); ++i) {
        const double x = json::to_float(json::get(json::get(&clicks[i].message, "d"), "x"), 0.0);
        const double z = json::to_float(json::get(json::get(&clicks[i].message, "d"), "z"), 0.0);
        EXPECT_GT(x, 9000.0) << i;
        EXPECT_GT(z, 1300.0) << i;
    }
    // Once at B, only B.
    const qsizetype at_b = attacked.indexOf("Bwolf", qsizetype(first_b));
    ASSERT_TRUE(wait_until(
        [&] {
            collect();
            return attacked.size() >= at_b + 3;
        },
        30000));
    EXPECT_FALSE(attacked.mid(at_b).contains("Mangyang") || attacked.mid(at_b).contains("Wild Boar") ||
                 attacked.mid(at_b).contains("Lang"))
        << attacked.mid(at_b).join(", ").toStdString();
    w->_action_stop_bot();
    w->close();
}
