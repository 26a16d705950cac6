// The guild invitation in the real window over the real socket, in the
// simulator's demo world: the character page's guild panel shows the
// banner with a countdown from the server's five minutes, declining sends
// the answer and hides it, and an answer that cannot go out (the simulator
// stopped) keeps the banner. The simulator's clock runs at real time from
// the wall clock's now, as the panel counts the server's points in time
// against the local wall clock.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <optional>

#include "tests/ui/window_fixture.h"
#include "core/i18n/i18n.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/log_console.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 1.0;

class GuildInviteFlow : public AcceleratedWorldTest {
protected:
    // The panel counts the invitation down on the system clock: the
    // simulator's starts from it.
    GuildInviteFlow()
        : AcceleratedWorldTest(K, /*with_assets=*/true, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0) {}
    void SetUp() override {
        set_language_code("tr");
        sim::SimWorld world = sim::SimWorld::demo();
        world.add_character_page_demo();
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_char");  // the real character page and its guild panel
        w.emplace(std::move(o));
        ch = dynamic_cast<CharacterTab*>(w->page_char);
        ASSERT_TRUE(ch);
        guild = dynamic_cast<GuildTab*>(ch->hosted_page(1));
        ASSERT_TRUE(guild);
        accelerate_and_show(*w, K, ch);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        ch->btn_sub_guild->click();
        sim_->clear_records();
    }
    int seconds_left() const {
        const QString t = guild->lbl_invite_text->text();
        const qsizetype at = t.indexOf(QStringLiteral("(Kalan: "));
        return at < 0 ? -1 : t.mid(at + 8).section(QLatin1Char(' '), 0, 0).toInt();
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    CharacterTab* ch = nullptr;
    GuildTab* guild = nullptr;
};

}  // namespace

TEST_F(GuildInviteFlow, DeclinedOnlineKeptOffline) {
    // The count starts from the server's five minutes less the time the
    // invitation took to be shown (seconds on a loaded machine).
    const auto wall = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    const double asked = wall();
    sim_->invite_to_guild();
    ASSERT_TRUE(settle([&] { return !guild->invite_banner->isHidden(); }));
    const double shown = wall();
    EXPECT_TRUE(guild->lbl_invite_text->text().startsWith("🛡️ Cem, sizi [Ejderha] loncasına davet etti!"));
    EXPECT_GE(seconds_left(), int(300.0 - (shown - asked)) - 1) << shown - asked << " s to show it";
    EXPECT_LE(seconds_left(), 300);
    // The panel's own timer counts down.
    const int first = seconds_left();
    ASSERT_TRUE(settle([&] { return seconds_left() < first; }, 4000));

    guild->btn_inv_decline->click();
    ASSERT_TRUE(settle([&] { return sent_data(*sim_, "guild.manage").size() == 1u; }));
    EXPECT_EQ(sent_data(*sim_, "guild.manage")[0], bj::value({{"op", "respond"}, {"guildId", 3001}, {"accept", false}}));
    EXPECT_TRUE(guild->invite_banner->isHidden());

    // A new invitation, then the server goes away: the answer cannot go
    // out, the banner and the invitation stay, and the log says so.
    sim_->invite_to_guild();
    ASSERT_TRUE(settle([&] { return !guild->invite_banner->isHidden(); }));
    sim_.reset();
    ASSERT_TRUE(settle([&] { return !w->ws->requests_reach_server(); }));
    guild->btn_inv_decline->click();
    drain();
    EXPECT_FALSE(guild->invite_banner->isHidden());
    EXPECT_TRUE(guild->_active_invite.has_value());
    EXPECT_TRUE(log_text().contains("[🛡️ Lonca] Oyuna bağlı değil — davet yanıtlanamadı."));
}
