#pragma once

// The rankings page's rules, widget-free: the categories and jobs, the
// ranking keys and their texts, the key a server answer is filed under, the
// bounded cache of answers, the figure formats, and the texts of one table
// row. Every reader takes any shape of a server record without throwing.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/i18n/source_text.h"

namespace orvex::rankings {

struct Tab {
    const char* key;
    const char* label;
};

// The six categories in button order, and the three jobs of "job".
inline constexpr Tab MAIN_TABS[] = {
    {"player", "👤 Player"}, {"unique", "👑 Unique"}, {"job", "⚔️ Job"},
    {"guild", "🏰 Guild"},   {"rich", "💰 Rich"},     {"arena", "🏟️ Arena"},
};
inline constexpr Tab JOB_SUBTABS[] = {
    {"thief", "🗡️ Thief"},
    {"hunter", "🛡️ Hunter"},
    {"trader", "🐪 Trader"},
};

// The eight shown ranking keys with their empty message and value header.
struct KeyTexts {
    const char* key;
    const char* empty_message;
    const char* value_header;
};
inline constexpr KeyTexts KEY_TEXTS[] = {
    {"player", "Henüz sıralamaya giren karakter yok.", "Seviye / Puan"},
    {"unique", "Henüz Unique puanı kazanan yok.", "Unique Puanı"},
    {"guild", "Henüz sıralamaya giren lonca yok.", "Lonca Puanı"},
    {"job_thief", "Thief mesleğinde henüz sıralanan yok.", "Thief Puanı"},
    {"job_hunter", "Hunter mesleğinde henüz sıralanan yok.", "Hunter Puanı"},
    {"job_trader", "Trader mesleğinde henüz sıralanan yok.", "Trader Puanı"},
    {"rich", "Henüz zenginlik sıralamasına giren yok.", "Servet (Gold / Silk)"},
    {"arena", "Henüz Arena maçı yapılmamış.", "Arena Puanı"},
};
// The key's entry of EMPTY_MESSAGES / VALUE_HEADERS; nullopt for another key.
std::optional<QString> empty_message(const QString& key);
std::optional<QString> value_header(const QString& key);
bool is_shown_key(const QString& key);

// "job_<job>" inside the job category, else the category.
QString current_key(const QString& active_main, const QString& active_job);
// The key an answer is filed under; `shown` when it names no kind.
QString cache_key(const boost::json::object& payload, const QString& shown);

// The last answer of each ranking: the eight shown keys always, and at
// most MAX_OTHER_KEYS others (the one stored longest ago goes first). An
// answer is kept with each of its row lists cut to its first ROW_CAP
// values (core/row_cap.h); the rows past the cap of the list the page
// shows are counted, never copied.
class RankingsCache {
public:
    static constexpr std::size_t MAX_OTHER_KEYS = 16;
    void store(const QString& key, const boost::json::object& payload);
    const boost::json::object* find(const QString& key) const;
    // The rows of `key`'s shown list left out by the cap (0 when none or no answer).
    qint64 cut(const QString& key) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        boost::json::object payload;
        qint64 cut = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::deque<std::string> others_;  // other keys, oldest first
};

// A value counts as empty when absent, null, false, zero, or an empty text,
// list or record; its text is its ordinary form.
QString text_of(const boost::json::value* v);

// A figure: whole numbers with "," groups, else one decimal; a value that
// does not convert is its own text ("0" when empty).
QString fmt_num(const boost::json::value* v);
// The value column of a row of ranking `key`.
SourceText extract_value(const boost::json::object& row, const QString& key);

// The rows of a payload: "rows", "board", then "list" (the first not
// empty); nullptr when none is a list.
const boost::json::array* payload_rows(const boost::json::object& payload);

// The texts of one table row.
QString display_name(const boost::json::object& row);       // name, charName, guildName, else "?"
int row_rank(const boost::json::object& row, int idx);      // `rank`, else idx + 1
QString rank_text(int rank);                                // medals for 1-3, else "#n"
SourceText detail_text(const boost::json::object& row, const QString& key);
// The row colour: own, rank 1, ranks 2-3, others.
const char* row_colour(bool own, int rank);
// The own-rank line (the server's own entry) and the update line.
SourceText self_rank_text(const boost::json::object& payload, const QString& key);
SourceText updated_text(const boost::json::object& payload, qsizetype row_count);

}  // namespace orvex::rankings
