// The guild panel's in-guild page in the real window over the real socket,
// hosted by the real character page in the simulator's demo world, on an
// accelerated clock: Ayla founds a guild and runs it (an invitation, an
// application accepted, a promotion, permissions, a refused hand-over,
// expulsions, the notice, disbanding), and with the simulator stopped a notice being saved stays
// in edit mode with its text.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <optional>

#include "tests/ui/window_fixture.h"
#include "core/i18n/i18n.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "ui/log_console.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_rules.h"
#include "ui/tabs/guild/guild_tab.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class GuildMembersFlows : public AcceleratedWorldTest {
protected:
    GuildMembersFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        ASSERT_TRUE(start_sim(std::move(world)));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_char");  // the real character page
        // The real panel, its questions answered by the test.
        o.hosted_page_factories["page_char.guild_tab"] = [this](OrvexMainWindow& win, QWidget* parent) -> QWidget* {
            GuildTab::Hooks h;
            h.selected_char_id = [&win] { return win.selected_char_id; };
            h.confirm = [this](const QString& title, const QString&) {
                asked << title;
                return answer;
            };
            h.warn = [this](const QString& title, const QString&) { warned << title; };
            return new GuildTab(win.ws.get(), std::move(h), parent);
        };
        w.emplace(std::move(o));
        ch = dynamic_cast<CharacterTab*>(w->page_char);
        ASSERT_TRUE(ch);
        tab = dynamic_cast<GuildTab*>(ch->guild_tab());
        ASSERT_TRUE(tab);
        accelerate_and_show(*w, K, ch);
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        ch->_switch_char_subtab(1);
        sim_->clear_records();
    }
    std::vector<bj::object> manage(const char* op) const {
        std::vector<bj::object> out;
        if (!sim_) return out;
        for (const bj::value& d : sent_data(*sim_, "guild.manage"))
            if (d.is_object() && qtext_of(json::get(d.get_object(), "op")) == QLatin1String(op))
                out.push_back(d.get_object());
        return out;
    }
    int row_of(const QString& name) const {
        for (int r = 0; r < tab->tbl_members->rowCount(); ++r)
            if (tab->tbl_members->item(r, 1) && tab->tbl_members->item(r, 1)->text() == name) return r;
        return -1;
    }
    QString cell(const QString& name, int col) const {
        const int r = row_of(name);
        return r >= 0 && tab->tbl_members->item(r, col) ? tab->tbl_members->item(r, col)->text() : QString();
    }
    // Ayla founds "Kartal" and is its master.
    void found_kartal() {
        ASSERT_TRUE(w->ws->guild_create(QStringLiteral("Kartal")));
        ASSERT_TRUE(settle([&] { return tab->has_guild() && tab->stack->currentIndex() == 1; }));
        EXPECT_EQ(tab->lbl_guild_name->text(), "🛡️ Kartal");
        EXPECT_TRUE(tab->_is_master());
        EXPECT_EQ(ch->btn_sub_guild->text(), "🛡️ Guild • Kartal");
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }

    CharacterTab* ch = nullptr;
    GuildTab* tab = nullptr;
    QStringList asked;
    QStringList warned;
    bool answer = true;
};

}  // namespace

TEST_F(GuildMembersFlows, AylaRunsHerGuild) {
    found_kartal();
    ASSERT_EQ(tab->tbl_members->rowCount(), 1);
    EXPECT_EQ(cell("Ayla", 4), orvex::tr("👑 Lider (Master)"));

    // An invitation typed in the invite box; Bora accepts and joins as a recruit.
    tab->txt_invite_name->setText("  Bora ");
    QTest::keyClick(tab->txt_invite_name, Qt::Key_Return);
    EXPECT_EQ(tab->txt_invite_name->text(), "");
    ASSERT_TRUE(settle([&] { return row_of("Bora") >= 0; }));
    EXPECT_EQ(bj::value(manage("invite").at(0)), bj::value({{"op", "invite"}, {"name", "Bora"}}));
    EXPECT_EQ(cell("Bora", 4), orvex::tr("🌱 Acemi (Recruit)"));
    EXPECT_EQ(tab->pill_members->text(), "👥 \u20662 / 15\u2069");
    EXPECT_FALSE(tab->btn_disband_guild->isEnabled());

    // Applications opened with an introduction: a town player applies and
    // is accepted.
    ASSERT_TRUE(w->ws->guild_set_recruit(true, QStringLiteral("Birlikte avlanırız.")));
    ASSERT_TRUE(settle([&] { return tab->_incoming_apps.size() == 1u; }));
    const bj::object app = tab->_incoming_apps.at(0).as_object();
    const QString newcomer = qtext_of(json::get(app, "name"));
    ASSERT_TRUE(w->ws->guild_apply_respond(app.at("charId"), true));
    ASSERT_TRUE(settle([&] { return row_of(newcomer) >= 0; }));
    EXPECT_EQ(manage("applyRespond").size(), 1u);
    EXPECT_EQ(cell(newcomer, 4), orvex::tr("🌱 Acemi (Recruit)"));

    // Promoted: the same member stays selected with the new rank.
    tab->tbl_members->selectRow(row_of(newcomer));
    ASSERT_TRUE(tab->btn_promote->isEnabled());
    tab->btn_promote->click();
    ASSERT_TRUE(settle([&] { return cell(newcomer, 4) == orvex::tr("🛡️ Üye (Member)"); }));
    const bj::value new_id = manage("setRank").at(0).at("targetId");
    EXPECT_EQ(new_id, app.at("charId"));
    EXPECT_EQ(manage("setRank").at(0).at("rank"), "member");
    ASSERT_TRUE(tab->_selected_member);
    EXPECT_TRUE(tab->lbl_sel_member->text().contains(orvex::tr("🛡️ Üye (Member)")));
    EXPECT_TRUE(tab->btn_demote->isEnabled());

    // Two boxes ticked and saved: the mask of both.
    tab->_perm_checks.at(guild::PERM_INVITE)->click();
    tab->_perm_checks.at(guild::PERM_NOTICE)->click();
    tab->btn_save_perms->click();
    ASSERT_TRUE(settle([&] { return cell(newcomer, 5) == render(guild::shown_perms_badges(9, false)); }));
    EXPECT_EQ(bj::value(manage("setPerms").at(0)), bj::value({{"op", "setPerms"}, {"targetId", new_id}, {"perms", 9}}));

    // The hand-over refused at the question sends nothing; the expulsion goes.
    answer = false;
    tab->btn_transfer->click();
    EXPECT_EQ(asked, QStringList({"Transfer Leadership"}));  // as the window shows it
    answer = true;
    tab->btn_kick->click();
    ASSERT_TRUE(settle([&] { return row_of(newcomer) < 0; }));
    EXPECT_TRUE(manage("transfer").empty());
    EXPECT_EQ(bj::value(manage("kick").at(0)), bj::value({{"op", "kick"}, {"targetId", new_id}}));
    EXPECT_FALSE(tab->_selected_member);
    EXPECT_FALSE(tab->btn_kick->isEnabled());
    tab->tbl_members->selectRow(row_of("Bora"));
    tab->btn_kick->click();
    ASSERT_TRUE(settle([&] { return tab->tbl_members->rowCount() == 1; }));

    // The notice edited and saved comes back from the server.
    tab->btn_notice_edit->click();
    tab->txt_notice->setPlainText("  Akşam 9'da toplantı  ");
    tab->btn_notice_save->click();
    EXPECT_FALSE(tab->_editing_notice);
    ASSERT_TRUE(settle([&] { return tab->txt_notice->toPlainText() == "Akşam 9'da toplantı"; }));
    EXPECT_EQ(bj::value(manage("notice").at(0)), bj::value({{"op", "notice"}, {"text", "Akşam 9'da toplantı"}}));

    // Alone again: disbanded, the no-guild page.
    ASSERT_TRUE(tab->btn_disband_guild->isEnabled());
    tab->btn_disband_guild->click();
    ASSERT_TRUE(settle([&] { return !tab->has_guild() && tab->stack->currentIndex() == 0; }));
    EXPECT_EQ(manage("disband").size(), 1u);
    EXPECT_EQ(asked, QStringList({"Transfer Leadership", "Kick Member", "Kick Member", "Disband Guild"}));
    EXPECT_EQ(ch->btn_sub_guild->text(), orvex::tr("🛡️ Guild (Lonca Yok)"));
    EXPECT_TRUE(warned.empty());
}

TEST_F(GuildMembersFlows, OfflineANoticeBeingSavedStaysInEditMode) {
    found_kartal();
    sim_.reset();  // the simulator stopped
    ASSERT_TRUE(settle([&] { return !w->ws->requests_reach_server(); }));
    const QString line = QStringLiteral("[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi.");
    const int before = int(log_text().count(line));
    tab->btn_notice_edit->click();
    tab->txt_notice->setPlainText("Yarın baskın var");
    tab->btn_notice_save->click();
    EXPECT_TRUE(tab->_editing_notice);
    EXPECT_FALSE(tab->txt_notice->isReadOnly());
    EXPECT_FALSE(tab->btn_notice_save->isHidden());
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Yarın baskın var");
    EXPECT_TRUE(settle([&] { return int(log_text().count(line)) == before + 1; }, 3000));
    // The invite name and a chat message stay too.
    tab->txt_invite_name->setText("Bora");
    tab->btn_invite->click();
    tab->txt_guild_msg->setText("selam");
    tab->btn_send_gchat->click();
    EXPECT_EQ(tab->txt_invite_name->text(), "Bora");
    EXPECT_EQ(tab->txt_guild_msg->text(), "selam");
    EXPECT_TRUE(settle([&] { return int(log_text().count(line)) == before + 3; }, 3000));
    // A refresh re-delivers the stored state: the typed notice is not overwritten.
    tab->btn_refresh->click();
    drain();
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Yarın baskın var");
}
