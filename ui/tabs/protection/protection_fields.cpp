/*
 * Keeps one bool and one int for each record key, addressed by slot. Construction runs reset over
 * the slots, which parses each fresh JSON text; later writes go through the setters, which report
 * a change by comparing old and new. An item is stored as its index among the key's choices, so
 * the setter turns data into an index and the readers turn it back into data or text.
 */
#include "ui/tabs/protection/protection_fields.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <utility>

namespace orvex::protection {

namespace bj = boost::json;

namespace {

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

int choice_of(const RecordKey& k, QStringView data) {
    for (std::size_t i = 0; i < k.choices.size(); ++i)
        if (data == QLatin1String(k.choices[i].data.data(), qsizetype(k.choices[i].data.size()))) return int(i);
    return -1;
}

}  // namespace

RecordFields::RecordFields() {
    for (std::size_t i = 0; i < RECORD_KEYS.size(); ++i) reset(i);
}

QString RecordFields::item(std::size_t slot) const {
    const RecordKey& k = RECORD_KEYS[slot];
    const int i = values_[slot].n;
    if (i < 0 || std::size_t(i) >= k.choices.size()) return latin(k.empty_item);
    return latin(k.choices[std::size_t(i)].data);
}

QString RecordFields::item_text(std::size_t slot) const {
    const RecordKey& k = RECORD_KEYS[slot];
    const int i = values_[slot].n;
    if (i < 0 || std::size_t(i) >= k.choices.size()) return {};
    const std::string_view t = k.choices[std::size_t(i)].text;
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

bool RecordFields::set_on(std::size_t slot, bool on) {
    return std::exchange(values_[slot].on, on) != on;
}

bool RecordFields::set_whole(std::size_t slot, int n) {
    const RecordKey& k = RECORD_KEYS[slot];
    // Clamped before the comparison: 99 on hp_threshold (5 to 95) stores 95, and a second 99
    // reports no change.
    n = std::clamp(n, k.lo, k.hi);
    return std::exchange(values_[slot].n, n) != n;
}

bool RecordFields::set_item(std::size_t slot, QStringView data) {
    const int i = choice_of(RECORD_KEYS[slot], data);
    if (i < 0) return false;
    return std::exchange(values_[slot].n, i) != i;
}

void RecordFields::reset(std::size_t slot) {
    const RecordKey& k = RECORD_KEYS[slot];
    switch (k.kind) {
    case KeyKind::truth: values_[slot].on = bj::parse(k.fresh).as_bool(); break;
    case KeyKind::whole: values_[slot].n = int(bj::parse(k.fresh).as_int64()); break;
    case KeyKind::item: {
        // Held in a named local because s refers into it.
        const bj::value fresh = bj::parse(k.fresh);
        const bj::string& s = fresh.as_string();
        // Fresh data absent from the choices would store -1, which item() answers with empty_item
        // and item_text() with an empty string.
        values_[slot].n = choice_of(k, QString::fromUtf8(s.data(), qsizetype(s.size())));
        break;
    }
    // The other kinds keep the zeroed Value.
    default: break;
    }
}

}  // namespace orvex::protection
