/*
 * Settles which character record to enter with after a creation and words the messages around
 * choosing and creating. after_creation builds the list, then looks the new name up in it through
 * find_by_name. Names are compared trimmed and lower-cased, and the texts that quote one pass it
 * through plain_line first.
 */
#include "core/session/char_choice_rules.h"

#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/session/char_record.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::session {

namespace bj = boost::json;

QString chosen_name(const std::optional<bj::value>& chosen) {
    if (!chosen || !chosen->is_object()) return {};
    return to_qstring(json::text_of(json::get(chosen->get_object(), "name")));
}

// Works on copies, so `previous` stays as it was. When the look-up finds no such name, or the name
// is blank, `enter` falls back to `created` and is still filled.
AfterCreation after_creation(const std::optional<bj::array>& refreshed, const bj::array& previous,
                             const bj::object& created) {
    AfterCreation out;
    out.name = to_qstring(json::text_of(json::get(created, "name"))).trimmed();
    if (refreshed && !refreshed->empty()) {
        out.list = object_records(*refreshed);
    }
    // Covers a refresh that is absent, empty or left without records: the old list plus the new
    // character stands in, so the total in the line counts it.
    if (out.list.empty()) {
        out.list = previous;
        out.list.push_back(created);
    }
    // The server's record is preferred to the creation reply.
    out.enter = find_by_name(out.list, out.name).value_or(created);
    out.line = SourceText(QStringLiteral("[+] Yeni karakter oluşturuldu: '{1}' (Toplam: {2}/{3})"),
                          {plain(text::plain_line(out.name)), plain(QString::number(out.list.size())),
                           plain(QString::number(MAX_CHAR_SLOTS))});
    return out;
}

bool has_character_id(const bj::object& rec) { return json::first_non_empty(rec, {"id", "charId"}) != nullptr; }

std::optional<bj::object> find_by_name(const bj::array& list, const QString& name) {
    const QString key = name.trimmed().toLower();
    // A blank name finds nothing, rather than a record whose own key is blank.
    if (key.isEmpty()) return std::nullopt;
    for (const bj::value& v : list)
        if (v.is_object() && match_key(v.get_object()) == key) return v.get_object();
    return std::nullopt;
}

SourceText unmatched_choice_line(const QString& name) {
    return SourceText(QStringLiteral("[-] '{1}' karakteri hesabın listesinde bulunamadı; dünyaya girilmedi."),
                      {plain(text::plain_line(name))});
}

// At or above the limit, so a list longer than expected counts as full too.
bool account_full(std::size_t characters) { return characters >= std::size_t(MAX_CHAR_SLOTS); }

SourceText account_full_text() {
    return SourceText(QStringLiteral("Bu hesapta maksimum karakter sayısına ({1}/{1}) ulaşıldı."),
                      {plain(QString::number(MAX_CHAR_SLOTS))});
}

SourceText created_while_connected_text(const QString& name) {
    return SourceText(QStringLiteral("'{1}' karakteri başarıyla oluşturuldu ve karakter listenize eklendi."),
                      {plain(text::plain_line(name))});
}

}  // namespace orvex::session
