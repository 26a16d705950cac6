#pragma once

// The decisions of the character choice hand-offs that need no dialog: the
// account limit, the list after a creation (the server's record preferred
// to the creation reply) and the texts of their lines and boxes. Pure
// functions, any thread.

#include <QString>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <optional>

#include "core/i18n/source_text.h"

namespace orvex::session {

// Characters one game account may hold.
inline constexpr int MAX_CHAR_SLOTS = 5;

// The name the selection dialog's chosen record carries ("name" as text;
// empty when missing or when the choice is not a record).
QString chosen_name(const std::optional<boost::json::value>& chosen);

struct AfterCreation {
    boost::json::array list;    // the account's list as it now stands
    boost::json::object enter;  // the record to enter
    QString name;               // the new name, trimmed
    SourceText line;            // "[+] Yeni karakter oluşturuldu: ..."
};
// `refreshed`: what the list request after the creation gave (nothing when
// it failed or was not a list). An empty or missing list falls back to
// `previous` plus the new record.
AfterCreation after_creation(const std::optional<boost::json::array>& refreshed, const boost::json::array& previous,
                             const boost::json::object& created);

// Whether a record carries a non-empty "id" or "charId" (as the world
// entry reads them; it needs one).
bool has_character_id(const boost::json::object& rec);
// The first record of `list` whose "name", trimmed and in any letter case,
// is `name` (trimmed); nothing for a blank name or no match.
std::optional<boost::json::object> find_by_name(const boost::json::array& list, const QString& name);
// The line of a chosen character without an id that the account's list
// does not hold either (it is not entered).
SourceText unmatched_choice_line(const QString& name);

bool account_full(std::size_t characters);
SourceText account_full_text();
// The box after a creation while connected; the name as given.
SourceText created_while_connected_text(const QString& name);
// Titles and texts of the hand-offs' lines and boxes.
inline constexpr const char* CHOSEN_ENTER_PREFIX = "[+] Seçilen karakterle oyuna giriliyor: ";
inline constexpr const char* NOT_LOGGED_IN_TITLE = "Önce Giriş Yapın";
inline constexpr const char* NOT_LOGGED_IN_TEXT =
    "Karakter oluşturmak için önce hesap bilgilerinizle 'Giriş (Clientless)' yapmalısınız.";
inline constexpr const char* ACCOUNT_FULL_TITLE = "Karakter Limiti Dolu";
inline constexpr const char* CREATED_TITLE = "Karakter Oluşturuldu";
inline constexpr const char* NOTHING_SELECTED_TITLE = "Karakter Seçilmedi";
inline constexpr const char* NOTHING_SELECTED_TEXT = "Lütfen önce geçerli bir karakter seçin.";
inline constexpr const char* SELECTION_CANCELLED_LINE =
    "[*] Karakter seçimi iptal edildi. Listeden seçip 'Karaktere Gir' veya 'Karakter Oluştur' butonlarını "
    "kullanabilirsiniz.";

}  // namespace orvex::session
