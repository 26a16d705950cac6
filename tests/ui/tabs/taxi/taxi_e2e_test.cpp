// The party taxi in the real window over the real socket, in the
// simulator's demo world on an accelerated clock: a player who joins the
// character's party and pays a fare in a pure-payment trade, the trades the
// taxi refuses (too little gold, the character's own item on its side), the
// end of paid time with the goodbye line and the removal, the advert that
// Boran answers with a payment and then an accepted invitation (or a
// refused one, his time kept), the fare refused in a party another leads,
// and members present at the start who get a whole grace. The taxi's ticks
// are driven by the tests.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <optional>

#include "tests/ui/tabs/accelerated_window.h"
#include "ui/tabs/chat/chat_tab.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/widgets/number_box.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

constexpr double K = 4.0;

class TaxiFlows : public AcceleratedWorldTest {
protected:
    TaxiFlows() : AcceleratedWorldTest(K) {}
    void SetUp() override {
        ASSERT_TRUE(start_sim(sim::SimWorld::demo()));
        MainWindowOptions o = accelerated_options();
        o.page_factories.erase("page_party");  // the real pages
        o.page_factories.erase("page_chat");
        w.emplace(std::move(o));
        auto* party = dynamic_cast<PartyTab*>(w->page_party);
        chat = dynamic_cast<ChatTab*>(w->page_chat);
        ASSERT_TRUE(party && chat);
        taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
        ASSERT_NE(taxi, nullptr);
        taxi->_tick_timer->stop();  // the tests drive the ticks
        w->_apply_language_mode("tr", false);
        accelerate_and_show(*w, K, party);
        party->tabs->setCurrentWidget(taxi);
        ASSERT_TRUE(enter_demo_world(*sim_, *w));
        sim_->clear_records();
    }
    // The party lines the character sent that contain `part`.
    int party_lines_with(const QString& part) const {
        int n = 0;
        for (const bj::value& d : sent("chat.send"))
            n += qtext_of(json::get(&d, "ch")) == QLatin1String("party") &&
                 qtext_of(json::get(&d, "text")).contains(part);
        return n;
    }
    int row_of(const QString& name) const {
        for (int r = 0; r < taxi->table_customers->rowCount(); ++r)
            if (taxi->table_customers->item(r, 0) && taxi->table_customers->item(r, 0)->text() == name) return r;
        return -1;
    }
    QString cell(const QString& name, int col) const {
        const int r = row_of(name);
        const QTableWidgetItem* it = r >= 0 ? taxi->table_customers->item(r, col) : nullptr;
        return it ? it->text() : QStringLiteral("<none>");
    }
    int log_with(const QString& part) const { return taxi->txt_taxi_log->toPlainText().count(part); }
    QString char_id_of(const QString& name) const {
        sim::SimTown t = sim_->town();
        const sim::SimOtherPlayer* o = t.find_by_name(name);
        return o ? o->char_id : QString();
    }
    void press(const char* button) { taxi->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
    // Ayla leads a party that `name` joins, with the taxi on.
    void party_with(const QString& name) {
        if (!taxi->_taxi_active()) taxi->btn_toggle_taxi->click();
        w->ws->invite_party(bj::value(bj::string_view(name.toStdString())));
        ASSERT_TRUE(settle([&] { return row_of(name) >= 0; }));
    }
    // `name` asks to trade and puts `gold` in, approving first.
    void trade_offer(const QString& name, qint64 gold, qint64 own_bag_slot = -1) {
        sim_->change_town([gold, own_bag_slot](sim::SimTown& t) {
            t.trades.partner.offer_gold = gold;
            t.trades.partner.approves_first = true;
            t.trades.partner.own_bag_slot = own_bag_slot;
        });
        ASSERT_TRUE(sim_->trade_from(name));
    }

    ChatTab* chat = nullptr;
    TaxiTab* taxi = nullptr;
};

}  // namespace

TEST_F(TaxiFlows, AJoiningPlayerPaysAFareInAPurePaymentAndTheEndOfHisTimeRemovesHim) {
    const QString bora = QStringLiteral("Bora");
    party_with(bora);
    EXPECT_EQ(cell(bora, 2), "⏳ Ödeme Bekliyor");
    EXPECT_TRUE(cell(bora, 3).startsWith("Bekleme 02:5")) << cell(bora, 3).toStdString();
    ASSERT_TRUE(settle([&] { return chat->log().select("party").join("\n").contains("[TAXI] Hos geldin Bora!"); }));
    EXPECT_EQ(party_lines_with("Hos geldin Bora"), 1);

    // 2,500,000 at 5,000,000 an hour: half an hour.
    trade_offer(bora, 2'500'000);
    ASSERT_TRUE(settle([&] { return taxi->total_revenue() == 2'500'000; }));
    ASSERT_EQ(sent("trade.respond").size(), 1u);
    EXPECT_TRUE(json::truthy(json::get(&sent("trade.respond")[0], "accept")));
    // Opened (1), the offer (2), the partner's approval (3): the answers name
    // the window they judged; the server refused none of them.
    ASSERT_EQ(sent("trade.approve").size(), 1u);
    EXPECT_EQ(json::to_int(json::get(&sent("trade.approve")[0], "rev"), 0), 3);
    ASSERT_EQ(sent("trade.confirm").size(), 1u);
    EXPECT_EQ(json::to_int(json::get(&sent("trade.confirm")[0], "rev"), 0), 4);
    EXPECT_TRUE(sim_->frames(QStringLiteral("err")).empty());
    EXPECT_EQ(sim_->town().trades.completed.size(), 1u);
    EXPECT_EQ(cell(bora, 2), "✅ Aktif");
    EXPECT_TRUE(cell(bora, 3) == "30:00" || cell(bora, 3).startsWith("29:5")) << cell(bora, 3).toStdString();
    EXPECT_EQ(cell(bora, 4), "2,500,000");
    EXPECT_TRUE(taxi->lbl_total_rev->text().contains("2,500,000 Gold"));
    ASSERT_TRUE(settle([&] { return chat->log().select("party").join("\n").contains("[TAXI] Tesekkurler Bora! +30 dk"); }));

    // Two times -15 minutes: the next tick ends his time, says goodbye and
    // removes him; the server's party update takes his row away.
    taxi->table_customers->selectRow(row_of(bora));
    press("btn_m15");
    press("btn_m15");
    EXPECT_TRUE(sent("party.kick").empty());
    taxi->_on_taxi_tick();
    EXPECT_EQ(log_with("SÜRE DOLDU: 'Bora'"), 1);
    ASSERT_TRUE(settle([&] { return sent("party.kick").size() == 1u; })) << taxi->txt_taxi_log->toPlainText().toStdString();
    ASSERT_TRUE(settle([&] { return row_of(bora) < 0; })) << w->ws->party_members.size();
    EXPECT_EQ(qtext_of(json::get(&sent("party.kick")[0], "charId")), char_id_of(bora));
    EXPECT_EQ(party_lines_with("[TAXI] Bora sureniz doldu"), 1);
    taxi->_on_taxi_tick();
    EXPECT_EQ(log_with("SÜRE DOLDU"), 1);
    EXPECT_EQ(sent("party.kick").size(), 1u);
}

TEST_F(TaxiFlows, TooLittleGoldIsCancelledOnceAndATradeWithTheCharactersOwnItemIsLeftAlone) {
    const QString bora = QStringLiteral("Bora");
    party_with(bora);
    trade_offer(bora, 400'000);
    ASSERT_TRUE(settle([&] { return !sim_->frames(QStringLiteral("trade.cancel")).empty(); }));
    ASSERT_TRUE(settle([&] { return sim_->town().trades.windows.empty(); }));
    run_for(2.0);
    EXPECT_EQ(sent("trade.cancel").size(), 1u);
    EXPECT_EQ(log_with("yetersiz Gold koydu"), 1);
    EXPECT_TRUE(sent("trade.approve").empty());
    EXPECT_EQ(taxi->total_revenue(), 0);

    // The window opens with one of Ayla's own items on her side.
    const std::vector<sim::SimPlayer> players = sim_->players();
    ASSERT_EQ(players.size(), 1u);
    qint64 slot = -1;
    for (std::size_t i = 0; i < players[0].bag.size() && slot < 0; ++i)
        if (players[0].bag[i].is_object()) slot = qint64(i);
    ASSERT_GE(slot, 0);
    run_for(31.0);  // a partner's request is accepted once in 30 s
    sim_->clear_records();
    trade_offer(bora, 2'500'000, slot);
    ASSERT_TRUE(settle([&] { return log_with("takasında kendi tarafınızda eşya/altın var") == 1; }));
    run_for(2.0);
    EXPECT_EQ(log_with("takasında kendi tarafınızda eşya/altın var"), 1);
    EXPECT_TRUE(sent("trade.approve").empty());
    EXPECT_TRUE(sent("trade.confirm").empty());
    EXPECT_TRUE(sent("trade.cancel").empty());
    EXPECT_EQ(sim_->town().trades.windows.size(), 1u);  // still open, for the user
    EXPECT_EQ(taxi->total_revenue(), 0);
    EXPECT_EQ(cell(bora, 2), "⏳ Ödeme Bekliyor");
}

TEST_F(TaxiFlows, BoranAnswersTheAdvertPaysIsInvitedAndCountsDown) {
    sim_->change_town([](sim::SimTown& t) { t.taxi_fare = 1'000'000; });
    taxi->chk_auto_ad->setChecked(true);
    taxi->btn_toggle_taxi->click();
    taxi->_on_taxi_tick();
    ASSERT_TRUE(settle([&] { return sent("chat.send").size() == 1u; }));
    // The default advert in the window's language, as the field shows it.
    EXPECT_EQ(sent("chat.send")[0], bj::value({{"ch", "all"}, {"text", taxi->txt_ad_msg->text().toStdString()}}));
    EXPECT_NE(taxi->txt_ad_msg->text(), QString::fromUtf8(TaxiTab::DEFAULT_AD));
    taxi->_on_taxi_tick();
    run_for(1.0);
    taxi->_on_taxi_tick();
    EXPECT_EQ(sent("chat.send").size(), 1u);  // not again before the interval

    const QString boran = QStringLiteral("Boran");
    ASSERT_TRUE(settle([&] { return taxi->total_revenue() == 1'000'000; }, 15000));
    ASSERT_TRUE(settle([&] { return sent("party.invite").size() == 1u && row_of(boran) >= 0 &&
                                    taxi->book().customers().size() == 1u &&
                                    w->ws->party_members.size() == 2; }));
    EXPECT_EQ(log_with("Ödeme yapan 'Boran' partiye davet edildi (davet gönderildi)."), 1);
    EXPECT_EQ(log_with("Taksi için parti kuruluyor (istek gönderildi)."), 1);
    // 1,000,000 at 5,000,000 an hour: twelve minutes, counting down.
    EXPECT_EQ(cell(boran, 2), "✅ Aktif");
    EXPECT_TRUE(cell(boran, 3) == "12:00" || cell(boran, 3).startsWith("11:5")) << cell(boran, 3).toStdString();
    run_for(12.0);
    taxi->_on_taxi_tick();
    EXPECT_TRUE(cell(boran, 3).startsWith("11:4") || cell(boran, 3).startsWith("11:3")) << cell(boran, 3).toStdString();
    EXPECT_EQ(cell(boran, 2), "✅ Aktif");
}

TEST_F(TaxiFlows, InAPartyAnotherLeadsTheFareIsCancelledAndNothingIsCredited) {
    const QString bora = QStringLiteral("Bora");
    // Bora's advert: Ayla joins as a member, Bora leads.
    ASSERT_TRUE(w->ws->join_party_match(bj::value(9001)));
    ASSERT_TRUE(settle([&] { return w->ws->party_members.size() == 2; }));
    taxi->btn_toggle_taxi->click();
    EXPECT_GE(row_of(bora), 0) << "the book catches up with the party at the start";
    EXPECT_TRUE(sent("party.create").empty());
    trade_offer(bora, 2'500'000);
    ASSERT_TRUE(settle([&] { return !sim_->frames(QStringLiteral("trade.cancel")).empty(); }));
    ASSERT_TRUE(settle([&] { return sim_->town().trades.windows.empty(); }));
    run_for(2.0);
    EXPECT_EQ(sent("trade.cancel").size(), 1u);
    EXPECT_TRUE(sent("trade.approve").empty());
    EXPECT_TRUE(sent("trade.confirm").empty());
    EXPECT_TRUE(sim_->town().trades.completed.empty());
    EXPECT_EQ(taxi->total_revenue(), 0);
    EXPECT_EQ(log_with("'Bora' ödemesi (2,500,000 Gold) alınmadı: partinin lideri bu karakter değil"), 1)
        << taxi->txt_taxi_log->toPlainText().toStdString();
    EXPECT_EQ(cell(bora, 4), "0");
}

TEST_F(TaxiFlows, MembersPresentAtTheStartGetAWholeGraceFromTheStart) {
    const QString bora = QStringLiteral("Bora");
    taxi->spn_grace_min->setValue(1);
    w->ws->invite_party(bj::value(bj::string_view("Bora")));
    ASSERT_TRUE(settle([&] { return w->ws->party_members.size() == 2u; }));
    run_for(70.0);  // beyond the grace while the taxi is off
    taxi->_on_taxi_tick();
    EXPECT_GE(row_of(bora), 0) << "the book follows the party while the taxi is off";
    EXPECT_EQ(log_with("partiye katıldı"), 0) << "no greeting while the taxi is off";
    taxi->btn_toggle_taxi->click();
    EXPECT_GE(row_of(bora), 0) << "kept at the start";
    EXPECT_EQ(log_with("Ödeme süresi başlayan üye: 1"), 1) << taxi->txt_taxi_log->toPlainText().toStdString();
    taxi->_on_taxi_tick();
    run_for(50.0);
    taxi->_on_taxi_tick();
    EXPECT_EQ(log_with("ÖDEME YOK"), 0);
    EXPECT_TRUE(sent("party.kick").empty());
    run_for(12.0);
    taxi->_on_taxi_tick();
    EXPECT_EQ(log_with("ÖDEME YOK: 'Bora' 1 dk içinde ödeme yapmadı."), 1);
    ASSERT_TRUE(settle([&] { return sent("party.kick").size() == 1u; }));
}

TEST_F(TaxiFlows, ARefusedInvitationNamesThePayerAndHisPaidTimeStaysBooked) {
    sim_->change_town([](sim::SimTown& t) {
        t.taxi_fare = 1'000'000;
        for (sim::SimOtherPlayer& o : t.others)
            if (o.name == QLatin1String("Boran")) o.answers.party = sim::SimAnswer::Refuse;
    });
    taxi->chk_auto_ad->setChecked(true);
    taxi->btn_toggle_taxi->click();
    taxi->_on_taxi_tick();
    const QString boran = QStringLiteral("Boran");
    ASSERT_TRUE(settle([&] { return taxi->total_revenue() == 1'000'000 && sent("party.invite").size() == 1u; }, 15000));
    ASSERT_TRUE(settle([&] {
        taxi->_on_taxi_tick();
        return log_with("'Boran' partiye alınamadı (err.party.invite_declined) — ödenen süresi kayıtlı kalıyor.") == 1;
    })) << taxi->txt_taxi_log->toPlainText().toStdString();
    EXPECT_EQ(log_with("Ödeme yapan 'Boran' partiye davet edildi (davet gönderildi)."), 1);
    EXPECT_EQ(cell(boran, 2), "✅ Aktif");
    EXPECT_EQ(cell(boran, 4), "1,000,000");
    taxi->_on_taxi_tick();
    EXPECT_EQ(log_with("partiye alınamadı"), 1);
}
