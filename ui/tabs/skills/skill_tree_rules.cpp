/*
 * Turns the skill tree JSON into cells and works out from them what the page shows: the next level
 * and whether it can be learned, slot colours, row order and texts. A field of the wrong type does
 * not stop the reading; it goes to the fault sink and the rest is still read. Results point into
 * their source instead of copying it: a cell to its JSON object, a next level to its record, a
 * series row to its cells. The source must therefore stay alive and unmoved while they are in use.
 */
#include "ui/tabs/skills/skill_tree_rules.h"

#include <algorithm>
#include <map>

#include "core/json/json_read.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"

namespace orvex::skills {

namespace bj = boost::json;

namespace {

QString qtext(const bj::value& v) {
    const auto& s = v.get_string();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct Reader {
    const bj::object& obj;
    const QString& gid;
    const FaultSink& fault;

    // The fault id joins group id and field, as in skill_tree.ABC.row, so bad fields can be told
    // apart; without a sink nothing is reported.
    void bad(std::string_view key) const {
        if (!fault) return;
        const QString k = gid + QLatin1Char('.') + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
        fault(QStringLiteral("skill_tree.") + k, SourceText(QStringLiteral("Beceri ağacı verisi okunamadı: {1}"), {plain(k)}));
    }
    const bj::value* get(std::string_view key) const { return obj.if_contains(key); }
    void text(std::string_view key, QString& out) const {
        const bj::value* v = get(key);
        if (!v) return;
        if (v->is_string()) out = qtext(*v);
        else if (!v->is_null()) bad(key);
    }
    // A missing or null field leaves out untouched and returns false; null is silent, while a
    // wrong type is reported. Booleans are refused explicitly, whatever try_int makes of them.
    template <class N>
    bool number(std::string_view key, N& out) const {
        const bj::value* v = get(key);
        if (!v) return false;
        const auto n = json::try_int(v);
        if (!n || v->is_bool()) {
            if (!v->is_null()) bad(key);
            return false;
        }
        out = static_cast<N>(std::clamp<std::int64_t>(*n, -(std::int64_t(1) << 40), std::int64_t(1) << 40));
        return true;
    }
    void texts(std::string_view key, QStringList& out) const {
        const bj::value* v = get(key);
        if (!v) return;
        const bj::array* a = json::as_array(v);
        if (!a) {
            if (!v->is_null()) bad(key);
            return;
        }
        // Good strings are kept even when other entries are not strings; the flag turns several
        // bad entries into one report.
        bool skipped = false;
        for (const bj::value& e : *a) {
            if (e.is_string()) out << qtext(e);
            else skipped = true;
        }
        if (skipped) bad(key);
    }
};

LevelRecord read_level(const bj::value& v, const QString& gid, const FaultSink& fault) {
    LevelRecord l;
    const bj::object* o = v.if_object();
    // A broken entry still yields a record, with present unset, so the levels after it keep their
    // index, which next_level() relies on.
    if (!o) {
        Reader{bj::object(), gid, fault}.bad("lv");
        return l;
    }
    l.present = true;
    const Reader r{*o, gid, fault};
    r.text("id", l.id);
    int rm = 0;
    if (r.number("rm", rm)) l.rm = rm;
    r.number("sp", l.sp);
    r.number("mp", l.mp);
    r.number("cd", l.cd);
    r.number("c", l.c);
    if (const bj::value* rv = o->if_contains("r")) {
        if (const auto d = json::try_float(rv); d && !rv->is_bool()) l.r = *d;
        else if (!rv->is_null()) r.bad("r");
    }
    r.text("tg", l.tg);
    r.text("k", l.k);
    r.texts("w", l.w);
    r.texts("eff", l.eff);
    r.texts("notes", l.notes);
    return l;
}

}  // namespace

Cell read_cell(const bj::object& raw, const FaultSink& fault) {
    Cell c;
    c.raw = &raw;
    // The group id is read first because Reader refers to it and puts it into each fault; a wrong
    // type for g itself can only be reported once the Reader exists.
    if (const bj::value* g = raw.if_contains("g"); g && g->is_string()) c.g = qtext(*g);
    const Reader r{raw, c.g, fault};
    if (const bj::value* g = raw.if_contains("g"); g && !g->is_string() && !g->is_null()) r.bad("g");
    // The name falls back to the id, and has_name tells the two cases apart.
    c.n = c.g;
    if (const bj::value* n = raw.if_contains("n"); n && n->is_string()) {
        c.n = qtext(*n);
        c.has_name = true;
    } else if (n && !n->is_null()) {
        r.bad("n");
    }
    r.text("i", c.i);
    r.text("d", c.d);
    r.text("st", c.st);
    r.number("row", c.row);
    r.number("col", c.col);
    if (const bj::value* lv = raw.if_contains("lv")) {
        if (const bj::array* a = lv->if_array()) {
            c.lv.reserve(a->size());
            for (const bj::value& e : *a) c.lv.push_back(read_level(e, c.g, fault));
        } else if (!lv->is_null()) {
            r.bad("lv");
        }
    }
    return c;
}

// Entries that are not objects are skipped, and a missing record or cells array gives an empty
// list; neither is reported.
std::vector<Cell> read_cells(const bj::object* mastery_record, const FaultSink& fault) {
    std::vector<Cell> out;
    if (!mastery_record) return out;
    const bj::array* cells = json::as_array(mastery_record->if_contains("cells"));
    if (!cells) return out;
    out.reserve(cells->size());
    for (const bj::value& v : *cells)
        if (const bj::object* o = v.if_object()) out.push_back(read_cell(*o, fault));
    return out;
}

NextLevel next_level(const Cell& cell, int learned, int mastery_lv, qint64 sp, int tree_restriction) {
    NextLevel n;
    n.skill_id = cell.g;
    // Records are indexed from zero, so the learned level is the index of the next one: with 5
    // records, learned 2 picks lv[2], which is level 3, and learned 5 means nothing further
    // exists.
    if (learned < 0 || learned >= static_cast<int>(cell.lv.size())) return n;
    const LevelRecord& rec = cell.lv[static_cast<std::size_t>(learned)];
    n.exists = true;
    n.record = &rec;
    // Without an id in the record, group ABC at learned 2 gives ABC_3.
    n.skill_id = rec.id.isEmpty() ? cell.g + QLatin1Char('_') + QString::number(learned + 1) : rec.id;
    n.req_mastery = rec.rm;
    n.req_sp = rec.sp;
    // The restriction is a ceiling on the required mastery: a level requiring 40 stays closed at a
    // restriction of 30, even with mastery 50 and points enough.
    n.can_upgrade = mastery_lv >= n.req_mastery && sp >= n.req_sp && n.req_mastery <= tree_restriction;
    return n;
}

// The first matching case wins: selected, maximum, learned, learnable, locked. A learned slot that
// can be raised therefore keeps its learned colours and shows the chance only in the green hover
// colour.
SlotLook slot_look(bool selected, bool is_max, int learned, bool can_upgrade) {
    const bool is_learned = learned > 0;
    const char* hover = can_upgrade ? "#22C55E" : is_learned ? "#FDE047" : "#475569";
    const QString lv = is_max ? QStringLiteral("MAX") : QString::number(learned);
    if (selected)
        return {SlotState::Selected, "#38BDF8", is_learned ? "#1E293B" : "#0F172A", is_learned ? "#38BDF8" : "#94A3B8",
                is_learned ? "#0284C7" : "#334155", lv, hover};
    if (is_max) return {SlotState::Maximum, "#EAB308", "#1C1917", "#FACC15", "#CA8A04", QStringLiteral("MAX"), hover};
    if (is_learned) return {SlotState::Learned, "#38BDF8", "#0B192C", "#38BDF8", "#0284C7", lv, hover};
    if (can_upgrade)
        return {SlotState::Learnable, "#16A34A", "#052014", "#4ADE80", "#166534", QStringLiteral("0"), hover};
    return {SlotState::Locked, "#1E2638", "#070A10", "#7C8BA1", "#1E293B", QStringLiteral("0"), hover};
}

const char* state_name(SlotState s) {
    switch (s) {
    case SlotState::Selected: return "selected";
    case SlotState::Maximum: return "max";
    case SlotState::Learned: return "learned";
    case SlotState::Learnable: return "learnable";
    case SlotState::Locked: return "locked";
    }
    return "locked";
}

std::vector<SeriesRow> series_rows(const std::vector<Cell>& cells) {
    // The map yields rows in ascending order, and the stable sort below keeps cells that share a
    // column in input order.
    std::map<int, std::vector<const Cell*>> by_row;
    for (const Cell& c : cells) by_row[c.row].push_back(&c);
    std::vector<SeriesRow> out;
    out.reserve(by_row.size());
    for (auto& [row, list] : by_row) {
        std::stable_sort(list.begin(), list.end(), [](const Cell* a, const Cell* b) { return a->col < b->col; });
        out.push_back({row, std::move(list)});
    }
    return out;
}

QString roman(int n) {
    static const char* numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    // Numerals cover 1 to 12; 0 or 13 comes out in plain digits.
    if (n >= 1 && n <= 12) return QString::fromLatin1(numerals[n - 1]);
    return QString::number(n);
}

// The order of the checks decides which reason is shown when several apply, and the leading number
// tells which case was taken. Mastery 20 at character level 20, below both caps, gives case 3 even
// when the points would suffice.
RaiseButton raise_button(int cur_m_lv, int server_cap, int total_used, int max_cap, int char_level, qint64 cur_sp,
                         qint64 cost) {
    const PlainArg next = plain(QString::number(cur_m_lv + 1));
    if (cur_m_lv >= server_cap)
        return {1, SourceText(QStringLiteral("★ MAKSİMUM ({1})"), {plain(QString::number(server_cap))}), false};
    if (total_used >= max_cap)
        return {2,
                SourceText(QStringLiteral("★ Ustalık Sınırı Dolu ({1}/{2})"),
                           {plain(QString::number(total_used)), plain(QString::number(max_cap))}),
                false};
    // The character limit is not applied at level 1, which is also SkillState's starting value
    // before a sync.
    if (cur_m_lv >= char_level && char_level > 1)
        return {3,
                SourceText(QStringLiteral("➕ Yükselt: Lv.{1} (Karakter Lv.{2} aşamaz)"),
                           {next, plain(QString::number(char_level))}),
                false};
    if (cur_sp < cost)
        return {4, SourceText(QStringLiteral("➕ Yükselt: Lv.{1} ({2} SP)"), {next, plain(text::grouped(cost))}), false};
    return {5, SourceText(QStringLiteral("➕ Ustalık Yükselt: Lv.{1} ({2} SP)"), {next, plain(text::grouped(cost))}), true};
}

CapBadge cap_badge(int total_used, int max_cap) {
    // A total of 290 out of 300 leaves 10 and is drawn in blue; 300 or more counts as full.
    const bool full = total_used >= max_cap;
    const SourceText note = full ? SourceText(QStringLiteral("★ MAKSİMUM DOLU"))
                                 : SourceText(QStringLiteral("Kalan: {1}"),
                                              {plain(QString::number(std::max(0, max_cap - total_used)))});
    const PlainArg used = plain(QString::number(total_used));
    const PlainArg cap = plain(QString::number(max_cap));
    // The dictionary holds one line per row: the tool tip's two lines are
    // two templates.
    const SourceText first(QStringLiteral("Kullanılan Toplam Ustalık Seviyesi: {1} / {2}"), {used, cap});
    return {full, SourceText(QStringLiteral("📊 Toplam Ustalık: {1} / {2}"), {used, cap}),
            SourceText(QStringLiteral("{1}\n({2})"), {first, note}), full ? "#EAB308" : "#38BDF8",
            full ? "#CA8A04" : "#1E3A8A"};
}

QString seconds(qint64 ms) { return text::fixed(static_cast<double>(ms) / 1000.0, 1); }

// A cooldown of 0 is shown as passive; 1500 ms becomes 1.5 seconds.
SourceText cd_text(qint64 ms) {
    return ms != 0 ? SourceText(QStringLiteral("{1} CD"), {units::seconds(static_cast<double>(ms) / 1000.0, 1)})
                   : SourceText(QStringLiteral("Pasif"));
}

QString weapons_text(const QStringList& w) {
    QStringList out;
    out.reserve(w.size());
    for (const QString& s : w) out << capitalized(s);
    return out.join(QStringLiteral(" / "));
}

}  // namespace orvex::skills

namespace orvex::skills {

TreeCache::TreeCache(const boost::json::object& skill_tree_masteries, const FaultSink& fault) {
    // trees_ and empty_ run in parallel, so each pass must append to both. A record that is no
    // object still gets an entry, without cells and marked empty.
    for (const auto& kv : skill_tree_masteries) {
        const boost::json::object* rec = kv.value().if_object();
        trees_.emplace_back(QString::fromUtf8(kv.key().data(), static_cast<qsizetype>(kv.key().size())),
                            read_cells(rec, fault));
        empty_.push_back(!rec || rec->empty());
    }
}

// Gives null for an unknown mastery or an empty record, but a pointer to an empty list for a
// record that has fields and no cells, so callers can tell the two apart.
const std::vector<Cell>* TreeCache::cells(const QString& mid) const {
    for (std::size_t i = 0; i < trees_.size(); ++i)
        if (trees_[i].first == mid) return empty_[i] ? nullptr : &trees_[i].second;
    return nullptr;
}

TreeCache::Found TreeCache::find(const QString& gid) const {
    // Cells without an id have an empty g, so an empty search would otherwise match the first of
    // them.
    if (gid.isEmpty()) return {};
    for (const auto& [mid, cells] : trees_)
        for (const Cell& c : cells)
            if (c.g == gid) return {mid, &c};
    return {};
}

int TreeCache::largest() const {
    std::size_t n = 0;
    for (const auto& t : trees_) n = std::max(n, t.second.size());
    return static_cast<int>(n);
}

}  // namespace orvex::skills
