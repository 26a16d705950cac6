// The resurrection page: the learned resurrection skills of the race, the
// automatic switch and the priority box (shown disabled: nothing tells a
// member's class), with the hint line. A stored choice whose skill is not
// known yet waits as pending and is tried at every rebuild.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/ress_options.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/window_translator.h"

namespace orvex {

// Builds the resurrection page and keeps its skill list, switch and hint in step with the
// character. The list is rebuilt by refreshers when the race or the learned skills change, and
// each rebuild tries to restore the earlier choice or a pending one from the settings. One
// enabling rule, run after each change of the list or its row, decides whether the switch is
// usable and what the hint says. Row 0 of the list is the "none" entry, so a real skill has a row
// above 0.
QWidget* SkillsTab::_create_ress_tab() {
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_ress"));
    page->setStyleSheet(QStringLiteral("background-color: #080C16; color: #F8FAFC;"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(10);
    auto* card = new QGroupBox(QStringLiteral("Otomatik Canlandırma · Diriltme (Resurrection)"), page);
    card->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; margin-top: 8px; "
        "padding-top: 8px; font-weight: bold; font-size: 11px; color: #38BDF8; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 5px; "
        "color: #38BDF8; }"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(12, 14, 12, 12);
    grid->setSpacing(10);
    rs.chk_auto_ress = new QCheckBox(QStringLiteral("Ölen parti üyelerini otomatik canlandır (Auto Ress)"), card);
    rs.chk_auto_ress->setObjectName(QStringLiteral("chk_auto_ress"));
    rs.chk_auto_ress->setStyleSheet(QStringLiteral(
        "QCheckBox { color: #22C55E; font-size: 12px; font-weight: bold; } QCheckBox:disabled { color: #7C8BA1; }"
        "QCheckBox::indicator { width: 15px; height: 15px; border-radius: 3px; border: 1px solid #334155; "
        "background: #070B15; } QCheckBox::indicator:checked { background: #22C55E; border: 1px solid #4ADE80; }"
        "QCheckBox::indicator:disabled { background: #0B101E; border: 1px solid #1E293B; }"
        "QCheckBox::indicator:checked:disabled { background: #4A6399; border: 1px solid #5B6F99; }"));
    auto* lbl = new QLabel(QStringLiteral("Canlandırma Becerisi:"), card);
    lbl->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px;"));
    rs.cmb_ress_skill = new QComboBox(card);
    rs.cmb_ress_skill->setObjectName(QStringLiteral("cmb_ress_skill"));
    rs.cmb_ress_skill->setFixedHeight(30);
    rs.cmb_ress_skill->setIconSize(QSize(20, 20));
    rs.cmb_ress_skill->setStyleSheet(QStringLiteral(
        "QComboBox { background: #0D1527; color: #F8FAFC; border: 1px solid #243556; border-radius: 4px; "
        "padding: 2px 8px; font-size: 11px; font-weight: bold; }"
        "QComboBox:disabled { background: #090E1A; color: #7C8BA1; border: 1px solid #162033; }"
        "QComboBox QAbstractItemView { background: #0D1527; color: #F8FAFC; selection-background-color: #1D4ED8; "
        "border: 1px solid #38BDF8; outline: 0; }"));
    rs.cmb_ress_skill->addItem(QStringLiteral("Yok"), QStringLiteral("none"));
    // Stays disabled until a rebuild finds a skill to offer.
    rs.cmb_ress_skill->setEnabled(false);
    rs.chk_ress_priority =
        new QCheckBox(QStringLiteral("Öncelik Sıralaması: Şifacı > Büyücü > Savaşçı > Diğerleri"), card);
    rs.chk_ress_priority->setObjectName(QStringLiteral("chk_ress_priority"));
    rs.chk_ress_priority->setStyleSheet(QStringLiteral(
        "QCheckBox { color: #CBD5E1; font-size: 11px; } QCheckBox:disabled { color: #7C8BA1; }"
        "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px; border: 1px solid #334155; "
        "background: #070B15; } QCheckBox::indicator:checked { background: #0284C7; border: 1px solid #38BDF8; }"
        "QCheckBox::indicator:disabled { background: #0B101E; border: 1px solid #1E293B; }"
        "QCheckBox::indicator:checked:disabled { background: #4A6399; border: 1px solid #5B6F99; }"));
    // The engine resurrects by distance; the order by class cannot be
    // applied, so the box says why instead of doing nothing.
    rs.chk_ress_priority->setEnabled(false);
    rs.chk_ress_priority->setToolTip(skills::RESS_PRIORITY_TIP);
    rs.lbl_ress_status_hint = new QLabel(page);
    rs.lbl_ress_status_hint->setObjectName(QStringLiteral("lbl_ress_status_hint"));
    rs.lbl_ress_status_hint->setWordWrap(true);
    // The hint contains the skill's name, and plain text keeps characters such as < from being
    // read as markup.
    rs.lbl_ress_status_hint->setTextFormat(Qt::PlainText);
    grid->addWidget(rs.chk_auto_ress, 0, 0, 1, 2);
    grid->addWidget(lbl, 1, 0);
    grid->addWidget(rs.cmb_ress_skill, 1, 1);
    grid->addWidget(rs.chk_ress_priority, 2, 0, 1, 2);
    grid->addWidget(rs.lbl_ress_status_hint, 3, 0, 1, 2);
    lay->addWidget(card);
    lay->addStretch();
    // Runs before the signals are connected, so the first state and hint are set without reporting
    // a settings change.
    _on_ress_skill_changed();
    connect(rs.cmb_ress_skill, &QComboBox::currentIndexChanged, this, [this] {
        // The user's own choice replaces a stored one that waits.
        _pending_ress_.reset();
        _on_ress_skill_changed();
        settings_changed();
    });
    // Code that sets the box while loading or rebuilding blocks its signals, so those changes are
    // not reported as the user's.
    connect(rs.chk_auto_ress, &QCheckBox::toggled, this, [this] { settings_changed(); });
    // Registered twice because the two refreshes differ: a race layout passes its own flag on,
    // while a skill list refresh ignores the flag and lets the rebuild read the race from the
    // state.
    add_refresher(Refresh::RaceLayout, QStringLiteral("_rebuild_ress_options"),
                  [this](bool is_cn) { _rebuild_ress_options(is_cn); });
    add_refresher(Refresh::SkillLists, QStringLiteral("_rebuild_ress_options"), [this](bool) { _rebuild_ress_options(); });
    return page;
}

void SkillsTab::_rebuild_ress_options(std::optional<bool> is_cn) {
    QComboBox* c = rs.cmb_ress_skill;
    // A refresher can ask for a rebuild only once the box exists; before that there is nothing to
    // fill.
    if (!c) return;
    const bool cn = is_cn.value_or(state.char_race == skills::CHINESE);
    const std::vector<skills::SkillMeta> offered = skills::ress_options(
        tree_json(), cn, [this](const QString& gid) { return state.skill(gid); },
        [this](const QString& g, const QString& n, const QString& i, int lv) { return _build_skill_meta(g, n, i, lv); });
    // The choice is remembered by its data, not its row, since rows shift when another skill is
    // learned: a skill in row 1 may come back in row 2.
    const QString previous = c->currentData().isValid() ? c->currentData().toString() : QStringLiteral("none");
    int restore = 0;
    {
        // Clearing and filling move the current row. With signals on, the handler would drop the
        // pending choice and report a settings change on each rebuild.
        const QSignalBlocker block(c);
        c->clear();
        add_source_item(c, SourceText(QStringLiteral("Yok")), QStringLiteral("none"));
        for (const skills::SkillMeta& m : offered) {
            const QIcon icon = row_icon(m.icon);
            if (icon.isNull()) c->addItem(m.name, m.gid);
            else c->addItem(icon, m.name, m.gid);
            set_source_text(c, c->count() - 1, as_given(m.name));  // the data set's name
            if (m.gid == previous) restore = c->count() - 1;
        }
        // A stored choice that waited for its skill.
        if (_pending_ress_) {
            // A pending choice is looked up by name, as the settings store the shown text, and
            // wins over the choice the box had before.
            const int at = c->findText(_pending_ress_->skill);
            if (at > 0) restore = at;
        }
        // If the previous skill is no longer offered, restore is still 0 and the box falls back to
        // "Yok".
        c->setCurrentIndex(restore);
        c->setEnabled(!offered.empty());
    }
    // Called by hand because the row changed with signals blocked.
    _on_ress_skill_changed();
    // The pending choice is used up only when its own row was selected; otherwise it waits for the
    // next rebuild. The switch is set after the enabling rule has run, since that rule may clear
    // it.
    if (_pending_ress_ && restore > 0 && c->itemText(restore) == _pending_ress_->skill) {
        const QSignalBlocker block(rs.chk_auto_ress);
        rs.chk_auto_ress->setChecked(_pending_ress_->enabled);
        _pending_ress_.reset();
    }
}

// Applies the enabling rule to the current row. The rule gets the row's data and the row count,
// which includes the "none" row, so a count of 1 means no skill is offered.
void SkillsTab::_on_ress_skill_changed() {
    if (!rs.cmb_ress_skill || !rs.chk_auto_ress) return;
    const QVariant d = rs.cmb_ress_skill->currentData();
    const skills::RessEnabling e =
        skills::ress_enabling(d.isValid() ? d.toString() : QStringLiteral("none"), rs.cmb_ress_skill->count());
    {
        // Clearing the switch here follows from the list and not from a click, so it must not go
        // out as a toggle.
        const QSignalBlocker block(rs.chk_auto_ress);
        if (e.untick) rs.chk_auto_ress->setChecked(false);
        rs.chk_auto_ress->setEnabled(e.boxes_enabled);
    }
    if (rs.lbl_ress_status_hint) {
        set_source_text(rs.lbl_ress_status_hint, skills::ress_hint_text(e.hint, rs.cmb_ress_skill->currentText()));
        rs.lbl_ress_status_hint->setStyleSheet(skills::ress_hint_style(e.hint));
    }
}

// Chooses a skill from the tree and turns the switch on. The list is rebuilt first, so a skill
// learned a moment ago can be found.
void SkillsTab::_action_set_as_ress(const QString& name) {
    _rebuild_ress_options();
    QComboBox* c = rs.cmb_ress_skill;
    int found = c->findText(name);
    // The argument may be the shown name or the id held as row data. Both searches treat row 0 and
    // -1 as not found.
    if (found <= 0) found = c->findData(name);
    if (found > 0) {
        // A changed row runs the connected handler, which drops a pending choice and applies the
        // enabling rule. The same row again sends no signal, so the box is enabled and ticked
        // explicitly below.
        c->setCurrentIndex(found);
        rs.chk_auto_ress->setEnabled(true);
        // Signals stay on here: ticking the box is a real change and is reported to the settings.
        rs.chk_auto_ress->setChecked(true);
        show_feedback(SourceText(QStringLiteral("✨ '{1}' otomatik diriltme (Ress) becerisi olarak ayarlandı!"), {plain(name)}));
    } else {
        show_feedback(SourceText(
            QStringLiteral("⚠️ '{1}' henüz açık (Sv > 0) olmadığı için Canlandırma (Ress) listesinde yer almıyor!"), {plain(name)}));
    }
}

bool SkillsTab::chk_auto_ress() const { return rs.chk_auto_ress && rs.chk_auto_ress->isChecked(); }

// Gives the row's data, the skill id, while the settings store the shown text. "none" stands for
// no choice and also for a page not built yet.
QString SkillsTab::cmb_ress_skill() const {
    if (!rs.cmb_ress_skill) return QStringLiteral("none");
    const QVariant d = rs.cmb_ress_skill->currentData();
    return d.isValid() ? d.toString().trimmed() : QStringLiteral("none");
}

}  // namespace orvex
