/*
 * Folds the texts of objects to lower-case UTF-8 and keeps, for each object, the verdicts of the
 * last few look-ups. A caller first takes a column for its target and role, then gets an object's
 * slot, reads the verdict and stores a fresh one when it is Unknown. Stamps tie verdicts to
 * columns: a column given to a new look-up gets a new stamp, and a refolded slot zeroes its own,
 * so either step voids the old verdicts. Pruning comes last, because it may erase slots the caller
 * still refers to.
 */
#include "core/client/actions/town_npc_cache.h"

namespace orvex {

namespace {

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        // U+0131 gives 0xC4 0xB1: 0x131 >> 6 is 4, and the low six bits are 0x31.
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Compares address and length, not characters, so equal text in another buffer counts as changed
// and costs a refold.
bool same(const QString& kept, const QString& now) { return kept.constData() == now.constData() && kept.size() == now.size(); }

bool same(const std::optional<QString>& kept, const std::optional<QString>& now) {
    if (kept.has_value() != now.has_value()) return false;
    return !kept || same(*kept, *now);
}

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Objects of these kinds are never town NPCs, whatever their names say.
bool never_an_npc(const QString& kind) {
    for (const char* k : {"player", "monster", "unique", "pet"})
        if (kind.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

void TownNpcMatchCache::fold_append(QStringView s, std::string& out) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
            continue;
        }
        // An unpaired surrogate fails this test and goes on alone, to be written as three bytes.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        }
        if (c == 0x130) {
            out += "i\xCC\x87";
            continue;
        }
        append_utf8(QChar::toLower(c), out);
    }
}

int TownNpcMatchCache::column(std::string_view target, const void* role) {
    ++clock_;
    int oldest = 0;
    for (int i = 0; i < kColumns; ++i) {
        Column& c = columns_[std::size_t(i)];
        if (c.stamp != 0 && c.role == role && c.target == target) {
            c.used = clock_;
            return i;
        }
        // Unused columns have used == 0 while clock_ is at least 1 here, so they are taken first;
        // with uses 5, 9, 2 and 7 the third one goes.
        if (c.used < columns_[std::size_t(oldest)].used) oldest = i;
    }
    Column& c = columns_[std::size_t(oldest)];
    c.target.assign(target);
    c.role = role;
    c.stamp = ++next_stamp_;
    if (c.stamp == 0) c.stamp = ++next_stamp_;  // 0 marks a column never used
    c.used = clock_;
    return oldest;
}

TownNpcMatchCache::Slot& TownNpcMatchCache::slot(const Entity& e) {
    Slot& s = slots_[e.entity_id];
    // A new slot could equal an object whose texts are all null. Folded text holds at least its
    // two spaces, so empty text means not folded yet.
    if (same(s.kind, e.entity_type) && same(s.name, e.name) && same(s.model, e.model_key) && same(s.code, e.code_name) &&
        !s.text.empty())
        return s;
    s.kind = e.entity_type;
    s.name = e.name;
    s.model = e.model_key;
    s.code = e.code_name;
    s.text.clear();
    if (e.code_name) fold_append(*e.code_name, s.text);
    // Offsets count UTF-8 bytes: code "ab", model "cde" and name "f" give "ab cde f" with code_end
    // 2, model_at 3, model_end 6 and name_at 7.
    s.code_end = std::uint32_t(s.text.size());
    s.text.push_back(' ');
    s.model_at = std::uint32_t(s.text.size());
    fold_append(e.model_key, s.text);
    s.model_end = std::uint32_t(s.text.size());
    s.text.push_back(' ');
    s.name_at = std::uint32_t(s.text.size());
    fold_append(e.name, s.text);
    s.never = never_an_npc(e.entity_type);
    s.drop = e.entity_type.compare(QLatin1String("drop"), Qt::CaseInsensitive) == 0;
    const std::string_view name = s.name_text();
    s.skipped = has(name, "magic pop") || has(name, "guide");
    s.stamps.fill(0);
    return s;
}

TownNpcMatchCache::Verdict TownNpcMatchCache::verdict(const Slot& s, int column) const {
    const auto i = std::size_t(column);
    return s.stamps[i] == columns_[i].stamp ? s.verdicts[i] : Verdict::Unknown;
}

void TownNpcMatchCache::remember(Slot& s, int column, Verdict v) const {
    const auto i = std::size_t(column);
    s.verdicts[i] = v;
    s.stamps[i] = columns_[i].stamp;
}

void TownNpcMatchCache::prune(const EntityTable& live) {
    // With 100 live objects the sweep waits until there are more than 264 slots.
    if (slots_.size() <= 2 * live.size() + 64) return;
    for (auto it = slots_.begin(); it != slots_.end();)
        it = live.contains(it->first) ? std::next(it) : slots_.erase(it);
}

}  // namespace orvex
