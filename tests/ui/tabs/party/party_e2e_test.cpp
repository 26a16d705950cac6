// The party page over the real socket: the real window with the real party
// tab in the simulator's demo world (the match board with its twelve
// adverts, Bora, Boran, Akbora and Cem around the spawn point), on an
// accelerated clock. The board and its subscription, joining from it,
// the own advert with its applications, invitations by rule and by
// question, automatic inviting and joining with their bounds, the live
// view's rules, and the rules kept for the next start.

#include <gtest/gtest.h>

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/settings/settings_files.h"
#include "core/world/qjson.h"
#include "tests/ui/row_action_cells.h"
#include "tests/fake_save_timers.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/accelerated_window.h"
#include "tests/ui/window_fixture.h"
#include "tools/vavuvo_sim/game_simulator.h"
#include "tools/vavuvo_sim/sim_town.h"
#include "ui/log_console.h"
#include "ui/map/tactical_map_widget.h"
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 10.0;

class PartyPageFlows : public AcceleratedWorldTest {
protected:
    PartyPageFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        sim::SimWorld world = sim::SimWorld::demo();
        world.monsters.clear();
        ASSERT_TRUE(start_sim(std::move(world)));
        build_window();
    }
    void build_window() {
        MainWindowOptions o = accelerated_options();
        // The real tab, its questions and dialog answered by the test.
        o.page_factories["page_party"] = [this](OrvexMainWindow& win) -> QWidget* {
            PartyTab::Hooks h;
            h.selected_char_id = [&win] { return win.selected_char_id; };
            h.last_entered_char_name = [&win] { return win._last_entered_char_name; };
            h.make_taxi_tab = win.hosted_page_factory("page_party", "taxi_tab");
            h.ask = [this](const QString& title, const QString& text) {
                asked << text;
                return on_ask ? on_ask(title, text) : true;
            };
            h.warn = [this](const QString& text) { warned << text; };
            h.run_dialog = [this](PartyMatchRegisterDialog& d) { return on_dialog ? on_dialog(d) : false; };
            return new PartyTab(win.ws.get(), std::move(h), &win);
        };
        w.emplace(std::move(o));
        tab = dynamic_cast<PartyTab*>(w->page_party);
        ASSERT_NE(tab, nullptr);
        tab->_auto_ltp_timer->setInterval(int(1000 / K));
        tab->_auto_invite_timer->setInterval(int(5000 / K));
        accelerate_and_show(*w, K, nullptr);
    }
    void enter_ayla() {
        ASSERT_TRUE(enter_ayla_through_window(*sim_, *w));
        sim_->clear_records();
    }
    std::vector<bj::object> sent(const char* type, const char* op = nullptr) const {
        std::vector<bj::object> out;
        for (const auto& f : sim_->frames(QLatin1String(type))) {
            const bj::value* d = f.message.as_object().if_contains("d");
            if (!d || !d->is_object()) continue;
            if (op && qtext_of(json::get(d->get_object(), "op")) != QLatin1String(op)) continue;
            out.push_back(d->get_object());
        }
        return out;
    }
    QString log_text() const { return w->log_console ? orvex::test::kept_console_text(*w) : QString(); }
    int log_count(const QString& line) const { return int(log_text().count(line)); }
    static QString src(QWidget* l) { return l->property(I18N_TEXT_PROP).toString(); }
    // The ids in the board table's "No" column, top to bottom.
    QStringList board_ids() const {
        QStringList ids;
        for (int r = 0; r < tab->table_match->rowCount(); ++r) ids << tab->table_match->item(r, 0)->text();
        return ids;
    }
    int board_row(const QString& id) const { return int(board_ids().indexOf(id)); }
    // The row of the advert titled `title`, turning the pages until it shows.
    int title_row_anywhere(const QString& title) {
        tab->_action_first_page();
        for (int page = 1; page <= tab->_match_total_pages; ++page) {
            for (int r = 0; r < tab->table_match->rowCount(); ++r)
                if (tab->table_match->item(r, 1)->text() == title) return r;
            tab->_action_next_page();
        }
        return -1;
    }
    QStringList member_names() const {
        QStringList names;
        for (int r = 0; r < tab->table_members->rowCount(); ++r) names << tab->table_members->item(r, 1)->text();
        return names;
    }
    int member_row(const QString& shown) const { return int(member_names().indexOf(shown)); }
    // Ayla leads a party of her own.
    void lead_a_party() {
        ASSERT_TRUE(w->ws->create_party(true, true));
        ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 1; }));
    }
    void answers(const char* name, sim::SimAnswer party) {
        sim::SimAnswers a;
        a.party = party;
        ASSERT_TRUE(sim_->set_answers(QString::fromUtf8(name), a));
    }
    void open_board() {
        w->_on_nav_clicked(5, nullptr);
        tab->tabs->setCurrentIndex(1);
        ASSERT_TRUE(settle([&] { return tab->_match_entries().size() == 12; }));
    }

    PartyTab* tab = nullptr;
    QStringList asked;
    QStringList warned;
    std::function<bool(const QString&, const QString&)> on_ask;
    std::function<bool(PartyMatchRegisterDialog&)> on_dialog;
};

}  // namespace

TEST_F(PartyPageFlows, TheBoardIsAskedForWhileShownThenFilteredSortedPagedAndLeft) {
    enter_ayla();
    open_board();
    EXPECT_EQ(sent("party.match", "sub").size(), 1u);
    // Ten rows a page, Bora's advert first; the advert without a number
    // shows its place.
    EXPECT_EQ(tab->table_match->rowCount(), 10);
    EXPECT_EQ(src(tab->lbl_page_info), "Sayfa 1 / 2");
    QStringList all = board_ids();
    tab->btn_page_next->click();
    EXPECT_EQ(tab->table_match->rowCount(), 2);
    all += board_ids();
    for (const char* id : {"9001", "9002", "9009", "9012", "ad-10"}) EXPECT_TRUE(all.contains(id)) << id;
    const int no_id = title_row_anywhere(QStringLiteral("Numarasız ilan"));
    ASSERT_GE(no_id, 0);
    EXPECT_EQ(tab->table_match->item(no_id, 0)->text().toInt(), (tab->_match_page - 1) * 10 + no_id + 1);
    // Level band 41-60, only open ones, most members first.
    tab->cmb_filter_lvl->setCurrentIndex(4);
    tab->chk_filter_empty_only->setChecked(true);
    tab->cmb_sort_by->setCurrentIndex(3);
    drain();
    const QStringList band = board_ids();
    EXPECT_EQ(band.value(0), "9002") << band.join(',').toStdString();  // five of eight
    for (const char* out : {"9004", "9005", "9006", "9008", "9009"}) EXPECT_FALSE(band.contains(out)) << out;
    for (const char* in : {"9003", "9007", "9012"}) EXPECT_TRUE(band.contains(in)) << in;
    EXPECT_EQ(src(tab->lbl_page_info), "Sayfa 1 / 1");
    // The search waits for the typing to stop, then looks titles and
    // leaders up as plain text.
    tab->cmb_filter_lvl->setCurrentIndex(0);
    tab->chk_filter_empty_only->setChecked(false);
    QTest::keyClicks(tab->txt_match_filter, QStringLiteral("kaan "));
    ASSERT_TRUE(settle([&] { return board_ids() == QStringList{"9003"}; }, 3000)) << board_ids().join(',').toStdString();
    // Leaving the page ends the subscription.
    const std::size_t unsubs = sent("party.match", "unsub").size();
    w->_on_nav_clicked(0, nullptr);
    ASSERT_TRUE(settle([&] { return sent("party.match", "unsub").size() > unsubs; }, 3000));
}

TEST_F(PartyPageFlows, JoiningBorasAdvertListsThePartyWithDistancesAndOnTheMap) {
    enter_ayla();
    open_board();
    const int bora = title_row_anywhere(QStringLiteral("Bora'nın avı"));
    ASSERT_GE(bora, 0);
    tab->table_match->selectRow(bora);
    tab->btn_match_join->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("<b>Bora&#39;nın avı</b>") || asked[0].contains("<b>Bora'nın avı</b>"))
        << asked[0].toStdString();
    ASSERT_TRUE(settle([&] { return sent("party.match", "apply").size() == 1; }));
    EXPECT_EQ(json::to_int(json::get(sent("party.match", "apply")[0], "matchId"), 0), 9001);
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 2; }));
    EXPECT_EQ(member_names(), (QStringList{"👑 Bora", "Ayla"}));
    EXPECT_TRUE(src(tab->lbl_party_status).startsWith("2 / 8")) << src(tab->lbl_party_status).toStdString();
    // Bora stands 10 m away; the own row 0.
    tab->tabs->setCurrentIndex(0);
    w->_on_nav_clicked(5, nullptr);
    ASSERT_TRUE(settle([&] { return tab->table_members->item(0, 5)->text() == "10.0 m"; }))
        << tab->table_members->item(0, 5)->text().toStdString();
    EXPECT_EQ(tab->table_members->item(0, 6)->text(), orvex::tr(QStringLiteral("Lider")));
    EXPECT_EQ(tab->table_members->item(1, 6)->text(), orvex::tr(QStringLiteral("Üye")));
    if (TacticalMapWidget* map = w->map_widget()) {
        ASSERT_TRUE(settle([&] { return !map->_party_hud_members.empty(); }));
        EXPECT_EQ(map->_party_hud_members[0].name, "Bora");
    }
    // An advert without a number is refused here, not sent.
    tab->tabs->setCurrentIndex(1);
    ASSERT_TRUE(settle([&] { return tab->_match_entries().size() == 12; }));
    const int no_id = title_row_anywhere(QStringLiteral("Numarasız ilan"));
    ASSERT_GE(no_id, 0);
    tab->table_match->selectRow(no_id);
    tab->btn_match_join->click();
    EXPECT_EQ(warned, QStringList{"Bu ilanın numarası yok; başvurulamaz."});
    EXPECT_EQ(sent("party.match", "apply").size(), 1u);
}

// The server sends the party record when the party changes, the vitals
// when they change: the own row follows Ayla's HP, MP and level from the
// character's record while Bora's keeps the party's.
TEST_F(PartyPageFlows, TheOwnRowFollowsAylasVitalsAndLevelBetweenPartyMessages) {
    enter_ayla();
    sim_->start_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 2; }));
    const int own = member_row(QStringLiteral("Ayla"));
    const int bora = member_row(QStringLiteral("👑 Bora"));
    ASSERT_GE(own, 0);
    ASSERT_GE(bora, 0);
    const QString bora_hp = tab->table_members->item(bora, 3)->text();
    const qint64 max_hp = w->ws->stats.max_hp;
    sim_->clear_records();
    // A small loss: the protection's potions stay in the bag.
    const qint64 hp = max_hp - 37;
    const qint64 mp = w->ws->stats.max_mp - 11;
    sim_->set_vitals(hp, mp);
    ASSERT_TRUE(settle([&] {
        return tab->table_members->item(own, 3)->text() == QStringLiteral("%1 / %2").arg(hp).arg(max_hp);
    })) << tab->table_members->item(own, 3)->text().toStdString();
    EXPECT_TRUE(tab->table_members->item(own, 4)->text().startsWith(QStringLiteral("%1 / ").arg(mp)));
    EXPECT_EQ(tab->table_members->item(bora, 3)->text(), bora_hp);
    const int level = w->ws->stats.level;
    sim_->gain_level();
    ASSERT_TRUE(settle([&] { return tab->table_members->item(own, 2)->text() == QString::number(level + 1); }))
        << tab->table_members->item(own, 2)->text().toStdString();
    EXPECT_TRUE(sim_->frames(QStringLiteral("party.update")).empty());
}

TEST_F(PartyPageFlows, TheOwnAdvertIsPublishedAndApplicationsAreAnsweredByRuleAndByHand) {
    enter_ayla();
    tab->chk_auto_reinvite->setChecked(false);  // Boran's leave below stays a leave
    lead_a_party();
    open_board();
    on_dialog = [](PartyMatchRegisterDialog& d) {
        d.txt_title->setText(QStringLiteral("Akşam avı"));
        d.spn_min->setValue(30);
        d.spn_max->setValue(50);
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("İlanı Yayınla") || b->text() == orvex::tr(QStringLiteral("İlanı Yayınla")))
                b->click();
        return d.result() == QDialog::Accepted;
    };
    tab->btn_match_register->click();
    ASSERT_TRUE(settle([&] { return sent("party.match", "register").size() == 1; }));
    const bj::object reg = sent("party.match", "register")[0];
    EXPECT_EQ(qtext_of(json::get(reg, "title")), "Akşam avı");
    EXPECT_EQ(json::to_int(json::get(reg, "minLevel"), 0), 30);
    EXPECT_EQ(json::to_int(json::get(reg, "maxLevel"), 0), 50);
    // Boran applies. With the "allowed" rule and Boran not on the list the
    // application is turned down at once.
    ASSERT_TRUE(settle([&] { return sent("party.match", "applyRespond").size() == 1; }));
    EXPECT_FALSE(json::truthy(json::get(sent("party.match", "applyRespond")[0], "accept")));
    EXPECT_EQ(log_count("'Boran' izin verilenler listesinde olmadığı için başvuru otomatik reddedildi."), 1);
    // With "everyone" it waits in the list, and the user's "✅ Kabul" lets him in.
    tab->cmb_accept_who->setCurrentIndex(0);
    sim_->apply_to_party(QStringLiteral("Boran"));
    ASSERT_TRUE(settle([&] { return tab->table_applications->rowCount() == 1; }));
    EXPECT_EQ(tab->table_applications->item(0, 0)->text(), "Boran");
    ASSERT_EQ(row_action_text(tab->table_applications, 0, 3, 0), orvex::tr(QStringLiteral("✅ Kabul")));
    click_row_action(tab->table_applications, 0, 3, 0);
    ASSERT_TRUE(settle([&] { return member_row("Boran") >= 0; })) << member_names().join(',').toStdString();
    EXPECT_EQ(tab->table_applications->rowCount(), 0);
    // Boran leaves; on the allowed list, his next application is taken at once.
    tab->cmb_accept_who->setCurrentIndex(1);
    tab->_add_allowed_entry(QStringLiteral("Boran"));
    sim_->other_leaves_party(QStringLiteral("Boran"));
    ASSERT_TRUE(settle([&] { return member_row("Boran") < 0; }));
    const std::size_t answered = sent("party.match", "applyRespond").size();
    run_for(31.0);  // an applicant is answered automatically once in 30 s
    sim_->apply_to_party(QStringLiteral("Boran"));
    ASSERT_TRUE(settle([&] { return sent("party.match", "applyRespond").size() == answered + 1; }));
    EXPECT_TRUE(json::truthy(json::get(sent("party.match", "applyRespond").back(), "accept")));
    EXPECT_TRUE(settle([&] { return member_row("Boran") >= 0; }));
    EXPECT_EQ(tab->table_applications->rowCount(), 0);
}

TEST_F(PartyPageFlows, InvitationsAreAskedOneAtATimeOrAnsweredByRule) {
    enter_ayla();
    // Asked (automatic answers off) in a box that leaves the window free; a
    // second invitation while it is open is declined; Yes joins the first.
    sim_->invite_to_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return tab->invite_question() != nullptr; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(tab->invite_question()->lbl_question->text().startsWith("Bora ")) << tab->invite_question()->lbl_question->text().toStdString();
    sim_->invite_to_party(QStringLiteral("Akbora"));
    ASSERT_TRUE(settle([&] { return sent("party.respond").size() == 1; }));
    QTest::mouseClick(tab->invite_question()->btn_yes, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return sent("party.respond").size() == 2; }));
    EXPECT_EQ(tab->invite_question(), nullptr);
    EXPECT_TRUE(asked.isEmpty());
    const auto answers_sent = sent("party.respond");
    EXPECT_FALSE(json::truthy(json::get(answers_sent[0], "accept")));
    EXPECT_TRUE(json::truthy(json::get(answers_sent[1], "accept")));
    EXPECT_EQ(log_count("[👥 Parti] 'Akbora' daveti, açık bir davet sorusu varken geldiği için reddedildi."), 1);
    ASSERT_TRUE(settle([&] { return member_names() == QStringList{"👑 Bora", "Ayla"}; }))
        << member_names().join(',').toStdString();
    w->ws->leave_party();
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 0; }));

    // By rule: Bora allowed is accepted at once; a level range without
    // him turns him down.
    on_ask = nullptr;
    tab->chk_auto_accept_invites->setChecked(true);
    tab->_add_allowed_entry(QStringLiteral("Bora"));
    sim_->invite_to_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return sent("party.respond").size() == 3; }));
    EXPECT_TRUE(json::truthy(json::get(sent("party.respond")[2], "accept")));
    EXPECT_EQ(log_count("[👥 Parti] 'Bora' tarafından gelen parti daveti otomatik kabul edildi!"), 1);
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 2; }));
    w->ws->leave_party();
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 0; }));
    tab->spn_rule_min_lvl->setValue(45);
    sim_->invite_to_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return sent("party.respond").size() == 4; }));
    EXPECT_FALSE(json::truthy(json::get(sent("party.respond")[3], "accept")));
    EXPECT_EQ(log_count("[👥 Parti] 'Bora' (Lv.40) daveti seviye aralığı (45-80) dışında olduğu için reddedildi."), 1);
    EXPECT_TRUE(asked.isEmpty());
}

// An invitation left unanswered is declined after 20 s on the automation
// clock, with one line.
TEST_F(PartyPageFlows, AnUnansweredInvitationIsDeclinedAfterTwentySeconds) {
    enter_ayla();
    sim_->invite_to_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return tab->invite_question() != nullptr; }));
    // Its own deadline, set when it opened: the test notices the question
    // later than that on a busy machine.
    const double deadline = tab->invite_deadline();
    EXPECT_GE(deadline - w->ws->now(), 0.0);
    EXPECT_LE(deadline - w->ws->now(), 20.0);
    ASSERT_TRUE(settle([&] { return sent("party.respond").size() == 1; }, int(40000 / K) + 5000));
    EXPECT_GE(w->ws->now(), deadline);
    EXPECT_FALSE(json::truthy(json::get(sent("party.respond")[0], "accept")));
    EXPECT_EQ(tab->invite_question(), nullptr);
    EXPECT_EQ(log_count("[👥 Parti] 'Bora' daveti 20 saniye içinde yanıtlanmadığı için reddedildi."), 1);
}

TEST_F(PartyPageFlows, AutomaticInvitationsMakeThePartyInviteTheNearAndRestTheSilent) {
    enter_ayla();
    answers("Akbora", sim::SimAnswer::Ignore);
    answers("Cem", sim::SimAnswer::Ignore);
    // The 700 ms between the new party and its first invitation is real
    // time: the ticks stay further apart than that.
    tab->_auto_invite_timer->setInterval(1000);
    tab->cmb_send_who->setCurrentIndex(0);  // everyone
    tab->chk_auto_send_invites->setChecked(true);
    ASSERT_TRUE(settle([&] { return sent("party.invite").size() >= 1; }));
    ASSERT_EQ(sent("party.create").size(), 1u);
    ASSERT_TRUE(settle([&] { return member_row("Bora") >= 0; }));
    ASSERT_TRUE(settle([&] { return member_row("Boran") >= 0; }));
    // Akbora and Cem never answer: three invitations each, then one line.
    const QString rest_a = QStringLiteral("[👥 Oto Davet] 'Akbora' 3 davete yanıt vermedi; atlanıyor.");
    const QString rest_c = QStringLiteral("[👥 Oto Davet] 'Cem' 3 davete yanıt vermedi; atlanıyor.");
    ASSERT_TRUE(settle([&] { return log_count(rest_a) == 1 && log_count(rest_c) == 1; }, 30000)) << sent("party.invite").size();
    const std::size_t invites = sent("party.invite").size();
    QStringList names;
    for (const bj::object& i : sent("party.invite")) names << qtext_of(json::get(i, "name"));
    ASSERT_EQ(names.size(), 8) << names.join(',').toStdString();
    EXPECT_EQ(names.mid(0, 2), (QStringList{"Bora", "Boran"}));  // Bora once the party stands, Boran a tick later
    EXPECT_EQ(names.count("Akbora"), 3);
    EXPECT_EQ(names.count("Cem"), 3);
    run_for(70.0);
    EXPECT_EQ(sent("party.invite").size(), invites);
    EXPECT_EQ(log_count(rest_a), 1);
    EXPECT_EQ(sent("party.create").size(), 1u);
}

// In Bora's party the server would refuse every invitation: none goes
// out, and one line says why the rule rests.
TEST_F(PartyPageFlows, InAPartyAnotherLeadsAutomaticInvitationsRest) {
    enter_ayla();
    ASSERT_TRUE(w->ws->join_party_match(bj::value(9001)));
    ASSERT_TRUE(settle([&] { return member_row("👑 Bora") >= 0 && tab->table_members->rowCount() == 2; }));
    tab->cmb_send_who->setCurrentIndex(0);  // everyone
    tab->chk_auto_send_invites->setChecked(true);
    run_for(40.0);
    EXPECT_TRUE(sent("party.invite").empty());
    EXPECT_TRUE(sent("party.create").empty());
    EXPECT_EQ(log_count(QStringLiteral(
                  "[👥 Oto Davet] Partinin lideri başka biri — otomatik davetler parti değişene kadar bekliyor.")),
              1)
        << log_text().toStdString();
}

TEST_F(PartyPageFlows, AutomaticJoiningAppliesByMemberCountRestsTheSilentAndStopsInAParty) {
    enter_ayla();
    // Nobody answers at first.
    answers("Bora", sim::SimAnswer::Ignore);
    sim_->change_town([](sim::SimTown& t) {
        for (sim::SimAdvert& a : t.board) a.answer = sim::SimAnswer::Ignore;
    });
    tab->cmb_ltp_party_type->setCurrentIndex(4);  // any share
    tab->chk_auto_ltp_join_box->setChecked(true);
    ASSERT_TRUE(settle([&] { return sent("party.match", "apply").size() >= 2; }));
    EXPECT_GE(sent("party.match", "sub").size(), 1u);
    // Fitting Ayla (level 42, Chinese), most members first: Sessiz's five,
    // Kaan's and Kerem's three, Yusuf's two, Bora's one.
    std::vector<QString> order;
    const auto ids = [&] {
        order.clear();
        for (const bj::object& a : sent("party.match", "apply")) order.push_back(qtext_of(json::get(a, "matchId")));
        return order;
    };
    ASSERT_TRUE(settle([&] { return ids().size() >= 5; }, 20000));
    EXPECT_EQ(std::vector<QString>(order.begin(), order.begin() + 5),
              (std::vector<QString>{"9002", "9003", "9012", "ad-10", "9001"}));
    const QString rest = QStringLiteral("[🎯 Oto LTP] #9002 'Sessiz kasma' 3 başvuruya yanıt vermedi; atlanıyor.");
    ASSERT_TRUE(settle([&] { return src(tab->lbl_auto_ltp_status).startsWith("⏹"); }, 40000))
        << src(tab->lbl_auto_ltp_status).toStdString();
    EXPECT_EQ(log_count(rest), 1);
    EXPECT_EQ(ids().size(), 15u);
    run_for(60.0);
    EXPECT_EQ(ids().size(), 15u);
    // Kaan answers now; off and on again, the counts start over and Ayla joins.
    sim_->change_town([](sim::SimTown& t) { t.advert(QStringLiteral("9003"))->answer = sim::SimAnswer::Accept; });
    tab->chk_auto_ltp_join_box->setChecked(false);
    tab->chk_auto_ltp_join_box->setChecked(true);
    ASSERT_TRUE(settle([&] { return member_row("👑 Kaan") >= 0; }, 20000)) << member_names().join(',').toStdString();
    ASSERT_TRUE(settle([&] { return src(tab->lbl_auto_ltp_status) == "✅ Partidesiniz (beklemede)"; }));
    const std::size_t applied = ids().size();
    const std::size_t asked_boards = sent("party.match", "sub").size();
    run_for(60.0);
    EXPECT_EQ(ids().size(), applied);
    EXPECT_EQ(sent("party.match", "sub").size(), asked_boards);
}

TEST_F(PartyPageFlows, OutOfTheBoxAutomaticJoiningFindsKeremsParty) {
    enter_ayla();
    tab->chk_auto_ltp_join_box->setChecked(true);
    ASSERT_TRUE(settle([&] { return member_row("👑 Kerem") >= 0; }, 20000)) << member_names().join(',').toStdString();
    const auto applied = sent("party.match", "apply");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(json::to_int(json::get(applied[0], "matchId"), 0), 9012);
}

TEST_F(PartyPageFlows, TheLiveViewInvitesALeaverAgainAndLeavesAPartyWithoutTheMaster) {
    enter_ayla();
    lead_a_party();
    w->ws->invite_party(bj::value("Bora"));
    ASSERT_TRUE(settle([&] { return member_row("Bora") >= 0; }));
    const std::size_t invites = sent("party.invite").size();
    // "Re-invite" is on out of the box: Bora leaving is invited back once.
    sim_->other_leaves_party(QStringLiteral("Bora"));
    ASSERT_TRUE(settle([&] { return sent("party.invite").size() == invites + 1; }));
    ASSERT_TRUE(settle([&] { return member_row("Bora") >= 0; }));
    run_for(40.0);
    EXPECT_EQ(sent("party.invite").size(), invites + 1);
    w->ws->leave_party();
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 0; }));

    // In Bora's party with Cem required as master: one "party.leave".
    tab->chk_leave_if_not_master->setChecked(true);
    tab->txt_required_master->setText(QStringLiteral("Cem"));
    const std::size_t leaves = sent("party.leave").size();
    sim_->invite_to_party(QStringLiteral("Bora"));  // asked: Yes
    ASSERT_TRUE(settle([&] { return tab->invite_question() != nullptr; }));
    tab->invite_question()->btn_yes->click();
    ASSERT_TRUE(settle([&] { return sent("party.leave").size() == leaves + 1; }));
    EXPECT_EQ(log_count(PartyTab::leave_line(QStringLiteral("Cem"), QStringLiteral("Bora")).turkish()), 1);
    ASSERT_TRUE(settle([&] { return tab->table_members->rowCount() == 0; }));
    run_for(10.0);
    EXPECT_EQ(sent("party.leave").size(), leaves + 1);
}

// Re-invitation is for members who dropped out: one this client removed
// (the taxi's customer whose time ran out, the user's "Partiden At") stays
// out, while a member who leaves by himself is still invited back.
TEST_F(PartyPageFlows, AMemberThisClientRemovedIsNotInvitedBack) {
    enter_ayla();
    lead_a_party();
    for (const char* name : {"Bora", "Boran"}) {
        w->ws->invite_party(bj::value(name));
        ASSERT_TRUE(settle([&] { return member_row(QString::fromLatin1(name)) >= 0; })) << name;
    }
    sim::SimTown town = sim_->town();
    const sim::SimOtherPlayer* bora = town.find_by_name(QStringLiteral("Bora"));
    ASSERT_NE(bora, nullptr);
    const std::size_t invites = sent("party.invite").size();
    ASSERT_TRUE(w->ws->kick_party_member(bj::value(to_json_string(bora->char_id))));
    ASSERT_TRUE(settle([&] { return member_row("Bora") < 0; }));
    run_for(40.0);
    EXPECT_EQ(sent("party.invite").size(), invites);
    EXPECT_LT(member_row("Bora"), 0);

    sim_->other_leaves_party(QStringLiteral("Boran"));
    ASSERT_TRUE(settle([&] { return sent("party.invite").size() == invites + 1; }));
    ASSERT_TRUE(settle([&] { return member_row("Boran") >= 0; }));
}

TEST_F(PartyPageFlows, RulesAreSavedASecondAfterTheEditAndComeBackAfterARestart) {
    enter_ayla();
    tab->chk_auto_accept_invites->setChecked(true);
    tab->cmb_accept_who->setCurrentIndex(0);
    tab->txt_required_master->setText(QStringLiteral("Cem"));
    tab->spn_rule_min_lvl->setValue(20);
    tab->txt_allowed_nick->setText(QStringLiteral("Bora"));
    QTest::keyClick(tab->txt_allowed_nick, Qt::Key_Return);
    tab->_add_allowed_entry(QStringLiteral("★ Tüm Guild"));
    tab->cmb_ltp_party_type->setCurrentIndex(2);
    tab->spn_ltp_interval_sec->setValue(9);
    ASSERT_TRUE(w->edit_save()->pending());
    timers.advance(999);
    EXPECT_TRUE(w->edit_save()->pending());
    timers.advance(1);
    EXPECT_FALSE(w->edit_save()->pending());
    const bj::object rec = read_json_object(settings::char_profile_path("Ayla"));
    ASSERT_TRUE(rec.contains("party")) << bj::serialize(rec);
    const bj::object& party = rec.at("party").as_object();
    EXPECT_EQ(party.at("required_master"), "Cem");
    EXPECT_EQ(party.at("allowed_players"), bj::parse(R"(["Bora", "★ Tüm Guild"])"));
    w->close();
    w.reset();

    build_window();
    enter_ayla();
    EXPECT_TRUE(tab->chk_auto_accept_invites->isChecked());
    EXPECT_EQ(tab->cmb_accept_who->currentData().toString(), "all");
    EXPECT_EQ(tab->txt_required_master->text(), "Cem");
    EXPECT_EQ(tab->spn_rule_min_lvl->value(), 20);
    EXPECT_EQ(tab->_get_allowed_entries(), (QStringList{"Bora", "★ Tüm Guild"}));
    EXPECT_EQ(tab->cmb_ltp_party_type->currentData().toString(), "exp_only");
    EXPECT_EQ(tab->spn_ltp_interval_sec->value(), 9);
}
