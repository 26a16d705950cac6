// libFuzzer entry: what the party taxi reads from the server and other
// players. The input, when it parses as JSON, is a record or a list of
// records played in order against one book and one trade: a record with
// "members" is a party update (the own row by name or id, customers synced),
// a record with "reason" closes the trade (a fare is booked), a record with
// "book" is a stored book loaded in place of the one kept, any other record
// is a trade update judged against the minimum payment and the seat rule;
// between records the tick runs with its removals answered both ways, and
// the book as stored loads back into a second book.

#include <QSet>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/i18n/source_text.h"
#include "core/json/json_read.h"
#include "ui/tabs/taxi/taxi_book.h"
#include "ui/tabs/taxi/taxi_trade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvex;
    namespace bj = boost::json;
    [[maybe_unused]] static volatile std::size_t keep;
    const std::optional<bj::value> v = json::try_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!v) return 0;
    bj::array records;
    if (const bj::array* list = v->if_array()) records = *list;
    else records.push_back(*v);

    std::size_t n = 0;
    taxi::TaxiBook book;
    taxi::TaxiTrade trade;
    const taxi::OwnCharacter me{QStringLiteral("ayla"), QStringLiteral("7")};
    const QSet<QString> free = taxi::free_names(QStringLiteral("Bora\r\n  cem \n\n"));
    trade.start(QStringLiteral("Kaan"));
    double now = 1000.0;
    int step = 0;
    for (const bj::value& rec : records) {
        now += 37.0;
        ++step;
        const bj::object* o = rec.if_object();
        if (!o) {
            // Not a record: a trade update, a close and a party update of it
            // change nothing.
            static const bj::object empty;
            n += std::size_t(trade.update(empty, 1000).gold);
            continue;
        }
        if (const bj::value* stored = o->if_contains("book")) {
            const taxi::TaxiBook::Loaded l = book.load(*stored, now);
            n += std::size_t(l.kept + l.expired) + l.skipped.size();
        } else if (o->contains("members")) {
            const taxi::SyncResult r = book.sync(*o, me, free, 180.0, now);
            n += r.new_paying.size() + (r.is_party_leader ? 1 : 0);
        } else if (o->contains("reason")) {
            if (const auto fare = trade.close(*o, 1000)) {
                const taxi::Payment p = book.credit(fare->payer, fare->gold, 5'000'000, now);
                n += std::size_t(p.minutes_left) + std::size_t(fare->payer.size());
            }
            trade.start(QStringLiteral("Kaan"));
        } else {
            const taxi::TradeUpdate u = taxi::read_trade_update(*o);
            n += std::size_t(u.partner.size()) + std::size_t(u.rev & 0xff) + (u.own_empty ? 1 : 0);
            const taxi::TaxiTrade::Decision d = trade.update(*o, 1000);
            n += std::size_t(d.act);
            taxi::SeatCheck seat;
            seat.in_party = !book.customers().empty();
            seat.is_leader = step % 3 != 0;
            seat.members = qint64(book.customers().size()) + 1;
            seat.max_members = json::try_int(json::get(*o, "max"));
            seat.payer_in_party = book.find(trade.partner()) != nullptr;
            const taxi::SeatRefusal why = taxi::seat_refusal(seat);
            n += std::size_t(render(taxi::seat_refusal_reason(why, seat.members, 8)).size());
            if (d.act == taxi::TaxiTrade::Act::Approve && why != taxi::SeatRefusal::None) trade.refused();
            if (d.act == taxi::TaxiTrade::Act::Approve) trade.approval_sent();
            if (d.act == taxi::TaxiTrade::Act::Confirm) trade.confirmation_sent();
        }
        taxi::TickRules rules;
        rules.free = free;
        rules.warn_window = 300.0;
        rules.grace_min = 3;
        rules.can_kick = true;
        rules.log = [&](const SourceText& line) { n += std::size_t(render(line).size()); };
        rules.party = [&](const QString& line) { n += std::size_t(line.size()); };
        rules.kick = [&](const bj::value& id) { return !taxi::id_text(id).isEmpty() && step % 2 == 0; };
        book.tick(now, rules);
        for (const taxi::TaxiCustomer& c : book.customers()) {
            const taxi::CustomerStatus s = taxi::customer_status(c, now);
            n += std::size_t(render(s.text).size() + render(s.remaining).size());
        }
        if (!book.customers().empty()) book.adjust(book.customers().front().name, step % 2 ? -15 : 30, now);
        taxi::TaxiBook back;
        const taxi::TaxiBook::Loaded l = back.load(bj::value(book.stored()), now);
        n += std::size_t(l.kept) + l.skipped.size();
    }
    keep = n;
    return 0;
}
