/*
 * Turns login replies and character records into display texts, and into a plan for what follows a
 * sign-in. Outside text is flattened to one line before it is quoted, and enters a SourceText
 * template as a plain argument, apart from the program's own wording. Names are taken through
 * read_character_record, so the combo and the log lines start from the same reading.
 * plan_auth_success only returns decisions; entering the world or opening the dialog is left to
 * its caller.
 */
#include "core/session/login_rules.h"

#include <boost/json.hpp>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/net/redact.h"
#include "core/session/char_record.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::session {

namespace bj = boost::json;

QString loggable_error(const QString& text) {
    // Masking comes first, while the text is still whole: a cut made earlier could split a secret
    // so that it is no longer recognised.
    return text::first_code_points(text::plain_line(net::redact_text(text)), MAX_LOGGED_ERROR_CHARS);
}

QString no_token_failure_text(const bj::object& login_result) {
    const bj::value* message = json::get(login_result, "message");
    if (!json::is_empty(message)) return loggable_error(to_qstring(json::text_of(message)));
    // The members are erased from a copy, as the caller's result is const. stable_erase keeps the
    // remaining members in their order, so the logged record reads like the reply.
    bj::object rest = login_result;
    for (const char* key : {"sessionToken", "token"})
        if (auto it = rest.find(key); it != rest.end()) rest.stable_erase(it);
    const bj::value masked = net::redacted(bj::value(std::move(rest)));
    return text::first_code_points(text::plain_line(to_qstring(json::dump_compact(masked))), MAX_LOGGED_ERROR_CHARS);
}

// Either source is enough: a token held by the client counts even when the reply's own "token" is
// empty or absent.
bool login_succeeded(const QString& api_token, const bj::object& login_result) {
    return !api_token.isEmpty() || !json::is_empty(json::get(login_result, "token"));
}

QString character_combo_text(const bj::object& rec) {
    // The server's texts, each one plain line of a name's bound: no name
    // widens the combo or the page.
    const CharacterRecord r = read_character_record(rec);
    // The bracket stays open until the return, so a record without a class gives "Ayla (Lv. 42)".
    QString item = text::shown_line(r.name) + QStringLiteral(" (Lv. ") + text::shown_line(r.level_text);
    if (!r.class_name.isEmpty()) item += QStringLiteral(" - ") + text::shown_line(r.class_name);
    return item + QLatin1Char(')');
}

CharacterCombo character_combo(const bj::array& chars, const QString& select_name) {
    CharacterCombo combo;
    const QString target = select_name.trimmed().toLower();
    if (chars.empty()) {
        combo.items.push_back(
            {QStringLiteral("Bu hesapta karakter yok — 'Karakter Oluştur' ile yeni karakter açın"), std::nullopt});
        return combo;
    }
    for (const bj::value& v : chars) {
        // An element that is not an object still yields an item, built from an empty record, so
        // item n stays aligned with chars[n].
        const bj::object rec = v.is_object() ? v.get_object() : bj::object();
        // items.size() is read before the push, so it is the index of the item about to be added.
        // Matches at 1 and 3 leave 3 selected.
        if (!target.isEmpty() && read_character_record(rec).name.trimmed().toLower() == target)
            combo.selected = int(combo.items.size());
        combo.items.push_back({character_combo_text(rec), rec});
    }
    return combo;
}

AuthSuccessPlan plan_auth_success(const AuthSuccessInput& in) {
    AuthSuccessPlan plan;
    QString wanted = in.auto_char_ticked ? in.auto_char_text.trimmed().toLower() : QString();
    // The last entered name is used only in a reconnect, and only when the automatic field is
    // unticked or blank. With neither, the search is skipped.
    if (wanted.isEmpty() && in.in_reconnect) wanted = in.last_entered_name.trimmed().toLower();

    if (!wanted.isEmpty()) {
        for (std::size_t i = 0; i < in.characters.size(); ++i) {
            const bj::value& v = in.characters[i];
            // The first match wins and returns at once, leaving open_dialog false.
            if (!v.is_object() || match_key(v.get_object()) != wanted) continue;
            plan.enter_index = int(i);
            plan.lines << SourceText(QStringLiteral("[+] '{1}' karakteri eşleşti! Otomatik dünyaya giriliyor..."),
                                     {plain(text::plain_line(read_character_record(v.get_object()).name))});
            return plan;
        }
        plan.lines << SourceText(QStringLiteral("[!] '{1}' isimli karakter bu hesapta bulunamadı."),
                                 {plain(text::plain_line(in.auto_char_text.trimmed()))});
        if (!in.characters.empty()) {
            QStringList names;
            for (const bj::value& v : in.characters)
                names << QLatin1Char('\'') +
                             text::plain_line(read_character_record(v.is_object() ? v.get_object() : bj::object()).name) +
                             QLatin1Char('\'');
            plan.lines << SourceText(QStringLiteral("[*] Hesaptaki mevcut karakterler: {1}"),
                                     {plain(names.join(QStringLiteral(", ")))});
        }
    }
    // A reconnect without a match ends here: no index and no dialog, only the lines gathered so
    // far.
    if (in.in_reconnect) return plan;
    plan.lines << SourceText(in.characters.empty()
                       ? QStringLiteral("[*] Bu hesapta henüz karakter yok. Karakter Seç / Oluştur penceresi açılıyor...")
                       : QStringLiteral("[+] Karakterler yüklendi. Karakter Seç / Oluştur penceresi açılıyor..."));
    plan.open_dialog = true;
    return plan;
}

SourceText login_start_line(const QString& user) {
    return SourceText(QStringLiteral("[*] '{1}' hesabı için Clientless giriş yapılıyor..."), {plain(text::plain_line(user))});
}

SourceText login_lists_line(qsizetype characters, qsizetype channels) {
    return SourceText(QStringLiteral("[+] {1} adet karakter, {2} adet kanal listelendi."),
                      {plain(QString::number(characters)), plain(QString::number(channels))});
}

SourceText skipped_records_line(int skipped) {
    // run_login drops an empty SourceText, so nothing is logged when no element was skipped.
    if (skipped <= 0) return {};
    return SourceText(QStringLiteral("[!] Karakter listesinde kayıt olmayan {1} öğe atlandı."), {plain(QString::number(skipped))});
}

}  // namespace orvex::session
