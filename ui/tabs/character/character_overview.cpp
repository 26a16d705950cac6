// The character page's overview: the identity card with the portrait,
// the vitals bars and the currencies; the attributes card with the stat
// buttons and the automatic distribution rule; the session statistics
// card; the active buffs card. Built once; the other files fill it.

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/tabs/character/auto_stat_choice.h"
#include "ui/tabs/character/character_tab.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// Fills the card style by position: %1 is the border of the title tab, %2 the tab's background, %3
// the text colour of both the box and its title. The body's own background and border are fixed,
// so cards differ by their tab and text. The three-argument arg() replaces both places of %3 in
// one pass; a literal percent sign followed by a digit would be taken for a placeholder.
QString card_qss(const char* border, const char* bg, const char* text) {
    return QStringLiteral(
               "QGroupBox {\n background-color: #0B101E;\n border: 1px solid #1C2841;\n border-radius: 6px;\n"
               " margin-top: 9px;\n padding-top: 10px;\n font-size: 11px;\n font-weight: bold;\n color: %3;\n}\n"
               "QGroupBox::title {\n subcontrol-origin: margin;\n subcontrol-position: top left;\n left: 12px;\n"
               " padding: 1px 10px;\n background-color: %2;\n border: 1px solid %1;\n border-radius: 4px;\n"
               " color: %3;\n}\n")
        .arg(QLatin1String(border), QLatin1String(bg), QLatin1String(text));
}

// The numbers do not follow reading order: %1 is the filled chunk, though it stands last in the
// sheet, and %2 is the empty track, which appears first. The argument order in arg() must keep
// matching them, or track and fill swap colours.
QString bar_qss(const char* chunk, const char* bg = "#161F33") {
    return QStringLiteral(
               "QProgressBar {\n background-color: %2;\n color: #FFFFFF;\n border: 1px solid #243556;\n"
               " border-radius: 5px;\n text-align: center;\n font-size: 11px;\n font-weight: bold;\n}\n"
               "QProgressBar::chunk {\n background-color: %1;\n border-radius: 4px;\n}\n")
        .arg(QLatin1String(chunk), QLatin1String(bg));
}

// The disabled rule matters for the stat buttons: show_attributes switches them off when the
// points do not suffice, and this is how the user sees it.
const char* const BTN_QSS =
    "QPushButton { background-color: #111C33; color: #E2E8F0; border: 1px solid #243556; border-radius: 4px; "
    "font-size: 11px; font-weight: bold; padding: 4px 12px; }\n"
    "QPushButton:hover { background-color: #1E3A8A; border-color: #38BDF8; color: #FFFFFF; }\n"
    "QPushButton:disabled { background-color: #090E1A; color: #7C8BA1; border-color: #162033; }";

// Set on the attributes card, not on the combo itself, and reaches the combo by Qt's style
// inheritance to child widgets. The item view rule colours the drop-down list, which the QComboBox
// rule does not cover.
const char* const COMBO_QSS =
    "QComboBox, QLineEdit { background-color: #070B15; color: #F8FAFC; border: 1px solid #243556; "
    "border-radius: 4px; padding: 3px 8px; font-size: 11px; }\n"
    "QComboBox:hover, QLineEdit:focus { border-color: #38BDF8; }\n"
    "QComboBox QAbstractItemView { background-color: #0D1527; color: #F8FAFC; selection-background-color: #1D4ED8; "
    "border: 1px solid #38BDF8; outline: none; }";

// The item height of 28 leaves room for the 22 pixel icons set on the tree. Hover excludes
// selected rows, so a selected row keeps its blue while the mouse is over it.
const char* const TREE_QSS =
    "QTreeWidget { background-color: #070B15; color: #F8FAFC; font-size: 11px; font-weight: 500; "
    "border: 1px solid #1C2A44; border-radius: 5px; outline: none; }\n"
    "QTreeWidget::item { height: 28px; padding: 2px 8px; border-bottom: 1px solid #0E1628; color: #F8FAFC; }\n"
    "QTreeWidget::item:selected { background-color: #1D4ED8; color: #FFFFFF; }\n"
    "QTreeWidget::item:hover:!selected { background-color: #111C33; }\n"
    "QHeaderView::section { background-color: #0F1A2E; color: #94A3B8; font-size: 11px; font-weight: bold; "
    "padding: 5px 8px; border: none; border-bottom: 1px solid #1E293B; }\n"
    "QScrollBar:vertical { background: #070B15; width: 7px; margin: 0px; }\n"
    "QScrollBar::handle:vertical { background: #1E293B; min-height: 20px; border-radius: 3px; }";

const char* const CAPTION_QSS = "color: #94A3B8; font-size: 11px;";
// show_attributes builds this same text for the stat points label when there are no points to
// spend. A change of size or weight here has to be made there too, or that label stops matching
// its neighbours after the first record.
const char* const VALUE_QSS = "color: #F8FAFC; font-size: 11px; font-weight: bold;";

// The parent owns the label, so callers may drop the returned pointer. The name is read as Latin-1
// and must stay plain ASCII, while the text comes as a QString, so the caller decides how Turkish
// letters are decoded. An empty name is fine for a caption that no code looks up.
QLabel* named_label(const char* name, const QString& text, const char* style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

// One caption and value pair. The row and col are those of the caption; the value goes into the
// column to its right. The member pointer names the CharacterTab field that receives the value
// label.
struct GridDef {
    int row;
    int col;
    const char* caption;
    QLabel* CharacterTab::*member;
    const char* name;
    const char* initial;
};

// Builds the pairs of a card and stores the value labels in the tab, where the refresh methods
// find them. A definition at column 0 uses columns 0 and 1, one at column 2 uses 2 and 3, so two
// pairs fit side by side without meeting.
void fill_grid(CharacterTab* tab, QGridLayout* g, const GridDef* defs, std::size_t n, QWidget* parent) {
    for (std::size_t i = 0; i < n; ++i) {
        const GridDef& d = defs[i];
        g->addWidget(new QLabel(QString::fromUtf8(d.caption), parent), d.row, d.col);
        // The caption is fetched back from the cell it was just put into. This relies on no two
        // definitions sharing a cell: with a second widget in the same place the lookup could
        // return the earlier one and leave the new caption unstyled.
        g->itemAtPosition(d.row, d.col)->widget()->setStyleSheet(QString::fromLatin1(CAPTION_QSS));
        QLabel* v = named_label(d.name, QString::fromUtf8(d.initial), VALUE_QSS, parent);
        // Writes through the member pointer: for the row of lbl_combat_power this is the same as
        // tab->lbl_combat_power = v.
        tab->*(d.member) = v;
        g->addWidget(v, d.row, d.col + 1);
    }
    // The value columns take the spare width, so captions stay as narrow as their text and both
    // halves of the card grow alike.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// The text is UTF-8, as captions such as "Sıfırla" need, while the object name is Latin-1. The
// height is fixed by the caller, 24 in the stat row and 28 under the statistics; the width stays
// free for longer translations.
QPushButton* make_button(const char* name, const char* text, int height, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedHeight(height);
    b->setStyleSheet(QString::fromLatin1(BTN_QSS));
    return b;
}

}  // namespace

// Expects a page without a layout, since the root layout installs itself on it. It must run before
// a stats record is rendered: show_attributes and the bars use the widgets stored here without a
// null check. A second call would point the members at new widgets while the page kept its first
// layout.
void CharacterTab::build_overview(QWidget* page) {
    auto* root_vl = new QVBoxLayout(page);
    root_vl->setContentsMargins(0, 0, 0, 0);
    root_vl->setSpacing(8);
    const QString blue_card_qss = card_qss("#38BDF8", "#0D1F3C", "#38BDF8");
    const QString purple_card_qss = card_qss("#A855F7", "#23123B", "#C084FC");
    const QString amber_card_qss = card_qss("#F59E0B", "#271705", "#FBBF24");
    const QString green_card_qss = card_qss("#22C55E", "#092218", "#4ADE80");

    // ---- Identity card ----
    auto* gb_char = new QGroupBox(QStringLiteral("Karakter"), page);
    gb_char->setStyleSheet(blue_card_qss);
    auto* hl_top = new QHBoxLayout(gb_char);
    hl_top->setContentsMargins(16, 12, 16, 12);
    hl_top->setSpacing(22);
    auto* hl_ident = new QHBoxLayout;
    hl_ident->setSpacing(12);
    lbl_char_portrait = new QLabel(gb_char);
    lbl_char_portrait->setObjectName(QStringLiteral("lbl_char_portrait"));
    // The style below takes 1 pixel of border and 2 of padding from each side, so 68 leaves 62 for
    // the picture, the size _refresh_char_portrait asks for. Change these figures together.
    lbl_char_portrait->setFixedSize(68, 68);
    lbl_char_portrait->setAlignment(Qt::AlignCenter);
    lbl_char_portrait->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #070B15; border: 1px solid #243556; border-radius: 10px; padding: 2px; }"));
    // Its tool tip is the preset's own name.
    lbl_char_portrait->setProperty(NO_I18N_PROP, true);
    hl_ident->addWidget(lbl_char_portrait, 0, Qt::AlignVCenter);
    auto* vl_ident = new QVBoxLayout;
    vl_ident->setSpacing(3);
    // The same placeholder that show_identity writes when a record carries an empty name.
    lbl_name = named_label("lbl_name", QStringLiteral("Karakter Bekleniyor"),
                           "color: #F8FAFC; font-size: 16px; font-weight: bold;", gb_char);
    // Under the label's default automatic format, a name that looks like markup, such as
    // "<b>x</b>", would be rendered instead of shown letter by letter.
    lbl_name->setTextFormat(Qt::PlainText);  // the character's name is the server's
    lbl_level = named_label("lbl_level",
                            QStringLiteral("Seviye <b style='color:#F8FAFC;'>1</b>  <span style='color:#4ADE80; "
                                           "font-weight:bold;'>Hazır</span>"),
                            "color: #94A3B8; font-size: 11px;", gb_char);
    // Fixed rather than detected, because show_identity keeps writing spans with inline styles
    // into this label.
    lbl_level->setTextFormat(Qt::RichText);
    lbl_pos = named_label("lbl_pos", QStringLiteral("Konum <b style='color:#CBD5E1;'>0.0, 0.0</b>"),
                          "color: #94A3B8; font-size: 11px;", gb_char);
    lbl_pos->setTextFormat(Qt::RichText);
    vl_ident->addWidget(lbl_name);
    vl_ident->addWidget(lbl_level);
    vl_ident->addWidget(lbl_pos);
    hl_ident->addLayout(vl_ident, 1);
    // The three parts of the card share its width as 3 : 6 : 2, so the bars get 6 of 11 parts.
    hl_top->addLayout(hl_ident, 3);

    auto* gl_bars = new QGridLayout;
    gl_bars->setVerticalSpacing(6);
    gl_bars->setHorizontalSpacing(10);
    // One line of the bars grid. It carries two member pointers because the bar and the percentage
    // beside it are kept as separate fields.
    struct BarDef {
        const char* title;
        QProgressBar* CharacterTab::*bar;
        const char* bar_name;
        int value;
        const char* format;
        const char* chunk;
        QLabel* CharacterTab::*pct;
        const char* pct_name;
        const char* pct_text;
    };
    // "%v / %m" is QProgressBar's own notation for value and maximum, so HP starts as "100 / 100".
    // The EXP format is plain text and reads "0 / 100" whatever the value. Both last until
    // show_bar writes a ready-made text.
    const BarDef bars[] = {
        {"HP", &CharacterTab::hp_bar, "hp_bar", 100, "%v / %m", "#E11D48", &CharacterTab::lbl_hp_pct, "lbl_hp_pct",
         "100%"},
        {"MP", &CharacterTab::mp_bar, "mp_bar", 100, "%v / %m", "#3B82F6", &CharacterTab::lbl_mp_pct, "lbl_mp_pct",
         "100%"},
        {"EXP", &CharacterTab::exp_bar, "exp_bar", 0, "0 / 100", "#EAB308", &CharacterTab::lbl_exp_pct,
         "lbl_exp_pct", "0.00%"},
    };
    // The count is written out and must follow the number of rows in bars; a row added there alone
    // would not be built and its two members would stay unset.
    for (int r = 0; r < 3; ++r) {
        const BarDef& d = bars[r];
        gl_bars->addWidget(
            named_label("", QString::fromLatin1(d.title), "color: #94A3B8; font-size: 11px; font-weight: bold;", gb_char),
            r, 0);
        auto* bar = new QProgressBar(gb_char);
        bar->setObjectName(QString::fromLatin1(d.bar_name));
        bar->setFixedHeight(20);
        // The range precedes the value because QProgressBar ignores a value outside its range.
        // Real maxima arrive with the first record through show_bar.
        bar->setRange(0, 100);
        bar->setValue(d.value);
        bar->setFormat(QString::fromLatin1(d.format));
        bar->setStyleSheet(bar_qss(d.chunk));
        this->*(d.bar) = bar;
        gl_bars->addWidget(bar, r, 1);
        QLabel* pct = named_label(d.pct_name, QString::fromLatin1(d.pct_text),
                                  "color: #F8FAFC; font-size: 11px; font-weight: bold;", gb_char);
        pct->setMinimumWidth(48);  // the column lines up; a longer figure widens it
        pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        this->*(d.pct) = pct;
        gl_bars->addWidget(pct, r, 2);
    }
    hl_top->addLayout(gl_bars, 6);

    // A third grid of caption and figure. It does not go through fill_grid because the figures
    // here are right-aligned, so their last digits line up.
    auto* gl_curr = new QGridLayout;
    gl_curr->setVerticalSpacing(4);
    gl_curr->setHorizontalSpacing(18);
    struct CurrDef {
        const char* title;
        QLabel* CharacterTab::*member;
        const char* name;
    };
    const CurrDef curr_rows[] = {{"Altın", &CharacterTab::lbl_gold, "lbl_gold"},
                                 {"İpek", &CharacterTab::lbl_silk, "lbl_silk"},
                                 {"Hediye İpek", &CharacterTab::lbl_gift_silk, "lbl_gift_silk"},
                                 {"Arena Coin", &CharacterTab::lbl_arena_coin, "lbl_arena_coin"},
                                 {"SP", &CharacterTab::lbl_sp, "lbl_sp"}};
    // Tied to the five rows of curr_rows in the same way as the loop over the bars.
    for (int r = 0; r < 5; ++r) {
        gl_curr->addWidget(named_label("", QString::fromUtf8(curr_rows[r].title), CAPTION_QSS, gb_char), r, 0);
        QLabel* v = named_label(curr_rows[r].name, QStringLiteral("0"), VALUE_QSS, gb_char);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        this->*(curr_rows[r].member) = v;
        gl_curr->addWidget(v, r, 1);
    }
    // Needs the loop above to have set lbl_arena_coin. The text stands in until
    // _refresh_arena_coin_label replaces it with the bag, bank and total figures.
    lbl_arena_coin->setToolTip(QStringLiteral("Envanter + Banka (Depo) toplam Arena Coin"));
    hl_top->addLayout(gl_curr, 2);
    root_vl->addWidget(gb_char);

    // ---- Attributes and statistics ----
    auto* mid_hl = new QHBoxLayout;
    mid_hl->setSpacing(10);
    auto* left_mid_vl = new QVBoxLayout;
    left_mid_vl->setSpacing(8);
    auto* gb_props = new QGroupBox(QStringLiteral("Özellikler"), page);
    // A widget holds one style sheet, so the card's rules and the combo's are joined into a single
    // string; a second setStyleSheet call would discard the first.
    gb_props->setStyleSheet(purple_card_qss + QString::fromLatin1(COMBO_QSS));
    auto* vl_props = new QVBoxLayout(gb_props);
    vl_props->setContentsMargins(14, 14, 14, 10);
    vl_props->setSpacing(8);
    auto* gl_props = new QGridLayout;
    gl_props->setVerticalSpacing(7);
    gl_props->setHorizontalSpacing(14);
    // The captions stand in columns 0 and 2, the values in 1 and 3. Row 4 has no right half. The
    // starting texts have the shape of the later ones, a pair with its separator, so the card
    // looks complete before the first record.
    const GridDef prop_defs[] = {
        {0, 0, "Savaş Puanı", &CharacterTab::lbl_combat_power, "lbl_combat_power", "0"},
        {1, 0, "Fiziksel Saldırı", &CharacterTab::lbl_phys_atk, "lbl_phys_atk", "0 - 0"},
        {2, 0, "Fiziksel Savunma", &CharacterTab::lbl_phys_def, "lbl_phys_def", "0"},
        {3, 0, "Vuruş / Savuşturma", &CharacterTab::lbl_hit_parry, "lbl_hit_parry", "0 / 0"},
        {4, 0, "Stat Puanları", &CharacterTab::lbl_stat_pts, "lbl_stat_pts", "0"},
        {0, 2, "Güç / Zekâ", &CharacterTab::lbl_str_int, "lbl_str_int", "20 / 20"},
        {1, 2, "Büyü Saldırısı", &CharacterTab::lbl_mag_atk, "lbl_mag_atk", "0 - 0"},
        {2, 2, "Büyü Savunması", &CharacterTab::lbl_mag_def, "lbl_mag_def", "0"},
        {3, 2, "Fiziksel / Büyü Denge", &CharacterTab::lbl_balance, "lbl_balance", "100% / 100%"},
    };
    fill_grid(this, gl_props, prop_defs, std::size(prop_defs), gb_props);
    vl_props->addLayout(gl_props);
    auto* stat_bar = new QHBoxLayout;
    stat_bar->setSpacing(5);
    // The str and intl fields are the points one click asks for, passed as they are to
    // _on_add_stat. The text repeats them for the reader and has to be kept in step by hand.
    struct StatButton {
        QPushButton* CharacterTab::*member;
        const char* name;
        const char* text;
        int str;
        int intl;
    };
    const StatButton stat_buttons[] = {{&CharacterTab::btn_str_1, "btn_str_1", "+1 STR", 1, 0},
                                       {&CharacterTab::btn_int_1, "btn_int_1", "+1 INT", 0, 1},
                                       {&CharacterTab::btn_str_3, "btn_str_3", "+3 STR", 3, 0},
                                       {&CharacterTab::btn_int_3, "btn_int_3", "+3 INT", 0, 3}};
    for (const StatButton& sb : stat_buttons) {
        QPushButton* b = make_button(sb.name, sb.text, 24, gb_props);
        // Copied so that the lambda holds plain numbers. The array sb refers to is local to this
        // method and is gone by the time of a click. "+3 INT" thus calls _on_add_stat(0, 3), which
        // compares the free points with 0 + 3.
        const int s = sb.str, i = sb.intl;
        connect(b, &QPushButton::clicked, this, [this, s, i] { _on_add_stat(s, i); });
        this->*(sb.member) = b;
        stat_bar->addWidget(b, 0);
    }
    cmb_auto_stat = new QComboBox(gb_props);
    cmb_auto_stat->setObjectName(QStringLiteral("cmb_auto_stat"));
    cmb_auto_stat->setFixedHeight(24);
    // Position and item data are the same index, and both are relied on: _sync_ws_stat_settings
    // reads the data, while loading and saving settings work with the current index. Sorting the
    // items or inserting one in between here would break that match.
    for (std::size_t i = 0; i < charpage::AUTO_STAT_ITEMS.size(); ++i)
        cmb_auto_stat->addItem(QString::fromUtf8(charpage::AUTO_STAT_ITEMS[i].text), int(i));
    // Connected after the items are in. The first item added to an empty combo moves the current
    // index from -1 to 0, and that signal would run _on_auto_stat_changed and report a settings
    // change although the user chose nothing.
    connect(cmb_auto_stat, &QComboBox::currentIndexChanged, this, [this](int) { _on_auto_stat_changed(); });
    stat_bar->addWidget(cmb_auto_stat, 1);
    vl_props->addLayout(stat_bar);
    left_mid_vl->addWidget(gb_props);
    // Takes the height left over when the statistics card beside it is taller, so the attributes
    // card is not pulled apart.
    left_mid_vl->addStretch(1);
    mid_hl->addLayout(left_mid_vl, 5);

    auto* gb_stats = new QGroupBox(QStringLiteral("İstatistikler"), page);
    gb_stats->setStyleSheet(amber_card_qss);
    auto* vl_st = new QVBoxLayout(gb_stats);
    vl_st->setContentsMargins(14, 14, 14, 12);
    vl_st->setSpacing(8);
    auto* gl_st = new QGridLayout;
    gl_st->setVerticalSpacing(8);
    gl_st->setHorizontalSpacing(14);
    // Same layout rule as prop_defs: captions in 0 and 2, values to their right. Row 5 has just
    // its left half. restart_session and the tick later overwrite these texts, so they matter
    // until the first of those runs.
    const GridDef stat_defs[] = {
        {0, 0, "Bot Süresi", &CharacterTab::lbl_stat_duration, "lbl_stat_duration", "0:00"},
        {1, 0, "EXP %/dk", &CharacterTab::lbl_stat_exp_min, "lbl_stat_exp_min", "0.00%"},
        {2, 0, "Kazanılan EXP", &CharacterTab::lbl_stat_gained_exp, "lbl_stat_gained_exp", "0"},
        {3, 0, "Kazanılan SP", &CharacterTab::lbl_stat_gained_sp, "lbl_stat_gained_sp", "0"},
        {4, 0, "Düşen Eşyalar", &CharacterTab::lbl_stat_drops, "lbl_stat_drops", "0"},
        {5, 0, "Trafik", &CharacterTab::lbl_stat_traffic, "lbl_stat_traffic", "0.00 MB"},
        {0, 2, "Seviye Süresi", &CharacterTab::lbl_stat_lvl_eta, "lbl_stat_lvl_eta", "-"},
        {1, 2, "EXP %/saat", &CharacterTab::lbl_stat_exp_hour, "lbl_stat_exp_hour", "0.00%"},
        {2, 2, "Kazanılan Altın", &CharacterTab::lbl_stat_gained_gold, "lbl_stat_gained_gold", "0"},
        {3, 2, "Öldürme / Ölüm", &CharacterTab::lbl_stat_kd, "lbl_stat_kd", "0 / 0"},
        {4, 2, "Varlıklar", &CharacterTab::lbl_stat_entities, "lbl_stat_entities", "0"},
    };
    fill_grid(this, gl_st, stat_defs, std::size(stat_defs), gb_stats);
    vl_st->addLayout(gl_st);
    // Pushes the button row to the bottom edge of the card when the row is taller than the grid
    // needs.
    vl_st->addStretch(1);
    auto* st_btn_row = new QHBoxLayout;
    btn_drop_details = make_button("btn_drop_details", "Düşen item detayları", 28, gb_stats);
    btn_reset_stats = make_button("btn_reset_stats", "Sıfırla", 28, gb_stats);
    // Without a show_item_logs hook the click does nothing.
    connect(btn_drop_details, &QPushButton::clicked, this, [this] { _on_open_drop_details(); });
    // Restarts the counting from the last record, so gains are measured from the character's
    // present figures; with no record yet the session starts without a base.
    connect(btn_reset_stats, &QPushButton::clicked, this, [this] { reset_session_statistics(); });
    st_btn_row->addWidget(btn_drop_details);
    st_btn_row->addStretch(1);
    st_btn_row->addWidget(btn_reset_stats);
    vl_st->addLayout(st_btn_row);
    // The same stretch as the left column, so both halves of the middle row aim for equal width.
    mid_hl->addWidget(gb_stats, 5);
    // Stretch 0 here against 1 for the buffs card at the end: extra window height goes to the buff
    // table.
    root_vl->addLayout(mid_hl, 0);

    // ---- Active buffs ----
    auto* gb_buffs = new QGroupBox(QStringLiteral("Aktif Buff'lar (Sağ Tık: Buff İptal)"), page);
    gb_buffs->setStyleSheet(green_card_qss);
    auto* vl_bf = new QVBoxLayout(gb_buffs);
    vl_bf->setContentsMargins(10, 12, 10, 10);
    tree_active_buffs = new QTreeWidget(gb_buffs);
    tree_active_buffs->setObjectName(QStringLiteral("tree_active_buffs"));
    tree_active_buffs->setColumnCount(3);
    tree_active_buffs->setHeaderLabels({QStringLiteral("Buff Adı"), QStringLiteral("Seviye"), QStringLiteral("Süre")});
    // Buffs form a flat list, so the space for branch arrows and indentation is given up and icons
    // start at the left edge.
    tree_active_buffs->setRootIsDecorated(false);
    tree_active_buffs->setIndentation(0);
    tree_active_buffs->setIconSize(QSize(22, 22));
    tree_active_buffs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this policy the tree would not emit customContextMenuRequested, and the right click
    // promised in the card's title would do nothing.
    tree_active_buffs->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view such as this tree the point is in viewport coordinates, which is what
    // itemAt() expects; mapping it to the screen has to start from the viewport too.
    connect(tree_active_buffs, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { _on_buff_context_menu(p); });
    QHeaderView* hdr = tree_active_buffs->header();
    // While the last section stretches, the header overrides that section's resize mode, and the
    // content width chosen for the time column below would have no effect.
    hdr->setStretchLastSection(false);
    // The name column gives way when the others need room, which suits a table whose horizontal
    // scroll bar is switched off.
    hdr->setSectionResizeMode(0, QHeaderView::Stretch);
    hdr->setSectionResizeMode(1, QHeaderView::Fixed);
    tree_active_buffs->setColumnWidth(1, 90);
    // The time left takes its text's width in every language ("17 phút 34
    // giây" outgrows a column sized for "17 min 34 s").
    hdr->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tree_active_buffs->setStyleSheet(QString::fromLatin1(TREE_QSS));
    vl_bf->addWidget(tree_active_buffs);
    root_vl->addWidget(gb_buffs, 1);
}

}  // namespace orvex
