// The tour's party and taxi: the demo world as shipped, Ayla leading her
// party with Aria, the bot hunting. The taxi's advert brings Boran's fare,
// he is invited and joins and his time counts down, and a restart keeps
// his paid time and the revenue; the party's advert is
// published and read on the board (Boran applies), his application taken by
// the allowed list, and Bora invited automatically joins; Bora removed by
// the taxi for not paying is not invited back while it runs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/i18n/i18n.h"
#include "tests/tour/tour_fixture.h"
#include "tests/ui/tabs/inventory/inventory_page_fixture.h"
#include "ui/tabs/party/party_register_dialog.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/tabs/taxi/taxi_tab.h"
#include "ui/widgets/number_box.h"

namespace orvex::test {
namespace {

class TourParty : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        if (HasFatalFailure()) return;
        party = dynamic_cast<PartyTab*>(w->page_party);
        ASSERT_NE(party, nullptr);
        show_page("page_party");
    }
    // The members table's row of `name` (the leader's crown left out).
    int member_row(const QString& name) const {
        for (int r = 0; r < party->table_members->rowCount(); ++r) {
            QString shown = cell(party->table_members, r, 1);
            shown.remove(QStringLiteral("👑")).remove(QStringLiteral("⭐"));
            if (shown.trimmed() == name) return r;
        }
        return -1;
    }
    QString members() const {
        QStringList names;
        for (int r = 0; r < party->table_members->rowCount(); ++r) names << cell(party->table_members, r, 1);
        return names.join(QLatin1Char(','));
    }
    // "11:58" → 718 seconds; -1 for another text.
    static int seconds_of(const QString& mm_ss) {
        const QStringList p = mm_ss.trimmed().split(QLatin1Char(':'));
        bool a = false, b = false;
        const int m = p.size() == 2 ? p[0].toInt(&a) : 0;
        const int s = p.size() == 2 ? p[1].toInt(&b) : 0;
        return a && b ? m * 60 + s : -1;
    }
    // The party's own lines, the board's requests left out.
    std::string party_lines() const {
        return log_lines_with_any({QStringLiteral("Parti"), QStringLiteral("Davet"), QStringLiteral("Başvuru"),
                                   QStringLiteral("başvuru"), QStringLiteral("err.party")});
    }
    PartyTab* party = nullptr;
};

TEST_F(TourParty, TheTaxisFareComesFromBoranWhoIsInvitedJoinsAndCountsDown) {
    auto* taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
    ASSERT_NE(taxi, nullptr);
    party->tabs->setCurrentWidget(taxi);
    ASSERT_TRUE(settle([&] { return member_row(QStringLiteral("Ayla")) >= 0; }, 20000)) << members().toStdString();
    if (!taxi->chk_auto_ad->isChecked()) click(taxi->chk_auto_ad);
    if (!taxi->chk_auto_invite_payer->isChecked()) click(taxi->chk_auto_invite_payer);
    click(taxi->btn_toggle_taxi);
    const QString boran = QStringLiteral("Boran");
    ASSERT_TRUE(settle([&] { return figure_of(taxi->lbl_total_rev) == 1'000'000; }, 120000))
        << taxi->lbl_total_rev->text().toStdString() << "\n" << context();
    ASSERT_TRUE(settle([&] { return row_with(taxi->table_customers, 0, boran) >= 0 && member_row(boran) >= 0; }, 60000))
        << members().toStdString() << "\n" << context();
    const int row = row_with(taxi->table_customers, 0, boran);
    const int left = seconds_of(cell(taxi->table_customers, row, 3));
    // 1,000,000 at the default 5,000,000 an hour: twelve minutes.
    EXPECT_GT(left, 11 * 60) << cell(taxi->table_customers, row, 3).toStdString();
    EXPECT_LE(left, 12 * 60);
    EXPECT_TRUE(settle(
        [&] {
            const int r = row_with(taxi->table_customers, 0, boran);
            return r >= 0 && seconds_of(cell(taxi->table_customers, r, 3)) < left - 2;
        },
        30000))
        << cell(taxi->table_customers, row, 3).toStdString();
    // Paid once; nobody is "self", nor his own customer.
    EXPECT_EQ(figure_of(taxi->lbl_total_rev), 1'000'000);
    EXPECT_EQ(row_with(taxi->table_customers, 0, QStringLiteral("self")), -1);
    EXPECT_EQ(row_with(taxi->table_customers, 0, QStringLiteral("Ayla")), -1);
    EXPECT_EQ(member_row(QStringLiteral("self")), -1) << members().toStdString();

    // The fare is kept: saved a second after it, and after a restart Boran
    // is still paid, the revenue still counted.
    ASSERT_TRUE(settle([&] { return !w->edit_save()->pending(); }, 5000));
    restart_window();
    if (HasFatalFailure()) return;
    party = dynamic_cast<PartyTab*>(w->page_party);
    ASSERT_NE(party, nullptr);
    show_page("page_party");
    taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
    ASSERT_NE(taxi, nullptr);
    party->tabs->setCurrentWidget(taxi);
    EXPECT_EQ(figure_of(taxi->lbl_total_rev), 1'000'000);
    ASSERT_TRUE(settle([&] { return row_with(taxi->table_customers, 0, boran) >= 0; }, 20000)) << context();
    const int again = row_with(taxi->table_customers, 0, boran);
    const int still = seconds_of(cell(taxi->table_customers, again, 3));
    EXPECT_GT(still, 0) << cell(taxi->table_customers, again, 3).toStdString();
    EXPECT_LT(still, left);
    EXPECT_EQ(cell(taxi->table_customers, again, 4), QStringLiteral("1,000,000"));
    expect_sim_alive();
}

TEST_F(TourParty, AnAdvertBringsAnApplicationTheRulesTakeAndAnAutomaticInvitationIsAccepted) {
    // Ayla leads Aria: both listed under their names.
    ASSERT_TRUE(settle([&] { return member_row(QStringLiteral("Ayla")) >= 0 && member_row(QStringLiteral("Aria")) >= 0; },
                       20000))
        << members().toStdString() << "\n" << context();
    EXPECT_EQ(member_row(QStringLiteral("self")), -1);
    // Bora and Boran on the allowed list, applications by that list.
    for (const char* nick : {"Bora", "Boran"}) {
        party->txt_allowed_nick->setText(QString::fromLatin1(nick));
        QTest::keyClick(party->txt_allowed_nick, Qt::Key_Return);
    }
    if (!party->chk_auto_accept_apps->isChecked()) click(party->chk_auto_accept_apps);
    // The advert, from the board's button through its dialog.
    party->tabs->setCurrentIndex(1);
    const QString title = QStringLiteral("Evening hunt");
    {
        ModalAnswers answers;
        answers.then([&](QWidget* d) {
            auto* dlg = qobject_cast<PartyMatchRegisterDialog*>(d);
            if (!dlg) return;
            dlg->txt_title->setText(title);
            if (auto* box = dlg->findChild<QDialogButtonBox*>()) box->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(settle([&] { return party->btn_match_register->isEnabled(); }, 16000));
        click(party->btn_match_register);
        EXPECT_TRUE(answers.done()) << answers.seen.join(',').toStdString();
    }
    // Published: the advert stands on the board under Ayla's name, also
    // after "Refresh List".
    const auto advert_row = [&] {
        const int r = row_with(party->table_match, 1, title);
        return r >= 0 && cell(party->table_match, r, 2).contains(QStringLiteral("Ayla")) ? r : -1;
    };
    ASSERT_TRUE(settle([&] { return advert_row() >= 0; }, 16000)) << party_lines();
    click(party->btn_match_refresh);
    ASSERT_TRUE(settle([&] { return advert_row() >= 0; }, 16000)) << party_lines();
    EXPECT_TRUE(cell(party->table_match, advert_row(), 3).startsWith(QStringLiteral("2 / 8")))
        << cell(party->table_match, advert_row(), 3).toStdString();
    // Boran applies and the rules take him.
    ASSERT_TRUE(settle([&] { return member_row(QStringLiteral("Boran")) >= 0; }, 60000))
        << members().toStdString() << "\n" << party_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("err.party")), 0) << party_lines();
    EXPECT_EQ(party->table_applications->rowCount(), 0) << "taken by the rule, not left waiting";
    // Bora by the automatic invitations.
    if (!party->chk_auto_send_invites->isChecked()) click(party->chk_auto_send_invites);
    ASSERT_TRUE(settle([&] { return member_row(QStringLiteral("Bora")) >= 0; }, 60000))
        << members().toStdString() << "\n" << party_lines();
    EXPECT_EQ(member_row(QStringLiteral("self")), -1) << members().toStdString();
    expect_sim_alive();
}

// The taxi and the automatic invitation: Bora, invited automatically,
// joins the running taxi's party, does not pay and is removed at the end of
// his grace; the automatic invitations then pass him over (one line) while
// the taxi runs, instead of bringing him back within seconds. Aria, the
// party mate on the taxi's free list, stays.
TEST_F(TourParty, OneTheTaxiRemovedIsNotInvitedBackAutomaticallyWhileItRuns) {
    auto* taxi = dynamic_cast<TaxiTab*>(party->taxi_tab());
    ASSERT_NE(taxi, nullptr);
    ASSERT_TRUE(settle([&] { return member_row(QStringLiteral("Ayla")) >= 0 && member_row(QStringLiteral("Aria")) >= 0; },
                       20000))
        << members().toStdString() << "\n" << context();
    const QString bora = QStringLiteral("Bora");
    party->tabs->setCurrentWidget(taxi);
    taxi->txt_vip_list->setPlainText(QStringLiteral("Aria"));
    taxi->spn_grace_min->setValue(1);
    if (!taxi->chk_auto_kick_expired->isChecked()) click(taxi->chk_auto_kick_expired);
    click(taxi->btn_toggle_taxi);
    ASSERT_TRUE(taxi->_taxi_active());
    party->tabs->setCurrentIndex(2);
    party->txt_allowed_nick->setText(bora);
    QTest::keyClick(party->txt_allowed_nick, Qt::Key_Return);
    if (!party->chk_auto_send_invites->isChecked()) click(party->chk_auto_send_invites);
    ASSERT_TRUE(settle([&] { return member_row(bora) >= 0; }, 60000)) << members().toStdString() << "\n" << party_lines();
    // A minute of the game's clock to pay, then removed.
    ASSERT_TRUE(settle([&] { return member_row(bora) < 0; }, 60000)) << members().toStdString() << "\n" << context();
    EXPECT_EQ(log_lines_with(QStringLiteral("ÖDEME YOK: 'Bora'")), 1) << context();
    // The automatic invitations run every five seconds and would ask him
    // again at once: two minutes of the game's clock without him.
    EXPECT_FALSE(settle([&] { return member_row(bora) >= 0; }, int(120'000 / k()) + 10'000))
        << "invited back: " << members().toStdString() << "\n" << party_lines();
    EXPECT_EQ(log_lines_with(QStringLiteral("[👥 Oto Davet] 'Bora' taksiden çıkarıldı")), 1) << party_lines();
    EXPECT_GE(member_row(QStringLiteral("Aria")), 0) << members().toStdString();
    expect_sim_alive();
}

}  // namespace
}  // namespace orvex::test
