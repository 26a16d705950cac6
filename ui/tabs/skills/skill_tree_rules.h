#pragma once

// The skill tree's rules, without widgets: reading a tree cell and its level
// records from the reference data, the next level and the one upgrade rule
// that the slot and the detail card share, the slot's look by state, the
// series rows, the mastery raise button's rules, the cap badge and the
// number texts.

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <vector>

#include "core/i18n/source_text.h"

namespace orvex::skills {

// A key of the reference data that did not read: ("<gid>.<key>", text).
using FaultSink = std::function<void(const QString& key, const SourceText& text)>;

// One level record ("lv" entry) with the readers' defaults.
struct LevelRecord {
    bool present = false;      // false: an empty record stands in
    QString id;                // empty: none given
    int rm = 0;                // mastery level required
    qint64 sp = 0;             // skill-point cost
    qint64 mp = 0;
    qint64 cd = 0;             // ms
    qint64 c = 0;              // cast ms
    std::optional<double> r;   // range, metres
    QString tg = QStringLiteral("enemy");
    QString k = QStringLiteral("attack");
    QStringList w, eff, notes;
};

// One cell of a mastery's tree ("cells" entry).
struct Cell {
    const boost::json::object* raw = nullptr;  // the record as stored
    QString g, n, i, d, st;                     // n: the group id when missing
    bool has_name = false;                      // "n" was given
    int row = 1, col = 1;
    std::vector<LevelRecord> lv;
};

// Reads a cell: missing keys take their defaults, keys that do not read
// count as missing and are reported through `fault` (may be empty).
Cell read_cell(const boost::json::object& raw, const FaultSink& fault = {});
// The cells of a mastery's tree record ("cells"; non-objects skipped).
std::vector<Cell> read_cells(const boost::json::object* mastery_record, const FaultSink& fault = {});

// ---- The next level and the upgrade rule ------------------------------------------

struct NextLevel {
    bool exists = false;       // a record for level learned + 1
    QString skill_id;          // its "id", else "<gid>_<level>"; the gid without one
    int req_mastery = 0;
    qint64 req_sp = 0;
    bool can_upgrade = false;  // mastery >= rm, sp >= cost, rm <= restriction
    const LevelRecord* record = nullptr;
};

// The one upgrade rule of slot and card: equality passes in each test.
NextLevel next_level(const Cell& cell, int learned, int mastery_lv, qint64 sp, int tree_restriction);

// Learned and at the top (a learned level above the records counts too).
inline bool at_max(const Cell& cell, int learned) {
    return !cell.lv.empty() && learned >= static_cast<int>(cell.lv.size());
}

// ---- The slot's look ----------------------------------------------------------------

enum class SlotState { Selected, Maximum, Learned, Learnable, Locked };

struct SlotLook {
    SlotState state;
    const char* frame_border;
    const char* frame_bg;
    const char* level_color;
    const char* level_box_border;
    QString level_text;
    const char* hover_border;
};

SlotLook slot_look(bool selected, bool is_max, int learned, bool can_upgrade);
// The state property's value the tree's one style sheet selects on.
const char* state_name(SlotState s);

// ---- The series rows ---------------------------------------------------------------

struct SeriesRow {
    int row;
    std::vector<const Cell*> cells;  // by "col", stable
};
std::vector<SeriesRow> series_rows(const std::vector<Cell>& cells);

// "I" ... "XII" for 1..12, else the decimal text.
QString roman(int n);

// ---- The mastery header ----------------------------------------------------------

struct RaiseButton {
    int rule;  // 1..5
    SourceText text;
    bool enabled;
};
RaiseButton raise_button(int cur_m_lv, int server_cap, int total_used, int max_cap, int char_level, qint64 cur_sp,
                         qint64 cost);

struct CapBadge {
    bool full;
    SourceText text, tooltip;
    const char* color;
    const char* border;
};
CapBadge cap_badge(int total_used, int max_cap);

// ---- Texts -----------------------------------------------------------------------

// ms in seconds with one decimal: 12500 -> "12.5", 800 -> "0.8".
QString seconds(qint64 ms);
// The slot's cooldown: "1.5 sn CD", or "Pasif" for 0.
SourceText cd_text(qint64 ms);
// Each weapon capitalized, joined with " / ".
QString weapons_text(const QStringList& w);

}  // namespace orvex::skills

namespace orvex::skills {

// The parsed trees of every mastery, in the reference data's order; read
// once (the reference data does not change after loading).
class TreeCache {
public:
    TreeCache() = default;
    TreeCache(const boost::json::object& skill_tree_masteries, const FaultSink& fault = {});
    // The mastery's cells; null when the data holds no such mastery or it is
    // empty.
    const std::vector<Cell>* cells(const QString& mid) const;
    // The first cell of `gid` over the masteries in order, with its mastery.
    struct Found {
        QString mid;
        const Cell* cell = nullptr;
    };
    Found find(const QString& gid) const;
    int largest() const;  // cells of the largest mastery

private:
    std::vector<std::pair<QString, std::vector<Cell>>> trees_;
    std::vector<bool> empty_;
};

}  // namespace orvex::skills
