// The channel list, the automatic reconnect and the character dialogs end
// to end: the window logs in to the in-process simulator over the real
// socket, fills the channel combo, enters the world, and after a connection
// end either waits the real first delay and comes back on its own, or stays
// offline for the ends that a reconnect cannot mend. The real dialogs choose
// or create the character a login enters.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/net/api_routes.h"
#include "tests/ui/dialogs/char_dialog_fixture.h"
#include "tests/ui/login_window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "ui/dialogs/char_create_dialog.h"
#include "ui/dialogs/char_select_dialog.h"
#include "ui/login_page.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

// A window whose login offers the selection, answered with Kaan (id 12),
// both options of the login page ticked.
class ChannelEndToEnd : public LoginWindowTest {
protected:
    void SetUp() override {
        LoginWindowTest::SetUp();
        w.cmb_map_channel = new QComboBox(&w);
        w.select_dialog_factory = [this](OrvexMainWindow&, const bj::array& chars) {
            ++selections;
            for (const bj::value& c : chars)
                if (c.is_object() && c.as_object().contains("id") && c.as_object().at("id") == 12)
                    return CharSelectOutcome{true, chars, c.as_object()};
            return CharSelectOutcome{false, chars, std::nullopt};
        };
        page->chk_reconnect->setChecked(true);
        page->chk_auto_start_bot->setChecked(true);
        type_account();
    }
    QStringList combo_items() const {
        QStringList out;
        for (int i = 0; i < w.cmb_map_channel->count(); ++i) out << w.cmb_map_channel->itemText(i);
        return out;
    }
    QString channel_source() const { return w.lbl_st_channel->property("_orvex_i18n_text").toString(); }
    // Enter requests since the last clearing, as their paths.
    QStringList enter_paths() const {
        QStringList out;
        for (const auto& r : sim.requests(sim::GameSimulator::route_enter())) out << r.request.path;
        return out;
    }
    bool log_in_and_enter() {
        page->btn_clientless_login->click();
        return wait_until([&] { drain(); return in_world(); }, 10000);
    }

    int selections = 0;
};

}  // namespace

TEST_F(ChannelEndToEnd, TheLoginListsTheChannelsWithRolesAndLoadAndTheStatusShowsTheOneEntered) {
    w.reconnect_timings.auto_start_ms = 60000;  // no engine here
    ASSERT_TRUE(log_in_and_enter());
    EXPECT_EQ(combo_items(), (QStringList{"CH 1: Activity (12/400) 🏆", "CH 2: Caravan (40/400) 🐪",
                                          "CH 3: Mob (120/400) 👾", "CH 4: Jangan (25/400) 🏰",
                                          "CH 5: Mob (60/400) 👾"}));
    // Every item carries its integer id.
    for (int i = 0; i < w.cmb_map_channel->count(); ++i)
        EXPECT_EQ(w.cmb_map_channel->itemData(i).toInt(), i + 1);
    ASSERT_TRUE(wait_until([&] { drain(); return w.session_workers_running() == 0; }, 3000));
    EXPECT_EQ(w.api->current_channel(), 3);
    EXPECT_EQ(channel_source(), "   Kanal: CH 3 (Mob)");
    EXPECT_EQ(enter_paths().size(), 1);
    EXPECT_TRUE(enter_paths().value(0).contains("/12/")) << enter_paths().value(0).toStdString();
}

// An unexpected drop (no close frame): the engine stops, the first real
// wait of 4 s, a new login, the same character entered again without the
// selection, and the automatic start 1.2 s after that entry.
TEST_F(ChannelEndToEnd, ADropLogsInAgainAfterFourSecondsAndStartsTheSameCharacter) {
    ASSERT_TRUE(log_in_and_enter());
    ASSERT_TRUE(wait_until([&] { drain(); return w.is_bot_running; }, 4000));
    EXPECT_EQ(selections, 1);

    sim.clear_records();
    QElapsedTimer since_drop;
    since_drop.start();
    sim.drop_all();
    ASSERT_TRUE(wait_until([&] { drain(); return w._reconnect_pending; }, 4000)) << log_text().toStdString();
    EXPECT_FALSE(w.is_bot_running);
    EXPECT_TRUE(log_text().contains("[!] Sunucu bağlantısı koptuğu için bot motoru güvenle durduruldu."));
    EXPECT_TRUE(log_text().contains("[🔄 Oto Bağlan] Beklenmedik kopma (Kod 1006) — 4 saniye içinde otomatik yeniden "
                                    "bağlanılıyor (Deneme #1)..."))
        << log_text().toStdString();

    ASSERT_TRUE(wait_until([&] { drain(); return !sim.requests(sim::GameSimulator::route_login()).empty(); }, 20000));
    EXPECT_GE(since_drop.elapsed(), 3700);  // a coarse timer may fire up to 5% early
    // The first wait's login, not the second's (8 s): one login since the
    // drop, and no second attempt announced.
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_login()).size(), 1u);
    EXPECT_FALSE(log_text().contains("(Deneme #2)")) << log_text().toStdString();
    EXPECT_TRUE(log_text().contains("[🔄 Oto Bağlan] Oturum yenileniyor ve dünyaya tekrar giriliyor..."));

    // The in-world report reaches the window after the client's state.
    ASSERT_TRUE(wait_until([&] { drain(); return in_world() && !w._in_auto_reconnect; }, 10000));
    QElapsedTimer since_entry;
    since_entry.start();
    EXPECT_EQ(selections, 1);  // nobody was asked
    ASSERT_EQ(enter_paths().size(), 1);
    EXPECT_TRUE(enter_paths()[0].contains("/12/")) << enter_paths()[0].toStdString();
    // The count stays until the connection has held a minute in the world.
    EXPECT_EQ(w._reconnect_attempt, 1);
    EXPECT_FALSE(w._in_auto_reconnect);
    EXPECT_FALSE(w.is_bot_running);
    ASSERT_TRUE(wait_until([&] { drain(); return w.is_bot_running; }, 4000));
    EXPECT_GE(since_entry.elapsed(), 1000);
    EXPECT_EQ(log_text().count("[⚡ Oto Başlat]"), 2);
}

// Ends a reconnect cannot mend: nothing is scheduled and no login follows,
// even with a short wait. (A server's normal close seen while the client
// waits for frames records no code, so it is reconnected after; the window's
// rule for a recorded 1000 is in the reconnect state table.)
struct FinalEnd {
    const char* name;
    std::function<void(sim::GameSimulator&)> before_login;  // may be empty
    std::function<void(sim::GameSimulator&)> end;           // empty: the entry itself fails
    const char* line;  // expected once in the log, or nullptr
};

class FinalEndToEnd : public ChannelEndToEnd, public ::testing::WithParamInterface<FinalEnd> {};

TEST_P(FinalEndToEnd, NothingReconnects) {
    const FinalEnd& c = GetParam();
    w.reconnect_timings.delays_ms = {100};
    w.reconnect_timings.auto_start_ms = 60000;
    if (c.before_login) c.before_login(sim);
    page->btn_clientless_login->click();
    if (c.end) {
        ASSERT_TRUE(wait_until([&] { drain(); return in_world(); }, 10000));
        sim.clear_records();
        c.end(sim);
    } else {
        ASSERT_TRUE(wait_until([&] { drain(); return !sim.requests(sim::GameSimulator::route_enter()).empty(); },
                               10000));
        sim.clear_records();
    }
    ASSERT_TRUE(wait_until([&] { drain(); return !w.ws->is_running.load(); }, 5000));
    QTest::qWait(600);
    drain();
    EXPECT_FALSE(log_text().contains("[🔄 Oto Bağlan]")) << log_text().toStdString();
    EXPECT_FALSE(w._reconnect_pending);
    EXPECT_FALSE(w._in_auto_reconnect);
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_login()).empty());
    if (c.line) {
        EXPECT_EQ(log_text().count(c.line), 1) << log_text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FinalEndToEnd,
    ::testing::Values(
        FinalEnd{"close_4009", {}, [](sim::GameSimulator& s) { s.close_all(4009, "login_elsewhere"); }, nullptr},
        FinalEnd{"login_elsewhere", {},
                 [](sim::GameSimulator& s) {
                     // The kick's own report with the socket still open, then
                     // the close that follows it.
                     s.push(bj::object{{"t", std::string(net::msg::KICK)}, {"d", {{"reason", "login_elsewhere"}}}});
                     QTest::qWait(100);
                     s.close_all(4009, "login_elsewhere");
                 },
                 nullptr},
        FinalEnd{"insecure_address",
                 [](sim::GameSimulator& s) {
                     s.script_enter(3, sim::SimHttpReply::of(
                                           200, R"({"ticket": "t-1", "wsUrl": "ws://game.example/ws?ch=3"})"));
                 },
                 {}, "otomatik yeniden bağlanma yapılmayacak."}),
    [](const ::testing::TestParamInfo<FinalEnd>& info) { return std::string(info.param.name); });

// ---- the real character dialogs after a login ----

namespace {

// The catalogue a new user meets: one look the demo server has active.
constexpr const char* DEMO_CATALOG = R"({
  "presets": [{"key": "chinaman_adventurer", "kind": "Gezgin", "race": "chinese", "gender": "male",
               "shipped": true, "refObjId": 1907}]
})";

// A window whose login runs the real dialogs; `on_wizard` or `on_select` is
// called every few milliseconds with whichever dialog is showing and idle
// (the wizard before the selection it was opened from).
class DialogEndToEnd : public LoginWindowTest {
protected:
    void SetUp() override {
        LoginWindowTest::SetUp();
        w.select_dialog_factory = run_character_select_dialog;
        w.create_dialog_factory = run_character_create_dialog;
        w.reconnect_timings.auto_start_ms = 60000;
        poke.setInterval(15);
        QObject::connect(&poke, &QTimer::timeout, [this] {
            // A script that stalls fails its test instead of holding the
            // modal runs open for good.
            const bool stalled = since_start.elapsed() > 15000;
            auto* wizard = w.findChild<CharacterCreateDialog*>();
            if (wizard && wizard->isVisible()) {
                if (stalled) wizard->reject();
                else if (!wizard->_busy) on_wizard(*wizard);
                return;
            }
            auto* select = w.findChild<CharacterSelectDialog*>();
            if (select && select->isVisible() && !select->_busy) {
                if (stalled) select->reject();
                else on_select(*select);
            }
        });
        since_start.start();
        poke.start();
    }
    void TearDown() override {
        poke.stop();
        LoginWindowTest::TearDown();
    }
    bool log_in_and_enter(const QString& user) {
        type_account(user, user);
        page->btn_clientless_login->click();
        return wait_until([&] { drain(); return in_world(); }, 20000);
    }
    QStringList create_names() const {
        QStringList out;
        for (const auto& r : sim.requests(sim::GameSimulator::route_create())) {
            const bj::value body = bj::parse(r.request.body.toStdString());
            out << QString::fromStdString(std::string(body.at("name").as_string()));
        }
        return out;
    }

    CatalogAsset catalog{DEMO_CATALOG};
    std::function<void(CharacterSelectDialog&)> on_select = [](CharacterSelectDialog&) {};
    std::function<void(CharacterCreateDialog&)> on_wizard = [](CharacterCreateDialog&) {};
    QTimer poke;
    QElapsedTimer since_start;
};

}  // namespace

TEST_F(DialogEndToEnd, AnAccountWithCharactersChoosesOneInTheSelectionAndEntersIt) {
    int shown = 0;
    on_select = [&](CharacterSelectDialog& d) {
        if (shown++) return;
        EXPECT_EQ(d.list_chars->count(), 2);
        d.list_chars->setCurrentRow(1);
        d._on_enter_clicked();
    };
    ASSERT_TRUE(log_in_and_enter("demo")) << log_text().toStdString();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 1u);
    EXPECT_TRUE(sim.requests(sim::GameSimulator::route_enter())[0].request.path.contains("/12/"));
    EXPECT_EQ(w._last_entered_char_name, "Kaan");
    EXPECT_EQ(w.findChild<CharacterSelectDialog*>(), nullptr);
}

// A new account: the selection opens the wizard, which meets a taken name
// and a look the server refuses before its character is created; that
// character is then entered.
TEST_F(DialogEndToEnd, ANewAccountCreatesItsFirstCharacterInTheWizardAndEntersIt) {
    bool opened = false;
    on_select = [&](CharacterSelectDialog& d) {
        if (opened) return;
        opened = true;
        EXPECT_EQ(d.list_chars->count(), 1);  // the placeholder row
        // Posted: the wizard runs modally, outside this poke.
        QTimer::singleShot(0, d.btn_open_create, &QPushButton::click);
    };
    int step = 0;
    on_wizard = [&](CharacterCreateDialog& c) {
        const QString status = c.lbl_status->text();
        if (step == 0) {
            c._set_step(2);
            c.txt_char_name->setText("ayla");  // the demo account's character
        } else if (step == 1 && status.startsWith("❌ name_taken: ")) {
            sim.script(sim::GameSimulator::route_create(),
                       sim::SimHttpReply::of(400, R"({"error": "bad_style"})"));
            c.txt_char_name->setText("Ilk1");
        } else if (step == 2 && status.startsWith("❌ bad_style: ")) {
        } else {
            return;
        }
        ++step;
        c._on_create_clicked();
    };
    ASSERT_TRUE(log_in_and_enter("yeni")) << log_text().toStdString();
    EXPECT_EQ(step, 3);
    EXPECT_EQ(create_names(), (QStringList{"ayla", "Ilk1", "Ilk1"}));
    EXPECT_EQ(w._last_entered_char_name, "Ilk1");
    const auto enters = sim.requests(sim::GameSimulator::route_enter());
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(w.api->get_characters().size(), 1u);
    const std::string id = bj::serialize(w.api->get_characters()[0].as_object().at("id"));
    EXPECT_TRUE(enters[0].request.path.contains(QString::fromStdString("/" + id + "/")))
        << enters[0].request.path.toStdString();
}

// Quick creation from the selection: refused names are retried with fresh
// ones, and the character finally created is entered.
TEST_F(DialogEndToEnd, QuickCreationRetriesRefusedNamesAndEntersTheNewCharacter) {
    bool started = false;
    on_select = [&](CharacterSelectDialog& d) {
        if (started) return;
        started = true;
        for (int i = 0; i < 2; ++i)
            sim.script(sim::GameSimulator::route_create(),
                       sim::SimHttpReply::of(409, R"({"error": "name_taken"})"));
        d._on_auto_create();
    };
    ASSERT_TRUE(log_in_and_enter("yeni")) << log_text().toStdString();
    const QStringList names = create_names();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3);  // a fresh name each time
    EXPECT_EQ(w._last_entered_char_name, names[2]);
    ASSERT_EQ(w.api->get_characters().size(), 1u);
    EXPECT_EQ(sim.requests(sim::GameSimulator::route_enter()).size(), 1u);
}
