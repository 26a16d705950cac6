// The job page's widget tree: the suit card across the top, the caravan
// card (left) and the trade pet card (right) below it, in one scroll area.
// Every widget is set up before it is connected, so the build runs the
// cost preview exactly once (from the route handler at its end).

#include <cstring>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "ui/theme.h"
#include "core/i18n/units.h"
#include "ui/tabs/job/caravan_tables.h"
#include "ui/loose_icon.h"
#include "ui/tabs/job/job_tab.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

// The length is passed along because a string_view need not end in a zero byte. The text is
// decoded into a QString of its own, so the result does not depend on how long the viewed bytes
// live.
QString u8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Set on the page itself, these rules reach every widget below it. The names after each # must
// match the object names given in _init_ui, and a mismatch is silent: the frame or label just
// falls back to the plainer rule. A type selector also matches subclasses, so the QSpinBox rules
// cover NumberBox. A widget's own sheet wins over this one wherever both set the same property.
const char* const PAGE_SHEET_HEAD =
    "JobTab, QWidget#jobContent { background-color: #0B1120; color: #F8FAFC; }"
    "QFrame#jobCard, QFrame#gb_pet { background-color: #111827; border: 1px solid #1E293B; border-radius: 10px; }"
    "QFrame#subPanel { background-color: #0D1424; border: 1px solid #1E293B; border-radius: 7px; }"
    "QFrame#infoChip { background-color: #0B1120; border: 1px solid #1E293B; border-radius: 6px; }"
    "QLabel { background: transparent; border: none; color: #CBD5E1; font-size: 11px; }"
    "QLabel#cardTitle { color: #F1F5F9; font-size: 13px; font-weight: 700; }"
    "QLabel#sectionCaption { color: #8491A7; font-size: 10px; font-weight: 700; letter-spacing: 0.4px; }"
    "QFrame#cardDivider { background-color: #1E293B; border: none; min-height: 1px; max-height: 1px; }"
    "QComboBox, QSpinBox { background-color: #070B14; color: #F8FAFC; border: 1px solid #24324A; "
    "border-radius: 6px; font-size: 11px; font-weight: 600; padding: 2px 6px; }"
    "QComboBox:hover, QSpinBox:hover { border: 1px solid #38BDF8; }"
    "QComboBox:focus, QSpinBox:focus { border: 1px solid #38BDF8; background-color: #0A101E; }"
    "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 24px; "
    "border-left: 1px solid #1E293B; background: transparent; }";

// The second half of the page sheet, kept apart so that the arrow rule, known only at run time,
// can be put between the two. Each half holds whole rules only, so they join correctly with or
// without a rule in the middle.
const char* const PAGE_SHEET_TAIL =
    "QComboBox QAbstractItemView { background-color: #0F172A; color: #F8FAFC; selection-background-color: #1D4ED8; "
    "selection-color: #FFFFFF; border: 1px solid #334155; outline: none; }"
    "QCheckBox { color: #CBD5E1; font-size: 11px; spacing: 6px; background: transparent; }"
    "QCheckBox:hover { color: #F8FAFC; }"
    "QCheckBox::indicator { width: 15px; height: 15px; border-radius: 4px; border: 1px solid #334155; "
    "background-color: #070B14; }"
    "QCheckBox::indicator:hover { border: 1px solid #38BDF8; }"
    "QCheckBox::indicator:checked { background-color: #2563EB; border: 1px solid #60A5FA; }";

// This goes after the normal and hover rules of a button. When two matching rules weigh the same
// the later one wins, so in front of them it could lose its colours to theirs.
const char* const DISABLED_QSS =
    "QPushButton:disabled { background-color: #0D1424; color: #7C8BA1; border: 1px solid #1E293B; }";

// Builds the complete sheet of one button: normal, hover and disabled. A null hover_border leaves
// the border clause out of the hover rule, so the normal border colour stays under the mouse. The
// green button, for example, passes null with 6, 11 and 700 and gets a 6px radius, 11px text and
// weight 700, and keeps its #22C55E border when hovered.
QString button_sheet(const char* bg, const char* fg, const char* border, const char* hover_bg,
                     const char* hover_border, int radius, int size, int weight) {
    // Each arg call fills the lowest numbered places still open, so the order of the calls is what
    // matches values to places: three colours for %1 to %3, then radius, size and weight for %4 to
    // %6, then the hover pair for %7 and %8. A new place in the pattern needs its value at the
    // same point in this chain.
    QString s = QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                               "border-radius: %4px; font-size: %5px; font-weight: %6; padding: 4px 12px; }"
                               "QPushButton:hover { background-color: %7; color: #FFFFFF;%8 }")
                    .arg(QLatin1String(bg), QLatin1String(fg), QLatin1String(border))
                    .arg(radius)
                    .arg(size)
                    .arg(weight)
                    .arg(QLatin1String(hover_bg),
                         hover_border ? QStringLiteral(" border: 1px solid %1;").arg(QLatin1String(hover_border))
                                      : QString());
    return s + QLatin1String(DISABLED_QSS);
}

// A null sheet leaves the label to the page's QLabel rules. Without wrap a label asks for the full
// width of its longest line, so the long status, cost and banner texts pass true to keep from
// forcing the card wider.
QLabel* make_label(const QString& text, const char* sheet = nullptr, bool wrap = false) {
    auto* l = new QLabel(text);
    if (sheet) l->setStyleSheet(QLatin1String(sheet));
    l->setWordWrap(wrap);
    return l;
}

// For labels whose look comes from the page sheet by object name, not from a sheet of their own.
// The name is compared by content because two equal literals need not share an address; only
// section captions get the extra line height handling.
QLabel* named_label(const QString& text, const char* name) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    if (std::strcmp(name, "sectionCaption") == 0) hold_full_line_height(l);
    return l;
}

// The name is set at once, before the frame is first styled, since Qt does not look up the # rules
// again when a name changes on a widget it has already styled.
QFrame* named_frame(const char* name) {
    auto* f = new QFrame;
    f->setObjectName(QLatin1String(name));
    return f;
}

// Adding the label to the chip's layout makes the chip its parent and owner. The page's member
// pointer to the label is then only a way to reach it, valid for as long as the chip exists.
QFrame* make_info_chip(QLabel* lbl) {
    QFrame* chip = named_frame("infoChip");
    auto* hl = new QHBoxLayout(chip);
    hl->setContentsMargins(10, 5, 10, 5);
    hl->setSpacing(0);
    hl->addWidget(lbl);
    return chip;
}

// Hands back the pointer with its own type, so creating, naming and storing a widget fit in one
// expression: named(new QComboBox, ...) is still a QComboBox* and needs no cast before it goes
// into the member.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// Only the height is fixed; the width still follows the caption and the layout, so a longer
// caption after a language or state change has room to grow.
QPushButton* make_button(const QString& text, const QString& sheet, int height, const QString& tip = {}) {
    auto* b = new QPushButton(text);
    b->setFixedHeight(height);
    b->setStyleSheet(sheet);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// The starting state is set while nothing is connected yet, so the toggled signal it may send
// reaches no handler and a default is not taken for a user's edit.
QCheckBox* make_check(const QString& text, bool on, const QString& tip = {}) {
    auto* c = new QCheckBox(text);
    c->setChecked(on);
    if (!tip.isEmpty()) c->setToolTip(tip);
    return c;
}

// This and the two sheets below are bare declarations without a selector. They suit setStyleSheet
// on a single widget, where they win over the page's QLabel rule, but cannot be joined to the page
// sheet, which consists of whole rules.
const char* const FIELD_LABEL_QSS = "color: #94A3B8; font-size: 11px; font-weight: 600;";
const char* const PILL_QSS =
    "background-color: #0B1120; color: #94A3B8; border: 1px solid #1E293B; border-radius: 12px; "
    "padding: 3px 10px; font-size: 11px;";
const char* const SMALL_BOX_QSS =
    "background-color: #070B14; border: 1px solid #1E293B; border-radius: 5px; padding: 4px 8px; font-size: 11px;";

}  // namespace

// An empty result is a normal outcome, not an error to report: the caller joins it between the two
// halves of the page sheet, where it simply adds nothing. The image is looked up at each call, so
// a page that is already built keeps the rule it got.
QString JobTab::down_arrow_rule(const QString& icons_dir) {
    // The sheet names the bytes read through the one reader, never the
    // path: Qt would open a FIFO standing there when a box is drawn.
    const std::optional<QString> url =
        loose_sheet_url(QDir(icons_dir).filePath(QStringLiteral("chevron_down.svg")));
    // An image this Qt cannot draw (no SVG plugin, a file that gave no
    // bytes) would leave the boxes without an arrow: the look's own stays.
    if (!url || !QImageReader(*url).canRead()) return {};
    return QStringLiteral("QComboBox::down-arrow { image: url(") + *url +
           QStringLiteral("); width: 11px; height: 11px; }");
}

// Meant to run once per page: it installs the page's own layout, and Qt refuses a second one on
// the same widget. The member widget pointers are null until their lines here have run, so code
// that uses them has to come after those lines.
void JobTab::_init_ui(const QString& icons_dir) {
    setAttribute(Qt::WA_StyledBackground, true);
    // The arrow rule stands after the drop-down rule that ends the first half and before the list
    // rules that open the second. The sheet is set before any child exists, so children take it up
    // as they are added.
    setStyleSheet(QLatin1String(PAGE_SHEET_HEAD) + down_arrow_rule(icons_dir) + QLatin1String(PAGE_SHEET_TAIL));

    const QString btn_green_qss = button_sheet("#14532D", "#DCFCE7", "#22C55E", "#166534", nullptr, 6, 11, 700);
    const QString btn_red_qss = button_sheet("#7F1D1D", "#FEE2E2", "#EF4444", "#991B1B", nullptr, 6, 11, 700);
    const QString btn_neutral_qss = button_sheet("#162033", "#E2E8F0", "#293852", "#1E3A8A", "#38BDF8", 6, 11, 700);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the visible area. Without it the content would stay at
    // its own preferred size, and the two cards below would not react to the window becoming wider
    // or narrower.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { border: none; background-color: #0B1120; }"));
    auto* content = named(new QWidget, "jobContent");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);

    // ---- The job suit card ---------------------------------------------------
    QFrame* hero_card = named_frame("jobCard");
    auto* vl_hero = new QVBoxLayout(hero_card);
    vl_hero->setContentsMargins(14, 10, 14, 10);
    vl_hero->setSpacing(8);
    // The texts and looks given to labels during the build are what the page shows before any
    // record has been delivered, so they describe the neutral state: no suit, no job, no pet.
    lbl_suit_badge = named(make_label(QStringLiteral("○ KIYAFET ÇIKARILMIŞ (Normal Mod)")), "lbl_suit_badge");
    lbl_suit_badge->setStyleSheet(QStringLiteral(
        "background-color: #1E293B; color: #CBD5E1; border: 1px solid #334155; border-radius: 14px; "
        "padding: 5px 14px; font-weight: 800; font-size: 11px;"));
    btn_job_wear = named(make_button(QStringLiteral("👕 Kıyafet Giy"), btn_green_qss, 30,
                                     QStringLiteral("Meslek kıyafetini giyer")),
                         "btn_job_wear");
    btn_job_remove = named(make_button(QStringLiteral("🧥 Kıyafet Çıkar"), btn_red_qss, 30,
                                       QStringLiteral("Meslek kıyafetini çıkarır")),
                           "btn_job_remove");
    btn_job_change = named(
        make_button(QStringLiteral("📝 Mesleğe Kaydol..."), btn_neutral_qss, 30,
                    QStringLiteral("Mesleğe kaydol veya mevcut mesleği değiştir (limit/geri sayım dahil)")),
        "btn_job_change");
    // The lambdas drop the checked flag that clicked carries, as the handlers take no argument.
    // Passing this as the context ends the connection together with the page.
    connect(btn_job_wear, &QPushButton::clicked, this, [this] { _on_wear_job_suit(); });
    connect(btn_job_remove, &QPushButton::clicked, this, [this] { _on_remove_job_suit(); });
    connect(btn_job_change, &QPushButton::clicked, this, [this] { _on_change_or_register_job_dialog(); });
    auto* row_hero_top = new QHBoxLayout;
    row_hero_top->setSpacing(8);
    row_hero_top->addWidget(lbl_suit_badge);
    row_hero_top->addStretch();
    row_hero_top->addWidget(btn_job_wear);
    row_hero_top->addWidget(btn_job_remove);
    row_hero_top->addWidget(btn_job_change);
    vl_hero->addLayout(row_hero_top);

    lbl_job_type_val = named(make_label(QStringLiteral("Meslek: <b style='color:#38BDF8;'>Yok</b>")), "lbl_job_type_val");
    lbl_job_alias = named(make_label(QStringLiteral("Takma Ad: <b style='color:#F8FAFC;'>-</b>")), "lbl_job_alias");
    lbl_job_level = named(make_label(QStringLiteral("Seviye: <b style='color:#FBBF24;'>Lv. 1 (EXP %0) | Rütbe: 1</b>")),
                          "lbl_job_level");
    auto* row_hero_chips = new QHBoxLayout;
    row_hero_chips->setSpacing(8);
    // The stretches 1, 1 and 2 share out the width left after the two gaps of 8. In a row of 816
    // that leaves 800, so the chips get about 200, 200 and 400; the level chip has the longest
    // text.
    row_hero_chips->addWidget(make_info_chip(lbl_job_type_val), 1);
    row_hero_chips->addWidget(make_info_chip(lbl_job_alias), 1);
    row_hero_chips->addWidget(make_info_chip(lbl_job_level), 2);
    vl_hero->addLayout(row_hero_chips);

    // The bar and its cancel button share one container so that a single visibility switch covers
    // both. Its background sheet has no selector and would reach the children too, but both set
    // sheets of their own, which win.
    suit_cast_row_widget = named(new QWidget, "suit_cast_row_widget");
    suit_cast_row_widget->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* row_cast = new QHBoxLayout(suit_cast_row_widget);
    row_cast->setContentsMargins(0, 0, 0, 0);
    row_cast->setSpacing(8);
    bar_suit_cast = named(new QProgressBar, "bar_suit_cast");
    bar_suit_cast->setFixedHeight(24);
    // Thousandths instead of percent keep the bar moving smoothly at the 100 ms tick. In a cast of
    // 10 s, one tick is a hundredth of the whole: 10 steps on this scale, but only a single one on
    // a scale of 100.
    bar_suit_cast->setRange(0, 1000);
    bar_suit_cast->setValue(0);
    bar_suit_cast->setAlignment(Qt::AlignCenter);
    bar_suit_cast->setFormat(QStringLiteral("⏳ Meslek kıyafeti değiştiriliyor..."));
    bar_suit_cast->setStyleSheet(QStringLiteral(
        "QProgressBar { background-color: #070B14; color: #FFFFFF; font-weight: bold; font-size: 11px; "
        "border: 1px solid #38BDF8; border-radius: 6px; text-align: center; }"
        "QProgressBar::chunk { background-color: #2563EB; border-radius: 5px; }"));
    btn_cancel_cast = named(make_button(QStringLiteral("✖ İptal"), btn_red_qss, 24,
                                        QStringLiteral("Devam eden kıyafet giyme/çıkarma işlemini iptal et")),
                            "btn_cancel_cast");
    btn_cancel_cast->setFixedHeight(24);  // as wide as its caption
    connect(btn_cancel_cast, &QPushButton::clicked, this, [this] { _on_cancel_job_cast(); });
    row_cast->addWidget(bar_suit_cast, 1);
    row_cast->addWidget(btn_cancel_cast);
    // A hidden widget takes no room in the layout, so the suit card is shorter until a cast shows
    // this row.
    suit_cast_row_widget->setVisible(false);
    vl_hero->addWidget(suit_cast_row_widget);
    layout->addWidget(hero_card);

    // ---- The auto caravan card -----------------------------------------------
    // The caravan and pet cards stand side by side while the page is wide
    // enough for both, one under the other when it is not.
    auto* main_cols = new FlowLayout(nullptr, 12);
    // The inner layout was created without a parent because it is nested here; giving it the
    // content widget would have tried to make it that widget's main layout, a place already taken.
    // The stretch of 1 hands the cards the height the suit card leaves over.
    layout->addLayout(main_cols, 1);
    QFrame* caravan_card = named_frame("jobCard");
    auto* vl_car = new QVBoxLayout(caravan_card);
    vl_car->setContentsMargins(14, 11, 14, 11);
    vl_car->setSpacing(8);
    auto* row_car_hdr = new QHBoxLayout;
    row_car_hdr->addWidget(named_label(QStringLiteral("🐪 Oto Kervan Otomasyonu"), "cardTitle"));
    row_car_hdr->addStretch();
    lbl_caravan_eta = named(make_label(QStringLiteral("⏱️ Tahmini Varış: <b style='color:#38BDF8;'>--:--</b>"), PILL_QSS),
                            "lbl_caravan_eta");
    row_car_hdr->addWidget(lbl_caravan_eta);
    vl_car->addLayout(row_car_hdr);
    vl_car->addWidget(named_frame("cardDivider"));
    lbl_caravan_route = named(make_label(QStringLiteral("Durum: <b style='color:#FBBF24;'>Beklemede</b>"),
                                         "background-color: #0D1424; color: #CBD5E1; border: 1px solid #1E293B; "
                                         "border-left: 3px solid #F59E0B; border-radius: 6px; padding: 6px 9px; "
                                         "font-size: 11px;",
                                         true),
                              "lbl_caravan_route");
    vl_car->addWidget(lbl_caravan_route);

    QFrame* pnl_route = named_frame("subPanel");
    auto* gl_route = new QGridLayout(pnl_route);
    gl_route->setContentsMargins(10, 7, 10, 7);
    gl_route->setHorizontalSpacing(8);
    gl_route->setVerticalSpacing(6);
    // Columns 1 and 3 hold the two combo boxes and share the spare width equally; columns 0 and 2
    // hold the field labels and stay as narrow as their text.
    gl_route->setColumnStretch(1, 1);
    gl_route->setColumnStretch(3, 1);
    gl_route->addWidget(named_label(QStringLiteral("ROTA & YÜK SEÇİMİ"), "sectionCaption"), 0, 0, 1, 4);
    // The route's item carries its two city names as a list in the item data, apart from the label
    // shown, so the pair never has to be parsed out of the text. The first item added to an empty
    // combo box also selects it and signals a change, which is why the item goes in before the
    // handler is connected.
    cmb_caravan_route = named(new QComboBox, "cmb_caravan_route");
    cmb_caravan_route->setFixedHeight(27);
    // The preferred width comes from the minimum length of 14 characters set next, not from the
    // longest item, so a long entry cannot push the card wider. The goods box does the same, and
    // the strategy box uses 22.
    cmb_caravan_route->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_caravan_route->setMinimumContentsLength(14);
    // City names, alike in every language.
    add_source_item(cmb_caravan_route, as_given(u8(job::ROUTE_LABEL)), QStringList{u8(job::ROUTE_FROM), u8(job::ROUTE_TO)});
    cmb_trade_good = named(new QComboBox, "cmb_trade_good");
    cmb_trade_good->setFixedHeight(27);
    cmb_trade_good->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_trade_good->setMinimumContentsLength(14);
    spn_trade_qty = named(new NumberBox, "spn_trade_qty");
    // The lower bound of 1 rules out an empty load and is also the quantity the one-star box
    // stands for.
    spn_trade_qty->setRange(1, 10);
    take_value(spn_trade_qty, 5);
    spn_trade_qty->setFixedHeight(27);  // as wide as its figures
    // Called when the box turns down what was typed, with the reason as its argument. The page can
    // exist without a client, hence the check before logging. The reason goes in as an argument of
    // the source text and is not glued onto the string, so the fixed part stays a constant
    // pattern.
    spn_trade_qty->on_refused([this](const SourceText& why) {
        if (ws_) ws_->log(SourceText(QStringLiteral("[🐪 Oto Kervan] {1}"), {why}));
    });
    chk_safe_1star = named(make_check(QStringLiteral("⭐ Güvenli 1★ (1 Adet)"), false,
                                      QStringLiteral("Risksiz 1 yıldız ticaret için adedi 1'e sabitler")),
                           "chk_safe_1star");
    // The route handler runs first and user_edit second, so the edit is reported only after the
    // page has adapted to the new route. The signal does not tell a user's choice from a change
    // made by code: once connected, both pass through here. The goods box and the one-star box
    // keep the same order.
    connect(cmb_caravan_route, &QComboBox::currentIndexChanged, this, [this] {
        _on_caravan_dir_changed();
        user_edit();
    });
    connect(cmb_trade_good, &QComboBox::currentIndexChanged, this, [this] {
        _update_trade_cost_preview();
        user_edit();
    });
    // The quantity has two separate signals. A changed value counts as a settings edit, while
    // preview_changed on the next line only redraws the cost, so a preview by itself is not
    // reported as an edit.
    connect(spn_trade_qty, &QSpinBox::valueChanged, this, [this] { user_edit(); });
    connect(spn_trade_qty, &NumberBox::preview_changed, this, [this] { _update_trade_cost_preview(); });
    connect(chk_safe_1star, &QCheckBox::toggled, this, [this](bool on) {
        _on_safe_1star_toggled(on);
        user_edit();
    });
    gl_route->addWidget(make_label(QStringLiteral("Güzergah"), FIELD_LABEL_QSS), 1, 0);
    gl_route->addWidget(cmb_caravan_route, 1, 1);
    gl_route->addWidget(make_label(QStringLiteral("Ticaret Malı"), FIELD_LABEL_QSS), 1, 2);
    gl_route->addWidget(cmb_trade_good, 1, 3);
    gl_route->addWidget(make_label(QStringLiteral("Miktar"), FIELD_LABEL_QSS), 2, 0);
    auto* row_qty = new QHBoxLayout;
    row_qty->setSpacing(10);
    row_qty->addWidget(spn_trade_qty);
    row_qty->addWidget(chk_safe_1star);
    row_qty->addStretch();
    gl_route->addLayout(row_qty, 2, 1, 1, 3);
    vl_car->addWidget(pnl_route);

    // Left empty, unlike the other labels, because the cost preview runs before the build ends.
    // Wrapping is on, as the text has to fit whatever width the card gets.
    lbl_trade_cost = named(make_label(QString(),
                                      "background-color: #0D1424; color: #CBD5E1; border: 1px solid #1E293B; "
                                      "border-radius: 6px; padding: 6px 9px; font-size: 11px;",
                                      true),
                           "lbl_trade_cost");
    vl_car->addWidget(lbl_trade_cost);
    lbl_caravan_stats = named(
        make_label(QStringLiteral("📊 Sefer: <b>0</b>  •  Günlük Limit: <b>-</b>  •  Net Kâr: <b style='color:#4ADE80;'>+0 "
                                  "Gold</b>  •  Saatlik: <b style='color:#38BDF8;'>+0 Gold/sa</b>"),
                   "background-color: #091322; color: #94A3B8; border: 1px solid #162B47; border-radius: 6px; "
                   "padding: 6px 9px; font-size: 11px;",
                   true),
        "lbl_caravan_stats");
    vl_car->addWidget(lbl_caravan_stats);

    QFrame* pnl_opts = named_frame("subPanel");
    auto* vl_opts = new QVBoxLayout(pnl_opts);
    vl_opts->setContentsMargins(10, 7, 10, 7);
    vl_opts->setSpacing(6);
    vl_opts->addWidget(named_label(QStringLiteral("YOL GÜVENLİĞİ & OTOMASYON"), "sectionCaption"));
    auto* row_strat = new QHBoxLayout;
    row_strat->setSpacing(8);
    row_strat->addWidget(make_label(QStringLiteral("Thief / Saldırı:"), FIELD_LABEL_QSS));
    cmb_thief_strategy = named(new QComboBox, "cmb_thief_strategy");
    cmb_thief_strategy->setFixedHeight(27);
    cmb_thief_strategy->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmb_thief_strategy->setMinimumContentsLength(22);
    // The second argument is the item's data, a short key that does not change with the caption.
    // Code that needs the strategy should read this key; the visible text can then be reworded or
    // translated without changing the choice.
    cmb_thief_strategy->addItem(QStringLiteral("🏃 Kaçış / Tank (Durmadan Yürü + Zerk + Pet HP)"), QStringLiteral("tank"));
    cmb_thief_strategy->addItem(QStringLiteral("⚔️ Savunma (Koruma Buffları + Zerk + İyileştirme)"),
                                QStringLiteral("defend"));
    row_strat->addWidget(cmb_thief_strategy, 1);
    vl_opts->addLayout(row_strat);
    chk_auto_caravan = named(
        make_check(QStringLiteral("Tekrarla (Sürekli Döngü)"), true,
                   QStringLiteral("Hotan'da sattıktan sonra peti kapatır, Donwhang'a ışınlanıp yeni sefer başlatır "
                                  "(manuel durdurana kadar)")),
        "chk_auto_caravan");
    chk_job_suit = named(make_check(QStringLiteral("Otomatik Kıyafet Giy"), true), "chk_job_suit");
    chk_auto_recover_drop = named(
        make_check(QStringLiteral("📦 Düşen Malı Kurtar"), true,
                   QStringLiteral("Kaza/ölümde yere düşen kervan malları yakındaysa (<=60m) pet çağırıp toplar")),
        "chk_auto_recover_drop");
    // The only one of this panel's four boxes that starts unticked, so a new page does not buy
    // supplies until the user asks for it.
    chk_auto_resupply = named(
        make_check(QStringLiteral("🛒 Eksik Kit/Pill Otomatik Al"), false,
                   QStringLiteral("Varsayılan kapalıdır. Açılırsa her tur Stable NPC'den eksikse 200 Recovery Kit "
                                  "(X-Large) ve 100 Abnormal Pill (Large) tamamlar")),
        "chk_auto_resupply");
    auto* gl_chks = new QGridLayout;
    gl_chks->setHorizontalSpacing(12);
    gl_chks->setVerticalSpacing(5);
    gl_chks->addWidget(chk_auto_caravan, 0, 0);
    gl_chks->addWidget(chk_job_suit, 0, 1);
    gl_chks->addWidget(chk_auto_recover_drop, 1, 0);
    gl_chks->addWidget(chk_auto_resupply, 1, 1);
    vl_opts->addLayout(gl_chks);
    vl_car->addWidget(pnl_opts);

    // Created with an empty sheet because show_caravan_button on the next line sets the look. That
    // call works on the member pointer, so it has to come after this assignment.
    btn_auto_caravan = named(make_button(QStringLiteral("▶️ Oto Kervan Başlat"), QString(), 36), "btn_auto_caravan");
    show_caravan_button(false);
    connect(btn_auto_caravan, &QPushButton::clicked, this, [this] { _on_toggle_auto_caravan(); });
    vl_car->addWidget(btn_auto_caravan);
    // When the card is given more height than it needs, the surplus collects below the button and
    // does not pull the panels apart.
    vl_car->addStretch();
    main_cols->addWidget(caravan_card, 56);

    // ---- The trade pet card ----------------------------------------------------
    gb_pet = named_frame("gb_pet");
    auto* vl_pet_outer = new QVBoxLayout(gb_pet);
    vl_pet_outer->setContentsMargins(14, 11, 14, 11);
    vl_pet_outer->setSpacing(8);
    auto* row_pet_hdr = new QHBoxLayout;
    row_pet_hdr->addWidget(named_label(QStringLiteral("🐫 Kervan Peti & Koruma"), "cardTitle"));
    row_pet_hdr->addStretch();
    lbl_pet_bag_summary = named(make_label(QStringLiteral("Slot: <b style='color:#FBBF24;'>0 / 5 (0 Mal)</b>"), PILL_QSS),
                                "lbl_pet_bag_summary");
    row_pet_hdr->addWidget(lbl_pet_bag_summary);
    vl_pet_outer->addLayout(row_pet_hdr);
    vl_pet_outer->addWidget(named_frame("cardDivider"));
    lbl_pet_lock_banner = named(
        make_label(QStringLiteral("🔒 Kervan Peti Kilitli — <b>CH 2 (Trader)</b> kanalında olup <b>Tüccar</b> "
                                  "kıyafetini giyin."),
                   "background-color: #271705; color: #FDE68A; border: 1px solid #92400E; "
                   "border-left: 3px solid #F59E0B; border-radius: 6px; padding: 6px 9px; font-size: 11px;",
                   true),
        "lbl_pet_lock_banner");
    vl_pet_outer->addWidget(lbl_pet_lock_banner);

    // Everything that depends on an unlocked pet lives in this one widget, so one switch disables
    // it all. The header row and the lock banner are in the outer layout on purpose: they stay in
    // their normal look while the body is greyed out, and the banner can explain why.
    pet_body_widget = named(new QWidget, "pet_body_widget");
    pet_body_widget->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* vl_pet = new QVBoxLayout(pet_body_widget);
    vl_pet->setContentsMargins(0, 0, 0, 0);
    vl_pet->setSpacing(10);
    lbl_mount_status = named(make_label(QStringLiteral("Kervan Peti: <b style='color:#94A3B8;'>Trade Camel (Çağrılı "
                                                       "Değil)</b>")),
                             "lbl_mount_status");
    vl_pet->addWidget(lbl_mount_status);
    bar_pet_hp = named(new QProgressBar, "bar_pet_hp");
    bar_pet_hp->setFixedHeight(24);
    // Here the bar's value is a plain percentage. The text is set separately from a pattern with
    // three arguments (current, maximum, percent), so it can show figures that the value alone
    // does not hold; it starts with zero in all three places.
    bar_pet_hp->setRange(0, 100);
    bar_pet_hp->setValue(0);
    bar_pet_hp->setAlignment(Qt::AlignCenter);
    set_source_text(bar_pet_hp, SourceText(QStringLiteral("Pet HP: {1} / {2} ({3})"),
                                           {plain(QStringLiteral("0")), plain(QStringLiteral("0")), units::percent(0.0)}));
    bar_pet_hp->setStyleSheet(QStringLiteral(
        "QProgressBar { background-color: #070B14; color: #FFFFFF; font-size: 11px; font-weight: 700; "
        "border: 1px solid #24324A; border-radius: 6px; text-align: center; }"
        "QProgressBar::chunk { background-color: #DC2626; border-radius: 5px; }"));
    vl_pet->addWidget(bar_pet_hp);
    btn_pet_summon_toggle = named(make_button(QStringLiteral("🐪 Peti Çağır"), btn_green_qss, 32,
                                              QStringLiteral("Kervan petini (Trade Camel) çağırır veya iptal eder")),
                                  "btn_pet_summon_toggle");
    btn_mount_ride_toggle = named(make_button(QStringLiteral("🏇 Bineğe Bin"), btn_neutral_qss, 32,
                                              QStringLiteral("Kervan petine biner veya binekten iner")),
                                  "btn_mount_ride_toggle");
    connect(btn_pet_summon_toggle, &QPushButton::clicked, this, [this] { _on_toggle_summon_pet(); });
    connect(btn_mount_ride_toggle, &QPushButton::clicked, this, [this] { _on_toggle_ride_mount(); });
    auto* row_mount = new QHBoxLayout;
    row_mount->setSpacing(8);
    row_mount->addWidget(btn_pet_summon_toggle, 1);
    row_mount->addWidget(btn_mount_ride_toggle, 1);
    vl_pet->addLayout(row_mount);

    QFrame* pnl_pet_care = named_frame("subPanel");
    auto* vl_care = new QVBoxLayout(pnl_pet_care);
    vl_care->setContentsMargins(10, 7, 10, 7);
    vl_care->setSpacing(6);
    vl_care->addWidget(named_label(QStringLiteral("PET İKSİR & ANORMAL DURUM"), "sectionCaption"));
    // The row reads as one phrase across three widgets: this caption opens a bracket and ends in
    // ≤, the box adds 75%, and the small label after it closes the bracket. Rewording one part
    // means looking at the others.
    chk_auto_pet_hp = named(make_check(QStringLiteral("Oto Pet HP Potu (≤"), true), "chk_auto_pet_hp");
    spn_pet_hp_pct = named(new NumberBox, "spn_pet_hp_pct");
    // The bounds keep the threshold off both ends: with the at-or-below comparison the caption
    // shows, 100 would also be met by a pet at full health. The percent sign added below is only a
    // suffix, so the value itself remains the number 75.
    spn_pet_hp_pct->setRange(10, 95);
    take_value(spn_pet_hp_pct, 75);
    spn_pet_hp_pct->setSuffix(QStringLiteral("%"));
    spn_pet_hp_pct->setFixedHeight(26);  // as wide as its figures
    auto* row_pet_hp = new QHBoxLayout;
    row_pet_hp->setSpacing(8);
    row_pet_hp->addWidget(chk_auto_pet_hp);
    row_pet_hp->addWidget(spn_pet_hp_pct);
    row_pet_hp->addWidget(new QLabel(QStringLiteral(")")));
    row_pet_hp->addStretch();
    vl_care->addLayout(row_pet_hp);
    lbl_pet_hp_pot_info = named(make_label(QStringLiteral("🧪 Recovery Kit: <b style='color:#94A3B8;'>-</b>"), SMALL_BOX_QSS),
                                "lbl_pet_hp_pot_info");
    vl_care->addWidget(lbl_pet_hp_pot_info);
    chk_auto_abnormal = named(make_check(QStringLiteral("Anormal Durumda Oto Pill Bas (En İyisi)"), true),
                              "chk_auto_abnormal");
    vl_care->addWidget(chk_auto_abnormal);
    lbl_abnormal_pot_info = named(
        make_label(QStringLiteral("💊 Abnormal Pill: <b style='color:#94A3B8;'>-</b>"), SMALL_BOX_QSS),
        "lbl_abnormal_pot_info");
    lbl_abnormal_status = named(make_label(QStringLiteral("Durum: <b style='color:#4ADE80;'>Normal</b>"), SMALL_BOX_QSS),
                                "lbl_abnormal_status");
    auto* row_abn_info = new QHBoxLayout;
    row_abn_info->setSpacing(8);
    row_abn_info->addWidget(lbl_abnormal_pot_info, 1);
    row_abn_info->addWidget(lbl_abnormal_status);
    vl_care->addLayout(row_abn_info);
    vl_pet->addWidget(pnl_pet_care);
    vl_pet->addWidget(named_label(QStringLiteral("PET YÜK SLOTU"), "sectionCaption"));

    // Starts with no rows and three fixed columns: slot, goods name and quantity. Code that fills
    // the rows has to keep this order, as the resize modes below are set by column number.
    tbl_pet_bag = named(new QTableWidget(0, 3), "tbl_pet_bag");
    tbl_pet_bag->setHorizontalHeaderLabels(
        {QStringLiteral("Slot"), QStringLiteral("Kervan Malı / Eşya Adı"), QStringLiteral("Adet")});
    // The table takes the spare height of the pet card; this floor keeps its header and a little
    // of its content visible when there is none to spare.
    tbl_pet_bag->setMinimumHeight(82);
    tbl_pet_bag->verticalHeader()->setVisible(false);
    tbl_pet_bag->setAlternatingRowColors(true);
    // The table only displays the cargo. An edit typed into a cell would change the text on screen
    // and nothing else.
    tbl_pet_bag->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_pet_bag->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The slot and quantity columns take just the width of their contents, and the name column
    // gets all the rest, so the table fills its width at any card size.
    tbl_pet_bag->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tbl_pet_bag->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tbl_pet_bag->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The cells are goods names and figures from the server.
    tbl_pet_bag->setProperty("_orvex_no_i18n_cells", true);
    tbl_pet_bag->setStyleSheet(QStringLiteral(
        "QTableWidget { border: 1px solid #1E293B; border-radius: 6px; gridline-color: #162033; font-size: 11px; "
        "outline: none; }"
        "QHeaderView::section { background-color: #0F172A; color: #94A3B8; font-size: 10px; font-weight: 700; "
        "border: none; border-bottom: 1px solid #1E293B; padding: 4px; }"));
    vl_pet->addWidget(tbl_pet_bag, 1);
    // Disabling the body also disables every child without touching the children's own flags. Once
    // it is enabled again, a button that was never switched off itself works at once, and one that
    // was stays off; this is why a child's own state and its effective state must not be confused.
    pet_body_widget->setEnabled(false);
    vl_pet_outer->addWidget(pet_body_widget, 1);
    main_cols->addWidget(gb_pet, 44);

    // Settings edits of the widgets the ticks read.
    for (QCheckBox* c : {chk_auto_caravan, chk_job_suit, chk_auto_recover_drop, chk_auto_resupply, chk_auto_pet_hp,
                         chk_auto_abnormal})
        connect(c, &QCheckBox::toggled, this, [this] { user_edit(); });
    // The strategy items were added long before this, so their first selection did not count as an
    // edit. The one-star box is missing from the loop above because its own handler already calls
    // user_edit; listing it there would report each click twice.
    connect(cmb_thief_strategy, &QComboBox::currentIndexChanged, this, [this] { user_edit(); });
    connect(spn_pet_hp_pct, &QSpinBox::valueChanged, this, [this] { user_edit(); });

    // Called by hand because the route was selected before its handler was connected. It comes
    // after the last widget is made, so the handler and the cost preview it leads to find no null
    // widget pointer.
    _on_caravan_dir_changed();
    // The content is handed over only now that its layout is complete, as Qt asks for the layout
    // to be in place before setWidget. The scroll area takes ownership of the content, and the
    // next line gives the scroll area to the page, so deleting the page frees the whole tree.
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

}  // namespace orvex
