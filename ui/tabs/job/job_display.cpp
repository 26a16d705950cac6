// update_stats: the page's one entry for fresh character data. Every
// label, look and cargo cell is written only when it changed (it runs on
// every statistics delivery), and not at all while another page of the
// window is shown: the page draws the latest record when it is shown.

#include <QLabel>
#include <QShowEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "core/json/json_read.h"
#include "core/world/character_stats.h"
#include "ui/page_sight.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/tabs/job/job_texts.h"
#include "ui/widgets/elided_cells.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

QString pet_button_sheet(const char* bg, const char* fg, const char* border, const char* hover_bg,
                         const char* hover_border = nullptr) {
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                          "font-size: 11px; font-weight: 700; padding: 6px 14px; }"
                          "QPushButton:hover { background-color: %4; color: #FFFFFF;%5 }"
                          "QPushButton:disabled { background-color: #0D1424; color: #7C8BA1; border: 1px solid "
                          "#1E293B; }")
        .arg(QLatin1String(bg), QLatin1String(fg), QLatin1String(border), QLatin1String(hover_bg),
             hover_border ? QStringLiteral(" border: 1px solid %1;").arg(QLatin1String(hover_border)) : QString());
}

const QString& red_sheet() {
    static const QString s = pet_button_sheet("#7F1D1D", "#FEE2E2", "#EF4444", "#991B1B");
    return s;
}
const QString& green_sheet() {
    static const QString s = pet_button_sheet("#14532D", "#DCFCE7", "#22C55E", "#166534");
    return s;
}
const QString& orange_sheet() {
    static const QString s = pet_button_sheet("#7C2D12", "#FFEDD5", "#F97316", "#9A3412");
    return s;
}
const QString& neutral_sheet() {
    static const QString s = pet_button_sheet("#162033", "#E2E8F0", "#293852", "#1E3A8A", "#38BDF8");
    return s;
}

QString slot_text(const boost::json::value& slot, int row) {
    if (slot.is_null()) return QString::number(row);
    if (slot.is_string() && slot.get_string().empty()) return QString::number(row);
    return QString::fromStdString(json::text_of(&slot));
}

}  // namespace

void JobTab::update_stats(const CharacterStats& st) {
    // The window hands the client's live record: keep it, never a copy.
    _last_stats = const_cast<CharacterStats*>(&st);
    _job_active = st.job_active;
    const QString job_type = job::job_type_text(st);
    _has_job = job::has_job(job_type);
    // A cast's bound runs seen or not.
    _pace_cast_timer();
    // Out of sight: nothing to draw until the page is shown again.
    if (!in_sight(this)) {
        display_stale_ = true;
        return;
    }
    display_stale_ = false;
    // The job's word, the alias and the pet's name are the server's.
    set_outside_line(lbl_job_type_val, job::job_type_line(st));
    set_outside_line(lbl_job_alias, job::job_alias_line(st));
    set_source_text(lbl_job_level, job::job_level_line(st));
    set_source_text(btn_job_change,
                    SourceText(_has_job ? QStringLiteral("🔄 Meslek Değiştir...") : QStringLiteral("📝 Mesleğe Kaydol...")));
    set_source_text(lbl_suit_badge, job::suit_badge_text(st));
    set_sheet(lbl_suit_badge, job::suit_badge_sheet(st.job_active));
    if (st.job_cast_active) {
        _on_cast_bar_tick();
    } else {
        if (!suit_cast_row_widget->isHidden()) suit_cast_row_widget->setVisible(false);
        _refresh_suit_buttons();
    }
    _refresh_pet_lock_and_pots(st);

    set_enabled(btn_mount_ride_toggle, st.mount_active);
    set_outside_line(lbl_mount_status, job::pet_status_line(st));
    set_source_text(btn_pet_summon_toggle,
                    SourceText(st.mount_active ? QStringLiteral("❌ Peti İptal Et") : QStringLiteral("🐪 Peti Çağır")));
    set_sheet(btn_pet_summon_toggle, st.mount_active ? red_sheet() : green_sheet());
    set_source_text(btn_mount_ride_toggle,
                    SourceText(st.mount_riding ? QStringLiteral("⬇️ Binekten İn") : QStringLiteral("🏇 Bineğe Bin")));
    set_sheet(btn_mount_ride_toggle, st.mount_riding ? orange_sheet() : neutral_sheet());
    const job::PetHpBar hp = job::pet_hp_bar(st.mount_hp, st.mount_max_hp);
    set_bar(bar_pet_hp, hp.value, hp.text);
    set_source_text(lbl_pet_bag_summary, job::bag_summary_line(st));
    refresh_cargo_table(st);

    if (!caravan_.running()) {
        const QString status = st.caravan_status.trimmed();
        const bool idle = status.isEmpty() || status.startsWith(QLatin1String("beklemede"), Qt::CaseInsensitive);
        // The server's idle status, and beside it why the last run stopped.
        set_source_text(lbl_caravan_route,
                        job::idle_caravan_line(job::idle_caravan_status(st.caravan_status,
                                                                        idle ? _detect_current_city_name(st) : QString()),
                                               caravan_.state().last_stop_reason));
    }
    _update_trade_cost_preview();
    _refresh_caravan_stats_banner(st);
    if (ws_) _update_caravan_eta(st, now());
}

void JobTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (display_stale_ && _last_stats) update_stats(*_last_stats);
}

void JobTab::refresh_cargo_table(const CharacterStats& st) {
    const int rows = int(st.mount_bag.size());
    if (tbl_pet_bag->rowCount() != rows) tbl_pet_bag->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const CargoSlot& c = st.mount_bag[std::size_t(r)];
        for (int col = 0; col < 3; ++col) {
            QTableWidgetItem* item = tbl_pet_bag->item(r, col);
            if (!item) {
                item = new QTableWidgetItem;
                tbl_pet_bag->setItem(r, col, item);
                ++cargo_items_made_;
            }
            // The goods' names are the server's: cut to a name's bound,
            // whole in the tip. Only the fallback is ours.
            if (col == 1 && !c.name.isEmpty()) {
                set_outside_text(item, c.name);
            } else if (col == 1) {
                set_source_text(item, SourceText(QStringLiteral("Kervan Malı")));
                item->setData(WHOLE_TEXT_ROLE, QVariant());
            } else {
                set_source_text(item, as_given(col == 0 ? slot_text(c.slot, r) : QString::number(c.count)));
            }
        }
    }
}

}  // namespace orvex
