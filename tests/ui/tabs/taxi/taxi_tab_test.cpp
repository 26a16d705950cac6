// The taxi page offscreen against a client on a loopback peer: the fresh
// page and its settings record, a pure payment from invitation to fare,
// trades the taxi refuses (too little, mixed, a ride it cannot give), the
// start out of a party and the grace from the start, the book kept in the
// settings, the end of paid time, the buttons with and without a
// selection, requests that cannot go out, and a change of character.

#include "ui/tabs/taxi/taxi_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <boost/json.hpp>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "tests/action_harness.h"
#include "tests/test_support.h"
#include "tests/ui/tabs/kept_text_check.h"
#include "tests/ui/tabs/page_in_stack.h"
#include "tests/ui/tabs/translation_check.h"
#include "ui/theme.h"
#include "ui/widgets/number_box.h"
#include "ui/window_translator.h"

using namespace orvex;
using namespace orvex::test;
namespace bj = boost::json;

namespace {

class TaxiTabTest : public ::testing::Test {
protected:
    explicit TaxiTabTest(bool connect = true) : h(connect) {
        set_language_code("tr");
        h.ws->stats.name = QStringLiteral("Ayla");
        h.ws->stats.char_id = QStringLiteral("7");
        tab = std::make_unique<TaxiTab>(h.ws.get());
        tab->attach_settings("taxi", [this](const QString& l) { lines << l; }, [this] { ++saves; });
        tab->_tick_timer->stop();  // the tests drive the ticks
    }

    std::vector<SentFrame> sent_of(const char* type) {
        std::vector<SentFrame> out;
        for (SentFrame& f : h.sent())
            if (f.type == QLatin1String(type)) out.push_back(std::move(f));
        return out;
    }
    void party(const char* record) { tab->update_party_members(js(record).as_object()); }
    void trade(const char* type, const char* record) { tab->on_trade_event(QString::fromLatin1(type), js(record)); }
    QString cell(int row, int col) {
        const QTableWidgetItem* it = tab->table_customers->item(row, col);
        return it ? it->text() : QStringLiteral("<none>");
    }
    QStringList log_lines() { return tab->txt_taxi_log->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    int log_with(const QString& part) {
        int n = 0;
        for (const QString& l : log_lines()) n += l.contains(part) ? 1 : 0;
        return n;
    }
    QPushButton* button(const char* name) { return tab->findChild<QPushButton*>(QString::fromLatin1(name)); }

    ActionHarness h;
    std::unique_ptr<TaxiTab> tab;
    QStringList lines;
    int saves = 0;
};

class OfflineTaxiTabTest : public TaxiTabTest {
protected:
    OfflineTaxiTabTest() : TaxiTabTest(false) {}
};

constexpr const char* LED_PARTY = R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7","isLeader":true},
    {"name":"Kaan","charId":"c-kaan","level":41}]})";

TEST_F(TaxiTabTest, AFreshPageAndItsSettingsRecord) {
    EXPECT_EQ(tab->btn_toggle_taxi->text(), "🚕 Taxi Motorunu Başlat");
    EXPECT_TRUE(tab->lbl_taxi_status->text().contains("Kapalı"));
    EXPECT_TRUE(tab->lbl_active_count->text().contains("0 / 7"));
    EXPECT_TRUE(tab->lbl_total_rev->text().contains("0 Gold"));
    EXPECT_EQ(tab->table_customers->rowCount(), 0);
    EXPECT_EQ(tab->_tick_timer->interval(), 1000);
    EXPECT_FALSE(tab->_taxi_active());
    EXPECT_EQ(tab->get_settings(), js(R"({"hourly_price":5000000,"min_payment":1000000,"grace_min":3,"warn_min":5,
        "auto_trade_gold":true,"auto_kick_expired":true,"party_chat_announce":true,"auto_invite_payer":true,
        "vip_list":"","auto_ad":false,"ad_msg":"TAXI ACILDI! 1 Saat 5M | PM veya Trade atin!","ad_interval":5,
        "book_char_id":"","book":[],"revenue":0})"));
    EXPECT_EQ(untranslated_sources(tab.get()), QStringList());

    // Missing keys keep their widgets, a bad value costs only its key, a
    // stored number out of range is clamped, the text "false" is off.
    tab->txt_ad_msg->setText(QStringLiteral("kept"));
    tab->apply_settings(js(R"({"hourly_price":50,"min_payment":"lots","grace_min":"7","warn_min":4.9,
        "auto_ad":"false","vip_list":"  Veli\n\nAli  ","zz":1})"));
    EXPECT_EQ(tab->spn_hourly_price->value(), 100000);
    EXPECT_EQ(tab->spn_min_payment->value(), 1000000);
    EXPECT_EQ(tab->spn_grace_min->value(), 7);
    EXPECT_EQ(tab->spn_warn_min->value(), 4);
    EXPECT_FALSE(tab->chk_auto_ad->isChecked());
    EXPECT_EQ(tab->txt_ad_msg->text(), "kept");
    EXPECT_EQ(lines, QStringList{settings::unreadable_setting_line("taxi", "min_payment").turkish()});
    const bj::object got = tab->get_settings().as_object();
    EXPECT_EQ(got.at("vip_list"), "Veli\n\nAli");
    EXPECT_EQ(got.at("zz"), 1);
    EXPECT_EQ(saves, 0);
    tab->apply_settings(js("[1]"));
    EXPECT_EQ(tab->spn_grace_min->value(), 7);
}

TEST_F(TaxiTabTest, APurePaymentBuysTimeOnTheAutomationClock) {
    tab->_toggle_taxi();
    EXPECT_EQ(log_with("Taxi motoru başlatıldı! Saatlik: 5,000,000 Gold | Min: 1,000,000 Gold"), 1);
    party(LED_PARTY);
    ASSERT_EQ(tab->table_customers->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "Kaan");
    EXPECT_EQ(cell(0, 2), "⏳ Ödeme Bekliyor");
    EXPECT_EQ(cell(0, 3), "Bekleme 03:00");
    auto chat = sent_of("chat.send");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].data, js(R"({"ch":"party","text":"[TAXI] Hos geldin Kaan! Saatlik 5,000,000 Gold (Min 1,000,000). Lutfen 3 dk icinde trade atin."})"));

    trade("trade.incoming", R"({"fromName":" Kaan "})");
    const char* offer = R"({"partnerName":"Kaan","rev":6,"other":{"gold":2500000,"approved":true},
        "self":{"items":[],"gold":0}})";
    trade("trade.update", offer);
    trade("trade.update", R"({"partnerName":"Kaan","rev":7,"approved":true,"other":{"gold":2500000,"approved":true},
        "self":{"items":[],"gold":0}})");
    trade("trade.update", offer);
    const auto frames = h.sent();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, "trade.respond");
    EXPECT_EQ(frames[1].type, "trade.approve");
    EXPECT_EQ(frames[1].data, js(R"({"rev":6})"));
    EXPECT_EQ(frames[2].type, "trade.confirm");
    EXPECT_EQ(frames[2].data, js(R"({"rev":7})"));
    EXPECT_EQ(log_with("'Kaan' 2,500,000 Gold koydu — takas onaylanıyor..."), 1);

    h.clock += 10;
    trade("trade.close", R"({"reason":"completed"})");
    EXPECT_EQ(tab->total_revenue(), 2'500'000);
    EXPECT_TRUE(tab->lbl_total_rev->text().contains("2,500,000 Gold"));
    EXPECT_EQ(cell(0, 2), "✅ Aktif");
    EXPECT_EQ(cell(0, 3), "30:00");
    EXPECT_EQ(cell(0, 4), "2,500,000");
    EXPECT_EQ(log_with("ÖDEME ALINDI: 'Kaan' +2,500,000 Gold → +30.0 dk (Toplam kalan: 30 dk)"), 1);
    chat = sent_of("chat.send");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].data.at("text"), "[TAXI] Tesekkurler Kaan! +30 dk eklendi (Toplam kalan: 30 dk).");
    EXPECT_TRUE(sent_of("party.invite").empty());  // already in the party

    // Only the automation clock moves the countdown.
    h.clock += 61;
    tab->_on_taxi_tick();
    EXPECT_EQ(cell(0, 3), "28:59");
}

TEST_F(TaxiTabTest, TradesTheTaxiRefuses) {
    tab->_toggle_taxi();
    trade("trade.incoming", R"({"name":"Kaan"})");
    h.sent();
    const char* low = R"({"other":{"gold":900000,"approved":true}})";
    trade("trade.update", low);
    trade("trade.update", low);
    EXPECT_EQ(sent_of("trade.cancel").size(), 1u);
    EXPECT_EQ(log_with("yetersiz Gold koydu (900,000 < Min 1,000,000)"), 1);

    h.clock += 31;  // a partner's request is accepted once in 30 s
    trade("trade.incoming", R"({"name":"Kaan"})");
    const char* mixed = R"({"other":{"gold":5000000,"approved":true},"self":{"items":[{"slot":2}],"gold":0}})";
    trade("trade.update", mixed);
    trade("trade.update", mixed);
    const auto frames = h.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, "trade.respond");
    EXPECT_EQ(log_with("'Kaan' takasında kendi tarafınızda eşya/altın var — taksi bu takasa karışmıyor."), 1);
    trade("trade.close", R"({"reason":"completed"})");
    EXPECT_EQ(tab->total_revenue(), 0);

    // Stopped, or with automatic gold off: nothing at all.
    tab->_toggle_taxi();
    trade("trade.incoming", R"({"name":"Kaan"})");
    EXPECT_TRUE(h.sent().empty());
}

// A payment is approved only while the party record names the character
// leader and holds a seat; otherwise the trade is cancelled with one line
// naming why, and nothing is booked.
TEST_F(TaxiTabTest, APaymentIsTakenOnlyForARideTheTaxiCanGive) {
    const QString seven_more = QStringLiteral(
        R"({"name":"A1"},{"name":"A2"},{"name":"A3"},{"name":"A4"},{"name":"A5"},{"name":"A6"},{"name":"A7"})");
    const QString me = QStringLiteral(R"({"name":"Ayla","charId":"7"})");
    struct Case {
        QString record;
        const char* payer;
        const char* reason;  // empty: approved
    } cases[] = {
        {QStringLiteral(R"({"leaderCharId":"c-kaan","members":[)") + me + R"(,{"name":"Kaan","charId":"c-kaan"}]})",
         "Zed", "partinin lideri bu karakter değil"},
        {QStringLiteral(R"({"leaderCharId":"c-kaan","members":[)") + me + R"(,{"name":"Kaan","charId":"c-kaan"}]})",
         "Kaan", "partinin lideri bu karakter değil"},
        {QStringLiteral(R"({"members":[]})"), "Zed", "karakter bir partide değil"},
        {QStringLiteral(R"({"leaderCharId":7,"members":[)") + me + "," + seven_more + "]}", "Zed", "parti dolu (8/8)"},
        {QStringLiteral(R"({"leaderCharId":7,"maxMembers":3,"members":[)") + me + R"(,{"name":"A1"},{"name":"A2"}]})",
         "Zed", "parti dolu (3/3)"},
        {QStringLiteral(R"({"leaderCharId":7,"members":[)") + me + "," + seven_more + "]}", "A3", ""},
        {QStringLiteral(R"({"leaderCharId":7,"members":[)") + me + R"(,{"name":"A1"}]})", "Zed", ""},
    };
    tab->_toggle_taxi();
    for (const Case& c : cases) {
        h.clock += 31;  // a partner's request is accepted once in 30 s
        tab->update_party_members(js(c.record.toUtf8().constData()).as_object());
        h.sent();
        const std::string who = c.payer;
        trade("trade.incoming", (R"({"name":")" + who + R"("})").c_str());
        const std::string offer =
            R"({"partnerName":")" + who + R"(","rev":3,"other":{"gold":2000000,"approved":true},"self":{"items":[],"gold":0}})";
        trade("trade.update", offer.c_str());
        trade("trade.update", offer.c_str());
        const qint64 before = tab->total_revenue();
        if (*c.reason) {
            EXPECT_TRUE(sent_of("trade.approve").empty()) << c.record.toStdString();
            trade("trade.close", R"({"reason":"completed"})");
            EXPECT_EQ(tab->total_revenue(), before) << c.record.toStdString();
            EXPECT_EQ(log_with(QStringLiteral("'%1' ödemesi (2,000,000 Gold) alınmadı: %2 — takas iptal ediliyor.")
                                   .arg(QString::fromStdString(who), QString::fromUtf8(c.reason))),
                      1)
                << c.record.toStdString();
        } else {
            const auto frames = h.sent();
            ASSERT_GE(frames.size(), 2u) << c.record.toStdString();
            EXPECT_EQ(frames[1].type, "trade.approve") << c.record.toStdString();
        }
        tab->on_trade_event(QStringLiteral("trade.close"), js(R"({"reason":"cancelled"})"));
    }
    // The refusals sent one cancellation each.
    EXPECT_EQ(log_with("alınmadı"), 5);
}

// Members seen while the taxi was off get a whole grace from the start;
// out of a party the start creates one.
TEST_F(TaxiTabTest, StartingGivesAFullGraceAndOutOfAPartyCreatesOne) {
    party(LED_PARTY);
    h.clock += 600;  // far beyond the three minutes, taxi off
    tab->_on_taxi_tick();
    h.sent();
    tab->_toggle_taxi();
    EXPECT_EQ(log_with("| Ödeme süresi başlayan üye: 1"), 1);
    EXPECT_TRUE(sent_of("party.create").empty());  // in a party already
    EXPECT_EQ(cell(0, 3), "Bekleme 03:00");
    h.clock += 179;
    tab->_on_taxi_tick();
    EXPECT_EQ(log_with("ÖDEME YOK"), 0);
    EXPECT_TRUE(sent_of("party.kick").empty());
    h.clock += 1;
    tab->_on_taxi_tick();
    EXPECT_EQ(log_with("ÖDEME YOK: 'Kaan' 3 dk içinde ödeme yapmadı."), 1);
    EXPECT_EQ(sent_of("party.kick").size(), 1u);

    tab->_toggle_taxi();
    party(R"({"members":[]})");
    h.sent();
    tab->_toggle_taxi();
    const auto created = sent_of("party.create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(log_with("Taksi için parti kuruluyor (istek gönderildi)."), 1);
    EXPECT_EQ(log_with("| Ödeme süresi başlayan üye: 0"), 1);
}

// The book and the revenue are kept in the section a second after a fare,
// come back in a new page, lose what expired meanwhile and skip entries
// that do not read; a record from before the book loads an empty one.
TEST_F(TaxiTabTest, TheBookAndTheRevenueSurviveARestart) {
    tab->_toggle_taxi();
    party(R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7"},{"name":"Kaan","charId":"c-kaan"},
        {"name":"Mert","charId":"c-mert"}]})");
    const int saves_before = saves;
    for (const auto& [who, gold] : {std::pair{"Kaan", 2'500'000}, std::pair{"Mert", 1'000'000}}) {
        h.clock += 31;
        trade("trade.incoming", (std::string(R"({"name":")") + who + R"("})").c_str());
        const std::string pay = std::string(R"({"partnerName":")") + who + R"(","other":{"gold":)" +
                                std::to_string(gold) + R"(,"approved":true},"self":{"items":[],"gold":0}})";
        trade("trade.update", pay.c_str());
        trade("trade.close", R"({"reason":"completed"})");
    }
    EXPECT_GT(saves, saves_before);
    ASSERT_EQ(tab->total_revenue(), 3'500'000);
    bj::object stored = tab->get_settings().as_object();
    EXPECT_EQ(stored.at("book_char_id"), "7");
    EXPECT_EQ(stored.at("revenue"), 3'500'000);
    ASSERT_EQ(stored.at("book").as_array().size(), 2u);
    // A hand-edited entry that is no record, and one without a name.
    stored.at("book").as_array().push_back(7);
    stored.at("book").as_array().push_back(bj::object{{"paidUntil", 1e12}});

    h.clock += 13 * 60;  // Mert's twelve minutes ran out, Kaan's half hour did not
    TaxiTab back(h.ws.get());
    back.attach_settings("taxi", [this](const QString& l) { lines << l; }, [] {});
    back._tick_timer->stop();
    back.apply_settings(stored);
    ASSERT_EQ(back.book().customers().size(), 1u);
    EXPECT_EQ(back.book().customers()[0].name, "Kaan");
    EXPECT_EQ(back.book().customers()[0].paid_gold, 2'500'000);
    EXPECT_EQ(back.total_revenue(), 3'500'000);
    EXPECT_TRUE(back.lbl_total_rev->text().contains("3,500,000 Gold"));
    const QString shown = back.txt_taxi_log->toPlainText();
    EXPECT_EQ(shown.count("Süresi dolan 1 taksi kaydı silindi."), 1) << shown.toStdString();
    EXPECT_EQ(shown.count("[!] Taksi kaydı okunamadı, atlandı: taxi.book[2]"), 1) << shown.toStdString();
    EXPECT_EQ(shown.count("[!] Taksi kaydı okunamadı, atlandı: taxi.book[3]"), 1) << shown.toStdString();
    // Kaan comes back into the party still paid: no grace, no welcome.
    back._toggle_taxi();
    back.update_party_members(js(R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7"},
        {"name":"Kaan","charId":"c-kaan"}]})").as_object());
    ASSERT_EQ(back.table_customers->rowCount(), 1);
    EXPECT_EQ(back.table_customers->item(0, 2)->text(), "✅ Aktif");
    EXPECT_EQ(back.table_customers->item(0, 3)->text(), "16:29");

    // A record from before the book: empty book, no revenue.
    bj::object old = stored;
    old.erase("book");
    old.erase("revenue");
    old.erase("book_char_id");
    back.apply_settings(old);
    EXPECT_TRUE(back.book().customers().empty());
    EXPECT_EQ(back.total_revenue(), 0);
}

// A flood of trade requests is accepted within the answer bounds: once
// per partner in 30 s, five a second in all; the rest is left unanswered
// with one line in the console.
TEST_F(TaxiTabTest, AFloodOfTradeRequestsIsAcceptedWithinBounds) {
    tab->_toggle_taxi();
    h.sent();
    h.logs.clear();
    for (int i = 0; i < 5000; ++i) {
        const std::string rec = R"({"name":"P)" + std::to_string(i % 2500) + R"("})";
        trade("trade.incoming", rec.c_str());
    }
    EXPECT_EQ(sent_of("trade.respond").size(), 5u);
    EXPECT_EQ(log_with("takas isteği gönderdi"), 5);
    // 500 more, one each 0.01 s: five more in the next second at most.
    for (int i = 0; i < 500; ++i) {
        h.clock += 0.01;
        trade("trade.incoming", (R"({"name":"Q)" + std::to_string(i) + R"("})").c_str());
    }
    const std::size_t later = sent_of("trade.respond").size();
    EXPECT_GE(later, 5u);
    EXPECT_LE(later, 30u);
    int book_lines = 0;
    for (const QString& l : h.logs) book_lines += l.contains(QStringLiteral("takas isteği")) && l.startsWith("[!]") ? 1 : 0;
    EXPECT_EQ(book_lines, 1) << QStringList(h.logs.begin(), h.logs.end()).join('\n').toStdString();
    // The same partner a second time within 30 s: left.
    trade("trade.incoming", R"({"name":"Q499"})");
    EXPECT_TRUE(sent_of("trade.respond").empty());
}

TEST_F(TaxiTabTest, TheEndOfTimeKicksOnceAndTheButtonsNeedASelection) {
    tab->_toggle_taxi();
    party(LED_PARTY);
    h.sent();
    for (const char* b : {"btn_p30", "btn_m15", "btn_vip", "btn_kick"}) QTest::mouseClick(button(b), Qt::LeftButton);
    EXPECT_EQ(log_with("Manuel"), 0);
    EXPECT_TRUE(h.sent().empty());

    tab->table_customers->selectRow(0);
    QTest::mouseClick(button("btn_p30"), Qt::LeftButton);
    EXPECT_EQ(cell(0, 3), "30:00");
    QTest::mouseClick(button("btn_m15"), Qt::LeftButton);
    QTest::mouseClick(button("btn_m15"), Qt::LeftButton);
    EXPECT_EQ(log_with("Manuel süre güncelleme: 'Kaan' (-15 dk)"), 2);
    h.clock += 1;
    tab->_on_taxi_tick();
    tab->_on_taxi_tick();
    EXPECT_EQ(log_with("SÜRE DOLDU: 'Kaan' süresi bitti."), 1);
    const auto kicks = sent_of("party.kick");
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(kicks[0].data, js(R"({"charId":"c-kaan"})"));
    party(R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7"}]})");
    EXPECT_EQ(tab->table_customers->rowCount(), 0);

    // The VIP button lists the name once and makes the row free.
    party(LED_PARTY);
    tab->table_customers->selectRow(0);
    tab->txt_vip_list->setPlainText(QStringLiteral("  Veli \n\n"));
    QTest::mouseClick(button("btn_vip"), Qt::LeftButton);
    QTest::mouseClick(button("btn_vip"), Qt::LeftButton);
    EXPECT_EQ(tab->txt_vip_list->toPlainText(), "Veli\nKaan");
    EXPECT_EQ(cell(0, 2), "👑 VIP (Ücretsiz)");
    EXPECT_EQ(tab->_get_selected_customer_name(), "Kaan");
}

// Out of sight (not the stack's current page) the tick keeps the book's
// rules running (the unpaid wait runs out and the kick goes out) but leaves
// the customers' table alone; the show draws it as it stands.
TEST_F(TaxiTabTest, OutOfSightTheTickKeepsTheBookAndTheShowDrawsTheTable) {
    tab->_toggle_taxi();
    party(LED_PARTY);
    ASSERT_EQ(cell(0, 3), "Bekleme 03:00");
    h.sent();
    PageInStack stack(tab.get());
    h.clock += 30;
    tab->_on_taxi_tick();
    EXPECT_EQ(cell(0, 3), "Bekleme 03:00");
    stack.bring_into_sight();
    EXPECT_EQ(cell(0, 3), "Bekleme 02:30");

    stack.take_out_of_sight();
    h.clock += 200;
    tab->_on_taxi_tick();
    EXPECT_EQ(sent_of("party.kick").size(), 1u) << "the wait's end, unseen";
    EXPECT_EQ(cell(0, 3), "Bekleme 02:30");
    stack.bring_into_sight();
    EXPECT_NE(cell(0, 3), "Bekleme 02:30");
}

TEST_F(TaxiTabTest, TheAdvertGoesOutAtTheFirstTickAndThenAtItsInterval) {
    tab->chk_auto_ad->setChecked(true);
    tab->_toggle_taxi();
    tab->_on_taxi_tick();
    h.clock += 299;
    tab->_on_taxi_tick();
    auto ads = sent_of("chat.send");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].data.at("ch"), "all");
    h.clock += 1;
    tab->_on_taxi_tick();
    EXPECT_EQ(sent_of("chat.send").size(), 1u);
}

// The default advert reads in the user's language while the field holds
// it, and goes out as the field shows it; a stored default in another
// language is shown in this one; the user's own advert is never touched.
TEST_F(TaxiTabTest, TheDefaultAdvertIsInTheUsersLanguageAndSentAsShown) {
    const QString es = QStringLiteral("¡TAXI ABIERTO! 1 hora 5M | ¡Envía PM o Trade!");
    apply_language(tab.get(), "es");
    EXPECT_EQ(tab->txt_ad_msg->text(), es);
    EXPECT_EQ(tab->get_settings().at("ad_msg"), es.toStdString().c_str());
    tab->chk_auto_ad->setChecked(true);
    tab->_toggle_taxi();
    tab->_on_taxi_tick();
    const auto ads = sent_of("chat.send");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].data.at("text"), es.toStdString().c_str());
    // A default stored in English, read back in Spanish.
    tab->apply_settings(js(R"({"ad_msg":"TAXI OPEN! 1 Hour 5M | Send a PM or Trade!"})"));
    EXPECT_EQ(tab->txt_ad_msg->text(), es);
    // The user's own words stay through a switch.
    tab->txt_ad_msg->setText(QStringLiteral("TAXI ACILDI! bugün ucuz"));
    apply_language(tab.get(), "en");
    EXPECT_EQ(tab->txt_ad_msg->text(), QStringLiteral("TAXI ACILDI! bugün ucuz"));
    apply_language(tab.get(), "tr");
}

TEST_F(TaxiTabTest, AnotherCharacterClearsTheCustomersAndStopsTheTaxi) {
    tab->_toggle_taxi();
    party(LED_PARTY);
    ASSERT_EQ(tab->book().customers().size(), 1u);
    tab->_on_taxi_tick();  // the same character again keeps everything
    EXPECT_EQ(tab->book().customers().size(), 1u);
    h.ws->stats.char_id = QStringLiteral("8");
    tab->_on_taxi_tick();
    EXPECT_TRUE(tab->book().customers().empty());
    EXPECT_FALSE(tab->_taxi_active());
    EXPECT_EQ(tab->btn_toggle_taxi->text(), "🚕 Taxi Motorunu Başlat");
    EXPECT_EQ(log_with("Karakter değişti — taksi durduruldu."), 1);
}

// Another character's profile loads before its world entry, while the
// client still names the previous one: its book stays; the entry of that
// character keeps it too. The next one's starts a book of its own.
TEST_F(TaxiTabTest, AProfileLoadedBeforeItsCharactersEntryKeepsItsBook) {
    tab->_on_taxi_tick();  // the book is character 7's
    tab->apply_settings(js(R"({"book_char_id":"8","revenue":700000,
        "book":[{"name":"Kaan","charId":5,"paidUntil":1e12,"paidGold":700000,"free":false}]})"));
    tab->_on_taxi_tick();
    ASSERT_EQ(tab->book().customers().size(), 1u);
    h.ws->stats.char_id = QStringLiteral("8");
    tab->_on_taxi_tick();
    EXPECT_EQ(tab->book().customers().size(), 1u);
    EXPECT_EQ(tab->total_revenue(), 700'000);
    EXPECT_EQ(log_with("Karakter değişti"), 0);
    h.ws->stats.char_id = QStringLiteral("9");
    tab->_on_taxi_tick();
    EXPECT_TRUE(tab->book().customers().empty());
    // No taxi ran: none was stopped, and no line says one was.
    EXPECT_EQ(log_with("Karakter değişti"), 0);
}

TEST_F(OfflineTaxiTabTest, RequestsThatCannotGoOutAreNotReportedSent) {
    tab->_toggle_taxi();
    party(LED_PARTY);
    trade("trade.incoming", R"({"name":"Kaan"})");
    const char* offer = R"({"other":{"gold":2500000,"approved":true}})";
    trade("trade.update", offer);
    trade("trade.update", offer);
    EXPECT_EQ(log_with("takas onaylanıyor"), 0);
    // The party the start creates, the answer to the request and the two
    // approvals: none went out.
    EXPECT_EQ(log_with("Oyuna bağlı değil — istek gönderilemedi."), 4) << log_lines().join(u'\n').toStdString();
    tab->table_customers->selectRow(0);
    QTest::mouseClick(button("btn_kick"), Qt::LeftButton);
    EXPECT_EQ(log_with("partiden manuel olarak atıldı"), 0);
}

// Every word the page shows: labels without their markup, buttons, cells.
QStringList words_shown(QWidget* root) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) out << QString(l->text()).remove(tag);
    for (QPushButton* b : root->findChildren<QPushButton*>()) out << b->text();
    for (QTableWidget* t : root->findChildren<QTableWidget*>())
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c) out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

TEST_F(TaxiTabTest, ItsTextsFollowEachLanguageAfterItsEvents) {
    tab->txt_vip_list->setPlainText(QStringLiteral("Veli"));
    tab->_toggle_taxi();
    party(R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7","isLeader":true},
        {"name":"Kaan","charId":"c-kaan","level":41},{"name":"Veli","charId":"c-veli"},
        {"name":"Aktif","charId":"c-aktif"}]})");
    trade("trade.incoming", R"({"name":"Kaan"})");
    trade("trade.update", R"({"partnerName":"Kaan","rev":1,"other":{"gold":2500000,"approved":true},"self":{"items":[],"gold":0}})");
    trade("trade.close", R"({"reason":"completed"})");
    ASSERT_EQ(tab->table_customers->rowCount(), 3);

    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("en")}),
              QStringList());
    EXPECT_EQ(untranslated_sources(tab.get()), QStringList());
    apply_language(tab.get(), QStringLiteral("en"));
    EXPECT_EQ(tab->btn_toggle_taxi->text(), "⏹️ Stop Taxi Engine");
    EXPECT_TRUE(tab->lbl_taxi_status->text().startsWith("Status: ")) << tab->lbl_taxi_status->text().toStdString();
    EXPECT_TRUE(tab->lbl_taxi_status->text().contains("ACTIVE"));
    EXPECT_TRUE(tab->lbl_total_rev->text().startsWith("Total Revenue: ")) << tab->lbl_total_rev->text().toStdString();
    EXPECT_EQ(tab->spn_ad_interval->suffix(), " min");
    // A player named like a status word keeps the name.
    QStringList names;
    for (int r = 0; r < 3; ++r) names << cell(r, 0);
    EXPECT_TRUE(names.contains("Aktif"));
    QStringList states;
    for (int r = 0; r < 3; ++r) states << cell(r, 2) + u'|' + cell(r, 3);
    EXPECT_TRUE(states.contains("✅ Active|30:00")) << states.join(u',').toStdString();
    EXPECT_TRUE(states.contains("👑 VIP (Free)|Unlimited")) << states.join(u',').toStdString();
    EXPECT_TRUE(states.contains("⏳ Awaiting Payment|Waiting 03:00")) << states.join(u',').toStdString();
    // The history shows its lines again in the language, names as given.
    const QString history = tab->txt_taxi_log->toPlainText();
    EXPECT_TRUE(history.contains("Taxi engine started! Hourly: 5,000,000 Gold | Min: 1,000,000 Gold | "
                                 "Members whose time to pay started: 0"))
        << history.toStdString();
    EXPECT_TRUE(history.contains("New member 'Aktif' (Lv.0) joined the party — 3 min to pay started."))
        << history.toStdString();
    EXPECT_TRUE(history.contains("PAYMENT RECEIVED: 'Kaan' +2,500,000 Gold → +30.0 min (Total left: 30 min)"))
        << history.toStdString();
    static const QRegularExpression turkish(QStringLiteral("[ıİğĞşŞ]"));
    EXPECT_FALSE(history.contains(turkish)) << history.toStdString();
    // Time moves on in English: the live texts stay English.
    h.clock += 61;
    tab->_on_taxi_tick();
    EXPECT_EQ(texts_after_switches(tab.get(), {QStringLiteral("en"), QStringLiteral("ar")}), QStringList());
}

TEST_F(TaxiTabTest, AThemeSwitchChangesNoWord) {
    tab->txt_vip_list->setPlainText(QStringLiteral("Veli"));
    tab->_toggle_taxi();
    party(R"({"leaderCharId":7,"members":[{"name":"Ayla","charId":"7","isLeader":true},
        {"name":"Kaan","charId":"c-kaan","level":41},{"name":"Veli","charId":"c-veli"}]})");
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        apply_language(tab.get(), QString::fromLatin1(lang));
        const QStringList before = words_shown(tab.get());
        const QColor dark_state = tab->table_customers->item(0, 2)->foreground().color();
        apply_app_theme(qApp, tab.get(), QStringLiteral("light"));
        EXPECT_EQ(words_shown(tab.get()), before);
        EXPECT_NE(tab->table_customers->item(0, 2)->foreground().color(), dark_state);  // the colour does follow
        EXPECT_EQ(untracked_texts(tab.get()), QStringList());
        apply_app_theme(qApp, tab.get(), QStringLiteral("dark"));
        EXPECT_EQ(words_shown(tab.get()), before);
        EXPECT_EQ(tab->table_customers->item(0, 2)->foreground().color(), dark_state);
    }
    apply_language(tab.get(), QStringLiteral("tr"));
}

}  // namespace

// A fare or a time the box cannot take (past its greatest, a minus, twenty
// digits, a separator) keeps the one in force, from before the typing, and
// the log says the line once; the box keeps what was typed.
TEST_F(TaxiTabTest, AFareTheBoxCannotTakeKeepsTheOneInForceAndTheLogSaysIt) {
    const struct {
        NumberBox* TaxiTab::*box;
        const char* key;
        const char* text;
    } cases[] = {
        {&TaxiTab::spn_hourly_price, "hourly_price", "3000000000"},
        {&TaxiTab::spn_min_payment, "min_payment", "-3"},
        {&TaxiTab::spn_hourly_price, "hourly_price", "12345678901234567890"},
        {&TaxiTab::spn_grace_min, "grace_min", "1.000"},
        {&TaxiTab::spn_warn_min, "warn_min", "45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QSpinBox* box = (*tab).*(c.box);
        box->setLocale(QLocale(QStringLiteral("en_US")));
        const bj::value before = tab->get_settings().at(c.key);
        const QString text = QString::fromLatin1(c.text);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(tab->get_settings().at(c.key), before);
        EXPECT_EQ(box->cleanText(), text);
        EXPECT_EQ(log_with(QStringLiteral("'%1' kabul edilmedi: ").arg(text)), 1);
    }
}
