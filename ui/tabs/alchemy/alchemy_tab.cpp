// The alchemy tab's construction, panels and pages, settings and the
// contracts; the grids and the preview are in alchemy_grids.cpp, the loops
// in alchemy_runs.cpp.

#include "ui/tabs/alchemy/alchemy_tab.h"
#include "ui/widgets/wrapping_check_box.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "ui/kept_lines_view.h"
#include "ui/tabs/map/wrapping_bar_layout.h"
#include "ui/theme.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Builds the style of a coloured push button. The multi-argument arg() fills all placeholders in
// one pass, so a percent sign inside one value cannot be taken for the next placeholder. With
// radius 7 and bold on, the base rule reads border-radius:7px; font-weight:bold; and the hover
// rule replaces the background alone.
QString button_sheet(const char* bg, const char* border, int radius, bool bold, const char* hover,
                     const char* extra = "") {
    // White on the coloured face: the page's own text colour reads below
    // the drawn margin on it.
    return QStringLiteral("QPushButton { background:%1; color:#FFFFFF; border:1px solid %2; border-radius:%3px;%4%5 } "
                          "QPushButton:hover { background:%6; }")
        .arg(QLatin1String(bg), QLatin1String(border), QString::number(radius),
             bold ? QStringLiteral(" font-weight:bold;") : QString(), QLatin1String(extra), QLatin1String(hover));
}

QPushButton* make_button(const QString& text, int height, const QString& sheet, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(height);
    b->setStyleSheet(sheet);
    return b;
}

// The range goes in before the value, because a spin box limits a new value to the range it has at
// that moment: under QSpinBox's default of 0 to 99, a start of 1350 would be cut to 99. The result
// is a NumberBox behind a QSpinBox pointer, and _create_enhance_page casts two of them back to
// reach preview_changed.
QSpinBox* spin(int lo, int hi, int value, QWidget* parent) {
    auto* s = new NumberBox(parent);
    s->setRange(lo, hi);
    take_value(s, value);
    return s;
}

// A caption that goes onto a second line where its column is narrow.
QLabel* wrapping_label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The state is set before a caller connects signals, so a box that starts ticked reports no change
// while its page is being built.
QCheckBox* check(const QString& text, bool on, QWidget* parent) {
    auto* c = new WrappingCheckBox(text, parent);
    c->setChecked(on);
    return c;
}

// The counters bar's texts.
PlainArg n(int v) { return plain(QString::number(v)); }
SourceText ok_text(int v) { return SourceText(QStringLiteral("🟢 Başarılı: <b style='color:#22C55E;'>{1}</b>"), {n(v)}); }
SourceText fail_text(int v) { return SourceText(QStringLiteral("🔴 Başarısız: <b style='color:#F87171;'>{1}</b>"), {n(v)}); }
SourceText used_text(int e, int p, int s) {
    return SourceText(QStringLiteral("⚗️ Elixir: <b>{1}</b>  ·  ✨ Toz: <b>{2}</b>  ·  💎 Taş: <b>{3}</b>"), {n(e), n(p), n(s)});
}

}  // namespace

// The widgets are built first, and the timer is only prepared here, not started, so _auto_tick
// cannot run before the page is complete. During _init_ui the timer does not exist yet: code
// called from there must not touch _loop_timer.
AlchemyTab::AlchemyTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws(client), hooks_(std::move(hooks)) {
    _init_ui();
    _loop_timer = new QTimer(this);
    _loop_timer->setInterval(alchemy::LOOP_PERIOD_MS);
    connect(_loop_timer, &QTimer::timeout, this, [this] { _auto_tick(); });
}

AlchemyTab::~AlchemyTab() = default;

// The hook wins over the client, here as in gate() and inventory(), so the page can work on a
// supplied clock without a connection. With neither of them the time stands at 0.0.
double AlchemyTab::now() const {
    if (hooks_.now) return hooks_.now();
    return ws ? ws->now() : 0.0;
}

// With neither hook nor client the gate is closed: the answer is false, not an error.
bool AlchemyTab::gate() const {
    if (hooks_.gate) return hooks_.gate();
    return ws && ws->requests_reach_server();
}

// Hands out a pointer to the client's own record, not a copy, so the contents can change between
// two looks at it. It is null when there is neither hook nor client, and callers have to check for
// that.
const AlchemyTab::Rec* AlchemyTab::inventory() const {
    if (hooks_.inventory) return hooks_.inventory();
    return ws ? &ws->inventory : nullptr;
}

// ---- Construction --------------------------------------------------------------------

void AlchemyTab::_init_ui() {
    // Set on the page itself, this sheet reaches its descendants too, and the QWidget rule gives
    // them the dark background. That is why labels standing on a coloured card ask for
    // background:transparent in their own sheets.
    setStyleSheet(QStringLiteral(
        "QWidget { background-color:#070B14; color:#F1F5F9; } "
        "QGroupBox { background-color:#0B1222; border:1px solid #1E293B; border-radius:10px; margin-top:12px; "
        "padding-top:8px; font-weight:bold; color:#E2E8F0; } "
        "QGroupBox::title { subcontrol-origin:margin; subcontrol-position:top left; left:12px; padding:1px 8px; "
        "background-color:#0F1E3A; border:1px solid #2563EB; border-radius:5px; color:#93C5FD; font-size:11px; } "
        "QSpinBox { background-color:#070B15; color:#F8FAFC; border:1px solid #243556; border-radius:5px; "
        "padding:3px 6px; font-weight:bold; } "
        "QCheckBox { color:#CBD5E1; font-size:11px; spacing:6px; } "
        "QProgressBar { background-color:#070B15; border:1px solid #1E293B; border-radius:6px; text-align:center; "
        "color:#F8FAFC; font-weight:bold; height:20px; } "
        "QProgressBar::chunk { background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0EA5E9, stop:1 #10B981); "
        "border-radius:5px; }"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 8, 6);
    root->setSpacing(6);
    // The item panel and the forge stand side by side; the detail card
    // stands under the item panel it describes, so the page's width is two
    // panels' (three side by side need more than the default window in
    // most languages: the materials box's title alone is 400-460 px).
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    left_splitter = new QSplitter(Qt::Vertical, splitter);
    left_splitter->setHandleWidth(4);
    left_splitter->setChildrenCollapsible(false);
    left_splitter->addWidget(_create_inventory_panel());
    left_splitter->addWidget(_create_item_detail_panel());
    // Sizes are matched to the children by position, so they can be set only once both panels are
    // in; the same holds for PANEL_WIDTHS below.
    left_splitter->setSizes(LEFT_HEIGHTS);
    splitter->addWidget(left_splitter);
    splitter->addWidget(_create_forge_panel());
    splitter->setSizes(PANEL_WIDTHS);
    root->addWidget(splitter, 1);

    auto* bar = new QFrame(this);
    // QLabel is a QFrame, so this rule matches the labels in the bar as well. The text labels of
    // the forge card, which has a similar rule, drop the border with border:none.
    bar->setStyleSheet(QStringLiteral("QFrame { background:#0B1222; border:1px solid #1E293B; border-radius:8px; }"));
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(12, 6, 12, 6);
    bl->setSpacing(14);
    lbl_alc_success = new QLabel(bar);
    lbl_alc_fail = new QLabel(bar);
    lbl_alc_used = new QLabel(bar);
    // Needs the three labels above, since it writes into each of them; the bar gets its first
    // texts the same way as its later ones.
    _update_stats_ui();
    lbl_alc_state = new QLabel(bar);
    // A refusal or a stop's reason is a sentence: it wraps in the room the
    // counters leave, never widening the page.
    lbl_alc_state->setWordWrap(true);
    lbl_alc_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_source_text(lbl_alc_state, QStringLiteral("Durum: <span style='color:#94A3B8;'>Hazır — soldan eşya seçin</span>"));
    bl->addWidget(lbl_alc_success);
    bl->addWidget(lbl_alc_fail);
    bl->addWidget(lbl_alc_used);
    bl->addWidget(lbl_alc_state, 1);
    root->addWidget(bar);
}

QWidget* AlchemyTab::_create_inventory_panel() {
    auto* panel = new QWidget(this);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 2, 0);
    lay->setSpacing(6);
    // One recipe for both boxes. The lambda fills its reference parameters, so the members and the
    // local header pointers are usable only after the call, and the header row is left empty for
    // the caller to fill. Both boxes join the panel with stretch 1 and so share its height evenly.
    const auto grid_box = [&](const QString& title, QGroupBox*& box, QHBoxLayout*& header, QWidget*& container,
                              QGridLayout*& grid) {
        box = new QGroupBox(title, panel);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(6, 10, 6, 6);
        bl->setSpacing(4);
        header = new QHBoxLayout();
        bl->addLayout(header);
        auto* scroll = new QScrollArea(box);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        container = new QWidget(scroll);
        grid = new QGridLayout(container);
        grid->setSpacing(5);
        grid->setContentsMargins(2, 2, 2, 2);
        // Keeps a few tiles packed in the top left corner instead of spreading them over the whole
        // area.
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        scroll->setWidget(container);
        bl->addWidget(scroll, 1);
        lay->addWidget(box, 1);
    };
    QHBoxLayout* h1 = nullptr;
    QHBoxLayout* h2 = nullptr;
    grid_box(QStringLiteral("⚔️ Ekipmanlar (Giyili + Çanta)"), gb_equip_inv, h1, _equip_container, _equip_grid);
    lbl_equip_count = new QLabel(gb_equip_inv);
    set_source_text(lbl_equip_count, QStringLiteral("0 Ekipman — seçmek için tıkla"));
    lbl_equip_count->setStyleSheet(
        QStringLiteral("color:#94A3B8; font-size:10px; font-weight:600; background:transparent; border:none;"));
    lbl_equip_count->setWordWrap(true);
    btn_refresh = new QPushButton(QStringLiteral("🔄 Yenile"), gb_equip_inv);
    btn_refresh->setFixedHeight(22);
    btn_refresh->setStyleSheet(QStringLiteral("QPushButton { background:#0F172A; border:1px solid #334155; border-radius:4px; "
                                              "padding:0 8px; font-size:10px; } QPushButton:hover { background:#1E293B; }"));
    h1->addWidget(lbl_equip_count, 1);
    h1->addWidget(btn_refresh);
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh_inventory_items(); });

    grid_box(QStringLiteral("⚗️ Uygun Simya Malzemeleri (Elixir · Powder · Stone · Adv)"), gb_mat_inv, h2, _mat_container,
             _mat_grid);
    lbl_mat_filter_info = new QLabel(gb_mat_inv);
    set_source_text(lbl_mat_filter_info, QStringLiteral("Seçili ekipmana uygun malzemeler"));
    lbl_mat_filter_info->setStyleSheet(
        QStringLiteral("color:#38BDF8; font-size:10px; font-weight:bold; background:transparent; border:none;"));
    lbl_mat_filter_info->setWordWrap(true);
    // A matter of view, not a setting: read_settings, write_settings and apply_defaults pass over
    // it, so it starts unticked whenever the page is built.
    chk_show_all_mats = new QCheckBox(QStringLiteral("Tümünü Göster"), gb_mat_inv);
    chk_show_all_mats->setChecked(false);
    chk_show_all_mats->setStyleSheet(QStringLiteral("font-size:10px; color:#94A3B8;"));
    h2->addWidget(lbl_mat_filter_info, 1);
    h2->addWidget(chk_show_all_mats);
    connect(chk_show_all_mats, &QCheckBox::stateChanged, this, [this](int) { refresh_inventory_items(); });
    return panel;
}

QWidget* AlchemyTab::_create_forge_panel() {
    auto* panel = new QWidget(this);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(4, 0, 0, 0);
    lay->setSpacing(6);
    auto* card = new QFrame(panel);
    card->setStyleSheet(QStringLiteral("QFrame { background:qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0B162C, "
                                       "stop:1 #0A1020); border:1px solid #1E3A5F; border-radius:12px; }"));
    auto* cl = new QHBoxLayout(card);
    cl->setContentsMargins(14, 10, 14, 10);
    cl->setSpacing(12);
    lbl_slot_target = new QLabel(QStringLiteral("🎯"), card);
    lbl_slot_target->setFixedSize(68, 68);
    lbl_slot_target->setAlignment(Qt::AlignCenter);
    lbl_slot_target->setStyleSheet(
        QStringLiteral("background:#070B15; border:2px solid #38BDF8; border-radius:10px; font-size:22px; color:#8491A7;"));
    lbl_slot_target->setProperty(NO_I18N_PROP, true);
    cl->addWidget(lbl_slot_target);
    auto* info = new QVBoxLayout();
    info->setSpacing(3);
    lbl_target_title = new QLabel(card);
    lbl_item_info = new QLabel(card);
    lbl_rate_preview = new QLabel(card);
    lbl_blues_live = new QLabel(card);
    // Each line wraps where the panel is narrower than it.
    for (QLabel* l : {lbl_target_title, lbl_item_info, lbl_rate_preview, lbl_blues_live}) l->setWordWrap(true);
    lbl_target_title->setStyleSheet(
        QStringLiteral("font-size:14px; font-weight:bold; color:#F8FAFC; border:none; background:transparent;"));
    lbl_item_info->setStyleSheet(QStringLiteral("font-size:11px; color:#94A3B8; border:none; background:transparent;"));
    lbl_rate_preview->setStyleSheet(
        QStringLiteral("font-size:12px; font-weight:bold; color:#38BDF8; border:none; background:transparent;"));
    lbl_blues_live->setStyleSheet(QStringLiteral("font-size:10px; color:#93C5FD; border:none; background:transparent;"));
    // Item names and server texts are shown as typed.
    lbl_target_title->setTextFormat(Qt::PlainText);
    lbl_blues_live->setTextFormat(Qt::PlainText);
    for (QLabel* l : {lbl_target_title, lbl_item_info, lbl_rate_preview, lbl_blues_live}) info->addWidget(l);
    set_source_text(lbl_target_title, QStringLiteral("Hedef Ekipman Seçilmedi"));
    set_source_text(lbl_item_info, QStringLiteral("Soldaki envanterden bir ekipmana tıklayın"));
    set_source_text(lbl_rate_preview, QStringLiteral("Tahmini Başarı Oranı: —"));
    set_source_text(lbl_blues_live, QStringLiteral("Blue Statlar (0/9): —"));
    cl->addLayout(info, 1);
    // The pairs hold the addresses of the member pointers, because the labels themselves do not
    // exist yet: the loop makes each tile and stores it through *field. The order of the list is
    // the order of the columns.
    const std::pair<QLabel**, const char*> slots[] = {{&lbl_slot_elixir, "Elixir"}, {&lbl_slot_powder, "Toz"}};
    for (const auto& [field, caption] : slots) {
        auto* col = new QVBoxLayout();
        col->setSpacing(2);
        col->setAlignment(Qt::AlignCenter);
        auto* tile = new QLabel(QStringLiteral("—"), card);
        tile->setFixedSize(48, 48);
        tile->setAlignment(Qt::AlignCenter);
        tile->setWordWrap(true);  // "none" of two words stands on two lines
        tile->setStyleSheet(QStringLiteral("background:#070B15; border:1px solid #334155; border-radius:8px; color:#8491A7; "
                                           "font-size:11px;"));
        *field = tile;
        // fromLatin1 reads the caption byte by byte, so a caption added to the list must stay
        // within Latin-1; other letters would come out garbled.
        auto* cap = new QLabel(QString::fromLatin1(caption), card);
        cap->setAlignment(Qt::AlignCenter);
        // Its own box, not the card's rounded one, as tall as the font's
        // whole line: "Bột" keeps the marks stacked on its vowel.
        cap->setStyleSheet(QStringLiteral(
            "font-size:10px; font-weight:600; color:#94A3B8; border:none; border-radius:0px; background:transparent;"));
        hold_full_line_height(cap);
        col->addWidget(tile);
        col->addWidget(cap);
        cl->addLayout(col);
    }
    lay->addWidget(card, 0);
    tabs = new QTabWidget(panel);
    // The strip asks for all of its tabs: the splitter then never gives the
    // forge less (the light look's tabs are wider, and a strip that
    // scrolled hid the first one's start behind its arrows).
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
    // The log page is built last, and log_lines_ is set only there: the two pages before it must
    // not call _append_log while they are being built.
    tabs->addTab(_create_enhance_page(), QStringLiteral("⚗️ Oto Artı (+1 → +10)"));
    tabs->addTab(_create_stone_page(), QStringLiteral("💎 Taş & Adv. Elixir"));
    tabs->addTab(_create_log_page(), QStringLiteral("📜 Simya Günlüğü"));
    lay->addWidget(tabs, 1);
    return panel;
}

// The colour is written into the markup, so it has to be adapted each time the card is built. The
// call to render needs its orvex:: prefix: inside a QWidget the bare name finds the member
// QWidget::render, and the function of the namespace is not considered at all.
void AlchemyTab::_show_card_hint(const SourceText& hint) {
    // The hint is a text of ours with its own line breaks (markup).
    show_kept_rich(txt_item_detail,
                   QStringLiteral("<div style='color:") + adapt_hex(QStringLiteral("#8491A7")) +
                       QStringLiteral("; margin-top:20px; text-align:center;'>") + orvex::render(hint) +
                       QStringLiteral("</div>"),
                   {hint});
}

QWidget* AlchemyTab::_create_item_detail_panel() {
    auto* frame = new QFrame(this);
    frame->setStyleSheet(QStringLiteral("QFrame { background-color:#080C14; border:1px solid #B48A3E; border-radius:8px; }"));
    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(6);
    auto* head = new QLabel(QStringLiteral("📋 Seçili Eşya Detayları"), frame);
    head->setWordWrap(true);
    head->setStyleSheet(
        QStringLiteral("color:#FACC15; font-size:11px; font-weight:bold; border:none; background:transparent;"));
    lay->addWidget(head);
    txt_item_detail = new QTextBrowser(frame);
    txt_item_detail->setObjectName(QStringLiteral("txt_item_detail"));
    txt_item_detail->setOpenExternalLinks(false);
    txt_item_detail->setStyleSheet(QStringLiteral("QTextBrowser { background-color:#080C14; color:#E2E8F0; border:none; "
                                                  "font-family:'Segoe UI', sans-serif; font-size:12px; }"));
    // The card is rich text built from kept texts and item data: a language
    // pass builds it again in the new language.
    const auto show_hint = [this] {
        _show_card_hint(SourceText(QStringLiteral("Soldaki ekipmanlardan birini seçtiğinizde<br>tüm White statlar, yüzdeler ve<br>Blue "
                                                  "özellikleri burada canlı görünür.")));
    };
    show_hint();
    // The callback can run after this method has returned, so it holds its own copy of show_hint,
    // which captures nothing but this. preview_built_ tells which content the card has: once a
    // preview was built, that is built again, otherwise the hint.
    build_again_on_language_pass(txt_item_detail, [this, show_hint] {
        if (preview_built_) _update_forge_preview();
        else show_hint();
    });
    lay->addWidget(txt_item_detail, 1);
    return frame;
}

QWidget* AlchemyTab::_create_enhance_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(8);
    // Four columns: two pairs of caption and field in the top row, while the tick boxes below span
    // two columns or, for the last one, all four.
    auto* g = new QGridLayout();
    g->setSpacing(8);
    g->addWidget(wrapping_label(QStringLiteral("Hedef Artı (+):"), page), 0, 0);
    // The range 1 to 10 and the start value 5 are written again in read_settings and
    // apply_defaults, as are those of the other number boxes. They have to change together: with a
    // wider range here alone, a saved target of 12 would still come back as 10.
    spn_target_plus = spin(1, 10, 5, page);
    spn_target_plus->setPrefix(QStringLiteral("+"));
    g->addWidget(spn_target_plus, 0, 1);
    g->addWidget(wrapping_label(QStringLiteral("Deneme Aralığı:"), page), 0, 2);
    spn_delay_ms = spin(600, 5000, 1350, page);
    spn_delay_ms->setSingleStep(100);
    spn_delay_ms->setSuffix(QStringLiteral(" ms"));
    g->addWidget(spn_delay_ms, 0, 3);
    chk_lucky_powder = check(QStringLiteral("✨ DG uyumlu Lucky Powder kullan (1.5x)"), true, page);
    g->addWidget(chk_lucky_powder, 1, 0, 1, 2);
    auto* row = new QHBoxLayout();
    row->addWidget(wrapping_label(QStringLiteral("Toz başlangıç:"), page));
    spn_powder_min_plus = spin(0, 9, 0, page);
    spn_powder_min_plus->setPrefix(QStringLiteral("+"));
    row->addWidget(spn_powder_min_plus);
    row->addStretch(1);
    g->addLayout(row, 1, 2, 1, 2);
    chk_immortal = check(QStringLiteral("🛡️ +4 üstünde otomatik Immortal Taşı bas"), true, page);
    chk_astral = check(QStringLiteral("🔮 +4 üstünde otomatik Astral Taşı bas"), true, page);
    chk_lucky_stone = check(QStringLiteral("🍀 Otomatik Lucky Taşı bas (+%5)"), false, page);
    chk_stop_if_no_protect = check(QStringLiteral("⛔ Koruma taşı biterse güvenli dur"), true, page);
    chk_re_equip_after = check(QStringLiteral("🛡️ Giyili eşyayı simya bitince otomatik geri kuşan"), true, page);
    g->addWidget(chk_immortal, 2, 0, 1, 2);
    g->addWidget(chk_astral, 2, 2, 1, 2);
    g->addWidget(chk_lucky_stone, 3, 0, 1, 2);
    g->addWidget(chk_stop_if_no_protect, 3, 2, 1, 2);
    g->addWidget(chk_re_equip_after, 4, 0, 1, 4);
    lay->addLayout(g);
    prg_enhance = new QProgressBar(page);
    prg_enhance->setRange(0, 10);
    prg_enhance->setValue(0);
    // %v stands for the bar's value and %m for its maximum, so a target is shown by making it the
    // maximum: value 3 with maximum 7 reads "Mevcut: +3 / Hedef: +7". As built here it reads +0
    // and +10.
    prg_enhance->setFormat(QStringLiteral("Mevcut: +%v / Hedef: +%m"));
    lay->addWidget(prg_enhance);
    // The buttons go onto a second line where the panel is narrower than
    // their captions.
    auto* buttons = new WrappingBarLayout(new QWidget(page));
    btn_start_alc = make_button(QStringLiteral("▶ Otomatik Artı Basmayı Başlat"), 34,
                                button_sheet("#097456", "#10B981", 7, true, "#0C725A"), page);
    btn_single_alc = make_button(QStringLiteral("⚡ Tek Bas"), 34, button_sheet("#1D4ED8", "#3B82F6", 7, true, "#2563EB"), page);
    btn_stop_alc = make_button(QStringLiteral("⏹ Durdur"), 34, button_sheet("#7F1D1D", "#EF4444", 7, true, "#991B1B"), page);
    for (QPushButton* b : {btn_start_alc, btn_single_alc, btn_stop_alc}) buttons->addWidget(b);
    // The layout sits on a host widget that has no variable of its own; parentWidget() gives it
    // back, so that the host with its buttons goes into the column.
    lay->addWidget(buttons->parentWidget());
    lay->addStretch(1);

    // The forge preview follows the pluses as they are typed.
    for (QSpinBox* s : {spn_target_plus, spn_powder_min_plus})
        if (auto* box = qobject_cast<NumberBox*>(s))
            connect(box, &NumberBox::preview_changed, this, [this] { _update_forge_preview(); });
    // Lucky powder is the one tick box on this page that also rebuilds the preview; the others
    // lead to settings_changed alone.
    connect(chk_lucky_powder, &QCheckBox::stateChanged, this, [this](int) { _update_forge_preview(); });
    connect(btn_start_alc, &QPushButton::clicked, this, [this] { _action_start_enhance(); });
    connect(btn_single_alc, &QPushButton::clicked, this, [this] { _action_single_enhance(); });
    connect(btn_stop_alc, &QPushButton::clicked, this, [this] { stop_alchemy(); });
    // Connected after the start values are in, so building the page does not report a change.
    // Later on, setChecked emits toggled just as a click does whenever the state differs, so
    // read_settings and apply_defaults can reach settings_changed through these connections too.
    for (QSpinBox* s : {spn_target_plus, spn_delay_ms, spn_powder_min_plus})
        connect(s, &QSpinBox::valueChanged, this, [this](int) { settings_changed(); });
    for (QCheckBox* c : {chk_lucky_powder, chk_immortal, chk_astral, chk_lucky_stone, chk_stop_if_no_protect, chk_re_equip_after})
        connect(c, &QCheckBox::toggled, this, [this](bool) { settings_changed(); });
    return page;
}

QWidget* AlchemyTab::_create_stone_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(10);
    auto* box = new QGroupBox(QStringLiteral("💎 Magic & Attribute Taş Basma (stone.apply)"), page);
    auto* bl = new QVBoxLayout(box);
    auto* row = new QHBoxLayout();
    lbl_slot_stone = new QLabel(QStringLiteral("💎"), box);
    lbl_slot_stone->setFixedSize(48, 48);
    lbl_slot_stone->setAlignment(Qt::AlignCenter);
    lbl_slot_stone->setStyleSheet(
        QStringLiteral("background:#070B15; border:2px solid #A78BFA; border-radius:8px; font-size:18px;"));
    lbl_stone_name = new QLabel(box);
    lbl_stone_name->setTextFormat(Qt::PlainText);
    set_source_text(lbl_stone_name, QStringLiteral("Soldaki envanterden bir taşa tıklayın"));
    lbl_stone_name->setStyleSheet(QStringLiteral("font-weight:bold; color:#CBD5E1;"));
    lbl_stone_name->setWordWrap(true);
    row->addWidget(lbl_slot_stone);
    row->addWidget(lbl_stone_name, 1);
    row->addWidget(new QLabel(QStringLiteral("Maks:"), box));
    spn_stone_max = spin(1, 500, 20, box);
    row->addWidget(spn_stone_max);
    bl->addLayout(row);
    chk_stone_stop_on_success = check(QStringLiteral("✔ İlk başarıda otomatik dur"), true, box);
    bl->addWidget(chk_stone_stop_on_success);
    auto* buttons = new WrappingBarLayout(new QWidget(box));
    btn_start_stone =
        make_button(QStringLiteral("▶ Oto Taş Bas"), 30, button_sheet("#097456", "#10B981", 6, true, "#0C725A"), box);
    btn_single_stone =
        make_button(QStringLiteral("⚡ 1 Adet Bas"), 30, button_sheet("#1D4ED8", "#3B82F6", 6, true, "#2563EB"), box);
    btn_stop_stone = make_button(QStringLiteral("⏹ Durdur"), 30, button_sheet("#7F1D1D", "#EF4444", 6, false, "#991B1B"), box);
    for (QPushButton* b : {btn_start_stone, btn_single_stone, btn_stop_stone}) buttons->addWidget(b);
    bl->addWidget(buttons->parentWidget());
    lay->addWidget(box);

    auto* adv = new QGroupBox(QStringLiteral("✨ Advanced Elixir (item.advanced)"), page);
    auto* al = new QHBoxLayout(adv);
    lbl_slot_adv = new QLabel(QStringLiteral("✨"), adv);
    lbl_slot_adv->setFixedSize(48, 48);
    lbl_slot_adv->setAlignment(Qt::AlignCenter);
    lbl_slot_adv->setStyleSheet(
        QStringLiteral("background:#070B15; border:2px solid #F59E0B; border-radius:8px; font-size:18px;"));
    lbl_adv_name = new QLabel(adv);
    lbl_adv_name->setTextFormat(Qt::PlainText);
    set_source_text(lbl_adv_name, QStringLiteral("Soldan Advanced Elixir'e tıklayın"));
    lbl_adv_name->setStyleSheet(QStringLiteral("color:#CBD5E1; font-weight:bold;"));
    lbl_adv_name->setWordWrap(true);
    // The extra text starts with a space and ends with a semicolon because button_sheet pastes it
    // directly behind the bold part: the rule then runs border-radius:6px; font-weight:bold;
    // padding:0px 14px; before its closing brace.
    btn_apply_adv = make_button(QStringLiteral("✨ Uygula"), 32,
                                button_sheet("#7C3AED", "#A78BFA", 6, true, "#6D28D9", " padding:0px 14px;"), adv);
    al->addWidget(lbl_slot_adv);
    al->addWidget(lbl_adv_name, 1);
    al->addWidget(btn_apply_adv);
    lay->addWidget(adv);
    lay->addStretch(1);

    connect(btn_start_stone, &QPushButton::clicked, this, [this] { _action_start_stone(); });
    connect(btn_single_stone, &QPushButton::clicked, this, [this] { _action_single_stone(); });
    // The same stop_alchemy as on the enhance page, so the two stop buttons do the same thing
    // whichever page is in front.
    connect(btn_stop_stone, &QPushButton::clicked, this, [this] { stop_alchemy(); });
    connect(btn_apply_adv, &QPushButton::clicked, this, [this] { _action_apply_adv(); });
    connect(spn_stone_max, &QSpinBox::valueChanged, this, [this](int) { settings_changed(); });
    connect(chk_stone_stop_on_success, &QCheckBox::toggled, this, [this](bool) { settings_changed(); });
    return page;
}

QWidget* AlchemyTab::_create_log_page() {
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);
    auto* head = new QHBoxLayout();
    head->addWidget(new QLabel(QStringLiteral("Canlı Simya İşlem Günlüğü:"), page));
    head->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Temizle"), page);
    head->addWidget(clear);
    lay->addLayout(head);
    txt_log = new QPlainTextEdit(page);
    txt_log->setReadOnly(true);
    // The view is bound to txt_log and takes LOG_MAX_LINES as its limit. New lines have to go
    // through log_lines_, since text written straight into txt_log would not be among the kept
    // lines.
    log_lines_ = new KeptLinesView(txt_log, LOG_MAX_LINES);
    txt_log->setStyleSheet(QStringLiteral("QPlainTextEdit { background:#060A12; color:#CBD5E1; font-family:Consolas; "
                                          "font-size:11px; border:1px solid #1E293B; border-radius:6px; }"));
    lay->addWidget(txt_log, 1);
    // Clears through the kept view and not through txt_log: emptying the text box alone would
    // leave the kept lines behind.
    connect(clear, &QPushButton::clicked, log_lines_, &KeptLinesView::clear);
    return page;
}

// ---- Log, counters, state --------------------------------------------------------------

void AlchemyTab::_append_log(const SourceText& msg) {
    // Kept as a line, so a language switch shows it again in the new one.
    const QString stamp = QLatin1Char('[') + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) +
                          QStringLiteral("] ");
    // The stamp is stored apart from the message and as finished text: the message can be shown in
    // another language later, while the time stays that of the event.
    log_lines_->append(LogLine{stamp, safe_log_text(msg)});
}

// Callers give only the part behind "Durum: ". It goes in as an argument that is a source text
// itself, so the prefix and the message stay two separate texts and no sentence is needed a second
// time with the prefix in it.
void AlchemyTab::_set_state_text(const SourceText& html) {
    set_source_text(lbl_alc_state, SourceText(QStringLiteral("Durum: {1}"), {html}));
}

// Writes all three labels from the counters, whichever of them changed. A change to a _stat_
// member does not show until this is called.
void AlchemyTab::_update_stats_ui() {
    set_source_text(lbl_alc_success, ok_text(_stat_ok));
    set_source_text(lbl_alc_fail, fail_text(_stat_fail));
    set_source_text(lbl_alc_used, used_text(_stat_elixir, _stat_powder, _stat_stone));
}

// ---- Settings ------------------------------------------------------------------------------

namespace {

// Turns a stored value into a number the control can hold. Null, or something try_int cannot read,
// gives no value. The limits are applied in 64 bits before the cast to int, so a huge number
// cannot wrap: for 600 to 5000, 99999999999 gives 5000 and 20 gives 600.
std::optional<int> clamped_whole(const bj::value& v, int lo, int hi) {
    const auto n = json::try_int(&v);
    if (!n || v.is_null()) return std::nullopt;
    return int(std::clamp<std::int64_t>(*n, lo, hi));
}

}  // namespace

// Moves a control only when read_as returns true for its key; otherwise the control stays as it
// is. Defaults are not put back here, so apply_defaults has to run first where a missing key
// should mean the default.
void AlchemyTab::read_settings(settings::SectionReader& r) {
    const auto whole_key = [&](std::string_view key, QSpinBox* s, int lo, int hi) {
        int v = s->value();
        if (r.read_as(key, v, [lo, hi](const bj::value& x) { return clamped_whole(x, lo, hi); })) take_value(s, v);
    };
    // The converter gives an answer for any JSON value by its truthiness, so unlike a number, a
    // stored flag is not turned away for its type.
    const auto truth_key = [&](std::string_view key, QCheckBox* c) {
        bool b = c->isChecked();
        if (r.read_as(key, b, [](const bj::value& x) { return std::optional<bool>(json::truthy(&x)); })) c->setChecked(b);
    };
    whole_key("target_plus", spn_target_plus, 1, 10);
    whole_key("delay_ms", spn_delay_ms, 600, 5000);
    truth_key("lucky_powder", chk_lucky_powder);
    whole_key("powder_min_plus", spn_powder_min_plus, 0, 9);
    truth_key("immortal", chk_immortal);
    truth_key("astral", chk_astral);
    truth_key("lucky_stone", chk_lucky_stone);
    truth_key("stop_if_no_protect", chk_stop_if_no_protect);
    whole_key("stone_max", spn_stone_max, 1, 500);
    truth_key("stone_stop_on_success", chk_stone_stop_on_success);
    truth_key("re_equip_after", chk_re_equip_after);
    // The piece a run took off, kept in her profile until it shows worn:
    // what this program remembers of that character is newer, and stays.
    std::optional<alchemy::TakenOff> kept;
    // Two nested optionals tell three cases apart. An empty outer one means the record could not
    // be read; a set outer one around an empty inner one means null, so no piece is kept; with
    // both set there is a piece. The test of kept at the end lets only the last case into the
    // block.
    if (r.has("taken_off") && r.read_as("taken_off", kept, [](const bj::value& x) -> std::optional<std::optional<alchemy::TakenOff>> {
            if (x.is_null()) return std::optional<alchemy::TakenOff>();
            std::optional<alchemy::TakenOff> t = alchemy::taken_off_from(x);
            if (!t) return std::nullopt;
            return t;
        }) && kept) {
        // Records are matched by owner, not by item: one remembered piece of the same character,
        // in _re_equip or in kept_for_others, is enough to leave the stored one out. It also keeps
        // a second read of the same profile from adding the piece twice.
        const auto hers = [&](const alchemy::TakenOff& k) { return alchemy::same_character(k.owner, kept->owner); };
        const bool known = (_re_equip && hers(*_re_equip)) || std::any_of(kept_for_others.begin(), kept_for_others.end(), hers);
        if (!known) kept_for_others.push_back(*kept);
        // Stands outside the test for known on purpose of the data it holds: it records the piece
        // found in the profile, even when a remembered one takes precedence over it.
        profile_piece_ = alchemy::profile_record(*kept);
    }
}

void AlchemyTab::write_settings(settings::SectionWriter& w) const {
    // The keys have to be the same as in read_settings; one renamed on this side alone would be
    // saved and not found again.
    w.put("target_plus", spn_target_plus->value());
    w.put("delay_ms", spn_delay_ms->value());
    w.put("lucky_powder", chk_lucky_powder->isChecked());
    w.put("powder_min_plus", spn_powder_min_plus->value());
    w.put("immortal", chk_immortal->isChecked());
    w.put("astral", chk_astral->isChecked());
    w.put("lucky_stone", chk_lucky_stone->isChecked());
    w.put("stop_if_no_protect", chk_stop_if_no_protect->isChecked());
    w.put("stone_max", spn_stone_max->value());
    w.put("stone_stop_on_success", chk_stone_stop_on_success->isChecked());
    w.put("re_equip_after", chk_re_equip_after->isChecked());
    // Between a change of character and her entry the record keeps what
    // it had: the page acts for nobody.
    if (switching_) return;
    // With no piece to keep, the key is dropped and not just left out of the writing: an old
    // record left in the section would be read back later as a piece that is still off.
    if (const std::optional<alchemy::TakenOff> p = piece_for_profile()) w.put("taken_off", alchemy::profile_record(*p));
    else w.drop("taken_off");
}

// Repeats the start values the controls are built with: +5, 1350 ms, powder from +0, 20 stones,
// and each tick box on except the lucky stone. The remembered pieces in _re_equip, kept_for_others
// and profile_piece_ are not touched, so going back to the defaults does not itself forget an item
// that was taken off.
void AlchemyTab::apply_defaults() {
    take_value(spn_target_plus, 5);
    take_value(spn_delay_ms, 1350);
    chk_lucky_powder->setChecked(true);
    take_value(spn_powder_min_plus, 0);
    chk_immortal->setChecked(true);
    chk_astral->setChecked(true);
    chk_lucky_stone->setChecked(false);
    chk_stop_if_no_protect->setChecked(true);
    take_value(spn_stone_max, 20);
    chk_stone_stop_on_success->setChecked(true);
    chk_re_equip_after->setChecked(true);
}

// Copies the controls as they stand at the moment of the call. The result does not follow later
// changes, so code that should honour them has to call this again. The numbers come from the boxes
// and so lie within their ranges, 600 to 5000 for delay_ms for instance, and are not checked again
// here.
alchemy::LoopOptions AlchemyTab::options() const {
    alchemy::LoopOptions o;
    o.target_plus = spn_target_plus->value();
    o.delay_ms = spn_delay_ms->value();
    o.lucky_powder = chk_lucky_powder->isChecked();
    o.powder_min_plus = spn_powder_min_plus->value();
    o.immortal = chk_immortal->isChecked();
    o.astral = chk_astral->isChecked();
    o.lucky_stone = chk_lucky_stone->isChecked();
    o.stop_if_no_protect = chk_stop_if_no_protect->isChecked();
    o.stone_max = spn_stone_max->value();
    o.stone_stop_on_success = chk_stone_stop_on_success->isChecked();
    o.re_equip_after = chk_re_equip_after->isChecked();
    return o;
}

}  // namespace orvex
