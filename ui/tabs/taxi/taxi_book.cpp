/*
 * Keeps the taxi's passengers in step with party records, payments and the clock, and decides who
 * is warned, welcomed or removed. A vector holds the records in order of arrival and a hash maps
 * each lower-cased name to its position, so erasing from the vector calls for a rebuilt hash
 * before the next look-up. The sync adds newcomers with a grace period, a payment turns gold into
 * an end time, and the tick compares those times with the clock value it is given. Chat lines,
 * removals and log lines leave through the callbacks in the tick's rules, and an empty callback is
 * skipped.
 */
#include "ui/tabs/taxi/taxi_book.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/game_limits.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/party/match_board.h"

namespace orvex::taxi {

namespace bj = boost::json;

// The empty result stands for "no id": send_key() then falls back to the name, and tick() treats
// the customer as one it cannot remove.
QString id_text(const bj::value& id) {
    if (json::is_empty(&id)) return {};
    return QString::fromStdString(json::text_of(&id)).trimmed();
}

// "\R" takes a CR LF pair as one break. "Ali\r\n\r\n Veli " gives "ali" and "veli"; the blank line
// is dropped and a name listed twice counts once.
QSet<QString> free_names(const QString& text) {
    QSet<QString> out;
    static const QRegularExpression breaks(QStringLiteral("\\R"));
    for (const QString& line : text.split(breaks)) {
        const QString n = line.trimmed().toLower();
        if (!n.isEmpty()) out.insert(n);
    }
    return out;
}

// The order of the tests decides: the free flag wins over paid time, and an end time in the past
// still tells a former payer from one who never paid. At now = 1000, an end of 1600 is active with
// 600 s left, 900 is expired, and 0 waits, counting down to grace_until.
CustomerStatus customer_status(const TaxiCustomer& c, double now) {
    if (c.is_vip) return {SourceText("👑 VIP (Ücretsiz)"), "#FBBF24", SourceText("Sınırsız")};
    if (c.expires_at > now) return {SourceText("✅ Aktif"), "#10B981", units::countdown(c.expires_at - now)};
    if (c.expires_at > 0.0) return {SourceText("⌛ Süre Doldu"), "#EF4444", units::countdown(0)};
    return {SourceText("⏳ Ödeme Bekliyor"), "#38BDF8",
            SourceText(QStringLiteral("Bekleme {1}"), {units::countdown(std::max(0.0, c.grace_until - now))})};
}

// The pointer leads into the vector: adding or erasing a customer can leave it dangling, so use it
// before the book changes size.
TaxiCustomer* TaxiBook::find(const QString& name) {
    const auto it = index_.constFind(name.trimmed().toLower());
    return it == index_.cend() ? nullptr : &customers_[it.value()];
}

// Erasing shifts the later customers forward, which leaves their stored positions wrong. Names are
// trimmed when they enter the book, so lower-casing is enough to get the key that find() looks up.
void TaxiBook::reindex() {
    index_.clear();
    index_.reserve(qsizetype(customers_.size()));
    for (std::size_t i = 0; i < customers_.size(); ++i) index_.insert(customers_[i].name.toLower(), i);
}

// A payer booked before a party record listed him has no id yet, so his messages are bounded under
// his name until sync() fills the id in.
QString send_key(const TaxiCustomer& c) {
    const QString id = id_text(c.char_id);
    return id.isEmpty() ? c.name.toLower() : id;
}

namespace {

// The first of `keys` that is set and not empty or zero, else the last key's value.
bj::value first_id(const bj::object& o, std::initializer_list<std::string_view> keys, std::string_view last) {
    if (const bj::value* v = json::first_non_empty(o, keys)) return *v;
    if (const bj::value* v = json::get(o, last)) return *v;
    return nullptr;
}

}  // namespace

SyncResult TaxiBook::sync(const bj::object& data, const OwnCharacter& me, const QSet<QString>& free,
                          double grace_seconds, double now) {
    SyncResult out;
    const bj::array* members = json::as_array(json::get(data, "members"));
    QString leader_id = id_text(first_id(data, {"leaderCharId", "leaderId"}, "leader_char_id"));
    // The party page's spelling too: "leader" holding the id.
    if (const bj::value* l = json::get(data, "leader"); leader_id.isEmpty() && l && (l->is_string() || l->is_number()))
        leader_id = id_text(*l);
    QSet<QString> present;
    // Cleared before the members are read, so whoever this record does not list ends up as not in
    // the party.
    for (TaxiCustomer& c : customers_) c.in_party = false;
    if (members) {
        for (const bj::value& entry : *members) {
            const bj::object* m = entry.if_object();
            if (!m) continue;
            const QString name = QString::fromStdString(json::text_of(json::get(*m, "name"))).trimmed();
            if (name.isEmpty()) continue;
            const bj::value char_id = first_id(*m, {"charId", "id"}, "memberId");
            // An unreadable level becomes 0, which for a known customer means "keep the level on
            // file".
            const qint64 level = party::whole_number(json::get(*m, "level")).value_or(0);
            const QString key = name.toLower();
            const QString cid = id_text(char_id);
            // The test for an empty own id matters: without it, a member without an id would match
            // a player whose id is not known yet.
            if ((!me.name_lower.isEmpty() && key == me.name_lower) || (!me.char_id.isEmpty() && cid == me.char_id)) {
                const bj::value* flag = json::get(*m, "leader");
                if ((!me.char_id.isEmpty() && me.char_id == leader_id) || json::truthy(json::get(*m, "isLeader")) ||
                    (flag && flag->is_bool() && flag->get_bool()))
                    out.is_party_leader = true;
                continue;
            }
            present.insert(key);
            TaxiCustomer* c = find(key);
            if (!c) {
                TaxiCustomer n;
                n.name = name;
                n.char_id = char_id;
                n.level = level;
                n.joined_at = now;
                n.grace_until = now + grace_seconds;
                n.is_vip = free.contains(key);
                n.in_party = true;
                // The size before the push is the position the new record will get, so the index
                // entry has to come first.
                index_.insert(key, customers_.size());
                customers_.push_back(std::move(n));
                // Read from the vector, since `n` has been moved from.
                if (!customers_.back().is_vip) out.new_paying.push_back(key);
                continue;
            }
            c->char_id = char_id;
            if (level > 0) c->level = level;
            // The free flag sticks: taking a name off the list does not make a customer pay who
            // already has the flag.
            c->is_vip = c->is_vip || free.contains(key);
            c->in_party = true;
        }
    }
    // Absent customers go unless paid time is left, free ones included. A member who is present
    // stays even when expired, so that tick() can still remove him. Without a member list
    // everybody counts as absent.
    if (std::erase_if(customers_, [&](const TaxiCustomer& c) {
            return !present.contains(c.name.toLower()) && !(c.expires_at > now);
        }) > 0)
        reindex();
    return out;
}

// Half the hourly price buys half an hour: 2,500,000 gold at 5,000,000 gives 30 minutes, or 1800
// s. An hourly price below 1 is taken as 1, which avoids a division by zero.
Payment TaxiBook::credit(const QString& payer, qint64 gold, qint64 hourly, double now) {
    Payment p;
    p.minutes_bought = static_cast<double>(gold) / static_cast<double>(std::max<qint64>(1, hourly)) * 60.0;
    const double seconds = p.minutes_bought * 60.0;
    TaxiCustomer* c = find(payer);
    if (!c) {
        // The payer need not be in the party. This record has no id and no grace; the paid time is
        // what keeps it through the next sync().
        TaxiCustomer n;
        n.name = payer.trimmed();
        n.joined_at = now;
        n.expires_at = now + seconds;
        n.paid_gold = gold;
        index_.insert(n.name.toLower(), customers_.size());
        customers_.push_back(std::move(n));
        c = &customers_.back();
    } else {
        // Time left is extended, and time long over is not charged. With now = 1000 and 1800 s
        // bought, an end of 1300 becomes 3100, while an end of 400 becomes 2800.
        c->expires_at = std::max(now, c->expires_at) + seconds;
        c->paid_gold += gold;
        // The new period may warn and expire again, and a removal still waiting for its retry must
        // not hit someone who has just paid.
        c->warned = false;
        c->kicked = false;
        c->kick_pending = false;
        c->kick_retries = 0;
    }
    p.minutes_left = std::max<qint64>(0, static_cast<qint64>((c->expires_at - now) / 60.0));
    return p;
}

// A customer gets at most one of reminder, expiry and non-payment per call, since each of them
// ends his turn. A refused message leaves its flag unset, so the same case comes up at the next
// tick.
void TaxiBook::tick(double now, const TickRules& r) {
    for (TaxiCustomer& c : customers_) {
        if (c.is_vip || r.free.contains(c.name.toLower())) {
            c.is_vip = true;
            continue;
        }
        const QString name = text::plain_line(c.name);
        // What goes out carries the name as the game could have given it.
        const QString sent = game::sent_name(c.name);
        const QString key = send_key(c);
        // A yes is counted against the bound, so ask only when the message would really go, as the
        // last test.
        const auto may = [&](Send kind) { return !r.may_send || r.may_send(kind, key); };
        const bool kickable = r.can_kick && !id_text(c.char_id).isEmpty() && r.kick;
        // The goodbye goes to party chat before the removal, while the member can still read it.
        // If the request does not go out, the retry below takes over.
        auto remove = [&](const QString& goodbye) {
            if (!kickable) return;
            if (r.party) r.party(goodbye);
            c.kick_pending = !r.kick(c.char_id);
            c.kick_retries = 0;
            c.last_kick_try = now;
        };
        if (c.expires_at > 0.0) {
            const double remaining = c.expires_at - now;
            if (remaining > 0.0 && remaining <= r.warn_window && !c.warned) {
                // Over the bound the reminder waits for a later tick.
                if (!may(Send::Reminder)) continue;
                c.warned = true;
                // Whole minutes, at least one: 290 s reads as 4 and 30 s as 1.
                const qint64 minutes = std::max<qint64>(1, static_cast<qint64>(remaining / 60.0));
                if (r.log) r.log(SourceText(QStringLiteral("UYARI: '{1}' kalan süresi {2}!"), {plain(name), units::minutes(double(minutes))}));
                if (r.party)
                    // One pass over the template: a "%1" in the name stays text.
                    r.party(QStringLiteral("[TAXI] %1 kalan sureniz %2 dk! Devam etmek icin trade atabilirsiniz.")
                                .arg(sent, QString::number(minutes)));
                continue;
            }
            if (remaining <= 0.0 && !c.kicked) {
                if (kickable && !may(Send::Removal)) continue;
                // Set even when nobody can be removed, so the expiry is logged once and not every
                // second.
                c.kicked = true;
                if (r.log) r.log(SourceText(QStringLiteral("SÜRE DOLDU: '{1}' süresi bitti."), {plain(name)}));
                remove(QStringLiteral("[TAXI] %1 sureniz doldu, tesekkurler!").arg(sent));
                continue;
            }
        } else if (c.grace_until > 0.0 && now >= c.grace_until && !c.kicked) {
            if (kickable && !may(Send::Removal)) continue;
            c.kicked = true;
            if (r.log)
                r.log(SourceText(QStringLiteral("ÖDEME YOK: '{1}' {2} içinde ödeme yapmadı."),
                             {plain(name), units::minutes(double(r.grace_min))}));
            remove(QStringLiteral("[TAXI] %1 odeme suresi doldugu icin partiden cikariliyorsunuz.").arg(sent));
            continue;
        }
        // A removal that could not go out: again every 10 s, three times, while still in the party.
        if (c.kick_pending) {
            if (!c.in_party || !kickable) {
                c.kick_pending = false;
            } else if (now - c.last_kick_try >= KICK_RETRY_GAP && may(Send::RemovalRetry)) {
                // A first failure at 100 s is tried again at 110, 120 and 130 s; after the third
                // failed retry the log reports it. A retry refused by may() changes neither the
                // count nor the time.
                c.last_kick_try = now;
                ++c.kick_retries;
                if (r.kick(c.char_id)) {
                    c.kick_pending = false;
                } else if (c.kick_retries >= KICK_RETRIES) {
                    c.kick_pending = false;
                    if (r.log) r.log(SourceText(QStringLiteral("'{1}' partiden atılamadı."), {plain(name)}));
                }
            }
        }
    }
    // Last, so that a customer removed just now loses his welcome.
    greet(r);
}

void TaxiBook::greet(const TickRules& r) {
    for (TaxiCustomer& c : customers_) {
        if (!c.greet_pending) continue;
        // Paid, free, removed or gone meanwhile: the welcome has no point.
        if (!c.in_party || c.kicked || c.is_vip || c.expires_at > 0.0) {
            c.greet_pending = false;
            continue;
        }
        if (r.may_send && !r.may_send(Send::Greeting, send_key(c))) continue;
        c.greet_pending = false;
        if (r.party && r.greeting) r.party(r.greeting(game::sent_name(c.name)));
    }
}

// Shortening stops at `now`: with now = 1000 and an end of 1600, -15 minutes would give 700 and is
// held at 1000. The customer then has an end time, so the expiry rule applies to him, not the
// grace rule.
bool TaxiBook::adjust(const QString& name, int delta_minutes, double now) {
    TaxiCustomer* c = find(name);
    if (!c) return false;
    c->expires_at = std::max(now, std::max(now, c->expires_at) + delta_minutes * 60.0);
    c->warned = false;
    c->kicked = false;
    c->kick_pending = false;
    c->kick_retries = 0;
    return true;
}

// Customers who ever paid are left out, even if their time is over. Clearing `kicked` lets the
// non-payment rule fire again in this run.
int TaxiBook::start_grace(double now, double grace_seconds) {
    int n = 0;
    for (TaxiCustomer& c : customers_) {
        if (c.is_vip || c.expires_at > 0.0) continue;
        c.joined_at = now;
        c.grace_until = now + grace_seconds;
        c.kicked = false;
        c.kick_pending = false;
        c.kick_retries = 0;
        ++n;
    }
    return n;
}

// Entries whose paid time is over are written too; load() drops them by its own clock value.
bj::array TaxiBook::stored() const {
    bj::array out;
    for (const TaxiCustomer& c : customers_) {
        if (!(c.expires_at > 0.0) && !c.is_vip) continue;
        out.push_back(bj::object{{"name", bj::string_view(c.name.toStdString())},
                                 {"charId", c.char_id},
                                 {"paidUntil", c.expires_at},
                                 {"paidGold", c.paid_gold},
                                 {"free", c.is_vip}});
    }
    return out;
}

// The book is emptied first, so an unusable value cannot leave the previous customers behind. A
// name that differs from an earlier one only in case counts as a duplicate and is skipped.
TaxiBook::Loaded TaxiBook::load(const bj::value& stored, double now) {
    Loaded out;
    clear();
    const bj::array* list = stored.if_array();
    if (!list) return out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const bj::object* e = (*list)[i].if_object();
        const bj::value* name_v = e ? json::get(*e, "name") : nullptr;
        const QString name = name_v && name_v->is_string() ? QString::fromStdString(std::string(name_v->get_string())).trimmed()
                                                           : QString();
        if (name.isEmpty() || find(name)) {
            out.skipped.push_back(int(i));
            continue;
        }
        TaxiCustomer c;
        c.name = name;
        if (const bj::value* id = json::get(*e, "charId"); id && (id->is_string() || id->is_int64() || id->is_uint64()))
            c.char_id = *id;
        const std::optional<double> until = json::try_float(json::get(*e, "paidUntil"));
        // A missing, negative or non-finite end becomes 0, the mark for "never paid"; unless the
        // entry is free, it is then dropped below as expired.
        c.expires_at = until && std::isfinite(*until) && *until > 0.0 ? *until : 0.0;
        c.paid_gold = std::max<qint64>(0, party::whole_number(json::get(*e, "paidGold")).value_or(0));
        c.is_vip = json::get(*e, "free") && json::get(*e, "free")->is_bool() && json::get(*e, "free")->get_bool();
        c.joined_at = now;
        if (!c.is_vip && !(c.expires_at > now)) {
            ++out.expired;
            continue;
        }
        index_.insert(c.name.toLower(), customers_.size());
        customers_.push_back(std::move(c));
        ++out.kept;
    }
    return out;
}

}  // namespace orvex::taxi
