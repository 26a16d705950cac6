// The "protection" settings record: written from the tab's fields key by key
// in the record's order, and put back through the record reader into the
// fields and the built widgets (a value that does not convert costs only its
// key), ending with one plan refresh.

#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <limits>

#include "core/settings/protection_transfer.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex {

namespace bj = boost::json;
using protection::KeyKind;
using protection::RecordKey;

namespace {

std::optional<int> clamped_whole(const bj::value& v) {
    const std::optional<std::int64_t> w = settings::to_whole(v);
    if (!w) return std::nullopt;
    // The field clamps to the key's range; this only keeps it an int.
    return int(std::clamp<std::int64_t>(*w, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ProtectionTab::write_settings(settings::SectionWriter& w) const {
    for (std::size_t i = 0; i < protection::RECORD_KEYS.size(); ++i) {
        const RecordKey& k = protection::RECORD_KEYS[i];
        const std::string_view key = k.key;
        switch (k.kind) {
        case KeyKind::truth: w.put(key, fields_.on(i)); break;
        case KeyKind::whole: w.put(key, fields_.whole(i)); break;
        case KeyKind::item: w.put(key, fields_.item(i)); break;
        case KeyKind::scroll_list: {
            QStringList ids;
            for (const ScrollCatalogEntry& e : _scroll_catalog)
                if (fields_.ticked_scrolls.contains(e.id)) ids << e.id;
            w.put(key, ids);
            break;
        }
        case KeyKind::fixed_slot: w.put(key, -1); break;
        case KeyKind::fixed_cd: w.put(key, 1.0); break;
        case KeyKind::either_pot:
            w.put(key, fields_.on(protection::slot("chk_ret_hp_pot")) || fields_.on(protection::slot("chk_ret_mp_pot")));
            break;
        }
    }
}

void ProtectionTab::read_settings(settings::SectionReader& r) {
    // An empty record changes nothing, not even the plan.
    if (r.record().empty()) return;
    for (std::size_t i = 0; i < protection::RECORD_KEYS.size(); ++i) {
        const RecordKey& k = protection::RECORD_KEYS[i];
        if (!protection::is_restored(k.kind)) continue;
        std::string_view key = k.key;
        // The potion triggers of an older record live under "ret_pot".
        if ((key == "ret_hp_pot" || key == "ret_mp_pot") && !r.has(key) && r.has(protection::EITHER_POT_KEY))
            key = protection::EITHER_POT_KEY;
        if (!r.has(key)) continue;
        switch (k.kind) {
        case KeyKind::truth: {
            bool on = false;
            if (r.read_as<bool>(key, on, settings::stored_switch) && fields_.set_on(i, on)) show_field(i);
            break;
        }
        case KeyKind::whole: {
            int n = 0;
            if (r.read_as<int>(key, n, clamped_whole) && fields_.set_whole(i, n)) show_field(i);
            break;
        }
        case KeyKind::item: {
            QString t;
            // A value naming no item of the combo leaves it as it is.
            if (r.read_as<QString>(key, t, settings::to_text) && fields_.set_item(i, t)) show_field(i);
            break;
        }
        case KeyKind::scroll_list: {
            QStringList ids;
            if (!r.read_as<QStringList>(key, ids, settings::to_text_list)) break;
            put_ticked_scrolls([&](const QString& id) { return ids.contains(id); });
            break;
        }
        default: break;
        }
    }
    _refresh_town_loop_table();
    schedule_transfer();
}

void ProtectionTab::apply_defaults() {
    for (std::size_t i = 0; i < protection::RECORD_KEYS.size(); ++i) {
        const RecordKey& k = protection::RECORD_KEYS[i];
        if (!protection::is_restored(k.kind)) continue;
        if (k.kind == KeyKind::scroll_list) {
            put_ticked_scrolls(is_default_ticked_scroll);
            continue;
        }
        fields_.reset(i);
        show_field(i);
    }
    _refresh_town_loop_table();
    schedule_transfer();
}

void ProtectionTab::put_ticked_scrolls(const std::function<bool(const QString&)>& ticked) {
    fields_.ticked_scrolls.clear();
    for (const ScrollCatalogEntry& e : _scroll_catalog) {
        const bool on = ticked(e.id);
        if (on) fields_.ticked_scrolls.insert(e.id);
        if (QCheckBox* c = _scroll_chks.value(e.id)) c->setChecked(on);
    }
}

}  // namespace orvex
