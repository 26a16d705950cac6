/*
 * Settles which channel a character enters, where to go after a refusal, and which address the
 * WebSocket uses. choose_entry_channel gives the first channel and WorldEntryAttempts builds its
 * list from it. For each attempt has_current must hold before current is read, and on_failure must
 * run before advance, because new channels are inserted right behind index_. ticket_of and
 * world_ws_address then read the reply of an attempt that was accepted. The channel list and its
 * index are the only state that changes between calls; the other functions work on their arguments
 * alone.
 */
#include "core/session/world_entry_rules.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <boost/json.hpp>
#include <limits>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/redact.h"
#include "core/session/login_rules.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::session {

namespace bj = boost::json;

namespace {

// A channel id as the automatic choice reads it: a whole number that fits.
std::optional<int> channel_id(const bj::value* v) {
    // The range is checked on the wide value, before the narrowing cast: 4294967297 would
    // otherwise turn into channel 1.
    const auto n = json::try_int(v);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    // A fraction is not a whole number, even where to_int would cut it.
    if (v->is_double() && double(*n) != v->get_double()) return std::nullopt;
    return int(*n);
}

// A count read leniently: a number or a text of digits; anything else
// takes `dflt`.
std::int64_t count_of(const bj::value* v, std::int64_t dflt) {
    if (json::is_empty(v)) return dflt;
    return json::try_int(v).value_or(dflt);
}

// One pass keeps two answers, with 0 meaning none found yet: the first hunting channel, and the
// first that also has room. With id 5 at population 170 and no "softCap", then id 7 at 20 of 100,
// 5 is remembered but 170 < 170 fails, so 7 is returned.
int auto_channel(const bj::array& channels) {
    int any_mob = 0;
    int free_mob = 0;
    for (const bj::value& v : channels) {
        if (!v.is_object()) continue;
        const bj::object& rec = v.get_object();
        if (!json::truthy(json::get(rec, "monsters"))) continue;
        const bj::value* raw_id = json::get(rec, "id");
        // A record with no "id" member stands for the default channel, while an id that is present
        // but unreadable drops the record.
        const std::optional<int> id = raw_id ? channel_id(raw_id) : std::optional<int>(DEFAULT_MOB_CHANNEL);
        if (!id) continue;  // an id that is not a whole number is never chosen
        if (any_mob == 0) any_mob = *id;
        const std::int64_t population = count_of(json::get(rec, "population"), 0);
        std::int64_t soft_cap = count_of(json::get(rec, "softCap"), DEFAULT_SOFT_CAP);
        // A cap of 0 would make the population test below fail for an empty channel too.
        if (soft_cap == 0) soft_cap = DEFAULT_SOFT_CAP;
        // Tested after any_mob is set, so a full channel can still be the answer when no hunting
        // channel has room.
        if (json::truthy(json::get(rec, "full"))) continue;
        if (population < soft_cap) {
            free_mob = *id;
            break;
        }
    }
    if (free_mob != 0) return free_mob;
    if (any_mob != 0) return any_mob;
    return DEFAULT_MOB_CHANNEL;
}

// Unlike auto_channel, a record without an id matches nothing here: the candidate must be listed
// explicitly.
bool is_hunting_channel(const bj::array& channels, std::int64_t id) {
    return std::any_of(channels.begin(), channels.end(), [id](const bj::value& v) {
        if (!v.is_object()) return false;
        const bj::value* rid = json::get(v.get_object(), "id");
        const std::optional<int> n = rid ? channel_id(rid) : std::nullopt;
        return n && *n == id && json::truthy(json::get(v.get_object(), "monsters"));
    });
}

// The words of `text` that came from outside (its plain arguments, nested
// ones included), one per line.
void add_outside_words(const SourceText& text, QString& out) {
    for (const SourceText::Arg& a : text.args()) {
        // The line break keeps neighbouring arguments from running together into a word or a
        // redirect that neither contains.
        if (a.is_plain()) out += a.plain_text() + QLatin1Char('\n');
        else add_outside_words(a.nested(), out);
    }
}

// A record without an id carries "None" (char_record.h): no id.
QString known_id(const QString& v) {
    const QString t = v.trimmed();
    return t == QLatin1String("None") ? QString() : t;
}

}  // namespace

bool another_character(const QString& held_id, const QString& held_name, const QString& id, const QString& name) {
    const QString hid = known_id(held_id), nid = known_id(id);
    const QString hname = held_name.trimmed(), nname = name.trimmed();
    if (hid.isEmpty() && hname.isEmpty()) return false;
    // Ids outrank names, so a renamed character with the same id is still the same one. If either
    // id is unknown the names decide: "12"/"Ayla" against "None"/"ayla" is no other character.
    if (!hid.isEmpty() && !nid.isEmpty()) return hid != nid;
    return hname.compare(nname, Qt::CaseInsensitive) != 0;
}

bool same_character(const QString& held_id, const QString& held_name, const QString& id, const QString& name) {
    // Not a plain negation: with nothing held, both functions return false.
    if (known_id(held_id).isEmpty() && held_name.trimmed().isEmpty()) return false;
    return !another_character(held_id, held_name, id, name);
}

int choose_entry_channel(bool job_active, int trade_ch, std::optional<std::int64_t> candidate,
                         const bj::array& channels) {
    int channel = 0;
    if (job_active) {
        channel = trade_ch;
    } else if (candidate && *candidate != 0 && is_hunting_channel(channels, *candidate)) {
        // The cast cannot lose anything, since is_hunting_channel only matches ids that fit an
        // int.
        channel = int(*candidate);
    } else {
        channel = auto_channel(channels);
    }
    return channel == 0 ? FALLBACK_CHANNEL : channel;
}

int redirect_channel_in(const QString& text) {
    // Only bare digits after the colon match: "redirect": 12 gives 12, while a quoted "12" or a
    // negative number gives 0. The first match alone is read, even if it is out of range.
    static const QRegularExpression re(QStringLiteral(R"re("redirect"\s*:\s*(\d+))re"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const qlonglong n = m.captured(1).toLongLong(&ok);  // overflow: not ok
    if (!ok || n < MIN_REDIRECT_CHANNEL || n > MAX_REDIRECT_CHANNEL) return 0;
    return int(n);
}

WorldEntryAttempts::WorldEntryAttempts(int chosen_channel, int trade_channel) : trade_channel_(trade_channel) {
    channels_.push_back(chosen_channel);
    // Channel 1 is left out when it was already chosen, so it is not tried twice in a row.
    if (chosen_channel != FALLBACK_CHANNEL) channels_.push_back(FALLBACK_CHANNEL);
}

bool WorldEntryAttempts::has_current() const {
    return index_ < int(channels_.size()) && index_ < MAX_CHANNELS_PER_ENTRY;
}

int WorldEntryAttempts::retry_budget() const {
    // Chosen channel 5 gives the list 5, 1 with 3 requests for 5 and 6 for 1. Chosen channel 1
    // stands alone and gets 6 at once.
    return index_ == 0 && channels_.size() > 1 ? SHORT_RETRY_BUDGET : FULL_RETRY_BUDGET;
}

bool WorldEntryAttempts::tried(int channel) const {
    // The searched range includes the current channel but not those still waiting, so a redirect
    // to a waiting channel is accepted and moves it forward. index_ must be inside the list.
    return std::find(channels_.begin(), channels_.begin() + index_ + 1, channel) != channels_.begin() + index_ + 1;
}

bool WorldEntryAttempts::next_will_run() const {
    return index_ + 1 < int(channels_.size()) && index_ + 1 < MAX_CHANNELS_PER_ENTRY;
}

SourceText WorldEntryAttempts::on_failure(const SourceText& error, const QByteArray& raw_body, bool announce) {
    const int try_ch = current();
    QString whole;
    add_outside_words(error, whole);
    // The body is appended after the error's outside words, so a redirect named in those words is
    // found first.
    whole += QString::fromUtf8(raw_body);
    // An insertion needs a slot below the limit: at index 9, the tenth channel, nothing more is
    // added.
    const bool room = index_ + 1 < MAX_CHANNELS_PER_ENTRY;
    const auto insert_next = [this](int channel) { channels_.insert(channels_.begin() + index_ + 1, channel); };

    const int redirect = redirect_channel_in(whole);
    // A redirect outranks the trader channel. One to a channel already tried is ignored, which
    // stops two channels from sending the worker back and forth. From 5, 1 at index 0, a redirect
    // to 8 gives 5, 8, 1. The insertion happens even when announce is false; only the line is
    // withheld.
    if (redirect > 0 && room && !tried(redirect)) {
        insert_next(redirect);
        if (!announce) return {};
        return SourceText(QStringLiteral("[!] CH {1} dolu — sunucu yönlendirmesiyle CH {2} kanalına bağlanılıyor..."),
                          {plain(QString::number(try_ch)), plain(QString::number(redirect))});
    }
    if (whole.contains(QLatin1String("err_trade"), Qt::CaseInsensitive) && room && !tried(trade_channel_)) {
        insert_next(trade_channel_);
        if (!announce) return {};
        return SourceText(
            QStringLiteral("[!] Karakter kervan/job modunda ({1}). Otomatik olarak Kervan Kanalına (CH {2} - Trader) bağlanılıyor..."),
            {error, plain(QString::number(trade_channel_))});
    }
    // Nothing was inserted, so the next channel already in the list is announced, if there is one
    // within the limit.
    if (!next_will_run() || !announce) return {};
    return SourceText(QStringLiteral("[!] CH {1} girişi başarısız ({2}). Otomatik olarak CH {3}'e bağlanılıyor..."),
                      {plain(QString::number(try_ch)), error, plain(QString::number(channels_[index_ + 1]))});
}

std::optional<QString> ticket_of(const bj::value& reply) {
    const bj::value* t = json::get(reply, "ticket");
    if (!t || !t->is_string() || t->get_string().empty()) return std::nullopt;
    return to_qstring(t->get_string());
}

SourceText missing_ticket_error(const bj::value& reply) {
    // Secrets are masked in the JSON value itself, before it becomes text and is cut, so masking
    // can go by member and the cut cannot expose part of one.
    const QString record = to_qstring(json::dump_compact(net::redacted(reply)));
    return SourceText(QStringLiteral("Bilet alınamadı: {1}"),
                      {plain(text::first_code_points(text::plain_line(record), MAX_LOGGED_ERROR_CHARS))});
}

QString world_ws_address(const bj::value& reply, int channel, const QString& default_endpoint) {
    QString address = default_endpoint;
    if (const bj::value* ws = json::get(reply, "wsUrl"); ws && ws->is_string()) {
        const QString given = to_qstring(ws->get_string()).trimmed();
        const QUrl url(given);
        const QString scheme = url.scheme().toLower();
        // Another scheme, a missing host or an unparsable text keeps the default endpoint.
        if (url.isValid() && (scheme == QLatin1String("ws") || scheme == QLatin1String("wss")) && !url.host().isEmpty())
            address = given;
    }
    // An existing "ch" parameter is kept even if its number differs from channel. Otherwise
    // channel 4 adds "?ch=4", or "&ch=4" when the address already has a query.
    if (channel != 0 && !address.contains(QLatin1String("?ch=")) && !address.contains(QLatin1String("&ch=")))
        address += (address.contains(QLatin1Char('?')) ? QStringLiteral("&ch=") : QStringLiteral("?ch=")) +
                   QString::number(channel);
    return address;
}

SourceText entry_start_line(const QString& name, const QString& level, int channel, const SourceText& role_label) {
    return SourceText(QStringLiteral("[*] Karakter: {1} (Lv. {2}) | Hedef Kanal: CH {3} ({4}). Dünyaya giriliyor..."),
                      {plain(text::plain_line(name)), plain(text::plain_line(level)), plain(QString::number(channel)),
                       role_label});
}

SourceText ticket_line(int channel, const QString& ws_address) {
    // Only the logged copy goes through loggable_url; ws_address itself stays unchanged.
    return SourceText(QStringLiteral("[+] Dünya bileti alındı (CH {1}). Bağlanılıyor: {2}..."),
                      {plain(QString::number(channel)), plain(net::loggable_url(ws_address))});
}

SourceText final_failure_line(const SourceText& last_error) {
    return SourceText(QStringLiteral("[-] Dünya Giriş Hatası: {1}"), {last_error});
}

QString unreadable_ref_obj_id_line() {
    return QStringLiteral("[!] Karakter kaydındaki refObjId okunamadı; 0 kullanılıyor.");
}

}  // namespace orvex::session
