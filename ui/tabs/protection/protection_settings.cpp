// The "protection" settings record: written from the widgets key by key in
// the record's order, and put back through the record reader (a value that
// does not convert costs only its key), ending with one plan refresh.

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <boost/json/parse.hpp>
#include <limits>

#include "core/settings/protection_transfer.h"
#include "ui/tabs/protection/protection_record.h"
#include "ui/tabs/protection/protection_tab.h"

namespace orvex {

namespace bj = boost::json;
using protection::KeyKind;
using protection::RecordKey;

namespace {

QString widget_name(const RecordKey& k) { return QString::fromLatin1(k.widget.data(), qsizetype(k.widget.size())); }


std::optional<int> clamped_whole(const bj::value& v) {
    const std::optional<std::int64_t> w = settings::to_whole(v);
    if (!w) return std::nullopt;
    // The spin box clamps to its own range; this only keeps it an int.
    return int(std::clamp<std::int64_t>(*w, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void select_by_data(QComboBox* c, const QString& value) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString() == value) {
            c->setCurrentIndex(i);
            return;
        }
}

}  // namespace

void ProtectionTab::write_settings(settings::SectionWriter& w) const {
    for (const RecordKey& k : protection::RECORD_KEYS) {
        const std::string_view key = k.key;
        QWidget* widget = named(widget_name(k));
        switch (k.kind) {
        case KeyKind::truth: w.put(key, qobject_cast<QCheckBox*>(widget)->isChecked()); break;
        case KeyKind::whole: w.put(key, qobject_cast<QSpinBox*>(widget)->value()); break;
        case KeyKind::item: {
            QString d = qobject_cast<QComboBox*>(widget)->currentData().toString();
            if (d.isEmpty()) d = QString::fromLatin1(k.empty_item.data(), qsizetype(k.empty_item.size()));
            w.put(key, d);
            break;
        }
        case KeyKind::scroll_list: {
            QStringList ids;
            for (const ScrollCatalogEntry& e : _scroll_catalog)
                if (QCheckBox* c = _scroll_chks.value(e.id); c && c->isChecked()) ids << e.id;
            w.put(key, ids);
            break;
        }
        case KeyKind::fixed_slot: w.put(key, -1); break;
        case KeyKind::fixed_cd: w.put(key, 1.0); break;
        case KeyKind::either_pot: w.put(key, ui.chk_ret_hp_pot->isChecked() || ui.chk_ret_mp_pot->isChecked()); break;
        }
    }
}

void ProtectionTab::read_settings(settings::SectionReader& r) {
    // An empty record changes nothing, not even the plan.
    if (r.record().empty()) return;
    for (const RecordKey& k : protection::RECORD_KEYS) {
        if (!protection::is_restored(k.kind)) continue;
        std::string_view key = k.key;
        // The potion triggers of an older record live under "ret_pot".
        if ((key == "ret_hp_pot" || key == "ret_mp_pot") && !r.has(key) && r.has(protection::EITHER_POT_KEY))
            key = protection::EITHER_POT_KEY;
        if (!r.has(key)) continue;
        QWidget* widget = named(widget_name(k));
        switch (k.kind) {
        case KeyKind::truth: {
            bool on = false;
            if (r.read_as<bool>(key, on, settings::stored_switch)) qobject_cast<QCheckBox*>(widget)->setChecked(on);
            break;
        }
        case KeyKind::whole: {
            int n = 0;
            if (r.read_as<int>(key, n, clamped_whole)) qobject_cast<QSpinBox*>(widget)->setValue(n);
            break;
        }
        case KeyKind::item: {
            QString t;
            // A value naming no item of the combo leaves it as it is.
            if (r.read_as<QString>(key, t, settings::to_text)) select_by_data(qobject_cast<QComboBox*>(widget), t);
            break;
        }
        case KeyKind::scroll_list: {
            QStringList ids;
            if (!r.read_as<QStringList>(key, ids, settings::to_text_list)) break;
            for (const ScrollCatalogEntry& e : _scroll_catalog)
                if (QCheckBox* c = _scroll_chks.value(e.id)) c->setChecked(ids.contains(e.id));
            break;
        }
        default: break;
        }
    }
    _refresh_town_loop_table();
    schedule_transfer();
}

void ProtectionTab::apply_defaults() {
    for (const RecordKey& k : protection::RECORD_KEYS) {
        if (!protection::is_restored(k.kind)) continue;
        const bj::value fresh = bj::parse(k.fresh);
        QWidget* widget = named(widget_name(k));
        switch (k.kind) {
        case KeyKind::truth: qobject_cast<QCheckBox*>(widget)->setChecked(fresh.as_bool()); break;
        case KeyKind::whole: qobject_cast<QSpinBox*>(widget)->setValue(int(fresh.as_int64())); break;
        case KeyKind::item:
            select_by_data(qobject_cast<QComboBox*>(widget), QString::fromUtf8(fresh.as_string().c_str()));
            break;
        case KeyKind::scroll_list:
            for (const ScrollCatalogEntry& e : _scroll_catalog)
                if (QCheckBox* c = _scroll_chks.value(e.id)) c->setChecked(is_default_ticked_scroll(e.id));
            break;
        default: break;
        }
    }
    _refresh_town_loop_table();
    schedule_transfer();
}

}  // namespace orvex
