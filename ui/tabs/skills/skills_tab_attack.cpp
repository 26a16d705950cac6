// The attack page's widgets: the skill picker on the left, and on the right
// the weapon-combo card's place, the three list cards (attack rotation per
// monster type, buffs per buff mode, the weapon-switch buffs) and the four
// option cards (imbue, debuffs, emergency skills, the other options). The
// lists are views over the page's list models; the picker is a flat tree
// over the available-skill filter. Building connects nothing that runs.

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/tabs/skills/skills_tab.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"

namespace orvex {

using skills::SkillListModel;

namespace {

// The title's 10px offset, its 5px side padding and the 1px border are counted again in
// CARD_TITLE_ROOM, so a change to one of them here has to be made there too. Otherwise TitledCard
// reserves the wrong width for its title.
const QString CARD_QSS = QStringLiteral(
    "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; margin-top: 8px; "
    "padding-top: 6px; font-weight: bold; font-size: 11px; color: #38BDF8; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 5px; "
    "color: #38BDF8; }");
const QString COMBO_QSS = QStringLiteral(
    "QComboBox { background-color: #0D1527; color: #E2E8F0; border: 1px solid #243556; border-radius: 4px; "
    "padding: 2px 8px; font-size: 11px; }"
    "QComboBox:hover { border: 1px solid #38BDF8; }"
    "QComboBox QAbstractItemView { background-color: #0D1527; color: #F8FAFC; selection-background-color: #1D4ED8; "
    "border: 1px solid #38BDF8; }");
const QString SEARCH_QSS = QStringLiteral(
    "QLineEdit { background-color: #070B15; color: #F8FAFC; border: 1px solid #243556; border-radius: 4px; "
    "padding: 2px 8px; font-size: 11px; }"
    "QLineEdit:focus { border: 1px solid #38BDF8; }");
// Used in two ways: set directly on the picker's check box, and handed to card() as extra_qss for
// the last option card, where it reaches the check boxes inside because a Qt style sheet also
// applies to a widget's children.
const QString DARK_CHK_QSS = QStringLiteral(
    "QCheckBox { color: #CBD5E1; font-size: 11px; spacing: 6px; }"
    "QCheckBox:hover { color: #FFFFFF; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px; border: 1px solid #334155; "
    "background-color: #070B15; }"
    "QCheckBox::indicator:checked { background-color: #0EA5E9; border: 1px solid #38BDF8; }");
// Has to stay above TREE_QSS and LIST_QSS, which append it. Objects at namespace scope in one
// source file are initialised from top to bottom, so a sheet placed higher would read this string
// before it was constructed.
const QString SCROLL_QSS = QStringLiteral(
    "QScrollBar:vertical { background: #070B15; width: 7px; margin: 0; }"
    "QScrollBar::handle:vertical { background: #1E293B; border-radius: 3px; min-height: 20px; }"
    "QScrollBar::handle:vertical:hover { background: #38BDF8; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }");
// The fixed item height of 30px leaves room for the tree's 26px icons, and because it is the same
// for each item it agrees with the uniform row heights switched on for the tree. Change the icon
// size and this height together.
const QString TREE_QSS = QStringLiteral(
    "QTreeView { background-color: #070B15; color: #F8FAFC; font-size: 11px; font-weight: 500; "
    "border: 1px solid #1C2A44; border-radius: 4px; outline: 0; }"
    "QTreeView::item { height: 30px; padding: 2px 4px; border-bottom: 1px solid #0E1628; }"
    "QTreeView::item:selected { background-color: #1D4ED8; color: #FFFFFF; }"
    "QTreeView::item:hover:!selected { background-color: #111C33; }"
    "QHeaderView::section { background-color: #102344; color: #38BDF8; font-weight: bold; font-size: 11px; "
    "padding: 5px 4px; border: none; border-right: 1px solid #1C3561; border-bottom: 1px solid #2563EB; }") +
                         SCROLL_QSS;
const QString LIST_QSS = QStringLiteral(
    "QListView { background-color: #070B15; color: #F8FAFC; font-size: 11px; font-weight: 500; "
    "border: 1px solid #1C2A44; border-radius: 4px; outline: 0; }"
    "QListView::item { padding: 4px 6px; border-bottom: 1px solid #0E1628; }"
    "QListView::item:selected { background-color: #1D4ED8; color: #FFFFFF; border-radius: 3px; }"
    "QListView::item:hover:!selected { background-color: #111C33; }") +
                         SCROLL_QSS;
const QString NAV_BTN_QSS = QStringLiteral(
    "QPushButton { background-color: #101C33; color: #E2E8F0; border: 1px solid #263B63; border-radius: 4px; "
    "font-weight: bold; font-size: 10px; padding: 2px 8px; }"
    "QPushButton:hover { background-color: #1E3A8A; border: 1px solid #60A5FA; color: #FFFFFF; }");
const QString DEL_BTN_QSS = QStringLiteral(
    "QPushButton { background-color: #991B1B; color: #FFFFFF; border: 1px solid #DC2626; border-radius: 4px; "
    "font-weight: bold; font-size: 11px; padding: 2px 12px; }"
    "QPushButton:hover { background-color: #B91C1C; }");

// The room CARD_QSS gives a card's title beside its text: its offset from
// the box's left edge, its padding on both sides and the border.
constexpr int CARD_TITLE_ROOM = 10 + 2 * 5 + 2;

// A card at least as wide as its title in the language shown: the sheet
// places the title past an offset and pads it, which the group box's own
// minimum leaves out, so a long title lost its right end.
class TitledCard : public QGroupBox {
public:
    // Takes no parent. The card belongs to nobody until a layout that is installed on a widget
    // adopts it.
    explicit TitledCard(const QString& title) : QGroupBox(title) {}
    QSize minimumSizeHint() const override {
        // Takes the larger of the group box's own minimum and the title's need. A title 150px wide
        // asks for 150 + 22 = 172, so a base minimum of 120 becomes 172 while one of 200 stays
        // 200. Title and font are read on each call, so a title changed later is measured afresh.
        QSize s = QGroupBox::minimumSizeHint();
        s.setWidth(std::max(s.width(), QFontMetrics(font()).horizontalAdvance(title()) + CARD_TITLE_ROOM));
        return s;
    }
};

// extra_qss is joined to the card's own sheet instead of being set separately, because a second
// setStyleSheet call would replace the first. The sheet also reaches the widgets placed in the
// card later.
QGroupBox* card(const QString& title, const char* name, const QString& extra_qss = {}) {
    auto* gb = new TitledCard(title);
    gb->setObjectName(QLatin1String(name));
    gb->setStyleSheet(CARD_QSS + extra_qss);
    return gb;
}

// Constructing the layout with gb installs it on the card, and widgets added to it then become the
// card's children. A widget holds only one layout, so call this once per card.
QVBoxLayout* card_layout(QGroupBox* gb, int l, int t, int r, int b, int spacing) {
    auto* vl = new QVBoxLayout(gb);
    vl->setContentsMargins(l, t, r, b);
    vl->setSpacing(spacing);
    return vl;
}

// The view only refers to the model and does not own it, so the caller passes a model that lives
// as long as the page. With the horizontal scroll bar off, a name wider than the card cannot be
// scrolled into view.
QListView* skill_list(QAbstractItemModel& model, const char* name, int icon) {
    auto* lv = new QListView();
    lv->setObjectName(QLatin1String(name));
    lv->setModel(&model);
    lv->setIconSize(QSize(icon, icon));
    lv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setStyleSheet(LIST_QSS);
    return lv;
}

QPushButton* nav_button(const QString& text, const char* name) {
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(34, 26);
    b->setStyleSheet(NAV_BTN_QSS);
    return b;
}

// The height is a parameter because the list cards line the button up with their 26px arrow
// buttons, while the debuff and emergency cards use 25.
QPushButton* del_button(const char* name, int height) {
    auto* b = new QPushButton(QStringLiteral("✕ Kaldır"));
    b->setObjectName(QLatin1String(name));
    b->setFixedHeight(height);
    b->setStyleSheet(DEL_BTN_QSS);
    return b;
}

// Item i shows keys[i] and also carries it as data, so code that needs the key must read the
// item's data and not its text. With a non-empty list, Qt makes the first key the current one as
// soon as it is added.
QComboBox* keyed_combo(const QStringList& keys, const char* name) {
    auto* c = new QComboBox();
    c->setObjectName(QLatin1String(name));
    c->setFixedHeight(26);
    c->setStyleSheet(COMBO_QSS);
    // The Turkish key rides along as the item's data, so a translated text
    // never becomes a store key.
    for (const QString& k : keys) c->addItem(k, k);
    return c;
}

// The starting state is set before the pointer is returned, so no handler can be connected in time
// to see that first change. Colours and indicator are not set here and come from the sheet of the
// card that receives the box.
QCheckBox* option(const QString& text, const char* name, bool on, const QString& tip = {}) {
    auto* c = new WrappingCheckBox(text);
    c->setObjectName(QLatin1String(name));
    c->setChecked(on);
    if (!tip.isEmpty()) c->setToolTip(tip);
    return c;
}

}  // namespace

// Builds the page from left to right and stores the widgets that other code needs in atk, so those
// fields are usable only after this call. The returned page has no parent and the caller must
// place it. A further call would build a new page and point the fields at that one.
QWidget* SkillsTab::_create_attack_tab() {
    auto* p = new QWidget();
    // A sheet without a selector applies to the page and the widgets inside it, so this dark
    // background shows wherever a child's own sheet does not set another.
    p->setStyleSheet(QStringLiteral("background-color: #080C16;"));
    auto* main_hl = new QHBoxLayout(p);
    main_hl->setContentsMargins(6, 6, 6, 6);
    main_hl->setSpacing(8);

    // ---- The picker ----
    auto* left_panel = new QFrame(p);
    left_panel->setObjectName(QStringLiteral("left_panel"));
    // At least the picker's width (a spacer below), wider when a language's
    // captions need it: an explicit minimum would hide the buttons' own.
    left_panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The selector names the object, so it depends on the object name set above. A plain QFrame
    // selector would also match the panel's labels and views, which derive from QFrame, and could
    // draw this border around them.
    left_panel->setStyleSheet(QStringLiteral(
        "QFrame#left_panel { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; }"));
    auto* vl_left = new QVBoxLayout(left_panel);
    vl_left->setContentsMargins(6, 6, 6, 6);
    vl_left->setSpacing(5);
    // 246px of spacer plus the 6px margins on both sides gives the panel its floor of 258px. The
    // spacer has no height, so it only holds the width open.
    vl_left->addSpacerItem(new QSpacerItem(258 - 12, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));

    // Left without items here, like the imbue selector further down; only its look and its place
    // are settled in this function.
    atk.cmb_mastery = new QComboBox(left_panel);
    atk.cmb_mastery->setObjectName(QStringLiteral("cmb_mastery"));
    atk.cmb_mastery->setFixedHeight(27);
    atk.cmb_mastery->setStyleSheet(COMBO_QSS);
    vl_left->addWidget(atk.cmb_mastery);

    auto* search_row = new QHBoxLayout();
    search_row->setSpacing(5);
    atk.txt_search_skill = new QLineEdit(left_panel);
    atk.txt_search_skill->setObjectName(QStringLiteral("txt_search_skill"));
    atk.txt_search_skill->setFixedHeight(26);
    atk.txt_search_skill->setPlaceholderText(QStringLiteral("Ara..."));
    atk.txt_search_skill->setStyleSheet(SEARCH_QSS);
    search_row->addWidget(atk.txt_search_skill, 1);
    atk.chk_only_learned = new QCheckBox(QStringLiteral("Açık"), left_panel);
    atk.chk_only_learned->setObjectName(QStringLiteral("chk_only_learned"));
    // Ticks the box only. Nothing in this function passes the state on to avail_filter, so the two
    // have to be brought into step where the box is connected.
    atk.chk_only_learned->setChecked(true);
    atk.chk_only_learned->setToolTip(QStringLiteral("Sadece karakterde açılmış (Sv > 0) becerileri göster"));
    // The added rule comes after the shared one and has the same weight, so its blue replaces the
    // grey text. Font size, spacing and indicator still come from DARK_CHK_QSS, and the hover
    // rule, being more specific, still turns the text white.
    atk.chk_only_learned->setStyleSheet(DARK_CHK_QSS +
                                        QStringLiteral("QCheckBox { color: #38BDF8; font-weight: bold; border: none; }"));
    search_row->addWidget(atk.chk_only_learned);
    vl_left->addLayout(search_row);

    atk.tree_avail_skills = new QTreeView(left_panel);
    QTreeView* tree = atk.tree_avail_skills;
    tree->setObjectName(QStringLiteral("tree_avail_skills"));
    // The tree shows the filter's rows, not the model's, so an index taken from the tree must be
    // mapped to the source before it is used on avail_model. For example, if the filter hides the
    // first two rows, the tree's row 0 is the model's row 2.
    avail_filter.setSourceModel(&avail_model);
    tree->setModel(&avail_filter);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    tree->setIconSize(QSize(26, 26));
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A right click now makes the tree emit customContextMenuRequested instead of opening a menu
    // itself, so nothing appears until that signal is handled.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    // Turned off so that the last column does not grow into the spare width: column 0 takes what
    // is left and column 1 keeps its 36px.
    tree->header()->setStretchLastSection(false);
    // The per-column modes need columns 0 and 1 to exist already, which is why the model is set on
    // the tree first. On a header without sections there would be nothing to apply them to.
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    tree->header()->resizeSection(1, 36);
    tree->header()->setDefaultAlignment(Qt::AlignCenter);
    tree->setStyleSheet(TREE_QSS);
    vl_left->addWidget(tree, 1);

    auto* q_grid = new QGridLayout();
    q_grid->setSpacing(4);
    for (int c = 0; c < 3; ++c) q_grid->setColumnStretch(c, 1);
    // Takes the field by reference and writes the new button into it, so each call below both
    // creates a button and fills its atk member. The button must exist before the grid is filled
    // further down.
    auto quick = [&](QPushButton*& field, const QString& text, const char* name, const QString& tip) {
        field = new QPushButton(text, left_panel);
        field->setObjectName(QLatin1String(name));
        field->setFixedHeight(25);
        field->setToolTip(tip);
        field->setStyleSheet(NAV_BTN_QSS);
    };
    quick(atk.btn_q_atk, QStringLiteral("⚔️ Saldırı"), "btn_q_atk",
          QStringLiteral("Seçili beceriyi 'Saldırı · Hotbar 1' listesine ekler"));
    quick(atk.btn_q_deb, QStringLiteral("☠️ Zayıflatma"), "btn_q_deb",
          QStringLiteral("Seçili beceriyi 'Zayıflatma (Debuff)' listesine ekler"));
    quick(atk.btn_q_buf1, QStringLiteral("✦ Buff 1"), "btn_q_buf1",
          QStringLiteral("Seçili beceriyi 'Buff · Hotbar 1' listesine ekler"));
    quick(atk.btn_q_buf2, QStringLiteral("⚡ 2. Buff"), "btn_q_buf2",
          QStringLiteral("Seçili beceriyi '2. Hotbar Buff (Silah Değişimli)' listesine ekler"));
    quick(atk.btn_q_emg, QStringLiteral("🛡️ Acil"), "btn_q_emg",
          QStringLiteral("Seçili beceriyi 'Acil Durum Skilleri' listesine ekler"));
    // The attack button spans two of the three equal columns, so five buttons fill the two rows
    // without a gap.
    q_grid->addWidget(atk.btn_q_atk, 0, 0, 1, 2);
    q_grid->addWidget(atk.btn_q_deb, 0, 2);
    q_grid->addWidget(atk.btn_q_buf1, 1, 0);
    q_grid->addWidget(atk.btn_q_buf2, 1, 1);
    q_grid->addWidget(atk.btn_q_emg, 1, 2);
    vl_left->addLayout(q_grid);
    main_hl->addWidget(left_panel);

    // ---- The right column ----
    atk.right_vl = new QVBoxLayout();
    // The layout is kept in atk, so other code can still insert a card into this column after the
    // page is built. This function itself adds just two rows, the lists and the option cards.
    atk.right_vl->setContentsMargins(0, 0, 0, 0);
    atk.right_vl->setSpacing(6);

    auto* mid_hl = new QHBoxLayout();
    mid_hl->setSpacing(8);
    // Expects widgets that are already created and gives them to the card through its layout. The
    // list has the only vertical stretch and takes the spare height, the inner stretch pushes the
    // removal button to the right edge, and the equal factor of 1 shares the row's spare width
    // evenly between the cards.
    auto list_card = [&](QGroupBox* gb, QWidget* head, QListView* list, QPushButton* up, QPushButton* dn,
                         QPushButton* del) {
        QVBoxLayout* vl = card_layout(gb, 8, 10, 8, 8, 6);
        vl->addWidget(head);
        vl->addWidget(list, 1);
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(up);
        row->addWidget(dn);
        row->addStretch(1);
        row->addWidget(del);
        vl->addLayout(row);
        mid_hl->addWidget(gb, 1);
    };
    atk.cmb_atk_mob_type = keyed_combo(skills::MOB_TYPE_KEYS, "cmb_atk_mob_type");
    atk.list_active_rotation = skill_list(rotation, "list_active_rotation", 26);
    atk.btn_atk_up = nav_button(QStringLiteral("▲"), "btn_atk_up");
    atk.btn_atk_dn = nav_button(QStringLiteral("▼"), "btn_atk_dn");
    atk.btn_atk_del = del_button("btn_atk_del", 26);
    list_card(card(QStringLiteral("⚔️ Saldırı · Hotbar 1"), "gb_atk_hb1"), atk.cmb_atk_mob_type,
              atk.list_active_rotation, atk.btn_atk_up, atk.btn_atk_dn, atk.btn_atk_del);

    atk.cmb_buff_mode = keyed_combo(skills::BUFF_MODE_KEYS, "cmb_buff_mode");
    atk.list_active_buffs = skill_list(buffs, "list_active_buffs", 26);
    atk.btn_b1_up = nav_button(QStringLiteral("▲"), "btn_b1_up");
    atk.btn_b1_dn = nav_button(QStringLiteral("▼"), "btn_b1_dn");
    atk.btn_b1_del = del_button("btn_b1_del", 26);
    list_card(card(QStringLiteral("✦ Buff · Hotbar 1"), "gb_buf_hb1"), atk.cmb_buff_mode, atk.list_active_buffs,
              atk.btn_b1_up, atk.btn_b1_dn, atk.btn_b1_del);

    auto* lbl_hb2_sub = new QLabel(QStringLiteral("Silah atanmış buff'lar (Hotbar 2):"));
    lbl_hb2_sub->setObjectName(QStringLiteral("lbl_hb2_sub"));
    // As tall as the selectors beside it at least; it wraps where the card
    // is narrow.
    lbl_hb2_sub->setMinimumHeight(26);
    lbl_hb2_sub->setWordWrap(true);
    lbl_hb2_sub->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px;"));
    atk.list_switch_buffs = skill_list(switch_buffs, "list_switch_buffs", 26);
    atk.btn_b2_up = nav_button(QStringLiteral("▲"), "btn_b2_up");
    atk.btn_b2_dn = nav_button(QStringLiteral("▼"), "btn_b2_dn");
    atk.btn_b2_del = del_button("btn_b2_del", 26);
    // This card passes a label where the other two pass a selector; list_card accepts either
    // because it takes the head as a plain QWidget.
    list_card(card(QStringLiteral("⚡ 2. Hotbar Buff · silah değişimli"), "gb_buf_hb2"), lbl_hb2_sub,
              atk.list_switch_buffs, atk.btn_b2_up, atk.btn_b2_dn, atk.btn_b2_del);
    // Stretch 5 here against 4 for the option row: of 900px to share, the lists get 500 and the
    // options 400, as long as the minimum heights allow it.
    atk.right_vl->addLayout(mid_hl, 5);

    // ---- The option cards ----
    auto* bot_hl = new QHBoxLayout();
    bot_hl->setSpacing(8);

    QGroupBox* gb_imbue = card(QStringLiteral("İmbue Becerileri"), "gb_imbue_card");
    QVBoxLayout* vl_imb = card_layout(gb_imbue, 8, 10, 8, 8, 6);
    atk.cmb_attack_imbue = new QComboBox();
    atk.cmb_attack_imbue->setObjectName(QStringLiteral("cmb_attack_imbue"));
    atk.cmb_attack_imbue->setFixedHeight(27);
    atk.cmb_attack_imbue->setIconSize(QSize(20, 20));
    atk.cmb_attack_imbue->setStyleSheet(COMBO_QSS);
    vl_imb->addWidget(atk.cmb_attack_imbue);
    auto* hint = new QLabel(QStringLiteral("<i>Savaştan önce kendine atılır</i>"));
    hint->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 10px;"));
    hint->setWordWrap(true);
    vl_imb->addWidget(hint);
    // The imbue card, short, stands above the debuff card: four cards side
    // by side beside the picker are wider than the default window.
    auto* imbue_debuff = new QVBoxLayout();
    imbue_debuff->setSpacing(6);
    imbue_debuff->addWidget(gb_imbue);
    // The option row is split 4 : 4 : 7 between this column, the emergency card and the last card.
    // Of 750px to share, that is 200, 200 and 350, unless a card's minimum width asks for more.
    bot_hl->addLayout(imbue_debuff, 4);

    // The debuff and emergency cards: a list with its removal button.
    auto removal_card = [&](const QString& title, const char* gb_name, SkillListModel& model, const char* list_name,
                            QListView*& list, const char* del_name, QPushButton*& del) {
        // Unlike list_card, this lambda creates the list and the button itself and writes them
        // into the caller's fields through the references. The button is added without a stretch
        // beside it, so it fills the card's width.
        QGroupBox* gb = card(title, gb_name);
        QVBoxLayout* vl = card_layout(gb, 6, 10, 6, 8, 6);
        list = skill_list(model, list_name, 24);
        vl->addWidget(list, 1);
        del = del_button(del_name, 25);
        vl->addWidget(del);
        return gb;
    };
    // Only the debuff card has a stretch factor in this column, so it takes the spare height and
    // the imbue card above stays short.
    imbue_debuff->addWidget(removal_card(QStringLiteral("Zayıflatma (Debuff)"), "gb_debuff_card", debuffs,
                                         "list_debuff_skills", atk.list_debuff_skills, "btn_deb_del", atk.btn_deb_del),
                            1);
    bot_hl->addWidget(removal_card(QStringLiteral("Acil Durum Skilleri"), "gb_emg_card", emergency,
                                   "list_emergency_skills", atk.list_emergency_skills, "btn_emg_del", atk.btn_emg_del),
                      4);

    // The check box sheet is given to the whole card, so the options added below need no styling
    // of their own.
    QGroupBox* gb_other = card(QStringLiteral("Diğer"), "gb_other_card", DARK_CHK_QSS);
    QVBoxLayout* vl_o = card_layout(gb_other, 8, 8, 8, 6, 3);
    atk.chk_debuff_enable = option(QStringLiteral("Zayıflatma özelliğini aktive et"), "chk_debuff_enable", false);
    vl_o->addWidget(atk.chk_debuff_enable);
    atk.chk_debuff_switch_mob = option(QStringLiteral("Zayıflatma varsa canavar değiştir"), "chk_debuff_switch_mob", false);
    vl_o->addWidget(atk.chk_debuff_switch_mob);
    auto* count_row = new QHBoxLayout();
    // The 18px left margin indents the row so that the count reads as a detail of the
    // monster-switch option directly above it.
    count_row->setContentsMargins(18, 0, 0, 0);
    auto* count_lbl = new QLabel(QStringLiteral("kaç zayıflatmadan sonra:"));
    count_lbl->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    count_lbl->setWordWrap(true);
    count_row->addWidget(count_lbl);
    atk.spn_debuff_count = new NumberBox();
    atk.spn_debuff_count->setObjectName(QStringLiteral("spn_debuff_count"));
    // The count runs from 1 to 10, so zero cannot be chosen. The range is set before the starting
    // value of 2 because a Qt spin box forces its value into the range it has at that moment.
    atk.spn_debuff_count->setRange(1, 10);
    take_value(atk.spn_debuff_count, 2);
    atk.spn_debuff_count->setFixedHeight(22);  // as wide as its figures
    atk.spn_debuff_count->setStyleSheet(QStringLiteral(
        "QSpinBox { background-color: #0D1527; color: #F8FAFC; border: 1px solid #243556; border-radius: 3px; }"));
    count_row->addWidget(atk.spn_debuff_count);
    count_row->addStretch(1);
    vl_o->addLayout(count_row);
    // The tip says this counts only while debuffing is switched on, but no link between the two
    // boxes is made here: either can be ticked without the other, so code reading this one must
    // check both.
    atk.chk_debuff_no_attack =
        option(QStringLiteral("Debuff için atak yapma"), "chk_debuff_no_attack", false,
               QStringLiteral("İşaretliyse (ve Zayıflatma aktifse): bot canavarlara normal saldırı/düz vuruş yapmaz,\n"
                              "yalnızca 'Zayıflatma (Debuff)' listesindeki debuff becerilerini uygular."));
    vl_o->addWidget(atk.chk_debuff_no_attack);
    atk.chk_buff_during_attack = option(QStringLiteral("Canavar saldırırken buff kullan"), "chk_buff_during_attack", true);
    vl_o->addWidget(atk.chk_buff_during_attack);
    // Going by the caption, ticked means that a buff still on the character is not cast again.
    // Keep that sense in mind when reading the field, since its name could suggest the reverse.
    atk.chk_auto_rebuff = option(QStringLiteral("Üzerinde varsa buff'ı tekrar basma"), "chk_auto_rebuff", true);
    vl_o->addWidget(atk.chk_auto_rebuff);
    // The distance of 8 units appears only in the tip's text. Nothing here sets or enforces it, so
    // the tip must be kept in step with the code that acts on the option.
    atk.chk_range_dash =
        option(QStringLiteral("Teleport skillerini kullan"), "chk_range_dash", true,
               QStringLiteral("8+ birim uzaktaki hedefe hızlı yaklaşmak için Ghost Walk / Teleport skillerini kullanır"));
    vl_o->addWidget(atk.chk_range_dash);
    auto* emg_row = new QHBoxLayout();
    emg_row->setSpacing(6);
    atk.chk_emergency_buff =
        option(QStringLiteral("Acil Durum: HP <="), "chk_emergency_buff", true,
               QStringLiteral("HP eşiği altına inildiğinde acil durum skillerini devreye sokar"));
    emg_row->addWidget(atk.chk_emergency_buff);
    atk.cmb_emergency_hp = new QComboBox();
    atk.cmb_emergency_hp->setObjectName(QStringLiteral("cmb_emergency_hp"));
    atk.cmb_emergency_hp->setFixedHeight(22);  // as wide as its items
    atk.cmb_emergency_hp->setStyleSheet(COMBO_QSS);
    // These items carry no data, unlike those of keyed_combo, so the threshold has to be read from
    // the text and its percent sign removed, as in "50%" giving 50.
    for (const char* t : {"30%", "40%", "50%", "60%", "70%", "80%"}) atk.cmb_emergency_hp->addItem(QLatin1String(t));
    // On a combo that cannot be edited, setCurrentText only selects an item whose text matches. If
    // "50%" were dropped from the list above, the choice would silently stay on the first item,
    // "30%".
    atk.cmb_emergency_hp->setCurrentText(QStringLiteral("50%"));
    emg_row->addWidget(atk.cmb_emergency_hp);
    emg_row->addStretch(1);
    vl_o->addLayout(emg_row);
    bot_hl->addWidget(gb_other, 7);

    atk.right_vl->addLayout(bot_hl, 4);
    // The right column's layouts had no parent widget until now. Adding the column to the page's
    // installed layout makes the page the parent of the cards nested in it, so they are shown and
    // deleted together with it.
    main_hl->addLayout(atk.right_vl, 1);
    return p;
}

}  // namespace orvex
