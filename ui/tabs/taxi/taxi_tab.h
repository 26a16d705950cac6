#pragma once

// The party taxi ("🚕 Taxi", the party page's fourth sub-tab): players who
// join the character's party are customers with a few minutes to pay; gold
// handed over in a pure-payment player trade buys party time at an hourly
// price; a one-second timer counts down, warns, removes members whose time
// ran out (a removal that did not go out is tried again, bounded) and posts
// the advert. The book follows the party whether the taxi runs or not
// (the party is at most 8); its greetings, reminders and removals are bounded per customer and per
// second by the client's answer rate book, and those it removed are kept
// out of the party page's automatic invitations while it runs. The book
// and the trade rules are widget-free (taxi_book.h,
// taxi_trade.h). Every time is on the automation clock `ws.now()`. The taxi
// has its own switch; its automatic work needs the world. Customers belong
// to one character: entering with another clears them and stops the taxi.
// A payment is approved only while the taxi can deliver the ride: the
// party record names the character leader and a seat is free. Started out
// of a party, the taxi creates one. The book (paid time on the `ws.now()`
// clock, gold paid, free flag) and the revenue are kept in the "taxi"
// settings section with the widgets (missing keys leave their widgets; a
// record without a book loads an empty one) and saved a second after each
// change. Interface thread only.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/i18n/source_text.h"
#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/taxi/taxi_book.h"
#include "ui/tabs/taxi/taxi_trade.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace orvex {

class KeptLinesView;
class NumberBox;
class VavUvoWsClient;

class TaxiTab : public QWidget, public settings::SectionPage, public TaxiView {
    Q_OBJECT
public:
    // A party refusal stamped this long after an invitation is its answer.
    static constexpr double INVITE_ANSWER_WINDOW = 5.0;
    static constexpr const char* DEFAULT_AD = "TAXI ACILDI! 1 Saat 5M | PM veya Trade atin!";

    explicit TaxiTab(VavUvoWsClient* client, QWidget* parent = nullptr);

    // ---- Page contracts ----------------------------------------------------
    bool _taxi_active() const override { return taxi_active_; }
    void update_party_members(const boost::json::object& data) override;
    bool removed_by_taxi(const QString& name) const override;
    void on_trade_event(const QString& evt_type, const boost::json::value& data) override;

    // ---- Actions -------------------------------------------------------------
    void _toggle_taxi();
    void _reset_revenue();
    void _on_taxi_tick();
    void _adjust_selected_time(int delta_minutes);
    void _make_selected_vip();
    void _kick_selected_customer();
    void _render_customers_table();
    QString _get_selected_customer_name() const;
    QSet<QString> _get_vip_names() const;
    QString _get_my_name() const;
    void _taxi_log(const SourceText& msg);
    void _announce_party(const QString& msg);

    const taxi::TaxiBook& book() const { return book_; }
    qint64 total_revenue() const { return total_revenue_gold_; }
    double last_ad_time() const { return last_ad_time_; }

    QPushButton* btn_toggle_taxi = nullptr;
    QLabel* lbl_taxi_status = nullptr;
    QLabel* lbl_active_count = nullptr;
    QLabel* lbl_total_rev = nullptr;
    NumberBox* spn_hourly_price = nullptr;
    NumberBox* spn_min_payment = nullptr;
    NumberBox* spn_grace_min = nullptr;
    NumberBox* spn_warn_min = nullptr;
    QCheckBox* chk_auto_trade_gold = nullptr;
    QCheckBox* chk_auto_kick_expired = nullptr;
    QCheckBox* chk_party_chat_announce = nullptr;
    QCheckBox* chk_auto_invite_payer = nullptr;
    QPlainTextEdit* txt_vip_list = nullptr;
    QCheckBox* chk_auto_ad = nullptr;
    QLineEdit* txt_ad_msg = nullptr;
    NumberBox* spn_ad_interval = nullptr;
    QTableWidget* table_customers = nullptr;
    QPlainTextEdit* txt_taxi_log = nullptr;
    QTimer* _tick_timer = nullptr;

public Q_SLOTS:
    void on_theme_changed(bool is_light);

protected:
    // Draws the customers once when ticks passed while out of sight.
    void showEvent(QShowEvent* e) override;
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override {}

private:
    void _init_ui();
    double now() const;
    bool connected() const;
    // Clears the book and stops the taxi when the client names another
    // character than the book's.
    void check_character();
    void set_status_look();
    void show_revenue();
    void not_connected_line();
    void credit_payment(const QString& payer, qint64 gold);
    bool payer_in_party(const QString& name) const;
    qint64 party_seats() const;
    // A party refusal answering one of the invitations sent: one line.
    void check_invite_answers(double now);
    // The book or the revenue changed: the section saves.
    void book_changed() { settings_changed(); }
    // Brings the book in line with the last party record; with `greet_new`
    // the new paying members are logged and their greetings wait.
    void sync_book(bool greet_new);
    // The tick's rules, the bounds on the taxi's messages among them.
    taxi::TickRules tick_rules();
    // A "party.kick" for the customer of `id` went out.
    void note_removed(const boost::json::value& id);

    VavUvoWsClient* ws_ = nullptr;
    bool taxi_active_ = false;
    // A tick came while out of sight: the next show draws the customers.
    bool customers_stale_ = false;
    qint64 total_revenue_gold_ = 0;
    taxi::TaxiBook book_;
    taxi::TaxiTrade trade_;
    double last_ad_time_ = 0.0;
    bool ad_sent_once_ = false;  // since the taxi started
    boost::json::object last_party_;  // the last party record (the client's, capped)
    boost::json::array party_members_;
    // The names (lower-cased) of those the taxi removed since it started,
    // newest last, at most REMOVED_KEPT: the automatic invitations leave
    // them out while the taxi runs.
    static constexpr int REMOVED_KEPT = 64;
    QStringList removed_;
    bool is_party_leader_ = false;
    std::optional<qint64> party_max_;  // the record's size limit, if given
    QString book_char_id_;  // the character the customers belong to
    QString seen_char_id_;  // the character the client named at the last look
    KeptLinesView* log_view_ = nullptr;  // txt_taxi_log's kept lines
    struct SentInvite {
        QString payer;
        double sent_at = 0.0;
    };
    std::vector<SentInvite> sent_invites_;  // within the answer window
    double refusal_seen_ts_ = 0.0;          // the last refusal taken
};

}  // namespace orvex
