// The "job" settings section: the twelve keys of job_settings_record.h,
// read key by key (a value that does not convert keeps its widget, with
// the section reader's one line, and the later keys still apply). The
// widgets' own reactions run while a record is applied, in the table's
// order: the route before the good, the safe 1-star box after the
// quantity.

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "core/json/json_read.h"
#include "ui/tabs/job/job_settings_record.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Refuses numbers outside int instead of letting the cast change them: 3000000000 gives no value.
std::optional<int> int_of(const bj::value& v) {
    const std::optional<std::int64_t> n = json::try_int(&v);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*n);
}

// Has no refusal of its own; a text that matches no item is dropped later by findData.
std::optional<QString> text_of(const bj::value& v) { return QString::fromStdString(json::text_of(&v)); }

}  // namespace

void JobTab::read_settings(settings::SectionReader& r) {
    // Each Bool row of JOB_SETTINGS needs its box here, with an object name equal to the row's
    // widget column, because the Bool case dereferences what box_of returns.
    QCheckBox* boxes[] = {chk_safe_1star, chk_auto_caravan, chk_auto_resupply, chk_auto_recover_drop,
                          chk_job_suit, chk_auto_pet_hp, chk_auto_abnormal};
    auto box_of = [&](std::string_view widget) -> QCheckBox* {
        for (QCheckBox* b : boxes)
            if (b->objectName().toStdString() == widget) return b;
        return nullptr;
    };
    for (const job::SettingKey& k : job::JOB_SETTINGS) {
        switch (k.kind) {
        case job::SettingKind::Index: {
            int i = cmb_caravan_route->currentIndex();
            // The range test keeps the current route when the stored index no longer exists; -1
            // would otherwise clear the selection.
            if (r.read_as(k.key, i, int_of) && i >= 0 && i < cmb_caravan_route->count())
                cmb_caravan_route->setCurrentIndex(i);
            break;
        }
        case job::SettingKind::DataText: {
            // Any DataText key other than "trade_good" lands on the strategy box, so a new row of
            // this kind needs its own choice here. The Int case below works the same way.
            QComboBox* cmb = k.key == "trade_good" ? cmb_trade_good : cmb_thief_strategy;
            QString data;
            if (r.read_as(k.key, data, text_of)) {
                // Searches only the goods of the route now selected; a good of another city gives
                // -1 and leaves the selection alone.
                const int i = cmb->findData(data);
                if (i >= 0) cmb->setCurrentIndex(i);
            }
            break;
        }
        case job::SettingKind::Int: {
            QSpinBox* spn = k.key == "trade_qty" ? spn_trade_qty : spn_pet_hp_pct;
            int n = spn->value();
            if (r.read_as(k.key, n, int_of)) take_value(spn, n);
            break;
        }
        case job::SettingKind::Bool: {
            QCheckBox* box = box_of(k.widget);
            bool on = box->isChecked();
            // With trade_qty 5 and safe_1star true, the quantity first takes 5 and ticking the box
            // then brings it to 1.
            if (r.read_as(k.key, on, settings::stored_switch)) box->setChecked(on);
            break;
        }
        }
    }
}

// The route is stored by position, the good and the strategy by item data. Reordering the route
// list therefore changes what stored records mean; reordering the other two does not.
void JobTab::write_settings(settings::SectionWriter& w) const {
    w.put("caravan_dir", cmb_caravan_route->currentIndex());
    const QVariant good = cmb_trade_good->currentData();
    w.put("trade_good", good.isValid() ? good.toString() : QString());
    w.put("trade_qty", spn_trade_qty->value());
    w.put("safe_1star", chk_safe_1star->isChecked());
    w.put("auto_caravan", chk_auto_caravan->isChecked());
    const QVariant strat = cmb_thief_strategy->currentData();
    w.put("thief_strategy", strat.isValid() ? strat.toString() : QStringLiteral("tank"));
    w.put("auto_resupply", chk_auto_resupply->isChecked());
    w.put("auto_recover_drop", chk_auto_recover_drop->isChecked());
    w.put("job_suit", chk_job_suit->isChecked());
    w.put("auto_pet_hp", chk_auto_pet_hp->isChecked());
    w.put("pet_hp_pct", spn_pet_hp_pct->value());
    w.put("auto_abnormal", chk_auto_abnormal->isChecked());
}

// These values repeat the default column of JOB_SETTINGS and must be kept in step with it.
void JobTab::apply_defaults() {
    cmb_caravan_route->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) signals nothing when the route is already 0, and
    // the goods list must be refilled to bring the good back to its first entry.
    _on_caravan_dir_changed();
    chk_safe_1star->setChecked(false);
    take_value(spn_trade_qty, 5);
    chk_auto_caravan->setChecked(true);
    cmb_thief_strategy->setCurrentIndex(0);
    chk_auto_resupply->setChecked(false);
    chk_auto_recover_drop->setChecked(true);
    chk_job_suit->setChecked(true);
    chk_auto_pet_hp->setChecked(true);
    take_value(spn_pet_hp_pct, 75);
    chk_auto_abnormal->setChecked(true);
}

}  // namespace orvex
