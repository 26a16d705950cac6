/*
 * Shows one row per weapon slot and keeps the code and item chosen for each. A menu pick, a reset
 * and a call from the owning page meet in one setter, which stores the choice, reports the code
 * through the owner's callback and then redraws the row. Gear is detected afresh whenever a menu
 * opens or the attack slot's automatic label is refreshed. Inventory updates redraw only the slots
 * on "auto", so a chosen item keeps its label.
 */
#include "ui/tabs/skills/weapon_combo_card.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QWidgetAction>
#include <QPushButton>

#include "core/game_data/game_data_manager.h"
#include "core/i18n/i18n.h"
#include "ui/tabs/skills/weapon_combo.h"
#include "ui/window_translator.h"

namespace orvex {

using skills::GearEntry;
using skills::WeaponMenuEntry;

namespace {

// Matched by position with WEAPON_SLOTS: row 0 is "attack", row 1 "buff", row 2 "hotbar2".
// Reordering one list alone would put captions on the wrong slots.
const char* const CAPTIONS[3] = {"Savaş Silahı:", "Buff Silahı:", "2. Silah (Hotbar 2):"};

const QString CARD_QSS = QStringLiteral(
    "QGroupBox { background: #0B101E; border: 1px solid #1C2841; border-radius: 5px; margin-top: 10px; "
    "font-size: 11px; font-weight: bold; color: #38BDF8; padding-top: 8px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; color: #38BDF8; }");
const QString NAV_BTN_QSS = QStringLiteral(
    "QPushButton { background: #101C33; color: #E2E8F0; border: 1px solid #263B63; border-radius: 4px; "
    "font-size: 10px; font-weight: bold; padding: 2px 8px; }"
    "QPushButton:hover { background: #1E3A8A; border: 1px solid #60A5FA; color: white; }");
const QString MENU_QSS = QStringLiteral(
    "QMenu { background: #0B1222; color: #F8FAFC; border: 1px solid #38BDF8; border-radius: 5px; padding: 5px; "
    "font-size: 11px; }"
    "QMenu::separator { height: 1px; background: #1E293B; margin: 4px 6px; }"
    "QMenu::item { padding: 5px 14px 5px 8px; border-radius: 3px; }"
    "QMenu::item:selected { background: #1D4ED8; color: white; }"
    "QMenu::item:disabled { color: #38BDF8; font-weight: bold; background: transparent; }");

}  // namespace

WeaponComboCard::WeaponComboCard(Deps deps, QWidget* parent)
    : QGroupBox(QStringLiteral("Silah Komboları"), parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("gb_weapons"));
    setStyleSheet(CARD_QSS);
    // The codes are set directly, without on_code, so the owner is told only of later changes and
    // must itself treat a slot it has not heard of as "auto".
    for (const char* s : skills::WEAPON_SLOTS) {
        codes_[QString::fromLatin1(s)] = skills::AUTO_CODE;
        items_[QString::fromLatin1(s)] = std::nullopt;
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 8);
    grid->setVerticalSpacing(5);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 130);  // the captions line up; a longer one widens the column
    // The row number is also the index into the label, icon and button arrays, the same number
    // that slot_index returns for the key.
    for (int r = 0; r < 3; ++r) {
        const QString key = QString::fromLatin1(skills::WEAPON_SLOTS[r]);
        auto* caption = new QLabel(QString::fromUtf8(CAPTIONS[r]), this);
        caption->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px;"));
        auto* wrap = new QHBoxLayout();
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->setSpacing(6);
        icon_labels[r] = new QLabel(this);
        icon_labels[r]->setObjectName(QStringLiteral("lbl_icon_weapon_") + key);
        icon_labels[r]->setFixedSize(22, 22);
        // Hidden until show_icon has a usable pixmap, so an empty slot leaves no gap before its
        // text.
        icon_labels[r]->hide();
        value_labels[r] = new QLabel(QStringLiteral("<b>Otomatik</b>"), this);
        value_labels[r]->setObjectName(QStringLiteral("lbl_weapon_") + key);
        // Set explicitly because the texts from the label functions carry tags; nothing is left to
        // Qt's guess about the format.
        value_labels[r]->setTextFormat(Qt::RichText);
        value_labels[r]->setStyleSheet(QStringLiteral("color: #F8FAFC; font-size: 11px; font-weight: bold;"));
        // The worn item's name follows the choice: it wraps where the card
        // is narrow rather than widen the page.
        value_labels[r]->setWordWrap(true);
        wrap->addWidget(icon_labels[r]);
        wrap->addWidget(value_labels[r], 1);
        pick_buttons[r] = new QPushButton(QStringLiteral("Seç"), this);
        pick_buttons[r]->setFixedHeight(24);  // as wide as its caption
        pick_buttons[r]->setToolTip(QStringLiteral(
            "Üstünüzde kuşanılmış ve envanterinizdeki (çantadaki) silah/kalkanları tespit eder ve listeler"));
        pick_buttons[r]->setStyleSheet(NAV_BTN_QSS);
        auto_buttons[r] = new QPushButton(QStringLiteral("Otomatik"), this);
        auto_buttons[r]->setFixedHeight(24);
        auto_buttons[r]->setStyleSheet(NAV_BTN_QSS);
        QPushButton* pick = pick_buttons[r];
        // The key and button are captured by value, since both are locals of this loop pass. The
        // card as context object ends the connection when it is destroyed.
        connect(pick, &QPushButton::clicked, this, [this, key, pick] { _on_pick_weapon_combo(key, pick); });
        connect(auto_buttons[r], &QPushButton::clicked, this, [this, key] { _on_reset_weapon_combo_auto(key); });
        grid->addWidget(caption, r, 0);
        grid->addLayout(wrap, r, 1);
        grid->addWidget(pick_buttons[r], r, 2);
        grid->addWidget(auto_buttons[r], r, 3);
    }
    // Second names for the same three labels, not further widgets; they must follow the row order
    // above.
    lbl_weapon_attack = value_labels[0];
    lbl_weapon_buff = value_labels[1];
    lbl_weapon_hotbar2 = value_labels[2];
}

// Gives -1 for an unknown key, which callers must check before indexing the row arrays.
int WeaponComboCard::slot_index(const QString& slot_key) const {
    for (int i = 0; i < 3; ++i)
        if (slot_key == QLatin1String(skills::WEAPON_SLOTS[i])) return i;
    return -1;
}

// An unknown slot and an empty stored code both read as "auto", so callers need no separate test
// for empty.
QString WeaponComboCard::code(const QString& slot_key) const {
    const auto it = codes_.find(slot_key);
    return it == codes_.end() || it->second.isEmpty() ? skills::AUTO_CODE : it->second;
}

QPixmap WeaponComboCard::icon(const QString& item_id, int size) const {
    // A set item_icon replaces the game data lookup entirely: if it returns a null pixmap, there
    // is no second attempt.
    if (item_icon) return item_icon(item_id, size);
    return GAME_DATA().get_item_icon(item_id.toStdString(), size);
}

void WeaponComboCard::show_label(int i, const SourceText& rich) {
    // Refreshes often produce the text already shown, and those stop here without touching the
    // label. Text written to the label by another route would not be recorded in shown_, and this
    // comparison would then mislead.
    if (shown_[i] == rich) return;
    shown_[i] = rich;
    set_source_text(value_labels[i], rich);
}

void WeaponComboCard::show_icon(int i, const QString& item_id) {
    const QPixmap pm = item_id.isEmpty() ? QPixmap() : icon(item_id, 20);
    // Covers both an empty id and an icon that could not be found. Hiding the label keeps the
    // previous item's picture from staying beside the new text.
    if (pm.isNull()) {
        icon_labels[i]->hide();
        return;
    }
    icon_labels[i]->setPixmap(pm);
    icon_labels[i]->show();
}

void WeaponComboCard::on_inventory_updated() {
    for (const char* s : skills::WEAPON_SLOTS) {
        const QString key = QString::fromLatin1(s);
        if (code(key) == skills::AUTO_CODE) _refresh_auto_weapon_label(key);
    }
}

void WeaponComboCard::_refresh_auto_weapon_label(const QString& slot_key) {
    const int i = slot_index(slot_key);
    // Leaves before detection runs, so an unknown key costs no inventory look and cannot index the
    // arrays with -1.
    if (i < 0) return;
    // Only the attack slot names the worn weapon: the others need no look.
    const Gear gear = slot_key == QLatin1String("attack") && deps_.detect ? deps_.detect() : Gear{};
    // Only the worn list is passed, as bag items play no part in an automatic label. The weapon
    // comes back as a copy, independent of the gear list.
    const auto [rich, weapon] = skills::auto_weapon_label(slot_key, gear.first);
    show_label(i, rich);
    show_icon(i, weapon ? weapon->item_id : QString());
}

void WeaponComboCard::_on_reset_weapon_combo_auto(const QString& slot_key) {
    // Goes through the setter rather than just redrawing, so the owner's copy of the code returns
    // to "auto" too.
    _set_weapon_combo_slot(slot_key, SourceText(QStringLiteral("Otomatik")), skills::AUTO_CODE);
}

void WeaponComboCard::_set_weapon_combo_slot(const QString& slot_key, const SourceText& label, const QString& code,
                                             const std::optional<GearEntry>& item_entry) {
    // State is stored before the callback runs, so an owner that asks for the code from inside
    // on_code gets the new one. An unknown key is still stored and reported, but has no row to
    // draw.
    codes_[slot_key] = code;
    items_[slot_key] = item_entry;
    if (deps_.on_code) deps_.on_code(slot_key, code);
    // Here the given label is dropped in favour of one built from worn gear, so a reset attack
    // slot names the current weapon at once. With an item present, the given label is used even
    // for "auto".
    if (code == skills::AUTO_CODE && !item_entry) {
        _refresh_auto_weapon_label(slot_key);
        return;
    }
    const int i = slot_index(slot_key);
    if (i < 0) return;
    show_label(i, skills::chosen_weapon_label(label, code));
    show_icon(i, item_entry ? item_entry->item_id : QString());
}

void WeaponComboCard::_on_pick_weapon_combo(const QString& slot_key, QPushButton* anchor_btn) {
    // One detection serves the whole menu; gear that changes while the menu is open does not alter
    // its entries.
    const Gear gear = deps_.detect ? deps_.detect() : Gear{};
    const std::vector<WeaponMenuEntry> entries =
        skills::weapon_menu_entries(gear.first, gear.second, deps_.race ? deps_.race() : QStringLiteral("Chinese"));
    QMenu menu(this);
    menu.setStyleSheet(MENU_QSS);
    const QScreen* screen = anchor_btn && anchor_btn->screen() ? anchor_btn->screen() : this->screen();
    // The menu's frame and padding beside a header's text.
    const int menu_room = qMax(200, (screen ? screen->availableGeometry().width() : 1024) - 60);
    // Holds choices only. The values point into entries, which is why that vector is const and
    // must outlive the menu's run.
    std::map<QAction*, const WeaponMenuEntry*> actions;
    for (const WeaponMenuEntry& e : entries) {
        switch (e.kind) {
        case WeaponMenuEntry::Separator:
            menu.addSeparator();
            break;
        case WeaponMenuEntry::Header: {
            // A header wraps rather than widening the menu past the screen.
            auto* label = new QLabel(&menu);
            label->setObjectName(QStringLiteral("lbl_weapon_menu_header"));
            label->setWordWrap(true);
            label->setMaximumWidth(menu_room);
            label->setStyleSheet(QStringLiteral("color: #38BDF8; font-weight: bold; padding: 5px 14px 5px 8px;"));
            set_source_text(label, e.text);
            auto* a = new QWidgetAction(&menu);
            set_source_text(a, e.text);  // what the action stands for; the label shows it
            // The action takes ownership of the label, and disabling it below keeps a header from
            // being picked.
            a->setDefaultWidget(label);
            a->setEnabled(false);
            menu.addAction(a);
            break;
        }
        case WeaponMenuEntry::Choice: {
            // Item names are plain arguments, their ampersands doubled.
            QAction* a = menu.addAction(QString());
            set_source_text(a, e.text);
            // A missing icon leaves the choice usable as text alone.
            if (!e.icon_item_id.isEmpty())
                if (const QPixmap pm = icon(e.icon_item_id, 22); !pm.isNull()) a->setIcon(QIcon(pm));
            actions[a] = &e;
            break;
        }
        }
    }
    // The menu opens at the button's lower left corner, or at the mouse pointer when there is no
    // button.
    const QPoint at = anchor_btn ? anchor_btn->mapToGlobal(QPoint(0, anchor_btn->height())) : QCursor::pos();
    // The runner is reached through a pointer and read at each click, so one installed after the
    // card was built still takes effect. It has to return the chosen action before this method
    // ends, because the menu is a local.
    QAction* chosen =
        deps_.menu_runner && *deps_.menu_runner ? (*deps_.menu_runner)(menu, at) : menu.exec(at);
    const auto it = actions.find(chosen);
    // A dismissed menu returns null, which is not in the map, so the slot keeps its code, item and
    // label.
    if (it == actions.end()) return;
    _set_weapon_combo_slot(slot_key, it->second->label, it->second->code, it->second->item);
}

}  // namespace orvex
