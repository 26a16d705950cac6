// Party, party matching, player trade and pets: "party.*", "trade.incoming", "trade.update",
// "trade.close", "pet.state", "gpet.state".
//
// The party record changes only through the party state's operations
// (core/client/party_state.h), which keep `party_members` in line.

#include "core/client/dispatch/dispatch_support.h"
#include "core/game_limits.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr double kBoardLogInterval = 15.0;  // s between two board log lines

}  // namespace

// The order of the branches matters. Match boards may be a bare array and the leaving messages use
// no payload, so both are handled before the check that drops anything but an object. Whatever
// matches no branch is stored as pet_state at the end, so a new message needs its own branch above
// that.
void VavUvoWsClient::dispatch_party(std::string_view t, const Json& d) {
    if (t == "party.matchBoard" || t == "party.matchList" || t == "party.board") {
        const bj::value* rows = d.is_object() ? json::get(d, "rows") : (d.is_array() ? &d : nullptr);
        const std::size_t count = json::as_array(rows) ? json::as_array(rows)->size() : 0;
        const double ts = now();
        // 0.0 stands for no line yet, so the first board is logged at once. After a line at 100 s,
        // a board at 115 s is silent and one at 115.1 s is logged; the callback below is called
        // for every board.
        if (_last_match_board_log == 0.0 || ts - _last_match_board_log > kBoardLogInterval) {
            _last_match_board_log = ts;
            log(SourceText(QStringLiteral("[🔍 Eşleşme] Sunucudan parti eşleşme listesi alındı ({1} aktif ilan)."),
                           {orvex::plain(QString::number(count))}));
        }
        if (on_party_match_board) on_party_match_board(d);
        // The board is asked for by subscribing; the first board after it
        // ends the subscription, boards nobody asked for end nothing.
        if (take_match_subscription()) unsubscribe_party_match();
        return;
    }

    if (t == "party.left" || t == "party.leave" || t == "party.disband" || t == "party.disbanded" ||
        t == "party.kicked") {
        // The record is cleared before the callback, which gets an object with an empty member
        // list instead of party_data.
        clear_party();
        log(QStringLiteral("[👥 Parti] Partiden ayrıldınız / parti sonlandırıldı."));
        if (on_party_update) on_party_update(bj::object{{"members", bj::array()}});
        return;
    }

    const bj::object* data = dispatch::as_obj(d);
    if (!data) return;

    if (t == "party.update" || t == "party.members") {
        // The count is tested first, so an update with nothing dropped never asks the limiter for
        // a log line.
        if (const qint64 dropped = set_party(*data); dropped > 0 && take_party_cut_line(now()))
            log(SourceText(QStringLiteral("[!] {1}: {2} üye girdisi atıldı (kayıt değil ya da parti {3} kişiyi aşıyor)."),
                           {orvex::plain(to_qstring(t)), orvex::plain(text::grouped(dropped)),
                            orvex::plain(QString::number(game::PARTY_SIZE))}));
        _enrich_party_member_distances();
        if (on_party_update) on_party_update(party_data);
        return;
    }

    if (t == "party.delta" || t == "party.buffs") {
        // Outside a party a member change is dropped before it reaches the record.
        if (!in_party) return;
        merge_into_member(qtext_of(json::first_present(*data, {"charId", "id"})), *data);
        _enrich_party_member_distances();
        if (!party_data.empty() && on_party_update) on_party_update(party_data);
        return;
    }

    if (t == "party.invite" || t == "party.invited" || t == "party.request") {
        // Called before the line limit is asked: a flood of invites thins out the log only, and
        // the listener still gets each one.
        if (on_party_invite) on_party_invite(*data);
        if (!invite_lines.take(now())) return;
        const bj::value* inviter = json::first_present(*data, {"inviter", "name", "from"});
        log(SourceText(QStringLiteral("[👥 Parti] '{1}' sizi partiye davet etti."), {orvex::plain(dispatch::plain(inviter, "Bilinmeyen"))}));
        return;
    }

    if (t == "party.matchApplication") {
        const bj::object* app_p = json::as_object(json::get(*data, "applicant"));
        // The applicant may be a nested record or lie flat in the message; in the flat form app is
        // the message itself, and the paired lookups below read the same object twice.
        const bj::object& app = app_p ? *app_p : *data;
        const auto first_truthy = [](std::initializer_list<const bj::value*> vs) -> const bj::value* {
            for (const bj::value* v : vs)
                if (json::truthy(v)) return v;
            return nullptr;
        };
        // The plain id is tried last, after both named character ids. first_truthy passes over
        // values that are present but not truthy, so a nested level of 0 gives way to the outer
        // one.
        const bj::value* cid =
            first_truthy({json::get(app, "charId"), json::get(*data, "applicantCharId"), json::get(app, "id")});
        const bj::value* name = first_truthy({json::get(app, "name"), json::get(*data, "name")});
        const bj::value* level_v = first_truthy({json::get(app, "level"), json::get(*data, "level")});
        const bj::value* race = first_truthy({json::get(app, "race"), json::get(*data, "race")});
        const std::int64_t level = level_v ? json::to_int(*level_v) : 0;
        bj::object rec;
        // The id goes out as text even when the server sent a number, and "raw" keeps the whole
        // message for fields not taken over here.
        rec["applicantCharId"] = to_json_string(qtext_of(cid));
        rec["name"] = to_json_string(qtext_of(name, "Bilinmeyen"));
        rec["level"] = level;
        rec["race"] = to_json_string(qtext_of(race));
        rec["raw"] = *data;
        const QString race_text = qtext_of(race);
        if (application_lines.take(now())) {
            if (race_text.isEmpty())
                log(SourceText(QStringLiteral("[📩 Parti Başvurusu] {1} (Lv.{2}) partinize katılmak için başvurdu!"),
                               {orvex::plain(dispatch::plain(name, "Bilinmeyen")), orvex::plain(QString::number(level))}));
            else
                log(SourceText(QStringLiteral("[📩 Parti Başvurusu] {1} (Lv.{2}, {3}) partinize katılmak için başvurdu!"),
                               {orvex::plain(dispatch::plain(name, "Bilinmeyen")), orvex::plain(QString::number(level)),
                                orvex::plain(text::plain_line(race_text))}));
        }
        if (on_party_application) on_party_application(rec);
        return;
    }

    if (t == "trade.incoming" || t == "trade.update" || t == "trade.close") {
        // An incoming request is kept with its arrival time; an update or a close drops it. All
        // three share one callback, so the message name is passed along with the payload.
        if (t == "trade.incoming") {
            const bj::value* n = json::first_non_empty(*data, {"partnerName", "fromName", "name"});
            pending_trade_request = PendingTradeRequest{n ? qtext_of(n) : QStringLiteral("Oyuncu"), now()};
        } else {
            pending_trade_request.reset();
        }
        if (on_p2p_trade_event) on_p2p_trade_event(to_qstring(t), d);
        return;
    }

    // "pet.state", "gpet.state"
    if (t == "gpet.state")
        gpet_state = *data;
    else
        pet_state = *data;
    // The record is stored before the call, so a listener that reads pet_state or gpet_state finds
    // the new one.
    if (on_pet_state) on_pet_state(*data);
}

}  // namespace orvex
