#pragma once

// The death-log table of the settings page: one row per recorded death,
// newest first, the killer kind's colour on the killer and type cells, and
// the summary line above it. Every drawing rebuilds all rows (at most 500
// records, 3,500 items). Records are shown as stored: a value that does
// not read as a number shows the default, and nothing here throws on a
// hand-edited record. Interface thread only.

#include <QPointF>
#include <QString>
#include <boost/json/array.hpp>
#include <array>
#include <optional>

#include "core/i18n/source_text.h"
#include "core/settings/death_log.h"

class QLabel;
class QTableWidget;

namespace orvex {

class DeathLogView {
public:
    enum class KillerKind { player, unique, strong_monster, monster, none };

    DeathLogView(QTableWidget* table, QLabel* summary) : table_(table), summary_(summary) {}

    // Seven headed columns, row selection, no editing, the table's look.
    static void setup_table(QTableWidget* table);

    void render(const boost::json::array& records);
    // The place of death stored on the row; nullopt without one.
    std::optional<QPointF> position_at(int row) const;
    // Puts the log on the clipboard and logs "[+] Ölüm kayıtları panoya
    // kopyalandı!"; nothing at all for an empty log.
    bool copy_to_clipboard(const boost::json::array& records, const settings::LogSink& log) const;
    // Empties the log (the file holds an empty list), redraws, and logs
    // "[*] Ölüm kayıtları temizlendi.", also when it was empty.
    void clear(settings::DeathLog& death_log, const settings::LogSink& log);

    static KillerKind killer_kind(const QString& killer_type);
    static SourceText summary_text(int total, int player, int monster, int unique);
    static QString copy_text(const boost::json::array& records);
    // The seven cell texts of one record: the record's values as stored,
    // the client's own words in it (the killer's kind, "Normal Saldırı",
    // the defaults) in the reader's language.
    static std::array<SourceText, 7> cell_texts(const boost::json::value& record);
    // A stored value as the table shows it: a word the client writes into
    // records is kept for translation, anything else as given.
    static SourceText stored_word(const QString& value);

private:
    QTableWidget* table_;
    QLabel* summary_;
};

}  // namespace orvex
