// The skill tree sub-page: its widgets, the race layout, the mastery bar,
// the header, the tree's rows and the selection.

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/tabs/map/wrapping_bar_layout.h"

#include "core/game_data/game_data_manager.h"
#include "core/text.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/restyle.h"
#include "ui/tabs/skills/series_badge_widget.h"
#include "ui/tabs/skills/skill_detail_panel.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/theme.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// Builds the skill tree page and redraws it from the shared state. A race change replaces the
// mastery buttons and picks a valid active mastery; selecting a mastery updates the header and
// then draws its rows; drawing ends by filling the detail panel. Slots and badges are pooled
// between drawings, so a redraw mostly rebinds existing widgets. The selected cell is held as a
// pointer into the loaded trees, next to its id, and the detail panel reads from it. Clicks in the
// slots and the panel lead back to the tab through callbacks that capture the tab alone.
bool is_on(const OrderedMap<QString, bool>& m, const QString& k) {
    // A key that was never switched counts as off.
    const bool* v = m.find(k);
    return v && *v;
}

// Built at the first call and then shared. The rules select by object name, so one sheet on the
// container reaches the slots and badges below it.
const QString& tree_sheet() {
    static const QString sheet =
        SkillSlotWidget::shared_style_sheet() +
        QStringLiteral(
            "QFrame#series_badge { background-color: #0B0E17; border: 2px solid #854D0E; border-radius: 4px; }\n"
            "QFrame#series_badge:hover { border: 2px solid #F59E0B; background-color: #1C1917; }\n"
            "QLabel#series_numeral { color: #FBBF24; font-weight: bold; font-size: 13px; font-family: Georgia, serif; "
            "border: none; background: transparent; }\n");
    return sheet;
}

}  // namespace

// Lays out the page from top to bottom: header, mastery bar, tree with detail panel, footer. The
// texts set here are placeholders until a mastery is selected.
QWidget* SkillsTab::_create_skill_tree_tab() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    lay->setSpacing(6);

    auto* header = new QFrame(page);
    header->setStyleSheet(
        QStringLiteral("QFrame { background-color: #0B1120; border: 1px solid #1E293B; border-radius: 5px; }"));
    // The mastery's line carries its controls onto a second line where the
    // page is narrower than they are (a long name, a language's captions).
    auto* hl = new WrappingBarLayout(header);
    hl->setContentsMargins(8, 6, 8, 6);
    hl->setSpacing(10);
    lbl_tree_m_icon = new QLabel(header);
    lbl_tree_m_icon->setObjectName(QStringLiteral("lbl_tree_m_icon"));
    lbl_tree_m_icon->setFixedSize(32, 32);
    lbl_tree_m_icon->setStyleSheet(
        QStringLiteral("border: 1px solid #CA8A04; border-radius: 4px; background-color: #000000;"));
    lbl_active_m_title = new QLabel(QStringLiteral("Bicheon (Lv. 0)"), header);
    lbl_active_m_title->setObjectName(QStringLiteral("lbl_active_m_title"));
    lbl_active_m_title->setStyleSheet(QStringLiteral("color: #38BDF8; font-weight: bold; font-size: 13px;"));
    btn_tree_raise_m = new QPushButton(QStringLiteral("➕ Ustalık Yükselt (+1)"), header);
    btn_tree_raise_m->setObjectName(QStringLiteral("btn_tree_raise_m"));
    btn_tree_raise_m->setFixedHeight(26);
    btn_tree_raise_m->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #2563EB; color: #FFFFFF; border-radius: 4px; padding: 0 12px; "
        "font-weight: bold; font-size: 11px; } QPushButton:hover { background-color: #1D4ED8; }"
        "QPushButton:disabled { background-color: #1E293B; color: #8491A7; }"));
    chk_auto_raise = new QCheckBox(QStringLiteral("Bu Ustalığı Otomatik Aç/Yükselt"), header);
    chk_auto_raise->setObjectName(QStringLiteral("chk_auto_raise"));
    chk_auto_raise->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: bold;"));
    chk_auto_raise->setToolTip(QStringLiteral(
        "Şartlar sağlandığında veya SP kazandıkça bu ustalığı ve becerilerini otomatik açar ve yükseltir."));
    lbl_tree_sp = new QLabel(QStringLiteral("⚡ Mevcut SP: 0 SP"), header);
    lbl_tree_sp->setObjectName(QStringLiteral("lbl_tree_sp"));
    lbl_tree_sp->setStyleSheet(QStringLiteral("color: #FACC15; font-weight: bold; font-size: 13px;"));
    hl->addWidget(lbl_tree_m_icon);
    hl->addWidget(lbl_active_m_title);
    hl->addWidget(btn_tree_raise_m);
    hl->add_spacing(6);
    hl->addWidget(chk_auto_raise);
    hl->add_stretch();
    hl->addWidget(lbl_tree_sp);
    lay->addWidget(header);

    auto* bar = new QFrame(page);
    bar->setStyleSheet(
        QStringLiteral("background-color: #070B14; border: 1px solid #1E293B; border-radius: 5px;"));
    // The total under the buttons: beside seven masteries it would pass
    // the window's width.
    auto* bl = new QVBoxLayout(bar);
    bl->setContentsMargins(8, 4, 8, 4);
    bl->setSpacing(6);
    mastery_btn_container = new QWidget(bar);
    mastery_btn_container->setObjectName(QStringLiteral("mastery_btn_container"));
    // Seven masteries with their levels go onto two lines where they are
    // wider than the page.
    mastery_btn_layout = new WrappingBarLayout(mastery_btn_container);
    mastery_btn_layout->setContentsMargins(0, 0, 0, 0);
    mastery_btn_layout->setSpacing(6);
    lbl_mastery_cap = new QLabel(QStringLiteral("📊 Toplam Ustalık: 0 / 300"), bar);
    lbl_mastery_cap->setObjectName(QStringLiteral("lbl_mastery_cap"));
    bl->addWidget(mastery_btn_container);
    bl->addWidget(lbl_mastery_cap, 0, Qt::AlignRight);
    lay->addWidget(bar);

    auto* content = new QHBoxLayout();
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    tree_scroll = new QScrollArea(page);
    tree_scroll->setObjectName(QStringLiteral("tree_scroll"));
    tree_scroll->setWidgetResizable(true);
    tree_scroll->setStyleSheet(
        QStringLiteral("QScrollArea { border: 1px solid #1E293B; background-color: #0A0D16; border-radius: 5px; }"));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    tree_container = new QWidget();
    tree_container->setObjectName(QStringLiteral("tree_container"));
    // One sheet for every slot and badge: each picks its look by property.
    tree_container->setStyleSheet(QStringLiteral("QWidget#tree_container { background-color: #0A0D16; }\n") + tree_sheet());
    tree_layout = new QVBoxLayout(tree_container);
    tree_layout->setContentsMargins(8, 8, 8, 8);
    tree_layout->setSpacing(6);
    tree_scroll->setWidget(tree_container);
    content->addWidget(tree_scroll, 1);

    // The panel knows nothing of the tab's methods and reports its buttons through these
    // functions. They capture this, so the panel must not outlive the tab; it is a child of the
    // page, which is a child of the tab.
    SkillDetailPanel::Callbacks cb;
    cb.on_upgrade = [this](const QString& id, const QString& gid, const QString& name, qint64 sp) {
        _action_learn_skill(id, gid, name, sp);
    };
    cb.on_auto_raise_toggle = [this](const QString& gid, bool on) { _on_single_skill_auto_raise_toggled(gid, on); };
    cb.on_add_rotation = [this](const QString& gid, const QString& name, int level, const QString& icon) {
        _action_add_skill_to_rotation(gid, name, level, icon);
    };
    cb.on_add_buff = [this](const QString& gid, const QString& name, const QString& icon) {
        _action_add_buff_to_list(gid, name, icon);
    };
    cb.on_set_imbue = [this](const QString& name) { _action_set_as_imbue(name); };
    cb.on_set_ress = [this](const QString& name) { _action_set_as_ress(name); };
    cb.on_set_lure = [this](const QString& name) { _action_set_as_lure(name); };
    detail_panel = new SkillDetailPanel(std::move(cb), page);
    detail_panel->setObjectName(QStringLiteral("detail_panel"));
    content->addWidget(detail_panel);
    lay->addLayout(content, 1);

    auto* footer = new QLabel(page);
    footer->setObjectName(QStringLiteral("lbl_tree_footer"));
    footer->setTextFormat(Qt::RichText);
    set_source_text(footer, SourceText(QStringLiteral("💡 <b>Kullanım:</b> Beceriyi Seçmek İçin Sol Tıkla  |  Detay "
                                                      "Panelinden veya Çift Tıkla Seviye Yükselt  |  Sağ Tık: Menü  |  "
                                                      "Sunucu Cap: {1}"),
                                       {plain(QString::number(server_max_cap))}));
    footer->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px; padding: 2px 4px;"));
    footer->setWordWrap(true);  // narrower than its line in most languages
    lay->addWidget(footer);

    connect(btn_tree_raise_m, &QPushButton::clicked, this, [this] { _action_raise_mastery(); });
    // Fires for the user's clicks; _on_select_mastery blocks the signal when it sets the box for
    // another mastery.
    connect(chk_auto_raise, &QCheckBox::toggled, this, [this](bool on) { _on_auto_raise_toggled(on); });
    return page;
}

// Replaces the mastery buttons for a race and refreshes what depends on it. The state's race is
// set first, since everything below reads it.
void SkillsTab::_apply_race_layout(const QString& race_str) {
    state.char_race = skills::race_of(race_str);
    while (QLayoutItem* item = mastery_btn_layout->takeAt(0)) {
        // Taking an item out of a layout leaves its widget alive under the same parent, so the
        // button is deleted separately. The deletion is deferred because one of these buttons may
        // still be handling its click.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The old pointers are about to go stale, and the label update and the selection both walk
    // this map.
    _mastery_buttons.clear();
    bool active_ok = false;
    for (const skills::MasteryRow& r : skills::masteries_of(state.char_race)) {
        const QString id = QString::fromLatin1(r.id);
        auto* b = new QPushButton(mastery_btn_container);
        b->setObjectName(QStringLiteral("btn_mastery_") + id);
        b->setCheckable(true);
        b->setFixedHeight(28);
        b->setIcon(QIcon(GAME_DATA().get_mastery_icon(r.icon, 18)));
        b->setIconSize(QSize(18, 18));
        // The id is captured by value, as the loop's own copy is gone when the click comes.
        connect(b, &QPushButton::clicked, this, [this, id] { _on_select_mastery(id); });
        mastery_btn_layout->addWidget(b);
        _mastery_buttons[id] = b;
        active_ok = active_ok || id == active_mastery_id;
    }
    // The active mastery survives if the new race has it too; otherwise the race's first one is
    // taken, which needs a list with at least one entry.
    if (!active_ok) active_mastery_id = QString::fromLatin1(skills::masteries_of(state.char_race)[0].id);
    // The race refreshers run before the selection is redrawn, and the skill list refreshers last,
    // once the page shows the new race.
    run_refreshers(Refresh::RaceLayout);
    _update_sp_display();
    _update_mastery_button_labels();
    _update_mastery_cap_display();
    _on_select_mastery(active_mastery_id);
    run_refreshers(Refresh::SkillLists);
}

void SkillsTab::_update_mastery_button_labels() {
    for (const skills::MasteryRow& r : skills::masteries_of(state.char_race)) {
        const QString id = QString::fromLatin1(r.id);
        auto it = _mastery_buttons.find(id);
        // A mastery without a button is passed over, which can happen between a race change in the
        // state and the rebuilding of the bar.
        if (it == _mastery_buttons.end()) continue;
        const int lv = state.mastery(id);
        const bool autos = is_on(state.mastery_auto_raise, id);
        const QString name = QString::fromUtf8(r.name);
        // The numbered placeholders are filled after the caption is chosen: level 12 with the
        // automatic raise on reads " ⚡ name Lv.12".
        set_source_text(it->second, SourceText(autos ? QStringLiteral(" ⚡ {1} Lv.{2}") : QStringLiteral(" {1} Lv.{2}"),
                                               {plain(name), plain(QString::number(lv))}));
        // Level 0 is drawn dimmed and in normal weight; from level 1 on the button is bright and
        // bold.
        const bool learned = lv > 0;
        skills::restyle(
            it->second,
            QStringLiteral("QPushButton { font-weight: %1; color: %2; border: 1px solid %3; background-color: %4; "
                           "border-radius: 4px; padding: 0 8px; font-size: 11px; }"
                           "QPushButton:checked { background-color: #2563EB; color: #FFFFFF; border: 1px solid #60A5FA; "
                           "font-weight: bold; }"
                           "QPushButton:hover:!checked { background-color: #1E293B; color: #FFFFFF; "
                           "border: 1px solid #475569; }")
                .arg(learned ? QStringLiteral("bold") : QStringLiteral("normal"),
                     learned ? QStringLiteral("#F8FAFC") : QStringLiteral("#8491A7"),
                     learned ? QStringLiteral("#334155") : QStringLiteral("#1E2638"),
                     learned ? QStringLiteral("#0E1726") : QStringLiteral("#070B14")));
        const SourceText level(QStringLiteral("{1} Ustalığı — Seviye: {2} / {3}"),
                               {plain(name), plain(QString::number(lv)), plain(QString::number(server_max_cap))});
        // The tooltip gets the automatic line below the level line only while the switch is on.
        set_source_text(it->second,
                        autos ? SourceText(QStringLiteral("{1}\n{2}"),
                                           {level, SourceText(QStringLiteral("(Otomatik Aç/Yükselt: AKTİF ⚡)"))})
                              : level,
                        TextRole::ToolTip);
    }
}

void SkillsTab::_update_mastery_cap_display() {
    // The SP display calls this as well, so the label is tested here.
    if (!lbl_mastery_cap) return;
    // The total is summed anew from the state's levels for the current race, so no separate sum
    // has to be kept in step.
    const int total = skills::race_total(state.char_race, [this](const QString& m) { return state.mastery(m); });
    const skills::CapBadge b = skills::cap_badge(total, GAME_DATA().get_mastery_cap(state.char_race.toStdString()));
    skills::restyle(
        lbl_mastery_cap,
        QStringLiteral("background-color: #0B1120; color: %1; font-size: 11px; font-weight: bold; "
                       "border: 1px solid %2; border-radius: 4px; padding: 3px 10px;")
            .arg(QLatin1String(b.color), QLatin1String(b.border)));
    set_source_text(lbl_mastery_cap, b.text);
    set_source_text(lbl_mastery_cap, b.tooltip, TextRole::ToolTip);
}

void SkillsTab::_update_sp_display() {
    if (lbl_tree_sp)
        set_source_text(lbl_tree_sp, SourceText(QStringLiteral("⚡ Mevcut SP: {1} SP"), {plain(text::grouped(state.sp()))}));
    // Spending SP can go with a mastery raise, so the total is refreshed along with the points.
    _update_mastery_cap_display();
}

void SkillsTab::_on_select_mastery(const QString& mid) {
    // Callers also pass active_mastery_id itself, so mid may refer to this very member; the
    // assignment then changes nothing and mid stays valid for the rest of the method.
    active_mastery_id = mid;
    // A click toggles a checkable button, so clicking the active one would uncheck it; this puts
    // the check back. setChecked does not emit clicked, so the selection does not call itself
    // again.
    for (auto& [id, b] : _mastery_buttons) b->setChecked(id == mid);
    const skills::MasteryRow* row = skills::mastery_row(state.char_race, mid);
    if (row) {
        const QPixmap pm = GAME_DATA().get_mastery_icon(row->icon, 32);
        // With no icon to show, the label keeps the one it had.
        if (!pm.isNull()) lbl_tree_m_icon->setPixmap(pm);
    }
    const int cur = state.mastery(mid);
    const QString name = skills::mastery_name(state.char_race, mid);
    set_source_text(lbl_active_m_title,
                    SourceText(QStringLiteral("{1} (Lv. {2})"), {plain(name), plain(QString::number(cur))}));
    // The price of the next level, not the present one: at level 12 the cost of level 13 is asked.
    const qint64 cost = GAME_DATA().get_mastery_sp_cost(cur + 1);
    const int total = skills::race_total(state.char_race, [this](const QString& m) { return state.mastery(m); });
    // Level, caps, character level, points and price are weighed in one place, which returns both
    // the caption and whether the button can be pressed.
    const skills::RaiseButton rb =
        skills::raise_button(cur, server_max_cap, total, GAME_DATA().get_mastery_cap(state.char_race.toStdString()),
                             state.char_level, state.sp(), cost);
    set_source_text(btn_tree_raise_m, rb.text);
    btn_tree_raise_m->setEnabled(rb.enabled);
    if (chk_auto_raise) {
        // Without the block, merely opening a mastery whose flag differs from the box would run
        // _on_auto_raise_toggled, store the flag, log it and possibly send raises.
        const QSignalBlocker block(chk_auto_raise);
        chk_auto_raise->setChecked(is_on(state.mastery_auto_raise, mid));
        set_source_text(chk_auto_raise, SourceText(QStringLiteral("{1}'u Otomatik Aç/Yükselt"), {plain(name)}));
    }
    _update_mastery_button_labels();
    _update_mastery_cap_display();
    // Done last: the drawing reads the active mastery set above and fills the detail panel.
    _render_skill_tree_nodes(mid);
}

// Draws the rows of one mastery in three steps: old widgets go back to the pools, the selection is
// checked against the new cells, and the rows are built from pooled widgets or new ones.
void SkillsTab::_render_skill_tree_nodes(const QString& mid) {
    ++renders_;
    // The previous rows' slots and badges wait to be reused; anything else
    // goes by deferred deletion (a pressed slot's handler may still run).
    auto take = [this](QWidget* w) {
        if (auto* s = qobject_cast<SkillSlotWidget*>(w)) slot_pool_.push_back(s);
        else if (auto* b = qobject_cast<SeriesBadgeWidget*>(w)) badge_pool_.push_back(b);
        else w->deleteLater();
    };
    while (QLayoutItem* item = tree_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            take(w);
        } else if (QLayout* row = item->layout()) {
            // A row is a layout of its own and has to be emptied first. Deleting it with its items
            // inside would leave the widgets on the container, in no layout and in no pool.
            while (QLayoutItem* inner = row->takeAt(0)) {
                if (QWidget* w = inner->widget()) take(w);
                delete inner;
            }
        }
        delete item;
    }
    // Holds just the slots on display. The old ones are in the pool now and must not get selection
    // changes from _on_slot_selected.
    slots_.clear();
    // Reused in the order they were shown.
    std::reverse(slot_pool_.begin(), slot_pool_.end());
    // The pools are taken from the back: with A, B, C collected into an empty pool, reversing
    // gives C, B, A, and A is handed out first. A redraw of the same tree thus puts each widget
    // back in its old place.
    std::reverse(badge_pool_.begin(), badge_pool_.end());
    auto hide_unused = [this] {
        // Pooled widgets are still children of the container and would stay visible at their old
        // places. Both ways out of this method therefore hide what was not reused.
        for (SkillSlotWidget* s : slot_pool_) s->hide();
        for (SeriesBadgeWidget* b : badge_pool_) b->hide();
    };

    const std::vector<skills::Cell>* cells = trees_.cells(mid);
    if (!cells) {
        auto* msg = new QLabel(tree_container);
        msg->setObjectName(QStringLiteral("lbl_tree_missing"));
        set_source_text(msg, SourceText(QStringLiteral("'{1}' ustalığı için beceri verisi yüklenemedi."), {plain(mid)}));
        // In the look in force at once: a tree drawn while the light look is
        // on shows no dark-look red on white, not even for one turn.
        set_themed_sheet(msg, QStringLiteral("color: #EF4444; font-size: 12px;"));
        // This label is neither slot nor badge, so the next drawing deletes it instead of pooling
        // it.
        tree_layout->addWidget(msg);
        hide_unused();
        return;
    }
    const int m_lv = state.mastery(mid);
    if (!cells->empty()) {
        // A selection from another mastery is not among these cells and moves to the first cell,
        // id and pointer together. An empty id matches nothing, so the first drawing selects the
        // first cell as well.
        bool among = false;
        for (const skills::Cell& c : *cells) among = among || (!selected_skill_gid.isEmpty() && c.g == selected_skill_gid);
        if (!among) {
            selected_skill_gid = cells->front().g;
            selected_skill_cell = &cells->front();
        }
    }
    // The string_view below points into these bytes, so they are kept in a local until the rows
    // are done.
    const QByteArray mid_bytes = mid.toUtf8();
    const std::string_view mid_sv(mid_bytes.constData(), static_cast<std::size_t>(mid_bytes.size()));
    // Handed to newly built slots only. A reused slot keeps the callbacks from its construction,
    // which works because they capture the tab and nothing about the mastery being drawn; a
    // capture of mid here would go stale.
    SkillSlotWidget::Callbacks cb;
    cb.on_upgrade = [this](const QString& id, const QString& gid, const QString& name, qint64 sp) {
        _action_learn_skill(id, gid, name, sp);
    };
    cb.on_select = [this](const skills::Cell& c) { _on_slot_selected(c); };
    cb.on_add_rotation = [this](const QString& gid, const QString& name, int level, const QString& icon) {
        _action_add_skill_to_rotation(gid, name, level, icon);
    };
    cb.on_add_buff = [this](const QString& gid, const QString& name, const QString& icon) {
        _action_add_buff_to_list(gid, name, icon);
    };
    cb.menu_runner = &menu_runner;
    // Read once, so the slots of one drawing are judged by the same number of points.
    const qint64 sp = state.sp();
    for (const skills::SeriesRow& row : skills::series_rows(*cells)) {
        auto* rl = new QHBoxLayout();
        rl->setContentsMargins(2, 2, 2, 2);
        rl->setSpacing(6);
        rl->setAlignment(Qt::AlignLeft);
        // Relies on a series row holding at least one cell.
        const skills::Cell& first = *row.cells.front();
        const QString group_icon = QString::fromStdString(GAME_DATA().get_mastery_group_icon(mid_sv, row.row));
        QString title = QString::fromStdString(GAME_DATA().get_mastery_group_name(mid_sv, row.row));
        if (title.isEmpty()) title = first.has_name ? first.n : QString();
        const QString desc = first.d.isEmpty() ? first.st : first.d;
        SeriesBadgeWidget* badge = nullptr;
        if (!badge_pool_.empty()) {
            badge = badge_pool_.back();
            badge_pool_.pop_back();
            badge->set(row.row, group_icon, title, desc);
        } else {
            badge = new SeriesBadgeWidget(row.row, group_icon, title, desc, tree_container);
            // Counts widgets really constructed, while renders_ counts drawings; reuse from the
            // pool leaves this number unchanged.
            ++widgets_built_;
        }
        badge->show();  // shown now, so the rows count in the layout at once
        rl->addWidget(badge);
        for (const skills::Cell* c : row.cells) {
            SkillSlotWidget* slot = nullptr;
            if (!slot_pool_.empty()) {
                slot = slot_pool_.back();
                slot_pool_.pop_back();
                // A reused slot must get everything that can differ, the selection included, or it
                // would show its former skill's state.
                slot->rebind(*c, state.skill(c->g), m_lv, state.char_level, sp, tree_restriction_cap,
                             c->g == selected_skill_gid);
            } else {
                slot = new SkillSlotWidget(*c, state.skill(c->g), m_lv, state.char_level, sp, tree_restriction_cap, cb,
                                           c->g == selected_skill_gid, tree_container);
                ++widgets_built_;
            }
            // Kept so that a later selection can restyle the slots without drawing the rows again.
            slots_.push_back(slot);
            // A slot from the pool may have been hidden by an earlier, smaller tree.
            slot->show();
            rl->addWidget(slot);
        }
        rl->addStretch(1);
        tree_layout->addLayout(rl);
    }
    // Runs after the last row has taken its widgets; earlier it would hide ones about to be used.
    hide_unused();
    // Takes up the spare height, so a short tree stays at the top instead of spreading its rows.
    tree_layout->addStretch(1);
    // The scroll area takes the new rows' height now, so a kept scroll
    // position can be set back at once.
    tree_layout->activate();
    tree_scroll->setWidgetResizable(true);
    _update_detail_panel();
}

void SkillsTab::_on_slot_selected(const skills::Cell& cell) {
    selected_skill_gid = cell.g;
    // The address is kept, not a copy, so the cell passed in must live as long as it is selected.
    selected_skill_cell = &cell;
    _update_detail_panel();
    // Only the selection moved: the two slots concerned restyle in place, so
    // the scroll position, the hover and the other slots stay.
    for (SkillSlotWidget* s : slots_) s->set_selected(s->gid() == selected_skill_gid);
}

void SkillsTab::_update_detail_panel() {
    // Does nothing until the panel exists and a cell with raw data is selected; the panel then
    // keeps what it showed.
    if (!detail_panel || !selected_skill_cell || !selected_skill_cell->raw || selected_skill_cell->raw->empty()) return;
    const QString& gid = selected_skill_cell->g;
    detail_panel->set_skill(*selected_skill_cell, state.skill(gid), state.mastery(active_mastery_id), state.sp(),
                            state.char_level, server_max_cap, is_on(state.per_skill_auto_raise, gid));
}

// Runs a redraw and puts the tree back at the same scroll position. The value is read first,
// because emptying the rows can shrink the bar's range and pull its value down.
void SkillsTab::keep_scroll(const std::function<void()>& redraw) {
    QScrollBar* bar = tree_scroll->verticalScrollBar();
    const int v = bar->value();
    redraw();
    // Set at once to avoid a visible jump, and again on the next turn of the event loop: setValue
    // is limited to the present range, so with 340 wanted and a range that still ends at 200, the
    // first call stops at 200. The bar is the timer's context, so the second call is dropped if
    // the bar is gone.
    bar->setValue(v);
    QTimer::singleShot(0, bar, [bar, v] { bar->setValue(v); });
}

}  // namespace orvex
