// The guild panel object offscreen: the own identity and rights, the frame,
// the intake of guild states (pages, header, summary, rights, the queries
// on leaving), the reset at world entry, the penalty banner and the
// invitation banner over a driven wall clock, against a client on a
// loopback peer.

#include "ui/tabs/guild/guild_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "tests/action_harness.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/window_translator.h"
#include "ui/tabs/guild/guild_rules.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double kNow = 1'800'000'000.0;

class GuildTabTest : public ::testing::Test {
protected:
    explicit GuildTabTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        h.ws->stats.name = QStringLiteral("Ayla");
        h.ws->stats.char_id = QStringLiteral("11");
        GuildTab::Hooks hooks;
        hooks.selected_char_id = [this] { return selected; };
        hooks.wall_clock = [this] { return now; };
        tab = std::make_unique<GuildTab>(h.ws.get(), std::move(hooks));
        tab->_tick_timer->stop();  // the tests drive the ticks
        tab->on_membership_changed = [this](bool has, const QString& name) {
            calls << (has ? QStringLiteral("in ") + name : QStringLiteral("out"));
        };
        h.sent();
    }

    void state(const char* json) { tab->update_guild_state(js(json).as_object()); }
    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    QString meta(const char* key) { return tab->_meta_labels.at(QString::fromLatin1(key))->text(); }
    int log_with(const QString& part) {
        int n = 0;
        for (const QString& l : h.logs) n += l.contains(part) ? 1 : 0;
        return n;
    }

    ActionHarness h;
    std::unique_ptr<GuildTab> tab;
    QString selected;
    double now = kNow;
    QStringList calls;
};

class OfflineGuildTabTest : public GuildTabTest {
protected:
    OfflineGuildTabTest() : GuildTabTest(false) {}
};

constexpr const char* EJDERHA = R"({"guild":{"id":3001,"name":"Ejderha","masterId":"24","level":0,"rating":1234567,
    "memberCap":0,"gold":50000,"notice":"Hoş geldiniz!","applicationsOpen":true,"intro":"Gel"},
    "members":[{"charId":"24","name":"Cem","rank":"master","online":true},
               {"charId":"23","name":"Akbora","rank":"member"},
               {"charId":"11","name":"Ayla","rank":"recruit","online":true}],
    "myPerms":0})";

TEST(GuildTabObject, WithoutClientOrWindow) {
    GuildTab tab(nullptr);
    EXPECT_EQ(tab.ws(), nullptr);
    EXPECT_EQ(tab._my_char_id(), "");
    EXPECT_EQ(tab._my_char_name(), "");
    EXPECT_FALSE(tab._is_master());
    EXPECT_FALSE(tab._has_perm(guild::PERM_INVITE));
    EXPECT_FALSE(tab.has_guild());
    EXPECT_EQ(tab.stack->currentIndex(), 0);
    EXPECT_TRUE(tab.invite_banner->isHidden());
    EXPECT_EQ(tab.lbl_invite_text->text(), "🛡️ Lonca daveti alındı!");
    EXPECT_TRUE(tab.testAttribute(Qt::WA_StyledBackground));
    // The timer ticks once a second for the panel's life.
    EXPECT_TRUE(tab._tick_timer->isActive());
    EXPECT_EQ(tab._tick_timer->interval(), 1000);
    // Answering without a client keeps the invitation (nothing went out).
    tab.on_guild_invite_received(js(R"({"guildId":1})").as_object());
    tab._on_respond_invite(true);
    EXPECT_TRUE(tab._active_invite.has_value());
}

TEST(GuildTabObject, SharedStyles) {
    GuildTab tab(nullptr);
    const QString card = GuildTab::_card_qss("#111111", "#222222", "#333333");
    // Only the title tab carries the colours; the box keeps #1C2841.
    EXPECT_TRUE(card.contains("QGroupBox { background-color: #0B101E; border: 1px solid #1C2841;"));
    EXPECT_TRUE(card.contains("background-color: #222222; border: 1px solid #111111;"));
    EXPECT_EQ(tab._green_card, GuildTab::_card_qss("#22C55E", "#092218", "#4ADE80"));
    EXPECT_TRUE(tab._green_btn_qss.contains(
        "QPushButton:disabled { background-color: #0D2618; color: #6FAE8A; border-color: #14532D; }"));
    EXPECT_EQ(tab.btn_inv_accept->styleSheet(), tab._green_btn_qss);
    EXPECT_EQ(tab.btn_inv_decline->styleSheet(), tab._danger_btn_qss);
}

TEST_F(GuildTabTest, IdentitySources) {
    EXPECT_EQ(tab->_my_char_id(), "11");  // the client's record while the window has none
    selected = QStringLiteral("77");
    EXPECT_EQ(tab->_my_char_id(), "77");  // the window's choice wins
    h.ws->stats.name = QStringLiteral("  Ayla ");
    EXPECT_EQ(tab->_my_char_name(), "Ayla");
}

TEST_F(GuildTabTest, MasterAndRights) {
    struct Case {
        const char* label;
        const char* state;
        const char* own_id;  // the client's record
        bool master;
    } cases[] = {
        {"number master id against the text id", R"({"guild":{"id":1,"masterId":1001},"members":[]})", "1001", true},
        {"own row by id, rank in capitals",
         R"({"guild":{"id":1,"masterId":"9"},"members":[{"charId":"1001","rank":"Master"}]})", "1001", true},
        {"no own id: the row by name", R"({"guild":{"id":1,"masterId":"9"},"members":[{"name":"  aYLA ","rank":"master"}]})",
         "", true},
        {"rank with a trailing blank is no master row",
         R"({"guild":{"id":1,"masterId":"9"},"members":[{"charId":"1001","rank":"master "}]})", "1001", false},
        // Both carry ids and they differ: the matching name does not count.
        {"another id under the own name",
         R"({"guild":{"id":1,"masterId":"9"},"members":[{"charId":"2002","name":"Ayla","rank":"master"}]})", "1001", false},
        {"no guild", R"({"guild":null,"members":[{"charId":"1001","rank":"master"}]})", "1001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        h.ws->stats.char_id = QString::fromLatin1(c.own_id);
        state(c.state);
        EXPECT_EQ(tab->_is_master(), c.master);
        EXPECT_EQ(tab->_has_perm(guild::PERM_KICK), c.master);  // myPerms 0
    }
    h.ws->stats.char_id = QStringLiteral("11");
    state(R"({"guild":{"id":1,"masterId":"9"},"members":[],"myPerms":5})");
    EXPECT_FALSE(tab->_has_perm(guild::PERM_KICK));
    EXPECT_TRUE(tab->_has_perm(guild::PERM_BANK_WITHDRAW));
}

TEST_F(GuildTabTest, InGuildHeaderSummaryAndRights) {
    state(EJDERHA);
    EXPECT_EQ(tab->stack->currentIndex(), 1);
    EXPECT_EQ(calls, QStringList{"in Ejderha"});
    EXPECT_EQ(tab->lbl_guild_name->text(), "🛡️ Ejderha");
    EXPECT_EQ(tab->lbl_guild_name->textFormat(), Qt::PlainText);
    EXPECT_EQ(tab->pill_level->text(), "Lv. 1");
    EXPECT_EQ(tab->pill_rating->text(), "⭐ Rating: 1,234,567");
    EXPECT_EQ(tab->pill_members->text(), "👥 \u20663 / 15\u2069");
    EXPECT_EQ(tab->pill_gold->text(), "💰 50,000 Gold");
    EXPECT_EQ(meta("master"), "Cem");
    EXPECT_EQ(meta("online"), "2 / 3");
    EXPECT_EQ(meta("my_rank"), "🌱 Acemi (Recruit)");
    EXPECT_EQ(meta("my_perms"), "—");
    EXPECT_EQ(meta("gold"), "50,000 Gold");
    EXPECT_FALSE(tab->btn_leave_guild->isHidden());
    EXPECT_TRUE(tab->btn_disband_guild->isHidden());
    EXPECT_FALSE(tab->btn_invite->isEnabled());
    EXPECT_FALSE(tab->txt_invite_name->isEnabled());
    EXPECT_FALSE(tab->btn_notice_edit->isEnabled());
    EXPECT_FALSE(tab->inner_tabs->isTabVisible(2));
    EXPECT_FALSE(tab->chk_apps_open->isEnabled());
    EXPECT_TRUE(tab->chk_apps_open->isChecked());
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Hoş geldiniz!");
    EXPECT_EQ(tab->txt_guild_intro->text(), "Gel");
}

// The treasury's chip and summary name the money in the language shown,
// never the English word beside translated ones ("💰 50,000 Gold" in Vietnamese).
TEST_F(GuildTabTest, TheTreasuryGoldReadsInTheLanguageShown) {
    state(EJDERHA);
    struct Case {
        const char* lang;
        const char* gold;
    };
    // Arabic keeps the figure in an isolate of its own, the icon held to
    // it by a no-break space.
    const Case cases[] = {{"vi", "50,000 vàng"}, {"es", "50,000 oro"}, {"ar", "\u206650,000\u2069 ذهب"}, {"en", "50,000 Gold"}};
    for (const Case& c : cases) {
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        const QString icon = QByteArray(c.lang) == "ar" ? QStringLiteral(u"💰\u00A0") : QStringLiteral("💰 ");
        EXPECT_EQ(tab->pill_gold->text(), icon + QString::fromUtf8(c.gold)) << c.lang;
        EXPECT_EQ(meta("gold"), QString::fromUtf8(c.gold)) << c.lang;
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

TEST_F(GuildTabTest, SummaryRulesOfTheMemberList) {
    h.ws->stats.char_id.clear();  // matched by name
    state(R"({"guild":{"name":"","id":5,"masterId":"11"},"myPerms":"x",
        "members":[{"name":"Cem","rank":"MASTER"},{"name":"Deniz","rank":"master"},{"name":" ayla ","rank":"war chief"}]})");
    EXPECT_EQ(calls, QStringList{"in Lonca"});
    EXPECT_EQ(tab->lbl_guild_name->text(), "🛡️ Lonca");
    EXPECT_EQ(meta("master"), "Deniz");  // the later master row
    EXPECT_EQ(meta("my_rank"), "War Chief");
    // A master is matched by name here (no own id), alone with two others:
    // disbanding is shown but refused while others remain.
    EXPECT_TRUE(tab->_is_master() == false);
    state(R"({"guild":{"id":5,"masterId":"11"},"members":[{"charId":"11","name":"Ayla","rank":"master"}]})");
    EXPECT_EQ(meta("my_perms"), "Tüm Yetkiler");
    h.ws->stats.char_id = QStringLiteral("11");
    state(R"({"guild":{"id":5,"masterId":"11"},"members":[]})");
    EXPECT_FALSE(tab->btn_disband_guild->isHidden());
    EXPECT_TRUE(tab->btn_disband_guild->isEnabled());
    EXPECT_TRUE(tab->btn_leave_guild->isHidden());
    EXPECT_EQ(meta("my_rank"), "🛡️ Üye (Member)");  // no own row: member
    state(R"({"guild":{"id":5,"masterId":"11"},"members":[{"charId":"11"},{"charId":"12"}]})");
    EXPECT_FALSE(tab->btn_disband_guild->isHidden());
    EXPECT_FALSE(tab->btn_disband_guild->isEnabled());
    EXPECT_TRUE(tab->inner_tabs->isTabVisible(2));  // the master recruits
    EXPECT_TRUE(tab->btn_invite->isEnabled());
}

TEST_F(GuildTabTest, TextsTheUserIsEditingAreLeftAlone) {
    tab->_editing_notice = true;
    state(EJDERHA);
    EXPECT_EQ(tab->txt_notice->toPlainText(), "");
    tab->_editing_notice = false;
    state(EJDERHA);
    EXPECT_EQ(tab->txt_notice->toPlainText(), "Hoş geldiniz!");
}

TEST_F(GuildTabTest, LosingTheApplicationsRightLeavesItsTab) {
    state(R"({"guild":{"id":1,"name":"E"},"members":[],"myPerms":1})");
    tab->inner_tabs->setCurrentIndex(2);
    state(R"({"guild":{"id":1,"name":"E"},"members":[],"myPerms":0})");
    EXPECT_FALSE(tab->inner_tabs->isTabVisible(2));
    EXPECT_EQ(tab->inner_tabs->currentIndex(), 0);
}

TEST_F(GuildTabTest, TheDirectoryIsAskedOnceOnLeavingAndAgainAfterAReset) {
    tab->txt_dir_search->setText(QStringLiteral("  ejd "));
    state(R"({"guild":null})");
    auto queries = sent_of("guild.query");
    ASSERT_GE(queries.size(), 1u);
    EXPECT_EQ(queries[0].data, js(R"({"op":"directory","search":"ejd","page":0})"));
    EXPECT_EQ(calls, QStringList{"out"});
    state(R"({"guild":null})");
    EXPECT_TRUE(sent_of("guild.query").empty());
    state(EJDERHA);
    tab->noguild_tabs->setCurrentIndex(2);
    state(R"({"guild":null})");  // left the guild: the find-guild tab and the directory again
    EXPECT_EQ(tab->noguild_tabs->currentIndex(), 0);
    EXPECT_EQ(tab->stack->currentIndex(), 0);
    EXPECT_FALSE(sent_of("guild.query").empty());
    tab->reset_guild_state();
    state(R"({"guild":null})");
    EXPECT_FALSE(sent_of("guild.query").empty());
}

TEST_F(OfflineGuildTabTest, NoQueryWithoutConnection) {
    state(R"({"guild":null})");
    EXPECT_EQ(tab->stack->currentIndex(), 0);
    EXPECT_TRUE(h.sent().empty());
}

// Reading a gold change or a refresh leaves the members table as it is:
// the intake refills it only when the member list differs.
TEST_F(GuildTabTest, AnUnchangedMemberListIsNotRebuilt) {
    state(EJDERHA);
    auto* marker = new QTableWidgetItem(QStringLiteral("marker"));
    tab->tbl_members->setRowCount(4);
    tab->tbl_members->setItem(3, 0, marker);
    bj::object again = js(EJDERHA).as_object();
    again["guild"].as_object()["gold"] = 60000;
    tab->update_guild_state(again);
    EXPECT_EQ(tab->pill_gold->text(), "💰 60,000 Gold");
    EXPECT_EQ(tab->tbl_members->item(3, 0), marker);
    again["members"].as_array().pop_back();
    tab->update_guild_state(again);
    EXPECT_EQ(tab->pill_members->text(), "👥 \u20662 / 15\u2069");
}

TEST_F(GuildTabTest, ResetForgetsTheGuildTheInvitationAndThePenalty) {
    state(EJDERHA);
    state(R"({"guild":null,"penaltyUntil":1800003600})");
    tab->on_guild_invite_received(js(R"({"guildId":3001,"guildName":"Ejderha","fromName":"Cem"})").as_object());
    tab->noguild_tabs->setTabText(1, QStringLiteral("📨 Başvurularım (2)"));
    calls.clear();
    tab->reset_guild_state();
    EXPECT_FALSE(tab->has_guild());
    EXPECT_FALSE(tab->_had_guild.has_value());
    EXPECT_FALSE(tab->_active_invite.has_value());
    EXPECT_TRUE(tab->invite_banner->isHidden());
    EXPECT_EQ(tab->_penalty_until, 0.0);
    EXPECT_TRUE(tab->penalty_banner->isHidden());
    EXPECT_EQ(tab->noguild_tabs->tabText(1), "📨 Başvurularım (0)");
    EXPECT_EQ(calls, QStringList{"out"});
}

TEST_F(GuildTabTest, PenaltyBannerAndTheCreateButton) {
    state(R"({"guild":null,"penaltyUntil":1800003540000})");  // 59 minutes, in milliseconds
    EXPECT_FALSE(tab->penalty_banner->isHidden());
    EXPECT_TRUE(tab->lbl_penalty->text().endsWith("kalan süre: 59 dk"));
    EXPECT_FALSE(tab->btn_create_guild->isEnabled());
    state(R"({"guild":null})");  // no "penaltyUntil": the penalty runs on
    EXPECT_FALSE(tab->penalty_banner->isHidden());
    now += 3540;
    tab->_tick_timers();
    EXPECT_TRUE(tab->penalty_banner->isHidden());
    EXPECT_TRUE(tab->btn_create_guild->isEnabled());  // the name box is empty
    tab->txt_create_name->setText(QStringLiteral("1x"));
    tab->_tick_timers();
    EXPECT_FALSE(tab->btn_create_guild->isEnabled());
    tab->txt_create_name->setText(QStringLiteral("Kartal"));
    tab->_tick_timers();
    EXPECT_TRUE(tab->btn_create_guild->isEnabled());
    // In a guild the banner stays hidden whatever the penalty.
    state(R"({"guild":{"id":1},"penaltyUntil":1900000000})");
    tab->_tick_timers();
    EXPECT_TRUE(tab->penalty_banner->isHidden());
    state(R"({"guild":null,"penaltyUntil":0})");
    EXPECT_TRUE(tab->penalty_banner->isHidden());
}

TEST_F(GuildTabTest, InvitationCountdown) {
    struct Case {
        const char* label;
        const char* invite;
        const char* text;  // empty: lapsed at once
    } cases[] = {
        {"seconds", R"({"guildId":1,"guildName":"Ejderha","fromName":"Cem","expiresAt":1800000300})",
         "🛡️ Cem, sizi [Ejderha] loncasına davet etti! (Kalan: 300 sn)"},
        {"milliseconds", R"({"guildId":1,"guildName":"Ejderha","fromName":"Cem","expiresAt":1800000300000})",
         "🛡️ Cem, sizi [Ejderha] loncasına davet etti! (Kalan: 300 sn)"},
        {"numeric text", R"({"guildId":1,"fromName":"<b>X</b>","expiresAt":"1800000005"})",
         "🛡️ <b>X</b>, sizi [Lonca] loncasına davet etti! (Kalan: 5 sn)"},
        {"no expiry", R"({"guildId":1,"guildName":"","fromName":""})", "🛡️ Bilinmeyen, sizi [Lonca] loncasına davet etti!"},
        {"expiry not a number", R"({"guildId":1,"expiresAt":"soon"})", "🛡️ Bilinmeyen, sizi [Lonca] loncasına davet etti!"},
        {"already past", R"({"guildId":1,"expiresAt":1799999999})", ""},
        {"0.9 s left", R"({"guildId":1,"expiresAt":1800000000.9})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tab->on_guild_invite_received(js(c.invite).as_object());
        if (*c.text) {
            EXPECT_FALSE(tab->invite_banner->isHidden());
            EXPECT_EQ(tab->lbl_invite_text->text(), QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(tab->invite_banner->isHidden());
            EXPECT_FALSE(tab->_active_invite.has_value());
        }
    }
    EXPECT_TRUE(sent_of("guild.manage").empty());  // a lapse tells the server nothing
    EXPECT_EQ(tab->lbl_invite_text->textFormat(), Qt::PlainText);
}

TEST_F(GuildTabTest, TheBannerCountsDownAndLapses) {
    tab->on_guild_invite_received(js(R"({"guildId":1,"guildName":"E","fromName":"C","expiresAt":1800000002})").as_object());
    now += 1;
    tab->_tick_timers();
    EXPECT_TRUE(tab->lbl_invite_text->text().endsWith("(Kalan: 1 sn)"));
    now += 1;
    tab->_tick_timers();
    EXPECT_TRUE(tab->invite_banner->isHidden());
    EXPECT_TRUE(sent_of("guild.manage").empty());
}

TEST_F(GuildTabTest, ASecondInvitationReplacesTheFirst) {
    tab->on_guild_invite_received(js(R"({"guildId":1,"guildName":"A"})").as_object());
    tab->on_guild_invite_received(js(R"({"guildId":"2","guildName":"B"})").as_object());
    tab->btn_inv_accept->click();
    const auto frames = sent_of("guild.manage");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, js(R"({"op":"respond","guildId":"2","accept":true})"));
    EXPECT_TRUE(tab->invite_banner->isHidden());
    EXPECT_FALSE(tab->_active_invite.has_value());
    tab->btn_inv_decline->click();  // nothing pending any more
    EXPECT_TRUE(sent_of("guild.manage").empty());
}

// An answer that could not go out keeps the invitation and says so.
TEST_F(OfflineGuildTabTest, AnAnswerThatCannotGoOutKeepsTheInvitation) {
    tab->on_guild_invite_received(js(R"({"guildId":3001,"guildName":"Ejderha","fromName":"Cem"})").as_object());
    tab->btn_inv_decline->click();
    EXPECT_FALSE(tab->invite_banner->isHidden());
    EXPECT_TRUE(tab->_active_invite.has_value());
    EXPECT_EQ(log_with("[🛡️ Lonca] Oyuna bağlı değil — davet yanıtlanamadı."), 1);
}

// The lines that say an answer or a request could not go out are kept
// texts with a row in every language, so the console shows them in the
// reader's.
TEST_F(OfflineGuildTabTest, TheLinesOfWhatCouldNotGoOutReadInEveryLanguage) {
    tab->on_guild_invite_received(js(R"({"guildId":3001,"guildName":"Ejderha","fromName":"Cem"})").as_object());
    tab->btn_inv_decline->click();
    tab->txt_guild_msg->setText(QStringLiteral("selam"));
    tab->_on_send_guild_chat();
    const struct {
        const char* line;
        const char* en;
    } cases[] = {
        {"[🛡️ Lonca] Oyuna bağlı değil — davet yanıtlanamadı.",
         "[🛡️ Guild] Not connected to the game — the invitation could not be answered."},
        {"[🛡️ Lonca] Oyuna bağlı değil — istek gönderilmedi.", "[🛡️ Guild] Not connected to the game — the request was not sent."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log_with(QString::fromUtf8(c.line)), 1) << c.line;
        const SourceText kept{QString::fromUtf8(c.line)};
        for (const char* lang : {"en", "ar", "vi", "es"}) EXPECT_TRUE(has_row(kept, QString::fromLatin1(lang))) << lang;
        EXPECT_EQ(render(kept, QStringLiteral("en")), QString::fromUtf8(c.en));
    }
}

}  // namespace

namespace {

// The server's guild refusal, a key without a text of its own: the page
// says it in the user's language, never as the key; a refusal of another
// kind, or one from before the page, leaves the line alone.
TEST_F(GuildTabTest, AGuildRefusalShowsOnThePageInTheUsersLanguage) {
    const auto refuse = [&](const char* data) {
        h.ws->handle_message(js((std::string(R"({"t": "err", "d": )") + data + "}").c_str()));
        tab->_tick_timers();
    };
    EXPECT_FALSE(tab->lbl_guild_refusal->isVisibleTo(tab.get()));
    refuse(R"({"code": "ERR_PARTY", "key": "err.party.full"})");
    EXPECT_FALSE(tab->lbl_guild_refusal->isVisibleTo(tab.get()));
    const struct {
        const char* lang;
        const char* data;
        const char* shown;
    } cases[] = {
        {"en", R"({"code": "ERR_GUILD", "key": "err.guild.cannot_apply"})", "❌ Guild: You cannot apply to this guild."},
        {"tr", R"({"code": "ERR_GUILD", "key": "err.guild.penalty"})",
         "❌ Lonca: Loncadan ayrıldıktan sonraki bekleme süresi henüz dolmadı."},
        {"es", R"({"code": "ERR_GUILD", "key": "err.guild.not_allowed"})",
         "❌ Gremio: No tienes permiso para hacer esto en el gremio."},
        // A key the page does not know: the refusal in words, not the key.
        {"en", R"({"code": "ERR_GUILD", "key": "err.guild.brand_new"})", "❌ Guild: The server refused the guild request."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        set_language_code(QString::fromLatin1(c.lang));
        refuse(c.data);
        EXPECT_TRUE(tab->lbl_guild_refusal->isVisibleTo(tab.get()));
        EXPECT_EQ(tab->lbl_guild_refusal->text(), QString::fromUtf8(c.shown));
    }
    // Another kind of refusal after it: the guild's line stays as it was.
    refuse(R"({"code": "ERR_PARTY", "key": "err.party.full"})");
    EXPECT_EQ(tab->lbl_guild_refusal->text(), QStringLiteral("❌ Guild: The server refused the guild request."));
}

// A refusal that came before the page was built is not the page's.
TEST(GuildTabRefusals, ARefusalFromBeforeThePageIsNotShown) {
    ActionHarness h;
    h.ws->handle_message(js(R"({"t": "err", "d": {"code": "ERR_GUILD", "key": "err.guild.cannot_apply"}})"));
    GuildTab tab(h.ws.get());
    tab._tick_timer->stop();
    tab._tick_timers();
    EXPECT_FALSE(tab.lbl_guild_refusal->isVisibleTo(&tab));
}

TEST_F(GuildTabTest, TheBannersAreWrittenInTheCurrentLanguage) {
    set_language_code("en");
    tab->on_guild_invite_received(
        js(R"({"guildId":1,"guildName":"%1 Lonca","fromName":"Cem","expiresAt":1800000300})").as_object());
    // The names stay as they are, also one holding a placeholder.
    EXPECT_EQ(tab->lbl_invite_text->text(), "🛡️ Cem invited you to the guild [%1 Lonca]! (300 s left)");
    state(R"({"guild":null,"penaltyUntil":1800090000})");
    EXPECT_EQ(tab->lbl_penalty->text(),
              "⏳ You recently left a guild — time left before you can join or found one: 1 d 1 h");
    state(R"({"guild":{"id":1,"masterId":"9"},"members":[{"charId":"11","rank":"officer"}],"myPerms":9})");
    EXPECT_EQ(meta("my_rank"), "⭐ Officer (Officer)");
    EXPECT_EQ(meta("my_perms"), "Invite · Notice");
    set_language_code("tr");
}

}  // namespace

namespace {

// The frame's fixed texts, and those the intake writes, in the four other
// languages (figures and the guild's own name are the same in all).
TEST_F(GuildTabTest, FrameAndIntakeTextsAreTranslated) {
    state(R"({"guild":{"id":1,"name":"Ejderha","masterId":"9","rating":5,"gold":7},
        "members":[{"charId":"11","rank":"officer"}],"myPerms":9})");
    tab->invite_banner->setVisible(true);
    const QStringList allowed{"Lv. 1", "⭐ Rating: 5", "👥 \u20661 / 15\u2069"};
    QStringList frame;
    for (const QString& s : untranslated_sources(tab.get(), allowed))
        if (s.startsWith("✅ Kabul Et") || s.startsWith("❌ Reddet") || s.startsWith("⭐ Subay")) frame << s;
    EXPECT_TRUE(frame.isEmpty()) << frame.join("\n").toStdString();
}

}  // namespace

namespace {

// After a state, a selected member, an invitation and a penalty, every
// kept text shows its render in each language; the server's names stay.
TEST_F(GuildTabTest, ItsTextsFollowEachLanguageAfterItsEvents) {
    state(R"({"guild":{"id":3001,"name":"Çevrimiçi","masterId":"24","rating":5,"gold":7},
        "members":[{"charId":"24","name":"Cem","rank":"master","online":true},
                   {"charId":"23","name":"{1}","rank":"member"},
                   {"charId":"11","name":"Ayla","rank":"officer","online":true}],"myPerms":9})");
    tab->tbl_members->selectRow(2);
    tab->on_guild_invite_received(
        js(R"({"guildId":1,"guildName":"{2} Lonca","fromName":"Cem","expiresAt":1800000300})").as_object());
    const QStringList langs{"en", "es", "en"};
    EXPECT_EQ(texts_after_switches(tab.get(), langs), QStringList());
    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->lbl_guild_name->text(), "🛡️ Çevrimiçi");
    EXPECT_EQ(tab->lbl_invite_text->text(), "🛡️ Cem invited you to the guild [{2} Lonca]! (300 s left)");
    EXPECT_EQ(meta("my_perms"), "Invite · Notice");
    QStringList status;
    for (int r = 0; r < tab->tbl_members->rowCount(); ++r)
        status << tab->tbl_members->item(r, 0)->text() + u'|' + tab->tbl_members->item(r, 1)->text();
    EXPECT_TRUE(status.contains("● Offline|{1}")) << status.join(',').toStdString();
    EXPECT_TRUE(status.contains("● Online|Cem")) << status.join(',').toStdString();
    // The countdown moves on in English and stays English.
    now += 100;
    tab->_tick_timers();
    EXPECT_EQ(tab->lbl_invite_text->text(), "🛡️ Cem invited you to the guild [{2} Lonca]! (200 s left)");
    EXPECT_EQ(texts_after_switches(tab.get(), {"en", "ar"}), QStringList());

    // Out of the guild, with a penalty running: the banner follows too.
    state(R"({"guild":null,"penaltyUntil":1800090000})");
    apply_language(tab.get(), "es");
    EXPECT_TRUE(tab->lbl_penalty->text().endsWith(": " + render(units::duration(90000 - 100), "es")))
        << tab->lbl_penalty->text().toStdString();
    EXPECT_EQ(texts_after_switches(tab.get(), langs), QStringList());
}

}  // namespace
