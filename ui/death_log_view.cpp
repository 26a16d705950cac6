/*
 * Shows death records as a seven-column table with a summary line, and writes the same records as
 * clipboard text. render goes through the records from last to first, takes each row's texts from
 * cell_texts and uses killer_kind for the counts and colours. The two outputs read fields
 * differently: shown replaces empty values and shortens long ones for the table, while stored
 * keeps values whole for the copy. setup_table has to run before render, because it creates the
 * columns. The column order is fixed by position in setup_table, cell_texts and render, so a
 * change to it touches all three.
 */
#include "ui/death_log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/settings/settings_files.h"
#include "core/i18n/source_text.h"
#include "core/text.h"
#include "core/world/death_record.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Has static lifetime, so object_of can return a reference to it.
const bj::object EMPTY;

// A record that is not an object reads as one without fields and still gets a row of defaults. The
// result may refer into the argument, so it must not outlive it.
const bj::object& object_of(const bj::value& v) { return v.is_object() ? v.get_object() : EMPTY; }

// The table's text of a field: the default for a missing, null, empty,
// false or zero value, else its text.
QString shown(const bj::object& o, std::string_view key, const QString& dflt) {
    const bj::value* v = json::get(o, key);
    if (json::is_empty(v)) return dflt;
    // A name the server gave (or a hand edit): one plain line of a name's
    // bound, so no record widens its column or the page; the copy keeps it whole.
    if (auto t = settings::text_form(*v)) return text::shown_line(*t, text::SHOWN_NAME_CHARS);  // shared when whole
    // A value without a text form is shown as compact JSON, under the same length bound.
    return text::shown_line(QString::fromStdString(json::dump_compact_utf8(*v)), text::SHOWN_NAME_CHARS);
}

// The copy text of a field: only an absent key takes the default.
QString stored(const bj::object& o, std::string_view key, const QString& dflt) {
    const bj::value* v = json::get(o, key);
    if (!v) return dflt;
    if (auto t = settings::text_form(*v)) return *t;
    return QString::fromStdString(json::dump_compact_utf8(*v));
}

// Missing and unreadable numbers both become 0, which is why callers test for more than 0 before
// showing a level or damage.
qint64 whole(const bj::object& o, std::string_view key) { return json::try_int(json::get(o, key)).value_or(0); }
double real(const bj::object& o, std::string_view key) {
    const bj::value* v = json::get(o, key);
    // A boolean gives 0.0 here and is not offered to try_float as a number.
    if (!v || v->is_bool()) return 0.0;
    return json::try_float(v).value_or(0.0);
}

// Ordinary monsters and unknown killers share the neutral default colour.
const char* colour_of(DeathLogView::KillerKind k) {
    switch (k) {
    case DeathLogView::KillerKind::player: return "#F87171";
    case DeathLogView::KillerKind::unique: return "#FACC15";
    case DeathLogView::KillerKind::strong_monster: return "#FB923C";
    default: return "#CBD5E1";
    }
}

}  // namespace

void DeathLogView::setup_table(QTableWidget* t) {
    // The columns must exist before the labels are set, because Qt applies labels to existing
    // columns only.
    t->setColumnCount(7);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({QStringLiteral("Tarih / Saat"), QStringLiteral("Karakter"), QStringLiteral("Öldüren"),
                                  QStringLiteral("Tür"), QStringLiteral("Son Hasar / Beceri"), QStringLiteral("Bölge & Kanal"),
                                  QStringLiteral("Konum (X, Z)")});
    // Cells show records as stored; the window's language pass leaves them.
    t->setProperty(NO_I18N_CELLS_PROP, true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(26);
    QHeaderView* h = t->horizontalHeader();
    // Killer (2) and last hit (4) share the spare width; the other columns fit their contents.
    for (int c = 0; c < 7; ++c)
        h->setSectionResizeMode(c, c == 2 || c == 4 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    t->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: #0B1120; alternate-background-color: #111827; color: #E2E8F0; "
        "gridline-color: #1E293B; border: 1px solid #1E293B; border-radius: 5px; font-size: 11px; } "
        "QHeaderView::section { background-color: #1E293B; color: #94A3B8; font-weight: bold; padding: 5px; "
        "border: none; border-right: 1px solid #334155; }"));
}

// Matches the record's Turkish words exactly. "Dev" is a strong monster, an empty word or
// "Bilinmiyor" is none, and any other word, such as "Canavar" or "Diğer", falls through to
// monster.
DeathLogView::KillerKind DeathLogView::killer_kind(const QString& t) {
    if (t == u"Oyuncu") return KillerKind::player;
    if (t == u"Unique") return KillerKind::unique;
    if (t == u"Şampiyon" || t == u"Dev" || t == u"Elit") return KillerKind::strong_monster;
    if (t.isEmpty() || t == u"Bilinmiyor") return KillerKind::none;
    return KillerKind::monster;
}

// The total may exceed the sum of the other three, because deaths with an unknown killer are
// counted in it alone: 5 deaths with one unknown may read 5, 2, 1, 1.
SourceText DeathLogView::summary_text(int total, int player, int monster, int unique) {
    return SourceText(QStringLiteral("💀 Toplam Ölüm: {1}   │   ⚔️ Oyuncu: {2}   │   👾 Canavar: {3}   │   👑 Unique: {4}"),
                      {plain(QString::number(total)), plain(QString::number(player)), plain(QString::number(monster)),
                       plain(QString::number(unique))});
}

SourceText DeathLogView::stored_word(const QString& value) {
    // The words the client itself writes into a record (the killer's
    // kind, a basic attack) and the table's defaults; anything else in a
    // record (a name, a skill, a hand edit) is shown as stored.
    static const QStringList OWN = {QStringLiteral("Oyuncu"),     QStringLiteral("Unique"),   QStringLiteral("Dev"),
                                    QStringLiteral("Şampiyon"),   QStringLiteral("Elit"),     QStringLiteral("Canavar"),
                                    QStringLiteral("Diğer"),      QStringLiteral("Bilinmiyor"), QStringLiteral("Bilinmeyen"),
                                    QStringLiteral("Normal Saldırı")};
    // Only a whole, exact match becomes a source text of its own; a longer text that merely
    // contains one of these words stays as given.
    return OWN.contains(value) ? SourceText(value) : as_given(value);
}

// Builds the texts in column order, index 0 being the date and 6 the coordinates. Unreadable
// coordinates come out as zeros, so that cell is never blank.
std::array<SourceText, 7> DeathLogView::cell_texts(const bj::value& record) {
    const bj::object& o = object_of(record);
    std::array<SourceText, 7> c;
    c[0] = as_given(shown(o, "ts", QStringLiteral("-")));
    c[1] = as_given(shown(o, "char_name", QStringLiteral("-")));
    // A missing, zero or negative level leaves the bare name; level 85 appends "(Lv. 85)".
    if (const qint64 lv = whole(o, "char_level"); lv > 0)
        c[1] = SourceText(QStringLiteral("{1} (Lv. {2})"), {plain(shown(o, "char_name", QStringLiteral("-"))),
                                                           plain(QString::number(lv))});
    // The killer is a name (a player may be called "Dev"); only the
    // record's word for none is ours.
    c[2] = death_record_name(shown(o, "killer", QString()));
    // The earlier text is nested as an argument, so the word for an unknown killer keeps its own
    // source text beside the level.
    if (const qint64 lv = whole(o, "killer_level"); lv > 0)
        c[2] = SourceText(QStringLiteral("{1} [Lv. {2}]"), {c[2], plain(QString::number(lv))});
    c[3] = stored_word(shown(o, "killer_type", QStringLiteral("Bilinmiyor")));
    const SourceText skill = stored_word(shown(o, "skill", QStringLiteral("-")));
    const qint64 dmg = whole(o, "dmg");
    // Without a positive damage figure the cell holds the skill alone, or "-" when that is missing
    // too.
    c[4] = dmg > 0 ? SourceText(QStringLiteral("{1} — {2}"), {plain(text::grouped(dmg)), skill}) : skill;
    const QString channel = shown(o, "channel", QStringLiteral("-"));
    const QString zone = shown(o, "zone", QStringLiteral("-"));
    // The dash is the table's own filler and does not go through death_record_name.
    c[5] = zone == u"-" ? as_given(zone) : death_record_name(zone);
    // "Hotan" with "CH 1" gives "Hotan (CH 1)". A channel without a zone still shows, as "- (CH
    // 1)".
    if (channel != u"-") c[5] = SourceText(QStringLiteral("{1} ({2})"), {c[5], plain(channel)});
    // The pair is one value: right to left it keeps x before z.
    c[6] = SourceText(QStringLiteral("({1})"),
                      {plain(text::fixed(real(o, "x"), 1) + QStringLiteral(", ") + text::fixed(real(o, "z"), 1))});
    return c;
}

void DeathLogView::render(const bj::array& records) {
    // Without a table the summary is left as it was, too.
    if (!table_) return;
    const int n = int(records.size());
    // Must come before the items are set, as they need existing rows. Shrinking the count drops
    // surplus rows from an earlier render, and 0 empties the table.
    table_->setRowCount(n);
    int player = 0, monster = 0, unique = 0;
    for (int r = 0; r < n; ++r) {
        // Reverses the order: with 3 records, row 0 takes index 2 and row 2 takes index 0. Code
        // that maps a table row back to a record has to apply the same reversal.
        const bj::value& rec = records[std::size_t(n - 1 - r)];
        const bj::object& o = object_of(rec);
        const KillerKind kind = killer_kind(shown(o, "killer_type", QString()));
        player += kind == KillerKind::player;
        unique += kind == KillerKind::unique;
        // Strong and ordinary monsters are counted together, though they differ in colour. Kind
        // none adds to no counter.
        monster += kind == KillerKind::strong_monster || kind == KillerKind::monster;
        const bool bold = kind == KillerKind::player || kind == KillerKind::unique;
        const auto texts = cell_texts(rec);
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem();
            set_source_text(item, texts[std::size_t(c)]);
            if (c == 0 || c == 3 || c == 6) item->setTextAlignment(Qt::AlignCenter);
            if (c == 2 || c == 3) {
                item->setForeground(QBrush(QColor(QString::fromLatin1(colour_of(kind)))));
                if (bold) {
                    QFont f = item->font();
                    f.setBold(true);
                    item->setFont(f);
                }
            }
            // Keeps the position as numbers on the first cell, so position_at need not parse the
            // rounded text of column 6. The point's y holds the record's z.
            if (c == 0) item->setData(Qt::UserRole, QPointF(real(o, "x"), real(o, "z")));
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // renders do not pile up items.
            table_->setItem(r, c, item);
        }
    }
    if (summary_) set_source_text(summary_, summary_text(n, player, monster, unique));
}

// Gives nothing for a row outside the table, such as -1, or one without a first item. A record
// lacking coordinates still gives (0, 0), because render stores zeros for it.
std::optional<QPointF> DeathLogView::position_at(int row) const {
    const QTableWidgetItem* item = table_ ? table_->item(row, 0) : nullptr;
    if (!item) return std::nullopt;
    const QVariant v = item->data(Qt::UserRole);
    if (!v.canConvert<QPointF>() || !v.isValid()) return std::nullopt;
    return v.toPointF();
}

// Uses the table's order, last record first, with one entry per record and no line break after the
// last. An empty array gives an empty string.
QString DeathLogView::copy_text(const bj::array& records) {
    QStringList out;
    out.reserve(qsizetype(records.size()));
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const bj::object& o = object_of(*it);
        // The copy reads as the page does: our words in the language in
        // force, the record's values as stored.
        const auto name = [&o](std::string_view key, const char* absent) -> SourceText::Arg {
            // The stored word for an unknown killer or zone goes through death_record_name; any
            // other value is inserted unchanged.
            const QString v = stored(o, key, QString::fromLatin1(absent));
            return v == QLatin1String(DEATH_UNKNOWN) ? SourceText::Arg(death_record_name(v)) : SourceText::Arg(plain(v));
        };
        // The coordinates are copied as stored, not rounded as they are in the table.
        const SourceText place(QStringLiteral("{1} {2} ({3}, {4})"),
                               {name("zone", "-"), plain(stored(o, "channel", "")), plain(stored(o, "x", "0")),
                                plain(stored(o, "z", "0"))});
        // The qualifier is needed: inside this class a bare render would find the member that
        // fills the table. The place is itself a source text, nested as the seventh argument.
        out << orvex::render(SourceText(QStringLiteral("[{1}] {2} -> Öldüren: {3} ({4}) | Hasar: {5} ({6}) | {7}"),
                                 {plain(stored(o, "ts", "-")), plain(stored(o, "char_name", "-")),
                                  name("killer", "?"), stored_word(stored(o, "killer_type", "?")),
                                  plain(stored(o, "dmg", "0")), stored_word(stored(o, "skill", "-")), place}));
    }
    return out.join(u'\n');
}

bool DeathLogView::copy_to_clipboard(const bj::array& records, const settings::LogSink& log) const {
    // With no records the clipboard keeps what it held, and the caller learns of it from the false
    // result.
    if (records.empty()) return false;
    QApplication::clipboard()->setText(copy_text(records));
    if (log) log(QStringLiteral("[+] Ölüm kayıtları panoya kopyalandı!"));
    return true;
}

void DeathLogView::clear(settings::DeathLog& death_log, const settings::LogSink& log) {
    death_log.clear();
    // Redraws from the log after clearing it, so the table and summary follow what the log now
    // holds. The order matters: drawing first would leave the old rows on screen.
    render(death_log.records());
    if (log) log(QStringLiteral("[*] Ölüm kayıtları temizlendi."));
}

}  // namespace orvex
