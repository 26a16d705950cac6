// The automatic invitations tick (every 5 s): one invitation per tick, the
// 30 s wait per name and three invitations per name while the party's
// members stay the same (then the name rests, with one line). The line of
// an invitation is written only when the invitation went out. Alone, the
// party is created first and the invitation follows 700 ms later; that wait
// is dropped when the tab or the connection goes. In a party whose known
// leader is another, and after the server refused an automatic invitation
// because the character does not lead, the invitations rest until the
// party changes (one line).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QPointer>
#include <QTimer>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_limits.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/world/qjson.h"
#include "ui/tabs/party/allowed_players.h"
#include "ui/tabs/party/party_tab.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

// Without the combo box, or with no data on its current entry, the mode falls back to "exp_item".
party::ShareFlags PartyTab::_get_desired_party_share_flags() const {
    const QString mode = cmb_auto_party_type ? cmb_auto_party_type->currentData().toString() : QString();
    return party::share_flags(mode.isEmpty() ? QStringLiteral("exp_item") : mode);
}

// Needs `ws_` to be set. The result may come after the tab is gone, hence the guarded pointer.
// Only an invitation that went out is stamped and logged; the stamp lets auto_invites_rest match a
// later refusal to it.
void PartyTab::invite_counted(const QString& name) {
    QPointer<PartyTab> self(this);
    ws_->invite_party(bj::value(to_json_string(name)), [self, name](bool sent) {
        if (!self || !sent) return;
        if (self->ws_) self->last_auto_invite_at_ = self->ws_->now();
        self->log_line(party::invited_line(name));
    });
}

bool PartyTab::kept_out_by_taxi(const QString& name) {
    const TaxiView* taxi = taxi_tab();
    if (!taxi || !taxi->_taxi_active()) {
        // Forgetting the told names once the taxi stops lets its next run report each of them
        // again.
        taxi_skip_told_.clear();
        return false;
    }
    if (!taxi->removed_by_taxi(name)) return false;
    // One line a name while the taxi keeps him out.
    if (!taxi_skip_told_.contains(party::fold_name(name))) {
        taxi_skip_told_.insert(party::fold_name(name));
        log_line(SourceText(QStringLiteral("[👥 Oto Davet] '{1}' taksiden çıkarıldı — taksi çalışırken otomatik davet edilmiyor."),
                            {plain(game::sent_name(name))}));
    }
    return true;
}

bool PartyTab::auto_invites_rest() {
    // A "not_leader" refusal stamped after the last automatic invitation
    // (within the answer window) is its answer.
    if (last_auto_invite_at_ && ws_->_last_err_ts >= *last_auto_invite_at_ &&
        ws_->_last_err_ts - *last_auto_invite_at_ <= party::INVITE_ANSWER_S &&
        ws_->_last_err_key == QLatin1String("err.party.not_leader")) {
        invites_refused_not_leader_ = true;
        // Dropping the stamp uses the refusal up: the same error cannot set the flag again after
        // it has been cleared elsewhere.
        last_auto_invite_at_.reset();
    }
    const bool led_by_other = leads_party() == false;
    if (!led_by_other && !invites_refused_not_leader_) return false;
    // The line is written once per rest. This method only sets the two flags and never clears
    // them, so the rest lasts until other code resets them.
    if (!invites_rest_told_) {
        invites_rest_told_ = true;
        log_line(led_by_other
                     ? SourceText("[👥 Oto Davet] Partinin lideri başka biri — otomatik davetler parti değişene kadar "
                                  "bekliyor.")
                     : SourceText("[👥 Oto Davet] Sunucu daveti reddetti (lider değilsiniz) — otomatik davetler parti "
                                  "değişene kadar bekliyor."));
    }
    return true;
}

// The cheap gates come first, and the rest check runs before the candidates are gathered, so a
// character who does not lead spends no tries in the invite book.
void PartyTab::_tick_auto_send_party_invites() {
    if (!chk_auto_send_invites || !chk_auto_send_invites->isChecked()) return;
    if (!connected_and_alive()) return;
    if (auto_invites_rest()) return;
    if (members_.size() >= std::size_t(party::FULL_PARTY)) return;
    const PartyIdentity me = get_my_position_and_identity();
    party::InviteCandidatesIn in;
    in.entities = &ws_->entities;
    in.members = &members_;
    in.own_name = me.name;
    // An unknown position is passed on as the origin (0, 0).
    in.my_x = me.x.value_or(0.0);
    in.my_z = me.z.value_or(0.0);
    in.all = cmb_send_who->currentData().toString() == QLatin1String("all");
    in.allowed = [this](const QString& n) { return _is_player_allowed(n); };
    in.allowed_entries = _get_allowed_entries();
    const QStringList candidates = party::invite_candidates(in);
    const double now = ws_->now();
    const party::ShareFlags flags = _get_desired_party_share_flags();
    for (const QString& name : candidates) {
        // A name that is kept out, waiting or resting only passes the turn to the next candidate;
        // it does not end the tick.
        if (kept_out_by_taxi(name)) continue;
        const party::InviteBook::Verdict v = invite_book_.verdict(name, now);
        if (v == party::InviteBook::Verdict::Wait) continue;
        if (v == party::InviteBook::Verdict::Rest) {
            if (invite_book_.take_rest_line(name)) log_line(party::rest_line(name));
            continue;
        }
        // Recorded before anything is sent, so the wait for this name runs from the attempt and
        // not from the callback in invite_counted.
        invite_book_.record(name, now);
        if (members_.empty()) {
            // When the party request does not go out, no invitation is scheduled, as there would
            // be no party to invite to.
            if (!ws_->create_party(flags.exp_share, flags.item_share, {}, true)) return;
            // The invitation waits for the party; a new connection or a
            // gone tab drops it.
            const int generation = ++create_wait_generation_;
            QPointer<PartyTab> self(this);
            VavUvoWsClient* client = ws_;
            QTimer::singleShot(700, this, [self, client, name, generation] {
                // The order matters: the tab must exist before its members are read, and the
                // client is used only after it proves to be the one still in `ws_`.
                if (!self || self->ws_ != client || generation != self->create_wait_generation_) return;
                if (!client->is_running.load()) return;
                self->invite_counted(name);
            });
        } else {
            invite_counted(name);
        }
        // Ends the loop after the first name acted on, which keeps it to one invitation per tick.
        return;
    }
}

}  // namespace orvex

// ---- Automatic joining ----------------------------------------------------------------

namespace orvex {

namespace {

// The first `n` code points of `s`.
QString first_code_points(const QString& s, int n) {
    // Counts code points, not UTF-16 units: the first one of "📩A" is the whole envelope, where a
    // cut after one unit would leave half a surrogate pair.
    const QList<uint> cps = s.toUcs4();
    return cps.size() <= n ? s : QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

// The advert's title as given (its first `max_cps` code points when set),
// or our word for a party when it has none.
SourceText ltp_title(const bj::object& e, int max_cps = 0) {
    // With `max_cps` 0 the title is not shortened. Trimming comes before the cut, so leading
    // blanks use up none of the allowed length.
    const bj::value* t = json::first_non_empty(e, {"title", "name"});
    const QString s = t ? qtext_of(t).trimmed() : QString();
    if (s.isEmpty()) return SourceText(QStringLiteral("Parti"));
    return as_given(text::plain_line(max_cps > 0 ? first_code_points(s, max_cps) : s));
}

}  // namespace

void PartyTab::set_ltp_status(const SourceText& text, party::LtpColour colour) {
    set_source_text(lbl_auto_ltp_status, text);
    set_themed_sheet(lbl_auto_ltp_status, party::ltp_style(colour));
}

// Gives indexes into `match_entries_`, in the order the filter returns them; they hold only while
// the board list stays unchanged.
std::vector<std::size_t> PartyTab::_filter_ltp_candidates() const {
    party::LtpRules rules;
    const QString wanted = cmb_ltp_party_type->currentData().toString();
    rules.wanted = wanted.isEmpty() ? QStringLiteral("none") : wanted;
    rules.level_match = chk_ltp_level_match->isChecked();
    rules.keywords = party::ltp_keywords(txt_ltp_title_filter->text());
    party::LtpSelf self;
    if (ws_) {
        self.level = ws_->stats.level;
        const QString race = ws_->stats.race.trimmed().toLower();
        // The race is reduced to "ch" or "eu" by its beginning: "Chinese" gives "ch". Anything
        // else becomes empty, meaning unknown.
        self.race = race.startsWith(QLatin1String("ch")) ? QStringLiteral("ch")
                    : race.startsWith(QLatin1String("eu")) ? QStringLiteral("eu")
                                                            : QString();
        self.name = ws_->stats.name.trimmed().toLower();
    }
    return party::filter_ltp_candidates(match_entries_, rules, self);
}

void PartyTab::_tick_auto_ltp_join() {
    using party::LtpColour;
    if (!chk_auto_ltp_join_box || !chk_auto_ltp_join_box->isChecked()) {
        set_ltp_status(QStringLiteral("Durum: Kapalı"), LtpColour::Grey);
        return;
    }
    if (!ws_ || !ws_->is_running.load()) {
        set_ltp_status(QStringLiteral("Durum: Bağlantı bekleniyor"), LtpColour::Grey);
        return;
    }
    // Zero health alone is not taken as death: before the stats arrive both values can be 0, so
    // the maximum must be known too.
    if (ws_->stats.max_hp > 0 && ws_->stats.current_hp <= 0) {
        set_ltp_status(QStringLiteral("Durum: Karakter ölü — bekleniyor"), LtpColour::Grey);
        return;
    }
    if (ws_->in_party || !members_.empty()) {
        // Being in a party clears the book, so the tries and rests of this search do not carry
        // over to the next one.
        ltp_book_.clear();
        set_ltp_status(QStringLiteral("✅ Partidesiniz (beklemede)"), LtpColour::Green);
        return;
    }
    const double now = ws_->now();
    // An empty or stale board is asked for again, but no sooner than the retry time after the last
    // request. The time is noted before asking, so a request that fails waits as well, and the
    // tick then goes on with the entries at hand.
    if ((match_entries_.empty() || now - _last_match_refresh >= party::LTP_BOARD_STALE_S) &&
        now - ltp_book_.last_board_request >= party::LTP_BOARD_RETRY_S) {
        ltp_book_.last_board_request = now;
        if (ws_->request_party_match_list()) {
            set_ltp_status(QStringLiteral("🔍 Party Match listesi taranıyor..."), LtpColour::Blue);
            return;
        }
    }
    const std::vector<std::size_t> candidates = _filter_ltp_candidates();
    if (candidates.empty()) {
        set_ltp_status(QStringLiteral("🔍 Uygun parti bulunamadı — taranıyor..."), LtpColour::Amber);
        return;
    }
    QStringList keys;
    // Keys run parallel to `candidates`: keys[k] belongs to candidates[k]. The dereference relies
    // on the filter letting through only adverts that have a key.
    for (std::size_t i : candidates) keys << *party::ltp_key(match_entries_[i].get_object());

    // A setting below the minimum is raised to it. Until the interval since the last application
    // has passed, the tick ends here and the earlier status stays on show.
    const double interval = std::max(party::LTP_MIN_INTERVAL_S, double(spn_ltp_interval_sec->value()));
    if (now - ltp_book_.last_apply < interval) return;
    const bj::object* chosen = nullptr;
    QString chosen_key;
    int resting = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const bj::object& e = match_entries_[candidates[k]].get_object();
        // An advert seen for the first time gets a new entry here. The entry holds its tries, the
        // time of the last one and whether its rest was told.
        party::LtpBook::Entry& entry = ltp_book_.applied[keys[int(k)]];
        if (entry.tries >= party::LTP_TRIES) {
            ++resting;
            if (!entry.rest_told) {
                entry.rest_told = true;
                // The 3 is written into the text and does not follow LTP_TRIES, so a change of
                // that constant needs a change here too.
                log_line(SourceText(QStringLiteral("[🎯 Oto LTP] #{1} '{2}' 3 başvuruya yanıt vermedi; atlanıyor."),
                                    {plain(text::plain_line(keys[int(k)])), ltp_title(e)}));
            }
            continue;
        }
        // An advert already applied to is passed over until its reapply time is up, which lets the
        // next candidate have its turn.
        if (entry.tries > 0 && now - entry.at < party::LTP_REAPPLY_S) continue;
        chosen = &e;
        chosen_key = keys[int(k)];
        break;
    }
    if (!chosen) {
        // With three candidates, two out of tries and one applied to recently, `resting` is 2 and
        // the waiting text shows 3; only when all three rest does the status say that a new advert
        // is needed.
        if (resting == int(candidates.size())) {
            set_ltp_status(QStringLiteral("⏹ Uygun partilerden yanıt yok — yeni ilan bekleniyor"), LtpColour::Amber);
        } else {
            set_ltp_status(SourceText(QStringLiteral("⏳ {1} uygun partiye başvuruldu, bekleniyor..."),
                                      {plain(QString::number(candidates.size()))}),
                           LtpColour::Amber);
        }
        return;
    }
    // A "matchId" that is missing, 0 or empty gives way to "id".
    const bj::value* id = json::truthy(json::get(*chosen, "matchId")) ? json::get(*chosen, "matchId")
                                                                        : json::get(*chosen, "id");
    const bj::value* cv = json::get(*chosen, "count");
    const bj::value* mv = json::get(*chosen, "max");
    // Missing or unreadable numbers become 1 of 8. They appear only in the messages below and do
    // not affect the choice.
    const qint64 count = json::is_empty(cv) ? 1 : json::try_int(cv).value_or(1);
    const qint64 max = json::is_empty(mv) ? 8 : json::try_int(mv).value_or(8);
    // Counted and told only when the application went out.
    if (!ws_->join_party_match(*id)) return;
    party::LtpBook::Entry& entry = ltp_book_.applied[chosen_key];
    // Reached only after a successful send: a failed one leaves the tries and both times as they
    // were, so the next tick may pick the same advert again.
    entry.at = now;
    ++entry.tries;
    ltp_book_.last_apply = now;
    const PlainArg key = plain(text::plain_line(chosen_key));
    const PlainArg members = plain(QString::number(count));
    const PlainArg room = plain(QString::number(max));
    log_line(SourceText(QStringLiteral("[🎯 Oto LTP] Party Match #{1} '{2}' ({3}/{4}) partisine sıradan başvuruldu."),
                        {key, ltp_title(*chosen), members, room}));
    // The status label gets at most 18 code points of the title, while the log line above carries
    // it in full.
    set_ltp_status(SourceText(QStringLiteral("📩 Başvuruldu: #{1} '{2}' ({3}/{4})"), {key, ltp_title(*chosen, 18), members, room}),
                   LtpColour::Blue);
}

}  // namespace orvex
