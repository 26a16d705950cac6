// The party page offscreen over a client connected to a recording loopback
// peer, on a fake clock: the fresh tab against its tables, the allowed
// list, invitations (one question at a time, names never markup) and
// applications, the live view with its three bounded rules and the map
// panel's answers, the automatic invitations' bounds, and the texts.

#include "ui/tabs/party/party_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QDialogButtonBox>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <boost/json.hpp>

#include <functional>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/text.h"
#include "tests/ui/row_action_cells.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/tabs/map/party_hud_feed.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/party_answers.h"
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/row_cap.h"
#include "ui/unavailable_page.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class PartyTabTest : public ::testing::Test {
protected:
    PartyTabTest() {
        set_language_code("tr");
        PartyTab::Hooks hooks;
        hooks.ask = [this](const QString& title, const QString& text) {
            asked << title + QLatin1Char('|') + text;
            if (during_question) during_question();
            return answer;
        };
        hooks.warn = [this](const QString& text) { warned << text; };
        hooks.last_entered_char_name = [] { return QStringLiteral("Ayla"); };
        tab = std::make_unique<PartyTab>(h.ws.get(), std::move(hooks));
        tab->attach_settings("party", [this](const QString& l) { lines << l; }, [this] { ++saves; });
        h.ws->stats.entity_id = 77;
        h.ws->stats.char_id = QStringLiteral("c-ayla");
        h.ws->stats.position.x = 100.0;
        h.ws->stats.position.z = 100.0;
        h.ws->stats.max_hp = 100;
        h.ws->stats.current_hp = 100;
        h.fake_pauses();
    }
    ~PartyTabTest() override { set_language_code("tr"); }

    std::vector<SentFrame> sent_of(const char* type) {
        h.tasks_done();
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    int lines_with(const QString& part) {
        int n = 0;
        for (const QString& l : h.logs) n += l.contains(part) ? 1 : 0;
        return n;
    }
    void party(const char* record) { tab->update_party(js(record).as_object()); }
    void near(qint64 id, const char* name, double x, double z) {
        h.ws->entities.insert_or_assign(zone_object(id, "player", name, "m", x, z));
    }

    ActionHarness h;
    std::unique_ptr<PartyTab> tab;
    QStringList asked;
    QStringList warned;
    std::function<void()> during_question;
    bool answer = true;
    QStringList lines;
    int saves = 0;
};

// Bora leads Ayla (the own character) and Kaan.
constexpr const char* BORA_PARTY = R"({"partyId":41,"leader":"c-bora","members":[
    {"charId":"c-bora","name":"Bora","level":52,"hp":900,"maxHp":1000,"mp":10,"maxMp":20,"x":103,"z":104,"leader":true},
    {"charId":"c-ayla","name":"Ayla","level":50,"hp":0,"maxHp":800},
    {"charId":"c-kaan","name":"Kaan","level":"x","hp":"lots"}, 7]})";

TEST_F(PartyTabTest, AFreshTabMatchesItsTables) {
    ASSERT_EQ(tab->tabs->count(), 4);
    const QStringList titles = {"Canlı Parti & Üyeler", "Parti Eşleşme (Party Match)", "Otomasyon & Davet", "🚕 Taksi"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tab->tabs->tabText(i), titles[i]);
    EXPECT_TRUE(qobject_cast<UnavailablePage*>(tab->tabs->widget(3)));
    EXPECT_EQ(tab->taxi_tab(), nullptr);
    EXPECT_EQ(tab->lbl_party_status->text(), "Partide Değil");
    EXPECT_EQ(tab->table_members->columnCount(), 7);
    EXPECT_EQ(tab->gb_party_apps->title(), "📩 Gelen Parti Başvuruları (0)");
    EXPECT_FALSE(tab->chk_auto_accept_apps->isChecked());
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "Durum: Kapalı");
    EXPECT_EQ(tab->_search_timer->interval(), 250);
    EXPECT_TRUE(tab->_search_timer->isSingleShot());
    EXPECT_EQ(tab->_distance_timer->interval(), 800);
    EXPECT_TRUE(tab->_auto_ltp_timer->isActive());
    EXPECT_EQ(tab->_auto_invite_timer->interval(), 5000);
    EXPECT_FALSE(tab->chk_auto_ltp_join());

    EXPECT_EQ(tab->get_settings(), js(R"({"auto_accept_invites":false,"accept_who":"allowed",
        "auto_send_invites":false,"send_who":"allowed","auto_party_type":"exp_item","leave_if_not_master":false,
        "required_master":"","allowed_players":[],"rule_min_lvl":1,"rule_max_lvl":80,"auto_reinvite":true,
        "auto_match_reg":false,"auto_match_title":"Otomatik Parti","auto_ltp_join":false,"ltp_party_type":"none",
        "ltp_title_filter":"","ltp_level_match":true,"ltp_interval_sec":5})"));
    EXPECT_EQ(sent_of("party.create").size(), 0u);
}

TEST_F(PartyTabTest, TheStoredRecordAppliesKeyByKeyAndEditsAreSaved) {
    tab->apply_settings(js(R"({"accept_who":"nobody","send_who":"all","rule_min_lvl":"bad","rule_max_lvl":120,
        "allowed_players":[" Bora ","bora","★ Tüm Guild",""],"auto_match_title":"","extra":1})"));
    EXPECT_EQ(tab->cmb_accept_who->currentData().toString(), "allowed");  // unknown value: kept
    EXPECT_EQ(tab->cmb_send_who->currentData().toString(), "all");
    EXPECT_EQ(tab->spn_rule_min_lvl->value(), 1);
    EXPECT_EQ(tab->spn_rule_max_lvl->value(), 80);
    EXPECT_EQ(tab->_get_allowed_entries(), (QStringList{"Bora", "★ Tüm Guild"}));
    // The default title: an empty field showing it as its placeholder; the
    // record keeps it in the source language.
    EXPECT_EQ(tab->txt_auto_match_title->text(), "");
    EXPECT_EQ(tab->txt_auto_match_title->placeholderText(), "Otomatik Parti");
    EXPECT_EQ(tab->get_settings().as_object().at("auto_match_title"), bj::value("Otomatik Parti"));
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(saves, 0);  // applying is no edit
    EXPECT_EQ(tab->get_settings().as_object().at("extra"), bj::value(1));
    tab->chk_auto_reinvite->setChecked(false);
    EXPECT_EQ(saves, 1);
}

TEST_F(PartyTabTest, TheAllowedListIsFilledByNameNearbyAndWholeLists) {
    tab->txt_allowed_nick->setText(QStringLiteral("  Bora "));
    QTest::keyClick(tab->txt_allowed_nick, Qt::Key_Return);
    tab->txt_allowed_nick->setText(QStringLiteral("BORA"));
    tab->_action_add_allowed_nick();
    EXPECT_TRUE(tab->txt_allowed_nick->text().isEmpty());  // cleared also for a listed name
    tab->_add_allowed_entry(party::GUILD_ENTRY);
    tab->_add_allowed_entry(party::GUILD_ENTRY);
    EXPECT_EQ(tab->_get_allowed_entries(), (QStringList{"Bora", "★ Tüm Guild"}));
    EXPECT_EQ(tab->lst_allowed_players->item(1)->foreground().color(), QColor("#38BDF8"));

    h.ws->stats.name = QStringLiteral("Ayla");
    near(5, "Kaan", 0, 0);
    near(6, "KAAN", 0, 0);
    near(7, "ayla", 0, 0);
    h.ws->entities.insert_or_assign(zone_object(8, "monster", "Wolf", "m", 0, 0));
    tab->_refresh_nearby_players_combo();
    ASSERT_EQ(tab->cmb_nearby_players->count(), 1);
    tab->_action_add_nearby_allowed();  // nothing chosen yet
    EXPECT_EQ(tab->lst_allowed_players->count(), 2);
    tab->cmb_nearby_players->setCurrentIndex(0);
    tab->_action_add_nearby_allowed();
    EXPECT_TRUE(tab->_is_player_allowed(QStringLiteral(" kaan ")));

    tab->lst_allowed_players->setCurrentRow(-1);
    tab->_action_remove_selected_allowed();
    EXPECT_EQ(tab->lst_allowed_players->count(), 3);
    tab->lst_allowed_players->setCurrentRow(0);
    tab->_action_remove_selected_allowed();
    EXPECT_EQ(tab->_get_allowed_entries(), (QStringList{"★ Tüm Guild", "Kaan"}));

    // The whole guild, as the client reports it now.
    EXPECT_FALSE(tab->_is_player_allowed(QStringLiteral("Mert")));
    h.ws->guild_state["members"] = js(R"([{"name":"Mert"}])");
    EXPECT_TRUE(tab->_is_player_allowed(QStringLiteral("mert")));
}

// The whole-list entries show in the reader's words in every language (a
// switch at run time too) while the rule and the record read them in the
// source language; a player's name shows as given, even one spelt like a
// word of ours.
TEST_F(PartyTabTest, TheAllowedListShowsItsWholeListEntriesInTheReadersWords) {
    tab->_add_allowed_entry(party::FRIENDS_ENTRY);
    tab->_add_allowed_entry(party::GUILD_ENTRY);
    tab->_add_allowed_entry(QStringLiteral("Aktif"));
    tab->_add_allowed_entry(QStringLiteral("★ tüm guild"));  // the same entry in other letters
    const QStringList kept{party::FRIENDS_ENTRY, party::GUILD_ENTRY, QStringLiteral("Aktif")};
    const struct {
        const char* lang;
        const char* friends;
        const char* guild;
    } cases[] = {{"en", "★ Whole Friend List", "★ Whole Guild"},
                 {"ar", "★ قائمة الأصدقاء كاملة", "★ النقابة كاملة"},
                 {"vi", "★ Toàn bộ danh sách bạn bè", "★ Toàn bộ bang hội"},
                 {"es", "★ Toda la Lista de Amigos", "★ Todo el Gremio"},
                 {"tr", "★ Tüm Arkadaş Listesi", "★ Tüm Guild"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        ASSERT_EQ(tab->lst_allowed_players->count(), 3);
        EXPECT_EQ(tab->lst_allowed_players->item(0)->text(), QString::fromUtf8(c.friends));
        EXPECT_EQ(tab->lst_allowed_players->item(1)->text(), QString::fromUtf8(c.guild));
        EXPECT_EQ(tab->lst_allowed_players->item(2)->text(), QStringLiteral("Aktif"));
        EXPECT_EQ(tab->_get_allowed_entries(), kept);
        EXPECT_EQ(tab->get_settings().as_object().at("allowed_players"),
                  js(R"(["★ Tüm Arkadaş Listesi", "★ Tüm Guild", "Aktif"])"));
        // The same entry in the shown words is no new one.
        tab->_add_allowed_entry(tab->lst_allowed_players->item(1)->data(Qt::UserRole).toString());
        EXPECT_EQ(tab->lst_allowed_players->count(), 3);
    }
    h.ws->guild_state["members"] = js(R"([{"name":"Mert"}])");
    EXPECT_TRUE(tab->_is_player_allowed(QStringLiteral("mert")));
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("ar")}), QStringList());
}

// The invitation the rules leave to the user asks without blocking the
// window: the page goes on handling what comes, one question at a time,
// and unanswered it says No after 20 s on the automation clock.
TEST_F(PartyTabTest, AnInvitationAsksWithoutBlockingAndDeclinesAfterTwentySeconds) {
    tab->on_party_invite_received(js(R"({"inviter":"<a href=x>Bora</a>","partyId":9})").as_object());
    InviteQuestion* q = tab->invite_question();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(asked.isEmpty()) << "no blocking question";
    EXPECT_EQ(q->windowTitle(), "Parti Daveti");
    EXPECT_EQ(q->lbl_question->textFormat(), Qt::PlainText);  // a name is never markup
    EXPECT_EQ(q->lbl_question->text(), "<a href=x>Bora</a> sizi partiye davet etti. Katılmak istiyor musunuz?");
    EXPECT_EQ(q->lbl_left->text(), "20 sn içinde yanıtlanmazsa reddedilecek.");

    // While it is open: another invitation is declined, an application is
    // listed.
    tab->on_party_invite_received(js(R"({"inviter":"Kaan","partyId":8})").as_object());
    EXPECT_EQ(lines_with(QStringLiteral("'Kaan' daveti, açık bir davet sorusu varken geldiği için reddedildi.")), 1);
    tab->cmb_accept_who->setCurrentIndex(0);
    tab->on_party_application_received(js(R"({"applicantCharId":"c1","name":"Mert","level":5})").as_object());
    EXPECT_EQ(tab->table_applications->rowCount(), 1);
    EXPECT_EQ(tab->invite_question(), q);

    h.clock += 12.3;
    tab->tick_invite_question();
    EXPECT_EQ(q->lbl_left->text(), "8 sn içinde yanıtlanmazsa reddedilecek.");
    std::vector<SentFrame> answers = sent_of("party.respond");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, js(R"({"partyId":8,"accept":false})"));

    h.clock += 7.7;
    tab->tick_invite_question();
    EXPECT_EQ(tab->invite_question(), nullptr);
    answers = sent_of("party.respond");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].data, js(R"({"partyId":9,"accept":false})"));
    EXPECT_EQ(lines_with(QStringLiteral("'<a href=x>Bora</a>' daveti 20 saniye içinde yanıtlanmadığı için reddedildi.")), 1);
    tab->tick_invite_question();
    EXPECT_TRUE(sent_of("party.respond").empty()) << "answered once";
}

// The user's answer goes out once (the answer bound is for automatic
// answers only); closing the box is No; an invitation without an id is
// answered with a null id.
TEST_F(PartyTabTest, TheInvitationQuestionTakesTheUsersAnswer) {
    struct Case {
        const char* data;
        std::function<void(InviteQuestion*)> act;
        const char* sent;
    };
    const Case cases[] = {
        {R"({"inviter":"Bora","partyId":9})", [](InviteQuestion* q) { QTest::mouseClick(q->btn_yes, Qt::LeftButton); },
         R"({"partyId":9,"accept":true})"},
        {R"({"inviter":"Bora","partyId":"p-3"})", [](InviteQuestion* q) { QTest::mouseClick(q->btn_no, Qt::LeftButton); },
         R"({"partyId":"p-3","accept":false})"},
        {R"({"inviter":"Bora","partyId":4})", [](InviteQuestion* q) { q->close(); }, R"({"partyId":4,"accept":false})"},
        {R"({"inviter":"Bora"})", [](InviteQuestion* q) { QTest::mouseClick(q->btn_yes, Qt::LeftButton); },
         R"({"partyId":null,"accept":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        tab->on_party_invite_received(js(c.data).as_object());
        ASSERT_NE(tab->invite_question(), nullptr);
        c.act(tab->invite_question());
        EXPECT_EQ(tab->invite_question(), nullptr);
        const std::vector<SentFrame> answers = sent_of("party.respond");
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].data, js(c.sent));
    }
}

// The party id belongs to its connection: once that ends the question
// closes unanswered, and nothing is sent on the next connection.
TEST_F(PartyTabTest, TheInvitationQuestionClosesWithItsConnection) {
    tab->on_party_invite_received(js(R"({"inviter":"Bora","partyId":9})").as_object());
    QPointer<InviteQuestion> q = tab->invite_question();
    ASSERT_TRUE(q);
    h.ws->stop(1.0);
    tab->tick_invite_question();
    EXPECT_EQ(tab->invite_question(), nullptr);
    ASSERT_TRUE(h.connect());
    h.clock += 30.0;
    tab->tick_invite_question();
    EXPECT_TRUE(sent_of("party.respond").empty());
    EXPECT_EQ(lines_with(QStringLiteral("yanıtlanmadığı için reddedildi")), 0);
    // A new invitation asks again.
    tab->on_party_invite_received(js(R"({"inviter":"Kaan","partyId":10})").as_object());
    EXPECT_NE(tab->invite_question(), nullptr);
}

// Pending applications stop at the row cap; the rest is counted under
// the table, and answering one frees its row alone.
TEST_F(PartyTabTest, PendingApplicationsStopAtTheRowCap) {
    tab->cmb_accept_who->setCurrentIndex(0);
    ASSERT_FALSE(tab->lbl_apps_cut->isVisibleTo(tab.get()));
    for (int i = 0; i < ROW_CAP + 120; ++i)
        tab->on_party_application_received(
            js(("{\"applicantCharId\":\"a" + std::to_string(i) + "\",\"name\":\"P" + std::to_string(i) + "\",\"level\":0}").c_str())
                .as_object());
    EXPECT_EQ(tab->table_applications->rowCount(), ROW_CAP);
    EXPECT_EQ(tab->_pending_applications().size(), std::size_t(ROW_CAP));
    EXPECT_TRUE(tab->lbl_apps_cut->isVisibleTo(tab.get()));
    EXPECT_EQ(tab->lbl_apps_cut->text(), "… 120 tane daha gösterilmiyor");
    EXPECT_EQ(tab->table_applications->item(ROW_CAP - 1, 0)->text(), QStringLiteral("P%1").arg(ROW_CAP - 1));
    // One of those held applies again: it moves to the end, nothing is cut.
    tab->on_party_application_received(js(R"({"applicantCharId":"a3","name":"P3","level":7})").as_object());
    EXPECT_EQ(tab->table_applications->item(ROW_CAP - 1, 1)->text(), "Lv. 7");
    EXPECT_EQ(tab->table_applications->item(3, 0)->text(), "P4");
    EXPECT_EQ(tab->lbl_apps_cut->text(), "… 120 tane daha gösterilmiyor");
    tab->_on_respond_application(QStringLiteral("a0"), true);
    EXPECT_EQ(tab->table_applications->rowCount(), ROW_CAP - 1);
    EXPECT_EQ(tab->table_applications->item(0, 0)->text(), "P1");
    EXPECT_EQ(tab->gb_party_apps->title(), QStringLiteral("📩 Gelen Parti Başvuruları (%1)").arg(ROW_CAP - 1));
    tab->_clear_party_applications();
    EXPECT_FALSE(tab->lbl_apps_cut->isVisibleTo(tab.get()));
    EXPECT_EQ(tab->table_applications->rowCount(), 0);
}

// Floods of invitations and applications get answers within the book's
// bounds: five a second per kind, once per id in 30 s; the rest is left.
TEST_F(PartyTabTest, FloodsOfInvitationsAndApplicationsAreAnsweredWithinBounds) {
    tab->chk_auto_accept_apps->setChecked(true);
    tab->cmb_accept_who->setCurrentIndex(0);
    tab->on_party_invite_received(js(R"({"inviter":"Ask","partyId":0})").as_object());  // the open question
    ASSERT_NE(tab->invite_question(), nullptr);
    for (int i = 0; i < 5000; ++i) {
        tab->on_party_invite_received(js(("{\"inviter\":\"K\",\"partyId\":" + std::to_string(1 + i % 100) + "}").c_str()).as_object());
        tab->on_party_application_received(
            js(("{\"applicantCharId\":\"a" + std::to_string(i) + "\",\"name\":\"A\",\"level\":5}").c_str()).as_object());
    }
    const std::vector<SentFrame> frames = [this] {
        h.tasks_done();
        return h.sent();
    }();
    int invites = 0;
    int applications = 0;
    for (const SentFrame& f : frames) {
        invites += f.type == QLatin1String("party.respond");
        const bj::object* d = f.data.if_object();
        applications += f.type == QLatin1String("party.match") && d && d->contains("op") && d->at("op") == "applyRespond";
    }
    EXPECT_EQ(invites, 5);
    EXPECT_EQ(applications, 5);
    // The console: the book's line for each kind, and the five answers'.
    EXPECT_EQ(lines_with(QStringLiteral("otomatik yanıtlanmadı")), 2);
    EXPECT_LE(h.logs.size(), 20u);
}

TEST_F(PartyTabTest, InvitationsAreAnsweredByTheRules) {
    tab->chk_auto_accept_invites->setChecked(true);
    tab->_add_allowed_entry(QStringLiteral("Bora"));
    tab->spn_rule_min_lvl->setValue(10);
    tab->spn_rule_max_lvl->setValue(20);
    tab->on_party_invite_received(js(R"({"inviter":"Bora","level":15,"id":3})").as_object());
    tab->on_party_invite_received(js(R"({"inviter":"Bora","level":30,"id":4})").as_object());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(lines_with(QStringLiteral("'Bora' tarafından gelen parti daveti otomatik kabul edildi!")), 1);
    EXPECT_EQ(lines_with(QStringLiteral("(Lv.30) daveti seviye aralığı (10-20) dışında")), 1);
    const std::vector<SentFrame> answers = sent_of("party.respond");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].data, js(R"({"partyId":3,"accept":true})"));
    EXPECT_EQ(answers[1].data, js(R"({"partyId":4,"accept":false})"));
}

TEST_F(PartyTabTest, ApplicationsAreDecidedListedAndAnswered) {
    tab->cmb_accept_who->setCurrentIndex(0);  // everyone may apply
    tab->on_party_application_received(js(R"({"applicantCharId":"c1","name":"Kaan","level":0,"race":"European"})").as_object());
    tab->on_party_application_received(js(R"({"applicantCharId":"c2","name":"Lider","level":12,"race":"Elf"})").as_object());
    tab->on_party_application_received(js(R"({"applicantCharId":"c1","name":"Kaan","level":33,"race":"chinese"})").as_object());
    tab->on_party_application_received(js(R"({"name":"NoId"})").as_object());
    ASSERT_EQ(tab->table_applications->rowCount(), 2);
    EXPECT_EQ(tab->gb_party_apps->title(), "📩 Gelen Parti Başvuruları (2)");
    EXPECT_EQ(tab->table_applications->item(1, 0)->text(), "Kaan");  // the newer one at the end
    EXPECT_EQ(tab->table_applications->item(1, 1)->text(), "Lv. 33");
    EXPECT_EQ(tab->table_applications->item(1, 2)->text(), "Çin");
    EXPECT_EQ(tab->table_applications->item(0, 2)->text(), "Elf");
    EXPECT_EQ(sent_of("party.match").size(), 0u);

    EXPECT_EQ(row_action_text(tab->table_applications, 1, 3, 0), "✅ Kabul");
    EXPECT_EQ(row_action_text(tab->table_applications, 1, 3, 1), "❌ Reddet");
    click_row_action(tab->table_applications, 1, 3, 0);
    const std::vector<SentFrame> sent = sent_of("party.match");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"applyRespond","applicantCharId":"c1","accept":true})"));
    EXPECT_EQ(tab->table_applications->rowCount(), 1);
    // The keyboard: Right moves to the reject button, Space presses it.
    key_row_action(tab->table_applications, 0, 3, 1, Qt::Key_Space);
    const std::vector<SentFrame> rejected = sent_of("party.match");
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].data.at("accept"), false);
    EXPECT_EQ(tab->table_applications->rowCount(), 0);
    tab->_clear_party_applications();
    EXPECT_EQ(tab->gb_party_apps->title(), "📩 Gelen Parti Başvuruları (0)");

    // Back to "allowed": a stranger is refused at once, an allowed one taken.
    tab->cmb_accept_who->setCurrentIndex(1);
    tab->_add_allowed_entry(QStringLiteral("Bora"));
    tab->on_party_application_received(js(R"({"applicantCharId":"c3","name":"Mert"})").as_object());
    tab->on_party_application_received(js(R"({"applicantCharId":"c4","name":"bora","level":99})").as_object());
    const std::vector<SentFrame> answers = sent_of("party.match");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].data.at("accept"), bj::value(false));
    EXPECT_EQ(answers[1].data.at("accept"), bj::value(true));
    EXPECT_EQ(tab->table_applications->rowCount(), 0);
}

TEST_F(PartyTabTest, APartyUpdateFillsTheMembersAndTheMapPanel) {
    tab->show();
    party(BORA_PARTY);
    ASSERT_EQ(tab->table_members->rowCount(), 3);  // the non-record is skipped
    EXPECT_EQ(tab->table_members->item(0, 1)->text(), "👑 Bora");
    EXPECT_EQ(tab->table_members->item(0, 3)->text(), "900 / 1000");
    EXPECT_EQ(tab->table_members->item(0, 5)->text(), "5.0 m");
    EXPECT_EQ(tab->table_members->item(0, 6)->text(), "Lider");
    EXPECT_EQ(tab->table_members->item(1, 6)->text(), "Ölü");
    EXPECT_EQ(tab->table_members->item(2, 2)->text(), "-");
    EXPECT_EQ(tab->table_members->item(2, 3)->text(), "-");
    EXPECT_EQ(tab->table_members->item(2, 5)->text(), "-");
    EXPECT_EQ(tab->table_members->item(2, 6)->text(), "Üye");
    EXPECT_EQ(tab->lbl_party_status->text(), "3 / 8");
    EXPECT_EQ(tab->_last_leader_name(), "Bora");

    // Distances follow the live object first.
    near(90, "Kaan", 100.0, 112.0);
    tab->_refresh_member_distances();
    EXPECT_EQ(tab->table_members->item(2, 5)->text(), "12.0 m");

    const std::optional<PartyHudFeed> feed = build_party_hud_rows({tab.get(), &h.ws->entities, &h.ws->stats});
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->rows.size(), 3u);
    EXPECT_EQ(feed->rows[0].name, "Bora");
    EXPECT_EQ(feed->max_members, 8);

    party(R"({"partyId":41,"matchId":9001,"maxMembers":4,"members":[{"charId":"c-bora","name":"Bora","leader":true}]})");
    EXPECT_EQ(tab->lbl_party_status->text(), "1 / 4  | Party Match #9001");
    party(R"({"members":[]})");
    EXPECT_EQ(tab->lbl_party_status->text(), "Partide Değil");
    EXPECT_FALSE(tab->_my_match_id());
    EXPECT_TRUE(tab->_last_leader_name().isEmpty());
}

// The own row follows the character's record between party messages (the
// server sends one only when the party changes): level, HP, MP, the role
// and a distance of none, whichever identity names the row; the other rows
// keep the message.
// The status line reads in the language shown: the count one figure pair
// (left to right in Arabic), the match's words translated, its number the
// server's.
TEST_F(PartyTabTest, TheStatusLineReadsInTheLanguageShown) {
    struct Case {
        const char* lang;
        const char* line;
    };
    const Case cases[] = {{"en", "1 / 4  | Party Match #9001"},
                          {"es", "1 / 4  | Búsqueda de Grupo #9001"},
                          {"vi", "1 / 4  | Ghép tổ đội #9001"},
                          {"ar", "\u20661 / 4\u2069  | مطابقة الفرق #\u20669001\u2069"}};
    party(R"({"partyId":41,"matchId":9001,"maxMembers":4,"members":[{"charId":"c-bora","name":"Bora","leader":true}]})");
    for (const Case& c : cases) {
        apply_language(tab.get(), QString::fromLatin1(c.lang));
        EXPECT_EQ(tab->lbl_party_status->text(), QString::fromUtf8(c.line)) << c.lang;
    }
    apply_language(tab.get(), QStringLiteral("tr"));
    EXPECT_EQ(tab->lbl_party_status->text(), "1 / 4  | Party Match #9001");
}

TEST_F(PartyTabTest, TheOwnRowFollowsTheCharactersRecord) {
    tab->show();
    struct Case {
        const char* what;
        const char* party;
    };
    const Case cases[] = {
        {"char id", R"({"members":[{"charId":"c-bora","name":"Bora","level":52,"hp":900,"maxHp":1000},
                                   {"charId":"c-ayla","name":"Ayla?","level":50,"hp":800,"maxHp":800}]})"},
        {"name", R"({"members":[{"name":"Bora","level":52,"hp":900,"maxHp":1000},
                                {"name":" AYLA ","level":50,"hp":800,"maxHp":800,"x":215,"z":0}]})"},
        {"entity id", R"({"members":[{"eid":5,"name":"Bora","level":52,"hp":900,"maxHp":1000},
                                     {"eid":77,"name":"Ayla?","level":50,"hp":800,"maxHp":800}]})"},
    };
    CharacterStats& st = h.ws->stats;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        st.vitals_known = false;
        party(c.party);
        ASSERT_EQ(tab->table_members->rowCount(), 2);
        // Before the server reported the character: the message's figures.
        EXPECT_EQ(tab->table_members->item(1, 2)->text(), "50");
        EXPECT_EQ(tab->table_members->item(1, 3)->text(), "800 / 800");
        st.level = 51;
        st.max_hp = 800;
        st.report_hp(420);
        st.current_mp = 30;
        st.max_mp = 90;
        tab->update_stats(st);
        EXPECT_EQ(tab->table_members->item(1, 2)->text(), "51");
        EXPECT_EQ(tab->table_members->item(1, 3)->text(), "420 / 800");
        EXPECT_EQ(tab->table_members->item(1, 4)->text(), "30 / 90");
        EXPECT_EQ(tab->table_members->item(1, 6)->text(), "Üye");
        st.report_hp(0);
        tab->update_stats(st);
        EXPECT_EQ(tab->table_members->item(1, 3)->text(), "0 / 800");
        EXPECT_EQ(tab->table_members->item(1, 6)->text(), "Ölü");
        // The distance refresh keeps the record's role; her own distance is
        // none, whatever position the message gave her.
        tab->_refresh_member_distances();
        EXPECT_EQ(tab->table_members->item(1, 6)->text(), "Ölü");
        EXPECT_EQ(tab->table_members->item(1, 5)->text(), "0.0 m");
        // The others keep the message's figures; a new message keeps the record's.
        EXPECT_EQ(tab->table_members->item(0, 3)->text(), "900 / 1000");
        EXPECT_EQ(tab->table_members->item(0, 2)->text(), "52");
        st.report_hp(700);
        party(c.party);
        EXPECT_EQ(tab->table_members->item(1, 3)->text(), "700 / 800");
        EXPECT_EQ(tab->table_members->item(1, 2)->text(), "51");
    }
}

TEST_F(PartyTabTest, TheLiveViewRulesActOncePerParty) {
    tab->chk_leave_if_not_master->setChecked(true);
    tab->txt_required_master->setText(QStringLiteral(" mert "));
    party(BORA_PARTY);
    party(BORA_PARTY);
    EXPECT_EQ(sent_of("party.leave").size(), 1u);
    EXPECT_EQ(lines_with(QStringLiteral("[👥 Parti] Parti lideri 'mert' değil ('Bora'); partiden ayrılıyor.")), 1);
    tab->txt_required_master->setText(QStringLiteral("BORA"));
    party(R"({"partyId":42,"leader":"c-bora","members":[{"charId":"c-bora","name":"Bora"}]})");
    EXPECT_EQ(sent_of("party.leave").size(), 0u);

    // Alone: one party creation per spell; leading: one advert per party.
    tab->chk_leave_if_not_master->setChecked(false);
    tab->chk_auto_match_reg->setChecked(true);
    tab->txt_auto_match_title->setText(QStringLiteral("LTP 50+"));
    party(R"({"members":[]})");
    party(R"({"members":[]})");
    EXPECT_EQ(sent_of("party.create").size(), 1u);
    const char* mine = R"({"partyId":50,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"}]})";
    party(mine);
    party(mine);
    const std::vector<SentFrame> reg = sent_of("party.match");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].data.at("title"), bj::value("LTP 50+"));
    party(R"({"partyId":50,"matchId":5,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"}]})");
    party(R"({"members":[]})");
    EXPECT_EQ(sent_of("party.create").size(), 1u);  // a new spell alone
}

TEST_F(PartyTabTest, AMemberWhoDropsOutIsInvitedAgainWithinTheBound) {
    near(91, "Bora", 101, 101);
    const char* both = R"({"partyId":50,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"},
                          {"charId":"c-bora","name":"Bora"}]})";
    const char* alone = R"({"partyId":50,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"}]})";
    party(both);
    party(alone);
    EXPECT_EQ(sent_of("party.invite").size(), 1u);
    party(alone);  // no one dropped out this time
    EXPECT_EQ(sent_of("party.invite").size(), 0u);
    party(R"({"members":[]})");  // the party itself ended: nobody is invited
    EXPECT_EQ(sent_of("party.invite").size(), 0u);
}

// A party record listing far more members than a party holds, then the
// party alone: no more invitations than the party has free places.
TEST_F(PartyTabTest, MembersInvitedAgainNoMoreThanThePartyHoldsFree) {
    std::string many = R"({"partyId":50,"leader":"c-ayla","maxMembers":8,"members":[{"charId":"c-ayla","name":"Ayla"})";
    for (int i = 0; i < ROW_CAP + 100; ++i) {
        many += ",{\"charId\":\"c" + std::to_string(i) + "\",\"name\":\"M" + std::to_string(i) + "\"}";
        if (i < 20) near(200 + i, ("M" + std::to_string(i)).c_str(), 101, 101);
    }
    many += "]}";
    party(many.c_str());
    sent_of("party.invite");
    party(R"({"partyId":50,"leader":"c-ayla","maxMembers":8,"members":[{"charId":"c-ayla","name":"Ayla"}]})");
    EXPECT_EQ(sent_of("party.invite").size(), 7u);
}

TEST_F(PartyTabTest, AutomaticInvitationsCountOnlyWhatWentOutAndGiveUp) {
    party(R"({"partyId":50,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"}]})");
    tab->chk_auto_send_invites->setChecked(true);
    tab->_add_allowed_entry(QStringLiteral("Ghost"));  // listed, never around
    tab->_tick_auto_send_party_invites();
    h.tasks_done();
    EXPECT_EQ(sent_of("party.invite").size(), 0u);
    EXPECT_EQ(lines_with(QStringLiteral("[👥 Oto Davet]")), 0);  // skipped by the client: no line

    for (int i = 0; i < 3; ++i) {
        h.clock += 30.0;
        tab->_tick_auto_send_party_invites();
    }
    h.tasks_done();
    EXPECT_EQ(tab->invite_book().tries(QStringLiteral("Ghost")), 3);
    EXPECT_EQ(lines_with(QStringLiteral("'Ghost' 3 davete yanıt vermedi; atlanıyor.")), 1);
    h.clock += 30.0;
    tab->_tick_auto_send_party_invites();
    EXPECT_EQ(tab->invite_book().tries(QStringLiteral("Ghost")), 3);

    // A player around is invited, with the line once it went out.
    near(92, "Bora", 110, 100);
    tab->cmb_send_who->setCurrentIndex(0);
    tab->_tick_auto_send_party_invites();
    h.tasks_done();
    EXPECT_EQ(sent_of("party.invite").size(), 1u);
    EXPECT_EQ(lines_with(QStringLiteral("[👥 Oto Davet] 'Bora' oyuncusuna otomatik parti daveti gönderildi.")), 1);

    // Switching off and on gives the rested name its tries again.
    tab->chk_auto_send_invites->setChecked(false);
    tab->chk_auto_send_invites->setChecked(true);
    EXPECT_EQ(tab->invite_book().tries(QStringLiteral("Ghost")), 0);
}

// In a party whose known leader is another nothing is invited; with no
// leader known one invitation goes, and a "not_leader" refusal rests the
// rule until the party changes. One line for each rest.
TEST_F(PartyTabTest, AutomaticInvitationsRestWhileAnotherLeads) {
    near(92, "Bora", 110, 100);
    tab->chk_auto_send_invites->setChecked(true);
    tab->cmb_send_who->setCurrentIndex(0);
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) {
            h.clock += 30.0;
            tab->_tick_auto_send_party_invites();
        }
        h.tasks_done();
    };
    party(R"({"partyId":51,"leader":"c-kaan","members":[{"charId":"c-ayla","name":"Ayla"},
        {"charId":"c-kaan","name":"Kaan"}]})");
    ticks(3);
    EXPECT_TRUE(sent_of("party.invite").empty());
    EXPECT_EQ(lines_with(QStringLiteral("[👥 Oto Davet] Partinin lideri başka biri")), 1);

    // No leader named: one invitation, refused as not the leader.
    party(R"({"partyId":52,"members":[{"charId":"c-ayla","name":"Ayla"},{"charId":"c-kaan","name":"Kaan"}]})");
    ticks(1);
    ASSERT_EQ(sent_of("party.invite").size(), 1u);
    h.clock += 0.3;
    h.ws->_dispatch_msg(js(R"({"t":"err","d":{"code":"ERR_PARTY","key":"err.party.not_leader"}})"));
    ticks(4);
    EXPECT_TRUE(sent_of("party.invite").empty());
    EXPECT_EQ(lines_with(QStringLiteral("[👥 Oto Davet] Sunucu daveti reddetti (lider değilsiniz)")), 1);
    // The party changes (Mert joins): the rest ends.
    party(R"({"partyId":52,"members":[{"charId":"c-ayla","name":"Ayla"},{"charId":"c-kaan","name":"Kaan"},
        {"charId":"c-mert","name":"Mert"}]})");
    ticks(1);
    EXPECT_EQ(sent_of("party.invite").size(), 1u);
    // Leading again: invitations as before, no rest line more.
    party(R"({"partyId":53,"leader":"c-ayla","members":[{"charId":"c-ayla","name":"Ayla"}]})");
    ticks(1);
    EXPECT_EQ(sent_of("party.invite").size(), 1u);
    EXPECT_EQ(lines_with(QStringLiteral("lider")), 2);
}

TEST_F(PartyTabTest, AloneTheInvitationFollowsThePartyAndADeadCharacterWaits) {
    near(92, "Bora", 110, 100);
    tab->chk_auto_send_invites->setChecked(true);
    tab->cmb_send_who->setCurrentIndex(0);
    tab->cmb_auto_party_type->setCurrentIndex(3);  // none
    h.ws->stats.max_hp = 500;
    h.ws->stats.current_hp = 0;
    tab->_tick_auto_send_party_invites();
    EXPECT_EQ(sent_of("party.create").size(), 0u);
    h.ws->stats.current_hp = 100;
    tab->_tick_auto_send_party_invites();
    const std::vector<SentFrame> created = sent_of("party.create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].data, js(R"({"expShare":false,"itemShare":false,"membersCanInvite":true})"));
    QTest::qWait(800);
    EXPECT_EQ(sent_of("party.invite").size(), 1u);
}

// The distance tick runs while the page is in sight: its show starts it, its
// next tick out of sight (another page current, the window minimised) stops
// it, and the next show writes the distances it missed, in the language
// switched to meanwhile.
TEST_F(PartyTabTest, TheDistanceTickRunsOnlyInSight) {
    QWidget window;
    auto* stack = new QStackedWidget(&window);
    auto* other = new QWidget(stack);
    stack->addWidget(other);
    auto* page = new PartyTab(h.ws.get(), PartyTab::Hooks{});
    stack->addWidget(page);
    stack->setCurrentWidget(other);
    window.show();
    page->update_party(
        js(R"({"partyId":1,"leader":"c-x","members":[{"charId":"c-x","name":"Lider"},{"charId":"c-k","name":"Kaan"}]})")
            .as_object());
    near(90, "Kaan", 100.0, 112.0);
    EXPECT_FALSE(page->_distance_timer->isActive()) << "running before the page was shown";

    stack->setCurrentWidget(page);
    EXPECT_TRUE(page->_distance_timer->isActive());
    EXPECT_EQ(page->table_members->item(1, 5)->text(), "12.0 m");

    stack->setCurrentWidget(other);
    page->_tick_distances();
    EXPECT_FALSE(page->_distance_timer->isActive()) << "another page current";
    near(90, "Kaan", 100.0, 130.0);
    apply_language(page, QStringLiteral("en"));
    page->_tick_distances();
    EXPECT_EQ(page->table_members->item(1, 5)->text(), "12.0 m") << "written out of sight";

    stack->setCurrentWidget(page);
    EXPECT_TRUE(page->_distance_timer->isActive());
    EXPECT_EQ(page->table_members->item(1, 5)->text(), "30.0 m");
    EXPECT_EQ(page->table_members->item(0, 6)->text(), tr(QStringLiteral("Lider"), QStringLiteral("en")));

    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    page->_tick_distances();
    EXPECT_FALSE(page->_distance_timer->isActive()) << "the window minimised";
    apply_language(page, QStringLiteral("tr"));
}

TEST_F(PartyTabTest, TheTextsAreTranslatedAndNamesStayData) {
    tab->tabs->setCurrentIndex(1);  // the board's page, built when first switched to
    tab->tabs->setCurrentIndex(0);
    // The taxi sub-tab's title is written alike in every language but Arabic.
    EXPECT_EQ(untranslated_sources(tab.get(), {}), QStringList());
    party(R"({"partyId":1,"leader":"c-x","members":[{"charId":"c-x","name":"Lider"},{"charId":"c-y","name":"Üye"}]})");
    apply_language(tab.get(), QStringLiteral("en"));
    tab->retranslate_tables();
    EXPECT_EQ(tab->table_members->item(0, 1)->text(), "👑 Lider");  // a name, never translated
    EXPECT_EQ(tab->table_members->item(1, 1)->text(), "Üye");
    EXPECT_EQ(tab->table_members->item(0, 6)->text(), tr(QStringLiteral("Lider"), QStringLiteral("en")));
    EXPECT_NE(tab->table_members->item(0, 6)->text(), "Lider");
    apply_language(tab.get(), QStringLiteral("en"));  // a second pass keeps the render
    EXPECT_NE(tab->table_members->item(0, 6)->text(), "Lider");
    apply_language(tab.get(), QStringLiteral("tr"));
}


bj::value board_of(int n, int first_id = 1);

// A party record of 100,000 members and a board of 100,000 adverts: the
// first ROW_CAP held in the server's order, the rest counted on the line
// under the table; the next ordinary message hides the line.
TEST_F(PartyTabTest, AHundredThousandMembersOrAdvertsHoldTheCapAndTheLine) {
    constexpr int FLOOD = 100'000;
    tab->tabs->setCurrentIndex(1);
    tab->cmb_page_size->setCurrentIndex(tab->cmb_page_size->count() - 1);  // every advert on one page
    const auto members = [](int n) {
        bj::array out;
        for (int i = 0; i < n; ++i) out.push_back(bj::object{{"charId", "m" + std::to_string(i)}, {"name", "M" + std::to_string(i)}});
        return bj::object{{"partyId", 5}, {"members", std::move(out)}};
    };
    struct Case {
        const char* name;
        std::function<void(int)> deliver;
        QTableWidget* table;
        QLabel* cut;
        std::function<std::size_t()> held;
        int name_column;
        const char* last_name;
    };
    PartyTab* t = tab.get();
    const Case cases[] = {
        {"members", [&](int n) { t->update_party(members(n)); }, t->table_members, t->lbl_members_cut,
         [t] { return t->_members_data().size(); }, 1, "M499"},
        {"board", [&](int n) { t->update_party_match(board_of(n)); }, t->table_match, t->lbl_match_cut,
         [t] { return t->_match_entries().size(); }, 1, "Advert 500"},
    };
    for (const Case& c : cases) {
        c.deliver(FLOOD);
        EXPECT_EQ(c.held(), std::size_t(ROW_CAP)) << c.name;
        EXPECT_EQ(c.table->rowCount(), ROW_CAP) << c.name;
        EXPECT_EQ(c.table->item(ROW_CAP - 1, c.name_column)->text(), QString::fromLatin1(c.last_name)) << c.name;
        EXPECT_FALSE(c.cut->isHidden()) << c.name;
        EXPECT_EQ(c.cut->text(), QStringLiteral("… %1 tane daha gösterilmiyor").arg(text::grouped(FLOOD - ROW_CAP))) << c.name;
        c.deliver(3);
        EXPECT_EQ(c.held(), 3u) << c.name;
        EXPECT_TRUE(c.cut->isHidden()) << c.name;
    }
}

// Rows that are no list or hold values that are no records: one reader
// line each, the records shown.
TEST_F(PartyTabTest, BadRowsGiveOneReaderLine) {
    h.take_logs();
    tab->update_party(js(R"({"partyId":5,"members":[{"charId":"m1","name":"Ada"},3,"x"]})").as_object());
    EXPECT_EQ(tab->_members_data().size(), 1u);
    tab->update_party_match(js(R"("board")"));
    EXPECT_TRUE(tab->_match_entries().empty());
    std::vector<QString> logs;
    for (const QString& l : h.take_logs())
        if (l.startsWith(QLatin1String("[!] party."))) logs.push_back(l);
    EXPECT_EQ(logs, (std::vector<QString>{"[!] party.update: kayıt olmayan 2 satır atlandı.",
                                          "[!] party.matchBoard: satırlar liste değil, liste boş gösteriliyor."}));
}

// The board's summary (both forms) and the invitation question come out of
// every language without a Turkish word left in them.
TEST_F(PartyTabTest, TheBoardSummaryAndTheInvitationQuestionAreTranslated) {
    tab->tabs->setCurrentIndex(1);
    tab->update_party_match(board_of(12));
    const QString listed = tab->lbl_match_summary->property("_orvex_i18n_text").toString();
    tab->txt_match_filter->setText(QStringLiteral("no such advert"));
    tab->_apply_match_filter();
    const QString none = tab->lbl_match_summary->property("_orvex_i18n_text").toString();
    ASSERT_TRUE(listed.contains(QStringLiteral("filtrelendi")) && none.contains(QStringLiteral("Kriterlere")));
    for (const char* lang : {"en", "ar", "vi", "es"})
        for (const QString& summary : {listed, none}) {
            const QString t = tr(summary, QLatin1String(lang));
            for (const char* word : {"aktif", "filtrelendi", "Kriterlere", "bulunamadı"})
                EXPECT_FALSE(t.contains(QString::fromUtf8(word))) << lang << ": " << t.toStdString();
        }
    EXPECT_EQ(untranslated_sources(tab.get(), {}), QStringList());
    tab->on_party_invite_received(js(R"({"inviter":"Bora","partyId":9})").as_object());
    InviteQuestion* q = tab->invite_question();
    ASSERT_NE(q, nullptr);
    for (const char* lang : {"en", "ar", "vi", "es"}) {
        apply_language(q, QLatin1String(lang));
        for (QWidget* w : std::initializer_list<QWidget*>{q->lbl_question, q->lbl_left, q->btn_yes, q->btn_no}) {
            const QString t = w == q->lbl_question || w == q->lbl_left ? qobject_cast<QLabel*>(w)->text()
                                                                       : qobject_cast<QPushButton*>(w)->text();
            for (const char* word : {"davet", "Katılmak", "istiyor", "yanıtlanmazsa", "reddedilecek", "Evet", "Hayır"})
                EXPECT_FALSE(t.contains(QString::fromUtf8(word))) << lang << ": " << t.toStdString();
        }
        EXPECT_TRUE(q->lbl_question->text().contains(QStringLiteral("Bora"))) << lang;
        EXPECT_NE(q->windowTitle(), QStringLiteral("Parti Daveti")) << lang;
    }
    EXPECT_EQ(untracked_texts(q), QStringList());
    apply_language(q, QStringLiteral("tr"));
}

// Twelve adverts: ids 1..12, levels by band, every third one full.
bj::value board_of(int n, int first_id) {
    bj::array rows;
    for (int i = 0; i < n; ++i) {
        const int id = first_id + i;
        rows.push_back(bj::object{{"id", id},
                                  {"title", "Advert " + std::to_string(id)},
                                  {"leaderName", "Leader" + std::to_string(id)},
                                  {"memberCount", i % 3 == 0 ? 8 : 2},
                                  {"maxMembers", 8},
                                  {"minLvl", 1 + (i % 4) * 20},
                                  {"maxLvl", 20 + (i % 4) * 20},
                                  {"expShare", i % 2 == 0},
                                  {"purpose", i % 5 == 0 ? "quest" : "hunt"}});
    }
    return bj::object{{"rows", rows}};
}

TEST_F(PartyTabTest, TheBoardIsFilteredSortedAndPaged) {
    tab->tabs->setCurrentIndex(1);
    sent_of("party.match");
    tab->update_party_match(board_of(23));
    EXPECT_EQ(tab->table_match->rowCount(), 10);
    EXPECT_EQ(tab->lbl_page_info->text(), "Sayfa 1 / 3");
    EXPECT_FALSE(tab->btn_page_prev->isEnabled());
    tab->_action_last_page();
    EXPECT_EQ(tab->table_match->rowCount(), 3);
    EXPECT_TRUE(tab->lbl_match_summary->text().contains("(23 filtrelendi). Sayfa 3: <b>21-23</b>"));
    EXPECT_FALSE(tab->btn_page_next->isEnabled());
    tab->_action_next_page();  // nothing on the last page
    EXPECT_EQ(tab->_match_page, 3);

    // A smaller board keeps the page within its pages.
    tab->update_party_match(board_of(12));
    EXPECT_EQ(tab->_match_page, 2);
    tab->cmb_page_size->setCurrentIndex(3);
    EXPECT_EQ(tab->_match_page, 1);
    EXPECT_EQ(tab->table_match->rowCount(), 12);
    EXPECT_EQ(tab->table_match->item(0, 3)->text(), "8 / 8");
    EXPECT_EQ(tab->table_match->item(0, 3)->foreground().color(), QColor("#EF4444"));
    EXPECT_EQ(tab->table_match->item(0, 8)->text(), "● Dolu");
    EXPECT_EQ(tab->table_match->item(0, 7)->text(), "Görev (Quest)");
    EXPECT_EQ(tab->table_match->item(1, 5)->text(), "Serbest EXP");

    tab->chk_filter_empty_only->setChecked(true);
    EXPECT_EQ(tab->table_match->rowCount(), 8);
    tab->cmb_sort_by->setCurrentIndex(1);  // number descending
    EXPECT_EQ(tab->table_match->item(0, 0)->text(), "12");
    tab->cmb_filter_lvl->setCurrentIndex(5);  // 61 - 80
    EXPECT_EQ(tab->table_match->rowCount(), 2);

    // Typing filters once, a quarter second after the last key.
    tab->cmb_filter_lvl->setCurrentIndex(0);
    QTest::keyClicks(tab->txt_match_filter, QStringLiteral("der1"));
    EXPECT_EQ(tab->table_match->rowCount(), 8);
    QTest::qWait(400);
    EXPECT_EQ(tab->table_match->rowCount(), 2);  // leaders 11 and 12 (1 and 10 are full)
}

TEST_F(PartyTabTest, TheSelectionFollowsItsAdvertAndItemsAreReused) {
    tab->tabs->setCurrentIndex(1);
    tab->update_party_match(board_of(10));
    tab->table_match->selectRow(1);
    const int made = tab->match_items_created();
    tab->update_party_match(board_of(10, 0));  // the same advert now on the third row
    EXPECT_EQ(tab->table_match->currentRow(), 2);
    EXPECT_EQ(tab->match_items_created(), made);

    // An advert without a number shows its position.
    tab->update_party_match(js(R"([{"title":"nobody's"}])"));
    tab->table_match->selectRow(0);
    EXPECT_EQ(tab->table_match->item(0, 0)->text(), "1");
    EXPECT_EQ(tab->table_match->item(0, 1)->text(), "nobody's");
}

TEST_F(PartyTabTest, JoiningAsksWithTheTitleEscapedAndSendsTheNumber) {
    tab->tabs->setCurrentIndex(1);
    tab->update_party_match(js(R"([{"id":9001,"title":"<img src=x>"},{"title":"no number"}])"));
    sent_of("party.match");
    ASSERT_EQ(tab->table_match->item(1, 0)->text(), "9001");  // a missing number sorts as 0
    tab->table_match->selectRow(1);
    answer = false;
    tab->_action_join_selected_match();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Partiye Katıl|<b>&lt;img src=x&gt;</b> partisine katılma başvurusu gönderilsin mi?");
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    answer = true;
    tab->_action_join_selected_match();
    const std::vector<SentFrame> sent = sent_of("party.match");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"apply","action":"join","matchId":9001,"id":9001,"partyId":9001})"));
    // In a party, the question says that joining leaves it; No sends nothing.
    h.ws->in_party = true;
    answer = false;
    tab->_action_join_selected_match();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2], "Partiye Katıl|<b>&lt;img src=x&gt;</b> partisine katılma başvurusu gönderilsin mi?<br><br>"
                        "Şu an bir partidesiniz: katılırsanız mevcut partinizden ayrılırsınız.");
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    h.ws->in_party = false;

    tab->table_match->selectRow(0);
    tab->_action_join_selected_match();
    EXPECT_EQ(asked.size(), 3);  // refused before asking
    EXPECT_EQ(warned, QStringList{"Bu ilanın numarası yok; başvurulamaz."});
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    tab->table_match->setCurrentCell(-1, -1);
    tab->_action_join_selected_match();
    EXPECT_EQ(warned.last(), "Lütfen katılmak istediğiniz partiyi seçin.");
}

TEST_F(PartyTabTest, TheBoardIsAskedForWhileLookedAt) {
    tab->on_enter_tab();  // members sub-tab: no request
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    tab->tabs->setCurrentIndex(1);  // empty cache: asked for
    std::vector<SentFrame> sent = sent_of("party.match");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.at("op"), bj::value("sub"));
    EXPECT_EQ(tab->lbl_match_summary->text(), "Sunucudan parti eşleşme listesi isteniyor...");
    tab->update_party_match(board_of(3));
    h.clock += 3.0;
    tab->on_enter_tab();
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    h.clock += 2.0;
    tab->on_enter_tab();
    EXPECT_EQ(sent_of("party.match").size(), 1u);
    tab->tabs->setCurrentIndex(2);
    sent = sent_of("party.match");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.at("op"), bj::value("unsub"));
    tab->on_leave_tab();
    EXPECT_EQ(sent_of("party.match").size(), 1u);
}

// The board's page is built when first switched to, from the board that
// came before (its rows and the line of those cut); the board itself, which
// the automatic joining reads, is kept from the start. Built once.
TEST_F(PartyTabTest, TheBoardsPageIsBuiltWhenFirstSwitchedToWithTheBoardOfBefore) {
    EXPECT_EQ(tab->table_match, nullptr);
    EXPECT_EQ(tab->lbl_match_cut, nullptr);
    tab->update_party_match(board_of(ROW_CAP + 7));
    EXPECT_EQ(tab->_match_entries().size(), std::size_t(ROW_CAP));
    EXPECT_EQ(tab->table_match, nullptr) << "nothing built for a board out of sight";
    tab->on_enter_tab();  // the members' sub-tab: nothing to build either
    EXPECT_EQ(tab->table_match, nullptr);

    tab->tabs->setCurrentIndex(1);
    ASSERT_NE(tab->table_match, nullptr);
    EXPECT_EQ(tab->table_match->rowCount(), 10) << "the first page of the board";
    EXPECT_EQ(tab->lbl_page_info->text(), QStringLiteral("Sayfa 1 / %1").arg(ROW_CAP / 10));
    EXPECT_FALSE(tab->lbl_match_cut->isHidden());
    EXPECT_EQ(tab->lbl_match_cut->text(), QStringLiteral("… %1 tane daha gösterilmiyor").arg(7));
    EXPECT_EQ(sent_of("party.match").size(), 0u) << "the board of before is fresh enough";

    QTableWidget* table = tab->table_match;
    tab->tabs->setCurrentIndex(0);
    tab->tabs->setCurrentIndex(1);
    EXPECT_EQ(tab->table_match, table);
    EXPECT_EQ(tab->findChildren<QTableWidget*>(QStringLiteral("table_match")).size(), 1);
}

TEST_F(PartyTabTest, AutomaticJoiningAppliesInTurnAndRestsAnAdvertThatNeverAnswers) {
    tab->chk_auto_ltp_join_box->setChecked(true);
    tab->cmb_ltp_party_type->setCurrentIndex(4);  // any
    tab->chk_ltp_level_match->setChecked(false);
    tab->_tick_auto_ltp_join();
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "🔍 Party Match listesi taranıyor...");
    EXPECT_EQ(sent_of("party.match").size(), 1u);
    tab->update_party_match(js(R"([{"id":1,"count":5,"max":8,"title":"Five"},{"id":2,"count":3,"max":8},
                                   {"id":3,"count":"lots","max":8}])"));
    int applied_to_one = 0;
    for (int t = 0; t < 400; ++t) {
        h.clock += 1.0;
        tab->_tick_auto_ltp_join();
        for (const SentFrame& f : sent_of("party.match")) {
            if (f.data.at("op") != bj::value("apply")) continue;
            if (f.data.at("id") == bj::value(1)) {
                ++applied_to_one;
            } else {
                EXPECT_EQ(f.data.at("id"), bj::value(2));
            }
        }
    }
    EXPECT_EQ(applied_to_one, 3);  // then it rests
    EXPECT_EQ(lines_with(QStringLiteral("#1 'Five' 3 başvuruya yanıt vermedi; atlanıyor.")), 1);
    EXPECT_EQ(lines_with(QStringLiteral("partisine sıradan başvuruldu.")), 6);
    // The same board again brings no new candidate: nothing is sent.
    tab->update_party_match(js(R"([{"id":1,"count":5,"max":8,"title":"Five"},{"id":2,"count":3,"max":8}])"));
    h.clock += 1.0;
    tab->_tick_auto_ltp_join();
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "⏹ Uygun partilerden yanıt yok — yeni ilan bekleniyor");
    EXPECT_EQ(sent_of("party.match").size(), 0u);
    // A new advert is applied to.
    tab->update_party_match(js(R"([{"id":1,"count":5,"max":8},{"id":2,"count":3,"max":8},{"id":4,"count":1,"max":8}])"));
    h.clock += 1.0;
    tab->_tick_auto_ltp_join();
    const std::vector<SentFrame> fresh = sent_of("party.match");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].data.at("id"), bj::value(4));

    // In a party: nothing more, and the counts go.
    party(R"({"partyId":9,"members":[{"name":"Bora"},{"name":"Ayla"}]})");
    tab->_tick_auto_ltp_join();
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "✅ Partidesiniz (beklemede)");
    EXPECT_TRUE(tab->ltp_book().applied.isEmpty());
}

// The joining status names the advert as given and the counts in the
// language shown, before and after a switch; an advert without a title is
// our word for a party.
TEST_F(PartyTabTest, TheAutomaticJoiningStatusFollowsTheLanguage) {
    tab->chk_auto_ltp_join_box->setChecked(true);
    tab->cmb_ltp_party_type->setCurrentIndex(4);  // any
    tab->chk_ltp_level_match->setChecked(false);
    tab->_tick_auto_ltp_join();
    tab->update_party_match(js(R"([{"id":7,"count":5,"max":8,"title":"Aktif {2} grubu"},{"id":8,"count":2,"max":8}])"));
    apply_language(tab.get(), "en");
    h.clock += 1.0;
    tab->_tick_auto_ltp_join();
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "📩 Applied: #7 'Aktif {2} grubu' (5/8)");
    apply_language(tab.get(), "es");
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "📩 Solicitado: #7 'Aktif {2} grubu' (5/8)");
    const double gap = std::max(party::LTP_MIN_INTERVAL_S, double(tab->spn_ltp_interval_sec->value())) + 1.0;
    h.clock += gap;
    tab->_tick_auto_ltp_join();
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "📩 Solicitado: #8 'Grupo' (2/8)");
    h.clock += gap;
    tab->_tick_auto_ltp_join();  // both applied to, the wait before another try
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "⏳ Solicitado a 2 grupos adecuados, esperando...");
    apply_language(tab.get(), "tr");
    EXPECT_EQ(tab->lbl_auto_ltp_status->text(), "⏳ 2 uygun partiye başvuruldu, bekleniyor...");
}

TEST(PartyTabOffline, NothingIsCountedOrToldWhenTheRequestsCannotLeave) {
    set_language_code("tr");
    ActionHarness h(false);
    HeldHandshakePeer held;
    ASSERT_TRUE(h.start_held(held));  // started, the socket not open: nothing leaves
    PartyTab tab(h.ws.get(), {});
    tab.chk_auto_ltp_join_box->setChecked(true);
    tab.cmb_ltp_party_type->setCurrentIndex(4);
    tab.update_party_match(js(R"([{"id":1,"count":5,"max":8}])"));
    tab._tick_auto_ltp_join();
    for (const QString& l : h.logs) EXPECT_FALSE(l.contains(QStringLiteral("[🎯 Oto LTP]"))) << l.toStdString();
    EXPECT_TRUE(tab.ltp_book().applied.isEmpty());
    EXPECT_EQ(tab.ltp_book().last_apply, 0.0);
    tab.tabs->setCurrentIndex(1);  // the board's page, built when first switched to
    tab._action_refresh_match_board();
    EXPECT_EQ(tab.lbl_match_summary->text(), "Oyuna bağlı değil.");
}

TEST(PartyRegisterDialog, RangesFollowTheLevel) {
    const std::tuple<int, int, int> rows[] = {{1, 1, 21}, {5, 1, 25}, {35, 25, 55}, {65, 55, 80}, {90, 80, 80}};
    for (const auto& [level, lo, hi] : rows) {
        PartyMatchRegisterDialog d(nullptr, level);
        EXPECT_EQ(d.spn_min->value(), lo) << level;
        EXPECT_EQ(d.spn_max->value(), hi) << level;
    }
    PartyMatchRegisterDialog d;
    d.txt_title->setText(QStringLiteral("   "));
    d.spn_min->setValue(70);
    d.spn_max->setValue(20);
    d.cmb_race->setCurrentIndex(2);
    d.cmb_exp->setCurrentIndex(1);
    const PartyMatchRegistration r = d.get_data();
    EXPECT_TRUE(r.title.isEmpty());
    EXPECT_EQ(r.purpose, "hunt");
    EXPECT_EQ(r.min_lvl, 70);  // kept as chosen
    EXPECT_EQ(r.max_lvl, 20);
    EXPECT_EQ(r.race_req, "european");
    EXPECT_FALSE(r.exp_share);
    EXPECT_TRUE(r.item_share);
    EXPECT_EQ(untranslated_sources(&d), QStringList());
}

// The members, the board and the nearby names after their events follow
// each language; names and titles from the server stay as they came.
TEST_F(PartyTabTest, ItsTextsFollowEachLanguageAfterItsEvents) {
    tab->tabs->setCurrentIndex(1);  // the board's page, built when first switched to
    tab->tabs->setCurrentIndex(0);
    party(R"({"partyId":9,"leaderCharId":"c-ayla","members":[{"name":"Ayla","charId":"c-ayla","level":40,"hp":90,
        "maxHp":100},{"name":"Aktif","charId":"c-2","level":38,"hp":0,"maxHp":100,"dead":true,"x":110,"z":100}]})");
    tab->update_party_match(board_of(3));
    near(5, "Lider", 0, 0);
    tab->_refresh_nearby_players_combo();
    ASSERT_EQ(tab->cmb_nearby_players->count(), 1);
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    EXPECT_EQ(untranslated_sources(tab.get(), {}), QStringList());
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_EQ(tab->cmb_nearby_players->itemText(0), "Lider");
    EXPECT_EQ(tab->cmb_nearby_players->placeholderText(), "Nearby players...");
    EXPECT_EQ(tab->spn_ltp_interval_sec->suffix(), " s");
    QStringList members;
    for (int r = 0; r < tab->table_members->rowCount(); ++r)
        for (int c = 0; c < tab->table_members->columnCount(); ++c)
            if (const QTableWidgetItem* it = tab->table_members->item(r, c)) members << it->text();
    for (const char* want : {"👑 Ayla", "Aktif", "Leader", "Dead", "10.0 m"})
        EXPECT_TRUE(members.contains(QString::fromUtf8(want))) << want << " in " << members.join(u'|').toStdString();
    // A refresh in English writes English.
    tab->update_party_match(board_of(4));
    EXPECT_TRUE(tab->lbl_page_info->text().startsWith("Page ")) << tab->lbl_page_info->text().toStdString();
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("ar")}), QStringList());
}

// The advert dialog in the user's language: its fields, its two buttons and
// the default title, which is what is sent.
TEST(PartyRegisterDialog, ShowsAndSendsTheUsersLanguage) {
    const struct {
        const char* lang;
        const char* title;
        const char* ok;
        const char* cancel;
    } cases[] = {{"en", "Auto Party", "Publish Advert", "Cancel"},
                 {"es", "Grupo Automático", "Publicar anuncio", "Cancelar"},
                 {"tr", "Otomatik Parti", "İlanı Yayınla", "İptal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        QWidget root;
        apply_language(&root, QString::fromLatin1(c.lang));
        PartyMatchRegisterDialog d(nullptr, 30);
        EXPECT_EQ(d.txt_title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(d.get_data().title, QString::fromUtf8(c.title));
        EXPECT_EQ(d.buttons->button(QDialogButtonBox::Ok)->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(d.buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(stale_texts(&d), QStringList());
        EXPECT_EQ(untracked_texts(&d), QStringList());
    }
    set_language_code("tr");
}

TEST_F(PartyTabTest, PublishingAndWithdrawingAnAdvert) {
    PartyTab::Hooks hooks;
    hooks.run_dialog = [](PartyMatchRegisterDialog& d) {
        d.txt_title->setText(QStringLiteral(" LTP 40 "));
        return true;
    };
    hooks.ask = [](const QString&, const QString&) { return true; };
    h.ws->stats.level = 35;
    PartyTab t(h.ws.get(), std::move(hooks));
    t._action_open_register_match();
    t._action_unregister_match();
    const std::vector<SentFrame> sent = sent_of("party.match");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data, js(R"({"op":"register","title":"LTP 40","raceReq":"both","minLevel":25,"maxLevel":55})"));
    EXPECT_EQ(sent[1].data, js(R"({"op":"unregister"})"));
}
}  // namespace
