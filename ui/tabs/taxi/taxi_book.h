#pragma once

// The taxi's customer book, widget-free: the customers in the order they
// were first added (keyed by the lower-cased name), the party sync, the
// booking of a payment and the one-second tick's decisions. Every time is
// in seconds of the automation clock `ws.now()`, given by the caller.
// Interface thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::taxi {

struct TaxiCustomer {
    QString name;                 // trimmed, case kept
    boost::json::value char_id;   // as the party entry holds it; null: none
    qint64 level = 0;
    double joined_at = 0.0;
    double expires_at = 0.0;      // 0: never paid
    double grace_until = 0.0;
    qint64 paid_gold = 0;
    bool is_vip = false;
    bool warned = false;
    bool kicked = false;
    // The removal that could not go out: tries so far and when the last one was.
    bool kick_pending = false;
    int kick_retries = 0;
    double last_kick_try = 0.0;
    bool in_party = false;        // listed by the last party update
    // Joined while the taxi runs and not greeted yet: the greeting waits
    // for the bound on the taxi's messages, and goes while the customer is
    // in the party, unpaid and not removed.
    bool greet_pending = false;
};

// The text of an id for comparing (a number 123 and a text "123" are equal);
// empty for null, empty or zero.
QString id_text(const boost::json::value& id);

// The free list: every line (any line break) trimmed, non-empty, lower-cased.
QSet<QString> free_names(const QString& text);

// One row's look at time `now`.
struct CustomerStatus {
    SourceText text;
    const char* colour;  // dark-look colour; the theme adapts it
    SourceText remaining;
};
CustomerStatus customer_status(const TaxiCustomer& c, double now);

// Who the player is: the own row matches by name (trimmed, lower-cased) or
// by character id.
struct OwnCharacter {
    QString name_lower;
    QString char_id;
};

struct SyncResult {
    bool is_party_leader = false;
    std::vector<QString> new_paying;   // keys of new customers not on the free list
};

struct Payment {
    double minutes_bought = 0.0;
    qint64 minutes_left = 0;
};

// The taxi's messages to a customer, each bounded per customer and per
// second (the client's answer rate book): one refused waits in the record
// and is offered again at the next tick.
enum class Send { Greeting, Reminder, Removal, RemovalRetry };

// What the tick needs of the page and the client.
struct TickRules {
    QSet<QString> free;
    double warn_window = 0.0;     // seconds
    int grace_min = 0;
    bool can_kick = false;        // automatic kicking on and the player leads
    std::function<void(const SourceText&)> log;
    std::function<void(const QString&)> party;  // party chat, sent as written
    // Whether "party.kick" went out.
    std::function<bool(const boost::json::value&)> kick;
    // Whether a message of `kind` to the customer of `id` may go now
    // (counted when yes); empty: always.
    std::function<bool(Send kind, const QString& id)> may_send;
    // The greeting's party line for a name made fit to send.
    std::function<QString(const QString& name)> greeting;
};

// The key a customer's messages are bounded under: the character id's
// text, else the lower-cased name.
QString send_key(const TaxiCustomer& c);

class TaxiBook {
public:
    static constexpr double KICK_RETRY_GAP = 10.0;
    static constexpr int KICK_RETRIES = 3;

    const std::vector<TaxiCustomer>& customers() const { return customers_; }
    // By name, trimmed and lower-cased; one look-up in the index.
    TaxiCustomer* find(const QString& name);
    void clear() {
        customers_.clear();
        index_.clear();
    }

    // Brings the book in line with a party record (members that are not
    // records or have no name are skipped; the own row never becomes a
    // customer). Absent customers without time left at `now` go. Linear
    // in the members and the customers.
    SyncResult sync(const boost::json::object& data, const OwnCharacter& me, const QSet<QString>& free,
                    double grace_seconds, double now);

    // Books a completed payment of `gold` at `hourly` gold per hour.
    Payment credit(const QString& payer, qint64 gold, qint64 hourly, double now);

    // Warnings, expiry, non-payment and the bounded retry of removals;
    // then the greetings that wait.
    void tick(double now, const TickRules& rules);
    // The greetings that wait, as far as the bound lets them go.
    void greet(const TickRules& rules);

    // The manual time change: from the later of now and the end, never before now.
    bool adjust(const QString& name, int delta_minutes, double now);

    // The taxi starts: every member that never paid (and is not free) gets
    // a full grace from `now`, whatever ran while the taxi was off. The
    // number of them.
    int start_grace(double now, double grace_seconds);

    // The stored book: the entries that hold paid time or the free flag,
    // each {name, charId, paidUntil (on the `ws.now()` clock), paidGold,
    // free}.
    boost::json::array stored() const;
    // Replaces the book with a stored one. Entries that are not records or
    // have no name are skipped (their indexes given back); entries whose
    // paid time ended by `now` and that are not free go (counted). A value
    // that is not a list loads an empty book.
    struct Loaded {
        int kept = 0;
        int expired = 0;
        std::vector<int> skipped;
    };
    Loaded load(const boost::json::value& stored, double now);

private:
    void reindex();
    std::vector<TaxiCustomer> customers_;
    QHash<QString, std::size_t> index_;  // lower-cased name -> position in customers_
};

}  // namespace orvex::taxi
