/*
 * Answers the chat, party, guild, friend and block requests of a character and plays the other
 * players who react to them. SimSocialRules::handle picks a handler by the type's prefix; the
 * handler changes the character's SimPlayer or the shared SimTown and sends the resulting frame,
 * or a refusal. Reactions that take time go through ctx.later, whose callback gets the character
 * and sender afresh, so it must check again what may have changed meanwhile. Such callbacks keep
 * ids and copies, not pointers into the town's lists, but hold `town` by reference, so the town
 * has to outlive them.
 */
#include "tools/vavuvo_sim/sim_social.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_read.h"
#include "core/world/qjson.h"
#include "tools/vavuvo_sim/sim_rankings.h"
#include "tools/vavuvo_sim/sim_trade.h"

namespace orvex::sim {

namespace bj = boost::json;

namespace {

using Send = SimPlayerRules::Send;

constexpr double kOtherSpeed = 6.0;    // metres per second of the other players' walks
constexpr std::size_t kBoardPage = 20;  // adverts per board page
// Log and directory pages count from 0, while board pages count from 1.
constexpr int kGuildLogPage = 20;
constexpr std::size_t kDirectoryPage = 20;  // guilds per directory page
constexpr double kApplicationLife = 48 * 3600.0;  // seconds an application waits

// Trims, which suits ids, names and operations. Chat lines and the guild notice are read with
// qtext_of directly, so their outer spaces stay.
QString text(const bj::value* d, std::string_view key) { return qtext_of(json::get(d, key)).trimmed(); }
bj::string js(const QString& s) { return to_json_string(s); }

// Guild permission bits.
constexpr qint64 kPermInvite = 1, kPermKick = 2, kPermNotice = 8, kPermPromote = 16;

// ---- chat ------------------------------------------------------------------------

// Boran answers a taxi advert: he walks up to the character, asks to trade
// and pays the fare, approving first (the desk's partner rules).
void answer_taxi_advert(SimTown& town, const SimContext& ctx) {
    // The delays add up: Boran sets out 3 seconds after the advert, towards a point 2 metres
    // beside where the character stands then, and asks for the trade at 5 seconds. The fare and
    // the approval order are in the shared trade partner before ask() runs.
    ctx.later(3.0, [&town, ctx](SimPlayer& p, const Send&) {
        SimOtherPlayer* o = town.find_by_name(QStringLiteral("Boran"));
        if (!o) return;
        SimSocialRules::walk_other(town, p, o->name, p.x + 2.0, p.z, ctx);
        town.trades.partner.offer_gold = town.taxi_fare;
        town.trades.partner.approves_first = true;
        ctx.later(2.0, [&town, ctx](SimPlayer& q, const Send&) { SimTradeRules::ask(town, q, QStringLiteral("Boran"), ctx); });
    });
}

bool handle_chat(SimTown& town, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type == QLatin1String("chat.send")) {
        const QString ch = qtext_of(json::get(d, "ch"));
        const QString said = qtext_of(json::get(d, "text"));
        // The line comes back to its own sender as a received one, under the character's name.
        ctx.send("chat.recv", bj::object{{"channel", js(ch)}, {"from", js(ctx.char_name)}, {"msg", js(said)}});
        // Needs a fare above 0, one of the two open channels and the word in any case: "taxi
        // lazım" on "all" calls Boran, the same text on "party" does not.
        if (town.taxi_fare > 0 && (ch == QLatin1String("all") || ch == QLatin1String("global")) &&
            said.contains(QLatin1String("TAXI"), Qt::CaseInsensitive))
            answer_taxi_advert(town, ctx);
        return true;
    }
    if (type != QLatin1String("chat.whisper")) return false;
    const QString to = text(d, "to");
    const SimOtherPlayer* other = town.find_by_name(to);
    if (!other) {
        sim_refuse(ctx.send, "ERR_CHAT_TARGET", "err.chat.no_such_player", bj::object{{"name", js(to)}});
        return true;
    }
    const QString said = qtext_of(json::get(d, "text"));
    ctx.send("chat.pm", bj::object{{"peer", js(other->name)}, {"text", js(said)}, {"out", true}});
    // A copy for the delayed answers, which run after this call and must not rely on `other`.
    const QString name = other->name;
    const auto blocks = town.blocks.find(ctx.account);
    // The outgoing line has already been shown, so a block only silences the reply. find() is used
    // here so that asking does not create an empty list for the account.
    if (blocks != town.blocks.end() && blocks->second.contains(other->name, Qt::CaseInsensitive)) return true;
    // Accept greets back with "from", where the character's own line above carried "peer" and
    // "out". Refuse comes back as an error after the same delay, and Ignore leaves the whisper
    // unanswered.
    switch (other->answers.whisper) {
    case SimAnswer::Accept:
        ctx.later(town.answer_delay, [name, me = ctx.char_name](SimPlayer&, const Send& send) {
            send("chat.pm", bj::object{{"from", js(name)}, {"text", js(QStringLiteral("Selam %1!").arg(me))}});
        });
        break;
    case SimAnswer::Refuse:
        ctx.later(town.answer_delay, [name](SimPlayer&, const Send& send) {
            sim_refuse(send, "ERR_CHAT_BLOCKED", "err.chat.whisper_refused", bj::object{{"name", js(name)}});
        });
        break;
    case SimAnswer::Ignore: break;
    }
    return true;
}

// ---- party -----------------------------------------------------------------------

void send_party(SimTown& town, const SimPlayer& p, const Send& send) {
    // Sends the whole record, built from the present state, so a caller has to make its changes
    // first.
    send("party.update", SimSocialRules::party_record(town, p));
}

// The other player a "party.invite" names: by a number id (character or
// object), else by name.
SimOtherPlayer* invite_target(SimTown& town, const bj::value* d) {
    for (std::string_view key : {"charId", "id", "targetId", "memberId"}) {
        const bj::value* v = json::get(d, key);
        if (!v || v->is_null()) continue;
        // Each value is tried as a character id first and as an object id second. An id that finds
        // nobody does not end the search: the next keys and then the names still get their turn.
        if (SimOtherPlayer* o = town.find_by_char_id(qtext_of(v))) return o;
        if (const auto n = json::try_int(v))
            if (SimOtherPlayer* o = town.find_by_entity_id(*n)) return o;
    }
    for (std::string_view key : {"name", "charName", "targetName", "target"})
        if (SimOtherPlayer* o = town.find_by_name(text(d, key))) return o;
    return nullptr;
}

// One page of the match board.
void send_board(const SimTown& town, qint64 page, const Send& send) {
    bj::array rows;
    // Page 2 starts at index 20. The page has to be 1 or more, since page - 1 becomes unsigned. A
    // page past the end sends no rows but still the full total.
    for (std::size_t i = std::size_t(page - 1) * kBoardPage; i < town.board.size() && rows.size() < kBoardPage; ++i)
        rows.push_back(town.board[i].record);
    send("party.matchBoard",
         bj::object{{"rows", std::move(rows)}, {"page", page}, {"total", std::int64_t(town.board.size())}});
}

// The character's own advert leaves the board; true when it had one.
bool drop_own_advert(SimTown& town, const SimPlayer& p) {
    const auto own = std::remove_if(town.board.begin(), town.board.end(),
                                    [&](const SimAdvert& a) { return a.leader_id == p.char_id; });
    // Has to be read before the erase, which invalidates `own`.
    const bool had = own != town.board.end();
    town.board.erase(own, town.board.end());
    return had;
}

// The character's party on the board, first, as the board lists adverts:
// one per leader, a new registration replacing the old.
void put_own_advert(SimTown& town, const SimPlayer& p, const bj::value* d) {
    drop_own_advert(town, p);
    SimAdvert a;
    a.key = QString::number(p.party_id);
    // The party id is also the advert's key and its "matchId", so a client can apply with the id
    // it read in the row.
    a.party_id = p.party_id;
    a.leader_id = p.char_id;
    a.leader_name = p.name;
    a.leader_level = int(p.level);
    // Both bounds stay within 1 to 80, and the upper one is clamped from `lo`, so the range is
    // never reversed: a request for 50 to 30 is listed as 50 to 50.
    const qint64 lo = std::clamp<qint64>(json::to_int(json::get(d, "minLevel"), 1), 1, 80);
    const qint64 hi = std::clamp<qint64>(json::to_int(json::get(d, "maxLevel"), 80), lo, 80);
    const QString race = text(d, "raceReq");
    a.record = bj::object{{"matchId", p.party_id},
                          {"partyId", p.party_id},
                          {"title", js(text(d, "title"))},
                          {"leader", js(p.name)},
                          {"leaderName", js(p.name)},
                          {"purpose", "hunt"},
                          {"memberCount", std::int64_t(std::max<qsizetype>(1, p.party_members.size()))},
                          {"maxMembers", 8},
                          {"minLevel", lo},
                          {"maxLevel", hi},
                          {"expShare", true},
                          {"itemShare", true}};
    // "both" is the same as no demand, so the field is left out for it.
    if (!race.isEmpty() && race != QLatin1String("both")) a.record["raceReq"] = js(race);
    town.board.insert(town.board.begin(), std::move(a));
}

// Also runs after a delay, by which time the character may have left its party or the player may
// already be in it. Both cases end here without a frame, and no member is listed twice.
void join_party(SimTown& town, SimPlayer& p, const QString& char_id, const Send& send) {
    if (p.party_id == 0 || p.party_members.contains(char_id)) return;
    p.party_members << char_id;
    send_party(town, p, send);
}

bool handle_party(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // Taken from the state before the request; outside a party it is false.
    const bool leader = p.party_id != 0 && p.party_leader == p.char_id;
    if (type == QLatin1String("party.create")) {
        if (p.party_id != 0) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.already_in_party");
            return true;
        }
        // Parties, party invitations and guilds draw their ids from this one counter, so an id
        // handed out here is not handed out again for another of them.
        p.party_id = town.next_id++;
        p.party_leader = p.char_id;
        p.party_members = QStringList{p.char_id};
        send_party(town, p, ctx.send);
        return true;
    }
    if (type == QLatin1String("party.invite")) {
        SimOtherPlayer* o = invite_target(town, d);
        // Checked before the leadership, so a member who is not the leader and names nobody is
        // told about the missing player.
        if (!o) {
            sim_refuse(ctx.send, "ERR_PARTY_TARGET", "err.party.no_such_player",
                       bj::object{{"name", js(text(d, "target"))}});
            return true;
        }
        if (!leader) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.not_leader");
            return true;
        }
        // Copies, because the delayed answer outlives this call and `o` points into the town's
        // players.
        const QString cid = o->char_id;
        const QString name = o->name;
        switch (o->answers.party) {
        case SimAnswer::Accept:
            ctx.later(town.answer_delay, [&town, cid](SimPlayer& q, const Send& send) { join_party(town, q, cid, send); });
            break;
        case SimAnswer::Refuse:
            ctx.later(town.answer_delay, [name](SimPlayer&, const Send& send) {
                sim_refuse(send, "ERR_PARTY_DECLINED", "err.party.invite_declined", bj::object{{"name", js(name)}});
            });
            break;
        case SimAnswer::Ignore: break;
        }
        return true;
    }
    if (type == QLatin1String("party.kick") || type == QLatin1String("party.lead")) {
        const QString cid = text(d, "charId");
        // The leader can neither kick itself nor hand the lead to itself, and the id must be that
        // of a member; the three cases share one refusal.
        if (!leader || cid == p.char_id || !p.party_members.contains(cid)) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.not_allowed", bj::object{{"charId", js(cid)}});
            return true;
        }
        // After "party.lead" the character stays a member, but its next request finds `leader`
        // false and inviting, kicking and registering are refused.
        if (type == QLatin1String("party.kick"))
            p.party_members.removeAll(cid);
        else
            p.party_leader = cid;
        send_party(town, p, ctx.send);
        return true;
    }
    if (type == QLatin1String("party.leave")) {
        if (p.party_id == 0) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.not_in_party");
            return true;
        }
        // Kept for the answer, as the fields are cleared before it goes out.
        const qint64 id = p.party_id;
        p.party_id = 0;
        p.party_leader.clear();
        p.party_members.clear();
        p.match_registered = false;
        // Adverts are matched by their leader's id, so this removes nothing for a plain member.
        drop_own_advert(town, p);
        ctx.send("party.left", bj::object{{"partyId", id}});
        return true;
    }
    if (type == QLatin1String("party.respond")) {
        const bool accept = json::truthy(json::get(d, "accept"));
        const qint64 id = json::to_int(json::get(d, "partyId"), -1);
        const auto open = p.party_invites.find(id);
        if (open == p.party_invites.end()) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.no_invitation");
            return true;
        }
        // Copied before the erase, which invalidates `open`.
        const QString from = open->second;
        p.party_invites.erase(open);
        // The invitation is used up by now whatever the answer. Declining, or accepting while in a
        // party, sends nothing and leaves the party as it is.
        if (!accept || p.party_id != 0) return true;
        p.party_id = id;
        p.party_leader = from;
        // The joined party consists of the inviter and the character, and the inviter leads it.
        p.party_members = QStringList{from, p.char_id};
        send_party(town, p, ctx.send);
        return true;
    }
    if (type != QLatin1String("party.match")) return false;
    const QString op = text(d, "op");
    if (op == QLatin1String("sub")) {
        // A missing, zero or negative page becomes 1, the lowest send_board can take.
        send_board(town, std::max<qint64>(1, json::to_int(json::get(d, "page"), 1)), ctx.send);
    } else if (op == QLatin1String("register")) {
        if (!leader) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.not_leader");
            return true;
        }
        p.match_registered = true;
        // Listed on the board, and the board's first page as the answer.
        put_own_advert(town, p, d);
        send_board(town, 1, ctx.send);
        // Boran sees the board and applies.
        if (const SimOtherPlayer* o = town.find_by_name(QStringLiteral("Boran")); o && o->answers.party == SimAnswer::Accept) {
            // The applicant is put together now and copied into the callback, so the later frame
            // does not need Boran's record.
            const bj::object applicant{{"charId", js(o->char_id)}, {"name", js(o->name)}, {"level", o->level},
                                       {"race", js(o->race)}};
            const QString cid = o->char_id;
            ctx.later(town.answer_delay, [applicant, cid](SimPlayer& q, const Send& send) {
                // The character may have unregistered or left its party during the delay, and then
                // the application is dropped.
                if (!q.match_registered) return;
                // There is one slot for a waiting applicant: a later application replaces this
                // one, and "applyRespond" accepts only the id held here.
                q.match_applicant = cid;
                send("party.matchApplication", bj::object{{"applicant", applicant}});
            });
        }
    } else if (op == QLatin1String("unregister")) {
        p.match_registered = false;
        // The board is sent again only if an advert really left it.
        if (drop_own_advert(town, p)) send_board(town, 1, ctx.send);
    } else if (op == QLatin1String("applyRespond")) {
        const QString cid = text(d, "applicantCharId");
        // The empty check matters because the slot is empty when nobody waits, and an empty id
        // would match it.
        if (cid.isEmpty() || cid != p.match_applicant) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.no_application");
            return true;
        }
        // Cleared on accept and on decline alike, so a second response to the same application is
        // refused.
        p.match_applicant.clear();
        if (json::truthy(json::get(d, "accept"))) join_party(town, p, cid, ctx.send);
    } else if (op == QLatin1String("apply")) {
        QString key;
        // The first key with a value that is not null and not empty gives the advert's key. An
        // empty "matchId" therefore lets "id" or "partyId" speak.
        for (std::string_view k : {"matchId", "id", "partyId"})
            if (const bj::value* v = json::get(d, k); v && !v->is_null() && key.isEmpty()) key = text(d, k);
        const SimAdvert* a = town.advert(key);
        if (p.party_id != 0 || !a) {
            sim_refuse(ctx.send, "ERR_PARTY", "err.party.cannot_join", bj::object{{"matchId", js(key)}});
            return true;
        }
        if (a->full) {
            sim_refuse(ctx.send, "ERR_PARTY_FULL", "err.party.full", bj::object{{"matchId", js(key)}});
            return true;
        }
        // An advert of one of the town's players answers by that player's rule.
        const SimOtherPlayer* o = town.find_by_char_id(a->leader_id);
        const SimAnswer answer = o ? o->answers.party : a->answer;
        // `a` points into the board, which registrations and departures change, so the delayed
        // answer works on copies.
        const qint64 party_id = a->party_id;
        const QString leader_id = a->leader_id;
        const QString leader_name = a->leader_name;
        if (answer == SimAnswer::Accept) {
            ctx.later(town.answer_delay, [&town, leader_id, party_id](SimPlayer& q, const Send& send) {
                // A party created or joined during the delay wins, and the late acceptance is
                // ignored.
                if (q.party_id != 0) return;
                q.party_id = party_id;
                q.party_leader = leader_id;
                q.party_members = QStringList{leader_id, q.char_id};
                send_party(town, q, send);
            });
        } else if (answer == SimAnswer::Refuse) {
            ctx.later(town.answer_delay, [leader_name](SimPlayer&, const Send& send) {
                sim_refuse(send, "ERR_PARTY_REFUSED", "err.party.application_refused",
                           bj::object{{"name", js(leader_name)}});
            });
        }
    }
    // "unsub": nothing to answer.
    return true;
}

// ---- guild -----------------------------------------------------------------------

qint64 perms_of(const bj::object* member) { return member ? json::to_int(json::get(*member, "perms"), 0) : 0; }
bool is_master(const SimGuild& g, const QString& char_id) { return qtext_of(json::get(g.record, "masterId")) == char_id; }

bj::object member_of_player(const SimPlayer& p, const char* rank, int perms) {
    return bj::object{{"charId", js(p.char_id)}, {"name", js(p.name)}, {"level", 42}, {"race", "chinese"},
                      {"rank", rank},            {"perms", perms},     {"online", true}};
}

void send_guild(SimTown& town, const SimPlayer& p, const Send& send) {
    send("guild.state", SimSocialRules::guild_state(town, p));
}

// The character joins `g` as a recruit; its applications elsewhere go.
void join_guild(SimTown& town, SimGuild& g, SimPlayer& p, double now, const Send& send) {
    // An acceptance can arrive after the character got into a guild another way. A character
    // belongs to one guild at a time, so the late one is dropped without a frame.
    if (town.guild_of(p.char_id)) return;
    // Goes over the joined guild as well, so the new member does not stay on its list of
    // applicants.
    for (auto& other : town.guilds) {
        bj::array& apps = other.applications;
        apps.erase(std::remove_if(apps.begin(), apps.end(),
                                  [&](const bj::value& a) { return qtext_of(json::get(a, "charId")) == p.char_id; }),
                   apps.end());
    }
    g.members.push_back(member_of_player(p, "recruit", 0));
    g.add_log(now, "join", p.name);
    send_guild(town, p, send);
}

bool has_applied(const SimGuild& g, const QString& char_id) {
    return std::any_of(g.applications.begin(), g.applications.end(),
                       [&](const bj::value& a) { return qtext_of(json::get(a, "charId")) == char_id; });
}

// An application of `who` to `g` as both sides read it.
bj::object application(const SimGuild& g, const QString& char_id, const QString& name, int level, const QString& race,
                       const QString& message, double now) {
    // The guild's name is copied in, so the applicant's own list can show it without a lookup. The
    // expiry is in milliseconds while `now` is in seconds: at now = 1000 it is (1000 + 172800) *
    // 1000 = 173800000.
    return bj::object{{"charId", js(char_id)},
                      {"name", js(name)},
                      {"level", level},
                      {"race", js(race)},
                      {"message", js(message)},
                      {"guildId", g.id()},
                      {"guildName", g.record.at("name")},
                      {"expiresAt", std::int64_t((now + kApplicationLife) * 1000.0)}};
}

// A player of the town who belongs to no guild applies to the guild `gid`
// of the character once its applications stay open.
void town_player_applies(SimTown& town, qint64 gid, const SimContext& ctx) {
    // `now` is worked out ahead as the moment the callback is due: scheduled at 100 with a delay
    // of 5, the application's expiry counts from 105.
    ctx.later(town.applicant_delay, [&town, gid, now = ctx.now + town.applicant_delay](SimPlayer& q, const Send& send) {
        SimGuild* g = town.guild_by_id(gid);
        // During the delay the guild can be gone, have closed its applications or have lost the
        // character, so all three are checked again.
        if (!g || !json::truthy(json::get(g->record, "applicationsOpen")) || !g->member(q.char_id)) return;
        for (const SimOtherPlayer& o : town.others) {
            // The first player in town order who is free and has not applied yet is taken, and the
            // loop ends with that one. If nobody is left, nothing is sent.
            if (town.guild_of(o.char_id) || has_applied(*g, o.char_id)) continue;
            g->applications.push_back(application(*g, o.char_id, o.name, o.level, o.race,
                                                  QStringLiteral("Aktif oyuncuyum, alır mısınız?"), now));
            send_guild(town, q, send);
            return;
        }
    });
}

void send_applications(SimTown& town, const SimPlayer& p, const Send& send) {
    // "mine" gathers the character's applications to any guild, while "applications" are those
    // waiting at its own guild and stay empty without one.
    bj::array mine;
    for (const auto& g : town.guilds)
        for (const auto& a : g.applications)
            if (qtext_of(json::get(a, "charId")) == p.char_id) mine.push_back(a);
    const SimGuild* own = town.guild_of(p.char_id);
    send("guild.applications",
         bj::object{{"mine", std::move(mine)}, {"applications", own ? own->applications : bj::array()}, {"maxPending", 3}});
}

// The guild's member name of a character id; "" when none.
QString member_name(SimGuild& g, const QString& char_id) {
    const bj::object* m = g.member(char_id);
    return m ? qtext_of(json::get(*m, "name")) : QString();
}

bool handle_guild(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    // Null for a character without a guild. It points into town.guilds, so adding or erasing a
    // guild may leave it dangling, and it must not be used after that.
    SimGuild* own = town.guild_of(p.char_id);
    if (type == QLatin1String("rank.list")) {
        // Any other ranking is not handled here, and false leaves the request to the caller.
        if (text(d, "type") != QLatin1String("guild")) return false;
        // By points, the highest first; a tie keeps the founding order.
        std::vector<const SimGuild*> order;
        for (const auto& g : town.guilds) order.push_back(&g);
        // Pointers are sorted, so the town keeps its own order. The sort has to be stable for ties
        // to stay as they were.
        std::stable_sort(order.begin(), order.end(), [](const SimGuild* a, const SimGuild* b) {
            return json::to_int(json::get(a->record, "rating"), 0) > json::to_int(json::get(b->record, "rating"), 0);
        });
        bj::array rows;
        int rank = 0;
        bj::object self;
        for (const SimGuild* g : order) {
            const std::int64_t rating = json::to_int(json::get(g->record, "rating"), 0);
            // The rank is the position, so equal ratings still get ranks one after the other: 50,
            // 50 and 30 are ranked 1, 2 and 3.
            bj::object row{{"rank", ++rank},
                           {"id", g->id()},
                           {"name", g->record.at("name")},
                           {"level", g->record.at("level")},
                           {"rating", rating},
                           {"points", rating},
                           {"memberCount", std::int64_t(g->members.size())},
                           {"memberCap", g->record.at("memberCap")},
                           {"updatedAt", SimRankingRules::updated_at_ms()}};
            // Copied before the row is moved away in the next statement.
            if (own == g) self = row;
            rows.push_back(std::move(row));
        }
        bj::object out{{"type", "guild"}, {"rows", std::move(rows)}, {"updatedAt", SimRankingRules::updated_at_ms()}};
        if (!self.empty()) out["self"] = std::move(self);
        ctx.send("rank.list", std::move(out));
        return true;
    }
    if (type == QLatin1String("guild.create")) {
        const QString name = text(d, "name");
        bool taken = false;
        // Names clash regardless of case, so "Kurt" is taken once "kurt" exists.
        for (const auto& g : town.guilds)
            taken = taken || qtext_of(json::get(g.record, "name")).compare(name, Qt::CaseInsensitive) == 0;
        // The penalty is looked at before the name or a present membership. It is over at the very
        // moment it names, since the comparison is strict.
        if (ctx.now < p.guild_penalty_until) {
            sim_refuse(ctx.send, "ERR_GUILD", "err.guild.penalty", bj::object{{"name", js(name)}});
            return true;
        }
        // An empty name gets the same key as a taken one.
        if (own || name.isEmpty() || taken) {
            sim_refuse(ctx.send, "ERR_GUILD", own ? "err.guild.already_member" : "err.guild.name_taken",
                       bj::object{{"name", js(name)}});
            return true;
        }
        SimGuild g;
        g.record = bj::object{{"id", town.next_id++}, {"name", js(name)},     {"masterId", js(p.char_id)},
                              {"level", 1},           {"rating", 0},          {"memberCap", 15},
                              {"gold", 0},            {"notice", ""},         {"applicationsOpen", false},
                              {"intro", ""}};
        // 31 is 1 + 2 + 4 + 8 + 16, which covers all four permission bits named at the top.
        g.members.push_back(member_of_player(p, "master", 31));
        g.add_log(ctx.now, "create", p.name);
        town.guilds.push_back(std::move(g));
        send_guild(town, p, ctx.send);
        return true;
    }
    if (type == QLatin1String("guild.query")) {
        const QString op = text(d, "op");
        if (op == QLatin1String("log")) {
            if (!own) {
                sim_refuse(ctx.send, "ERR_GUILD", "err.guild.not_member");
                return true;
            }
            const qint64 page = std::max<qint64>(0, json::to_int(json::get(d, "page"), 0));
            bj::array entries;
            // Page 0 starts at entry 0 and page 1 at entry 20. A page past the end gives no
            // entries but still the full total.
            for (std::size_t i = std::size_t(page) * kGuildLogPage; i < own->log.size() && entries.size() < kGuildLogPage; ++i)
                entries.push_back(own->log[i]);
            ctx.send("guild.log", bj::object{{"entries", std::move(entries)}, {"page", page},
                                             {"total", std::int64_t(own->log.size())}});
        } else if (op == QLatin1String("directory")) {
            // Pages of 20 of the guilds whose name holds the search text.
            const QString search = text(d, "search");
            const std::size_t page = std::size_t(std::max<qint64>(0, json::to_int(json::get(d, "page"), 0)));
            bj::array rows;
            std::size_t matched = 0;
            for (const auto& g : town.guilds) {
                const QString name = qtext_of(json::get(g.record, "name"));
                if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive)) continue;
                // `matched` rises for each guild that fits the search, shown or not, so it is the
                // total at the end. The division gives the page of a match: the 21st has index 20
                // and lands on page 1.
                if (matched++ / kDirectoryPage != page) continue;
                const std::int64_t count = std::int64_t(g.members.size());
                // A record without a cap counts as one with room for 15.
                const bool full = count >= json::to_int(json::get(g.record, "memberCap"), 15);
                const bool open = json::truthy(json::get(g.record, "applicationsOpen"));
                rows.push_back(bj::object{{"id", g.id()},
                                          {"name", js(name)},
                                          {"level", g.record.at("level")},
                                          {"memberCount", count},
                                          {"memberCap", g.record.at("memberCap")},
                                          {"masterName", js(g.master_name())},
                                          {"intro", g.record.at("intro")},
                                          {"applied", has_applied(g, p.char_id)},
                                          {"full", full},
                                          {"open", open}});
            }
            ctx.send("guild.directory", bj::object{{"guilds", std::move(rows)}, {"page", std::int64_t(page)},
                                                   {"total", std::int64_t(matched)}, {"maxPending", 3}});
        } else if (op == QLatin1String("apps")) {
            send_applications(town, p, ctx.send);
        } else {
            sim_refuse(ctx.send, "ERR_GUILD", "err.guild.bad_request", bj::object{{"op", js(op)}});
        }
        return true;
    }
    if (type != QLatin1String("guild.manage")) return false;

    const QString op = text(d, "op");
    // `me` and `target_member` point into own->members, so they hold only until a member is added
    // or removed.
    bj::object* me = own ? own->member(p.char_id) : nullptr;
    const bool master = own && is_master(*own, p.char_id);
    // The master passes whatever its bits say; others need the bit itself, and without a guild
    // nothing is allowed.
    const auto allowed = [&](qint64 bit) { return own && (master || (perms_of(me) & bit)); };
    // Refuses the operation; true, as the request was answered.
    const auto refuse = [&](const char* key) {
        sim_refuse(ctx.send, "ERR_GUILD", key, bj::object{{"op", js(op)}});
        return true;
    };
    const QString target = text(d, "targetId");
    bj::object* target_member = own ? own->member(target) : nullptr;

    // Applying, cancelling and answering an invitation come before the membership check below,
    // because they are meant for characters without a guild.
    if (op == QLatin1String("apply") || op == QLatin1String("applyCancel")) {
        SimGuild* g = town.guild_by_id(json::to_int(json::get(d, "guildId"), 0));
        if (!g || own) return refuse("err.guild.cannot_apply");
        if (op == QLatin1String("apply") && ctx.now < p.guild_penalty_until) return refuse("err.guild.penalty");
        // An older application goes in both cases. Cancelling is thus only this removal, and
        // applying again replaces the old entry, so a guild holds one application per character.
        bj::array kept;
        for (const auto& a : g->applications)
            if (qtext_of(json::get(a, "charId")) != p.char_id) kept.push_back(a);
        g->applications = std::move(kept);
        if (op == QLatin1String("apply")) {
            g->applications.push_back(
                application(*g, p.char_id, p.name, 42, QStringLiteral("chinese"), text(d, "message"), ctx.now));
            // The master decides by its guild answer rule.
            const SimOtherPlayer* m = town.find_by_char_id(qtext_of(json::get(g->record, "masterId")));
            // When the master is not one of the town's players nobody decides, and the application
            // stays waiting.
            const SimAnswer answer = m ? m->answers.guild : SimAnswer::Ignore;
            const qint64 gid = g->id();
            if (answer != SimAnswer::Ignore)
                ctx.later(town.answer_delay, [&town, gid, answer, now = ctx.now](SimPlayer& q, const Send& send) {
                    // Looked up again by id, since the list of guilds may have changed during the
                    // delay.
                    SimGuild* gg = town.guild_by_id(gid);
                    if (!gg) return;
                    // The application leaves the list before the verdict: acceptance answers with
                    // the guild's state, refusal with the shortened list.
                    bj::array rest;
                    for (const auto& a : gg->applications)
                        if (qtext_of(json::get(a, "charId")) != q.char_id) rest.push_back(a);
                    gg->applications = std::move(rest);
                    if (answer == SimAnswer::Accept)
                        join_guild(town, *gg, q, now, send);
                    else
                        send_applications(town, q, send);
                });
        }
        send_applications(town, p, ctx.send);
        return true;
    }
    if (op == QLatin1String("respond")) {
        const qint64 gid = json::to_int(json::get(d, "guildId"), 0);
        SimGuild* g = town.guild_by_id(gid);
        // 0 means no invitation is open, and the guild named must be the one that invited.
        if (p.guild_invite_id == 0 || gid != p.guild_invite_id || !g) return refuse("err.guild.no_invitation");
        // Used up before the answer is looked at, so an acceptance refused for the penalty spends
        // the invitation too. Declining sends nothing.
        p.guild_invite_id = 0;
        if (json::truthy(json::get(d, "accept")) && ctx.now < p.guild_penalty_until) return refuse("err.guild.penalty");
        if (json::truthy(json::get(d, "accept"))) join_guild(town, *g, p, ctx.now, ctx.send);
        return true;
    }
    if (!own) return refuse("err.guild.not_member");
    if (op == QLatin1String("invite")) {
        SimOtherPlayer* o = town.find_by_name(text(d, "name"));
        // A player who exists but already has a guild is refused with the same key as a missing
        // permission; only an unknown name gets the other key.
        if (!allowed(kPermInvite) || !o || town.guild_of(o->char_id))
            return refuse(o ? "err.guild.not_allowed" : "err.guild.no_such_player");
        const qint64 gid = own->id();
        // A full copy, as the delayed part reads the player's answer rule, level and race after
        // `o` may have become stale.
        const SimOtherPlayer who = *o;
        // The request counts as handled, but no frame follows.
        if (who.answers.guild == SimAnswer::Ignore) return true;
        ctx.later(town.answer_delay, [&town, gid, who, now = ctx.now](SimPlayer& q, const Send& send) {
            SimGuild* g = town.guild_by_id(gid);
            if (!g) return;
            if (who.answers.guild == SimAnswer::Refuse) {
                sim_refuse(send, "ERR_GUILD", "err.guild.invite_declined", bj::object{{"name", js(who.name)}});
                return;
            }
            g->members.push_back(bj::object{{"charId", js(who.char_id)}, {"name", js(who.name)}, {"level", who.level},
                                            {"race", js(who.race)},      {"rank", "recruit"},   {"perms", 0},
                                            {"online", true}});
            g->add_log(now, "join", who.name);
            send_guild(town, q, send);
        });
        return true;
    }
    if (op == QLatin1String("applyRespond")) {
        bj::array kept;
        bj::object found;
        // Splits the list into the application of `target` and the rest. `found` is a copy, so it
        // stays usable after the list is replaced.
        for (const auto& a : own->applications)
            if (qtext_of(json::get(a, "charId")) == target) found = a.as_object();
            else kept.push_back(a);
        // Decided before the shortened list is written back, so a refusal leaves the applications
        // untouched.
        if (!allowed(kPermInvite) || found.empty()) return refuse("err.guild.no_application");
        own->applications = std::move(kept);
        if (json::truthy(json::get(d, "accept"))) {
            const QString name = qtext_of(json::get(found, "name"));
            own->members.push_back(bj::object{{"charId", found.at("charId")}, {"name", js(name)},
                                              {"level", found.at("level")},   {"race", found.at("race")},
                                              {"rank", "recruit"},            {"perms", 0},
                                              {"online", true}});
            own->add_log(ctx.now, "join", name);
        }
        send_guild(town, p, ctx.send);
        return true;
    }
    // Operations from here on that do not return by themselves reach the common guild.state at the
    // end, so each only has to change the guild and log it.
    if (op == QLatin1String("recruit")) {
        if (!master) return refuse("err.guild.not_allowed");
        const bool opened = json::truthy(json::get(d, "applicationsOpen"));
        own->record["applicationsOpen"] = opened;
        own->record["intro"] = js(text(d, "intro"));
        // Each request that opens applications, also on a guild already open, schedules one town
        // player to apply.
        if (opened) town_player_applies(town, own->id(), ctx);
    } else if (op == QLatin1String("leave")) {
        // The master can go only as the last member, so a guild with members left keeps its
        // master.
        if (master && own->members.size() > 1) return refuse("err.guild.master_cannot_leave");
        own->remove_member(p.char_id);
        own->add_log(ctx.now, "leave", p.name);
        // An empty guild is removed. This has to come after the log entry, because `own` must not
        // be used once its guild is erased.
        if (own->members.empty()) std::erase_if(town.guilds, [&](const SimGuild& g) { return &g == own; });
        // An hour during which creating, applying and accepting an invitation are refused. The
        // frame carries milliseconds: leaving at 500 gives 4100 seconds, sent as 4100000.
        p.guild_penalty_until = ctx.now + 3600.0;
        ctx.send("guild.left", bj::object{{"reason", ""}, {"penaltyUntil", std::int64_t(p.guild_penalty_until * 1000.0)}});
        return true;
    } else if (op == QLatin1String("disband")) {
        // Only a master who is alone can disband, and unlike leaving this sets no penalty.
        if (!master || own->members.size() > 1) return refuse("err.guild.disband_members");
        std::erase_if(town.guilds, [&](const SimGuild& g) { return &g == own; });
        ctx.send("guild.left", bj::object{{"reason", "disbanded"}});
        return true;
    } else if (op == QLatin1String("kick")) {
        if (!allowed(kPermKick) || !target_member || target == p.char_id) return refuse("err.guild.not_allowed");
        // Read before the removal, which leaves target_member dangling.
        const QString name = qtext_of(json::get(*target_member, "name"));
        own->remove_member(target);
        own->add_log(ctx.now, "kick", p.name, bj::object{{"targetName", js(name)}});
    } else if (op == QLatin1String("setRank")) {
        const QString rank = text(d, "rank");
        // "master" is not among the ranks, so that rank is only handed over by "transfer".
        const bool known = rank == u"officer" || rank == u"member" || rank == u"recruit";
        if (!allowed(kPermPromote) || !target_member || !known) return refuse("err.guild.not_allowed");
        // Orders the ranks to tell a promotion from a demotion: recruit (0) to officer (2) is
        // logged as "promote", officer to member (1) as "demote". Any other present rank weighs 3.
        // Only the rank changes here, while the permission bits have their own operation.
        const auto weight = [](const QString& r) {
            return r == u"recruit" ? 0 : r == u"member" ? 1 : r == u"officer" ? 2 : 3;
        };
        const bool up = weight(rank) > weight(qtext_of(json::get(*target_member, "rank")));
        (*target_member)["rank"] = js(rank);
        own->add_log(ctx.now, up ? "promote" : "demote", p.name,
                     bj::object{{"targetName", js(member_name(*own, target))}});
    } else if (op == QLatin1String("transfer")) {
        if (!master || !target_member) return refuse("err.guild.not_allowed");
        (*target_member)["rank"] = "master";
        (*target_member)["perms"] = 31;
        // The former master keeps its permission bits and changes only in rank.
        if (me) (*me)["rank"] = "officer";
        // is_master goes by this id and not by the rank text, so this line is what really moves
        // the power.
        own->record["masterId"] = js(target);
        own->add_log(ctx.now, "transfer", p.name, bj::object{{"targetName", js(member_name(*own, target))}});
    } else if (op == QLatin1String("setPerms")) {
        // The number sent replaces the whole mask: 3 gives invite and kick and takes the rest
        // away, and a missing value takes everything.
        if (!master || !target_member) return refuse("err.guild.not_allowed");
        (*target_member)["perms"] = json::to_int(json::get(d, "perms"), 0);
        own->add_log(ctx.now, "perms", p.name, bj::object{{"targetName", js(member_name(*own, target))}});
    } else if (op == QLatin1String("notice")) {
        if (!allowed(kPermNotice)) return refuse("err.guild.not_allowed");
        own->record["notice"] = js(qtext_of(json::get(d, "text")));
        own->add_log(ctx.now, "notice", p.name, bj::object{{"text", own->record.at("notice")}});
    } else {
        return refuse("err.guild.bad_request");
    }
    send_guild(town, p, ctx.send);
    return true;
}

// ---- friends and blocks ----------------------------------------------------------------

bj::object friend_entry(SimTown& town, const QString& name) {
    const SimOtherPlayer* o = town.find_by_name(name);
    // Unknown and away players look the same: offline, with level and channel null. An unknown
    // friend thus keeps its place in the list.
    if (!o || town.away.contains(o->name)) return bj::object{{"name", js(name)}, {"online", false}, {"level", nullptr}, {"channel", nullptr}, {"zone", ""}};
    return bj::object{{"name", js(o->name)}, {"online", true}, {"level", o->level}, {"channel", 1}, {"zone", "jangan"}};
}

bool handle_friends(SimTown& town, const QString& type, const bj::value* d, const SimContext& ctx) {
    const bool friends = type.startsWith(QLatin1String("friend."));
    if (!friends && !type.startsWith(QLatin1String("block."))) return false;
    // Lists belong to the account, not the character. The lookup creates an empty one on first
    // use, and the reference lets the code below serve both kinds.
    QStringList& list = friends ? town.friends[ctx.account] : town.blocks[ctx.account];
    // The part after the dot: "friend.add" and "block.add" both become "add".
    const QString op = type.mid(type.indexOf(QLatin1Char('.')) + 1);
    if (op == QLatin1String("list")) {
        bj::array out;
        // Friends go out as objects with their present status, blocks as bare names.
        for (const QString& n : list) out.push_back(friends ? bj::value(friend_entry(town, n)) : bj::value(js(n)));
        ctx.send(type.toStdString(), friends ? bj::object{{"friends", std::move(out)}} : bj::object{{"names", std::move(out)}});
        return true;
    }
    const QString name = text(d, "name");
    // The position of the name in any case, or -1, which "add" takes as free and "remove" as not
    // listed.
    const auto index = [&] {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].compare(name, Qt::CaseInsensitive) == 0) return i;
        return qsizetype(-1);
    }();
    if (op == QLatin1String("add")) {
        const SimOtherPlayer* o = town.find_by_name(name);
        // An empty name, the character itself and a name already listed are refused for both
        // lists. Only a friend has to be a known player, so an unknown name can still be blocked.
        if (name.isEmpty() || name.compare(ctx.char_name, Qt::CaseInsensitive) == 0 || index >= 0 || (friends && !o)) {
            sim_refuse(ctx.send, "ERR_SOCIAL", friends ? "err.friend.cannot_add" : "err.block.cannot_add",
                       bj::object{{"name", js(name)}});
            return true;
        }
        // A known player is stored in the town's spelling: "boran" becomes "Boran".
        list << (o ? o->name : name);
        ctx.send(type.toStdString(), friends ? friend_entry(town, name) : bj::object{{"name", js(list.last())}});
        return true;
    }
    if (op == QLatin1String("remove")) {
        if (index < 0) {
            sim_refuse(ctx.send, "ERR_SOCIAL", "err.friend.not_listed", bj::object{{"name", js(name)}});
            return true;
        }
        // The answer carries the stored spelling, which may differ in case from the one sent.
        const QString removed = list.takeAt(index);
        ctx.send(type.toStdString(), bj::object{{"name", js(removed)}});
        return true;
    }
    return false;
}

}  // namespace

// False means the request is not one of these families or their operations, and nothing was sent
// for it. Types with no matching prefix fall to handle_friends, which turns down whatever is
// neither "friend." nor "block.".
bool SimSocialRules::handle(SimTown& town, SimPlayer& p, const QString& type, const bj::value* d, const SimContext& ctx) {
    if (type.startsWith(QLatin1String("chat."))) return handle_chat(town, type, d, ctx);
    if (type.startsWith(QLatin1String("party."))) return handle_party(town, p, type, d, ctx);
    if (type.startsWith(QLatin1String("guild.")) || type == QLatin1String("rank.list"))
        return handle_guild(town, p, type, d, ctx);
    return handle_friends(town, type, d, ctx);
}

bool SimSocialRules::say(SimTown& town, const SimPlayer& p, const QString& name, const QString& channel,
                         const QString& said, const SimContext& ctx, int number) {
    const auto blocks = town.blocks.find(ctx.account);
    // A blocked name is silenced on all channels, and false tells the caller that the line did not
    // go out.
    if (blocks != town.blocks.end() && blocks->second.contains(name, Qt::CaseInsensitive)) return false;
    const SimOtherPlayer* o = town.find_by_name(name);
    // A party line needs a speaker the town knows who is in the character's party. Guild lines
    // likewise need one guild holding both, while the remaining channels take any name.
    if (channel == QLatin1String("party") && (!o || !p.party_members.contains(o->char_id))) return false;
    if (channel == QLatin1String("guild")) {
        const bool mates = o && std::any_of(town.guilds.begin(), town.guilds.end(), [&](SimGuild& g) {
                               return g.member(ctx.char_id) && g.member(o->char_id);
                           });
        if (!mates) return false;
    }
    if (channel == QLatin1String("whisper")) {
        ctx.send("chat.pm", bj::object{{"from", js(name)}, {"text", js(said)}});
    } else if (channel == QLatin1String("notice")) {
        ctx.send("notice.broadcast", bj::object{{"text", js(said)}});
    } else {
        bj::object d{{"channel", js(channel)}, {"from", js(name)}, {"msg", js(said)}};
        // The number goes in only when above 0, so a reader finds "ch" missing rather than 0.
        if (number > 0) d["ch"] = number;
        ctx.send("chat.recv", std::move(d));
    }
    return true;
}

void SimSocialRules::chatter(SimTown& town, const SimPlayer& p, int n, const SimContext& ctx) {
    struct Line {
        const char* name;
        const char* channel;
        const char* text;
        int number;
    };
    static const Line script[] = {
        {"Bora", "local", "Jangan'da bugün kalabalık.", 0},
        {"Akbora", "global", "Satılık: +7 kılıç, fiyat PM.", 2},
        {"Boran", "local", "Kuzey kapısında mob çok.", 0},
        {"Karga", "local", "Bedava altın! PM at.", 0},
        {"Cem", "guild", "Akşam lonca toplantısı var.", 0},
        {"Akbora", "guild", "Depoya iksir bıraktım.", 0},
        {"Bora", "party", "Buff atıyorum, bekleyin.", 0},
        {"Akbora", "global", "Tiger Girl çıktı mı?", 0},
        {"", "notice", "Sunucu bakımı gece 03:00'te.", 0},
    };
    // The script repeats after its nine lines: n = 9 says the first again and n = 10 the second.
    // `n` must not be negative, as it is turned into an unsigned index. A line say() holds back is
    // simply skipped.
    const Line& l = script[std::size_t(n) % std::size(script)];
    say(town, p, QString::fromUtf8(l.name), QString::fromLatin1(l.channel), QString::fromUtf8(l.text), ctx, l.number);
}

void SimSocialRules::set_friend_online(SimTown& town, const QString& name, bool online, const SimContext& ctx) {
    const auto list = town.friends.find(ctx.account);
    // Sends nothing unless the account lists the name. The frame is all that happens here: the
    // status in "friend.list" goes by town.away.
    if (list == town.friends.end() || !list->second.contains(name, Qt::CaseInsensitive)) return;
    ctx.send("friend.update", bj::object{{"name", js(name)}, {"online", online}});
}

bj::object SimSocialRules::party_record(SimTown& town, const SimPlayer& p) {
    bj::array members;
    // Each id is looked for in turn as the character itself, its mate, a town player and a board
    // leader. An id found in none of them is left out, so the record can hold fewer members than
    // the list.
    for (const QString& cid : p.party_members) {
        const bool leader = cid == p.party_leader;
        if (cid == p.char_id) {
            members.push_back(bj::object{{"charId", js(cid)},     {"name", js(p.name)},  {"entityId", p.entity_id},
                                         {"level", p.level},      {"leader", leader},    {"hp", p.hp},
                                         {"maxHp", p.max_hp},     {"statuses", p.statuses}, {"x", p.x},
                                         {"z", p.z}});
        } else if (!p.mate_record.empty() && qtext_of(json::get(p.mate_record, "charId")) == cid) {
            // A copy, so the flag set for this record does not reach the mate's own data.
            bj::object m = p.mate_record;
            m["leader"] = leader;
            members.push_back(std::move(m));
        } else if (const SimOtherPlayer* o = town.find_by_char_id(cid)) {
            bj::object m{{"charId", js(cid)}, {"name", js(o->name)}, {"entityId", o->entity_id}, {"level", o->level},
                         {"leader", leader},  {"hp", 900},           {"maxHp", 900}};
            if (p.party_places) {
                // Where the party list says the member is, also out of sight.
                m["x"] = o->x;
                m["z"] = o->z;
                // An empty zone stands for the character's own, and so does a channel of 0 in the
                // next line.
                m["zone"] = js(o->zone.isEmpty() ? p.zone : o->zone);
                m["channel"] = o->channel > 0 ? o->channel : p.channel;
            }
            members.push_back(std::move(m));
        } else if (const SimAdvert* a = town.board_leader(cid)) {
            // A board leader who stands elsewhere.
            members.push_back(bj::object{{"charId", js(cid)}, {"name", js(a->leader_name)}, {"level", a->leader_level},
                                         {"leader", leader}, {"hp", 900}, {"maxHp", 900}});
        }
    }
    // The leader's id under both keys clients read ("leaderCharId" is the
    // party record's own; "leader" as older readers take it).
    return bj::object{{"partyId", p.party_id}, {"leader", js(p.party_leader)}, {"leaderCharId", js(p.party_leader)},
                      {"expShare", true},      {"itemShare", true},          {"capacity", 8},
                      {"members", std::move(members)}};
}

bj::object SimSocialRules::guild_state(SimTown& town, const SimPlayer& p) {
    SimGuild* g = town.guild_of(p.char_id);
    if (!g) return bj::object{{"guild", nullptr}, {"members", bj::array()}, {"myPerms", 0}, {"applications", bj::array()}};
    const bool master = is_master(*g, p.char_id);
    // The master is given the full mask even when its member record says less, and the same mask
    // decides whether the applications are shown.
    const qint64 perms = master ? 31 : perms_of(g->member(p.char_id));
    return bj::object{{"guild", g->record},
                      {"members", g->members},
                      {"myPerms", perms},
                      {"applications", (perms & kPermInvite) ? g->applications : bj::array()}};
}

void SimSocialRules::invite_to_guild(SimTown& town, SimPlayer& p, const SimContext& ctx) {
    if (town.guilds.empty()) return;
    const SimGuild& g = town.guilds.front();
    const SimOtherPlayer* master = town.find_by_char_id(qtext_of(json::get(g.record, "masterId")));
    // "respond" accepts only this id, so a newer invitation replaces an open one. It comes from
    // the first guild of the town, under "?" when its master is not a town player.
    p.guild_invite_id = g.id();
    ctx.send("guild.invited", bj::object{{"guildId", g.id()},
                                         {"guildName", g.record.at("name")},
                                         {"fromName", js(master ? master->name : QStringLiteral("?"))},
                                         {"expiresAt", std::int64_t((ctx.now + 300.0) * 1000.0)}});
}

void SimSocialRules::end_guild_penalty(SimTown& town, SimPlayer& p, const SimContext& ctx) {
    // With 0 the checks against the present time no longer refuse, and the frame tells the client
    // so with its own 0.
    p.guild_penalty_until = 0.0;
    bj::object state = guild_state(town, p);
    state["penaltyUntil"] = 0;
    ctx.send("guild.state", std::move(state));
}

bool SimSocialRules::invite_to_party(SimTown& town, SimPlayer& p, const QString& from, const SimContext& ctx) {
    const SimOtherPlayer* o = town.find_by_name(from);
    if (!o) return false;
    const qint64 id = town.next_id++;
    // Invitations are kept by party id, so several can wait at once and "party.respond" picks one
    // by its id.
    p.party_invites[id] = o->char_id;
    ctx.send("party.invite", bj::object{{"inviter", js(o->name)}, {"partyId", id}, {"charId", js(o->char_id)}, {"level", o->level}});
    return true;
}

bool SimSocialRules::apply_to_party(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx) {
    const SimOtherPlayer* o = town.find_by_name(name);
    // Only a registered party gets applications, and only from players who are not in it. The one
    // accepted here takes the single applicant slot.
    if (!o || !p.match_registered || p.party_members.contains(o->char_id)) return false;
    p.match_applicant = o->char_id;
    ctx.send("party.matchApplication",
             bj::object{{"applicant", bj::object{{"charId", js(o->char_id)}, {"name", js(o->name)},
                                                 {"level", o->level}, {"race", js(o->race)}}}});
    return true;
}

bool SimSocialRules::walk_other(SimTown& town, SimPlayer& p, const QString& name, double x, double z, const SimContext& ctx) {
    SimOtherPlayer* o = town.find_by_name(name);
    if (!o) return false;
    ctx.send("entity.move", bj::object{{"id", o->entity_id}, {"fx", o->x}, {"fz", o->z}, {"tx", x}, {"tz", z},
                                       {"speed", kOtherSpeed}});
    // The time the client needs for the same stretch at the speed just sent: 12 metres take 2
    // seconds. Until then the stored position stays at the start of the walk.
    const double secs = std::hypot(x - o->x, z - o->z) / kOtherSpeed;
    const qint64 eid = o->entity_id;
    const QString cid = o->char_id;
    // The walk's end is where the player stands from then on (the next
    // walk starts there).
    ctx.later(secs, [&town, eid, cid, x, z](SimPlayer& q, const Send& send) {
        // Found again by object id, because the list of players may have changed while the walk
        // lasted.
        for (SimOtherPlayer& w : town.others)
            if (w.entity_id == eid) {
                w.x = x;
                w.z = z;
            }
        send("entity.stop", bj::object{{"id", eid}, {"x", x}, {"z", z}});
        // Asked at the end of the walk, so a player who joined the party on the way is reported
        // and one who left is not.
        if (q.party_members.contains(cid))
            send("party.delta", bj::object{{"charId", js(cid)}, {"x", x}, {"z", z}, {"hp", 900}});
    });
    (void)p;
    return true;
}

bool SimSocialRules::other_leaves_party(SimTown& town, SimPlayer& p, const QString& name, const SimContext& ctx) {
    const SimOtherPlayer* o = town.find_by_name(name);
    if (!o || !p.party_members.contains(o->char_id)) return false;
    p.party_members.removeAll(o->char_id);
    // If the leader is the one leaving, the lead falls to the character, so the party keeps a
    // leader who is a member.
    if (p.party_leader == o->char_id) p.party_leader = p.char_id;
    send_party(town, p, ctx.send);
    return true;
}

}  // namespace orvex::sim
