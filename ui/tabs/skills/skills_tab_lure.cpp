// The lure page: the learned-skill list with its two script actions, the
// script editor with the file, position and automatic-route buttons, the
// loop's controls, the pause and wait rules, and the bounded lure log. The
// loop itself is `LureRunner` (lure_runner.h): the page hands it the parsed
// editor text at a start and its rules at every step. A refused start
// unticks "Lure Aktif" (signals blocked) and stops a loop that ran, so the
// engine fights again. Nothing here starts the loop at a settings load.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/atomic_file.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/i18n.h"
#include "core/i18n/units.h"
#include "core/platform/regular_file.h"
#include "core/text.h"
#include "ui/kept_lines_view.h"
#include "ui/refused_start.h"
#include "ui/tabs/map/wrapping_bar_layout.h"
#include "ui/tabs/skills/lure_route.h"
#include "ui/tabs/skills/lure_runner.h"
#include "ui/tabs/skills/lure_script.h"
#include "ui/tabs/skills/mastery_tables.h"
#include "ui/tabs/skills/skills_tab.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/window_translator.h"

namespace orvex {

using skills::LurePoint;

namespace {

// The %1 stands for the accent colour and appears twice, for the group and for its title; one
// arg() call fills both, so a card's frame text and caption share their colour.
const QString LURE_CARD_QSS = QStringLiteral(
    "QGroupBox { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; margin-top: 8px; "
    "padding-top: 6px; font-weight: bold; font-size: 11px; color: %1; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0 5px; "
    "color: %1; }");
const QString LURE_BTN_QSS = QStringLiteral(
    "QPushButton { background-color: #111C33; color: #E2E8F0; border: 1px solid #243556; border-radius: 4px; "
    "font-weight: bold; font-size: 11px; padding: 2px 7px; }"
    "QPushButton:hover { background-color: #1E3A8A; border: 1px solid #38BDF8; }");
// Needs two arg() calls in this order: the text colour for %1, then the padding in pixels for %2.
// The script editor uses 8 px and the log 6 px.
const QString MONO_QSS = QStringLiteral(
    "QPlainTextEdit { background-color: #070B15; color: %1; padding: %2px; font-family: Consolas, 'Courier New', "
    "monospace; font-size: 11px; border: 1px solid #243556; } QPlainTextEdit:focus { border: 1px solid #38BDF8; }");
// Upper bound on the kept log lines, handed to the KeptLinesView of this page so that a loop
// running for hours does not grow the log without end.
constexpr int LURE_LOG_LINES = 2000;

// Builds a button in the page's common look. A null name leaves the object name unset and an empty
// tip sets no tooltip; the parent owns the button.
QPushButton* lure_button(QWidget* parent, const char* name, const QString& text, int h, const QString& tip = {}) {
    auto* b = new QPushButton(text, parent);
    if (name) b->setObjectName(QLatin1String(name));
    b->setFixedHeight(h);
    b->setStyleSheet(LURE_BTN_QSS);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// Builds a number box with its range, start value and optional unit. It connects no signal, so
// setting the start value here does not mark the settings as changed; the page connects its boxes
// after all of them exist.
QSpinBox* lure_spin(QWidget* parent, const char* name, int lo, int hi, int value, const SourceText& suffix = {},
                    int step = 1) {
    auto* s = new NumberBox(parent);
    s->setObjectName(QLatin1String(name));
    // The range goes in before the value: a QSpinBox starts out at 0 to 99, and a start value such
    // as the 1000 ms waits lies outside that.
    s->setRange(lo, hi);
    s->setSingleStep(step);
    take_value(s, value);
    s->setFixedHeight(25);  // as wide as its widest figure and unit need
    if (!suffix.is_empty()) set_source_text(s, suffix, TextRole::Suffix);
    return s;
}

QCheckBox* lure_box(QWidget* parent, const char* name, const QString& text, bool on) {
    auto* c = new WrappingCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(on);
    c->setStyleSheet(QStringLiteral("QCheckBox { color: #CBD5E1; font-size: 11px; }"));
    return c;
}

}  // namespace

// Builds the runner and its timer first, then the left, centre and right columns, and connects the
// signals last. That order matters: the start values set while building reach no handler, so
// opening the page neither starts a loop nor asks for a save. The returned page has `tabs` as its
// parent.
QWidget* SkillsTab::_create_lure_tab() {
    _lure_timer = new QTimer(this);
    // Four ticks a second while a loop runs. The timer is only set up here; begin_lure_loop starts
    // it and end_lure_loop stops it.
    _lure_timer->setInterval(250);
    connect(_lure_timer, &QTimer::timeout, this, [this] { tick_lure_engine(); });
    skills::LureHost host;
    // The state label is created further down in this method, so this callback may run only once
    // the page is built. It reads `lu.lbl_lure_state` at the time of the call, not now, which is
    // why it can be set up this early.
    host.set_state = [this](const SourceText& text, const QString& colour) {
        set_source_text(lu.lbl_lure_state, text);
        lu.lbl_lure_state->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(colour));
    };
    host.log = [this](const SourceText& line) { _log_lure(line); };
    host.reference_center = [this] { return _get_lure_reference_center(); };
    host.clock = [this] { return now(); };
    // The runner gets its client, its callbacks and its path search from here and has no need to
    // know the tab. The client given now can be out of date later, so begin_lure_loop,
    // stop_lure_loop and tick_lure_engine hand it over again through set_ws.
    lure_ = std::make_unique<skills::LureRunner>(
        ws(), std::move(host), [this](NavPoint from, NavPoint to, std::optional<double> py) {
            // A path finder set on the tab takes the place of the navigation mesh. It is looked up
            // at each search, so one set after the page was built still counts.
            return lure_path_finder ? lure_path_finder(from, to, py) : NAV_MESH().find_path_async(from, to, py);
        });

    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_lure"));
    page->setStyleSheet(QStringLiteral("background-color: #080C16; color: #F8FAFC;"));
    auto* main = new QHBoxLayout(page);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(8);

    // Left: the learned skills.
    auto* left = new QFrame(page);
    // At least the picker's width, wider when a language's captions need it.
    left->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    left->setStyleSheet(QStringLiteral("QFrame { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 5px; }"));
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(6, 6, 6, 6);
    ll->setSpacing(5);
    // An empty item that holds the column open: 246 px plus the 6 px margins on both sides gives
    // 258 px.
    ll->addSpacerItem(new QSpacerItem(258 - 12, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    lu.lbl_lure_learned_hdr = new QLabel(QStringLiteral("Öğrenilmiş Beceriler (1)"), left);
    lu.lbl_lure_learned_hdr->setObjectName(QStringLiteral("lbl_lure_learned_hdr"));
    lu.lbl_lure_learned_hdr->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: bold; border: none;"));
    lu.cmb_lure_filter = new QComboBox(left);
    lu.cmb_lure_filter->setObjectName(QStringLiteral("cmb_lure_filter"));
    lu.cmb_lure_filter->setFixedHeight(26);
    // Each entry pairs the shown word with a fixed code. _populate_lure_skills filters by the
    // code, so translating the words does not change what the filter does.
    for (const auto& [text, code] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Tümü", "all"}, {"Saldırı", "attack"}, {"Buff", "buff"}, {"Zayıflatma", "debuff"}})
        lu.cmb_lure_filter->addItem(QString::fromUtf8(text), QLatin1String(code));
    auto* search_row = new QHBoxLayout;
    lu.txt_lure_search = new QLineEdit(left);
    lu.txt_lure_search->setObjectName(QStringLiteral("txt_lure_search"));
    lu.txt_lure_search->setFixedHeight(26);
    lu.txt_lure_search->setPlaceholderText(QStringLiteral("Ara..."));
    lu.chk_lure_only_learned = new QCheckBox(QStringLiteral("Açık"), left);
    lu.chk_lure_only_learned->setObjectName(QStringLiteral("chk_lure_only_learned"));
    lu.chk_lure_only_learned->setChecked(true);
    lu.chk_lure_only_learned->setToolTip(QStringLiteral("Sadece karakterde açılmış (Sv > 0) becerileri göster"));
    lu.chk_lure_only_learned->setStyleSheet(QStringLiteral("QCheckBox { color: #38BDF8; font-weight: bold; border: none; }"));
    search_row->addWidget(lu.txt_lure_search, 1);
    search_row->addWidget(lu.chk_lure_only_learned);
    lure_filter.setSourceModel(&avail_model);
    // Set by hand to match the ticked box above: its toggled signal is not connected yet, so the
    // tick alone would not reach the filter.
    lure_filter.set_only_learned(true);
    lu.tree_lure_skills = new QTreeView(left);
    lu.tree_lure_skills->setObjectName(QStringLiteral("tree_lure_skills"));
    // The tree shows the filter model and not avail_model, so a row number from the tree must go
    // through mapToSource before it is used on avail_model, as _get_selected_lure_skill_meta does.
    lu.tree_lure_skills->setModel(&lure_filter);
    lu.tree_lure_skills->setRootIsDecorated(false);
    lu.tree_lure_skills->setIndentation(0);
    lu.tree_lure_skills->setIconSize(QSize(26, 26));
    lu.tree_lure_skills->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lu.tree_lure_skills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lu.tree_lure_skills->setContextMenuPolicy(Qt::CustomContextMenu);
    lu.tree_lure_skills->header()->setStretchLastSection(false);
    lu.tree_lure_skills->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The level column as narrow as the attack picker's: only the name
    // column takes the panel's width.
    lu.tree_lure_skills->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    lu.tree_lure_skills->header()->resizeSection(1, 36);
    auto* btn_row = new QHBoxLayout;
    btn_row->setSpacing(4);
    lu.btn_lure_bind = lure_button(left, "btn_lure_bind", QStringLiteral("🎯 BIND_SKILL"), 25,
                                   QStringLiteral("Seçili beceriyi scriptin başına BIND_SKILL olarak atar"));
    lu.btn_lure_insert = lure_button(left, "btn_lure_insert", QStringLiteral("⚡ SKILL Ekle"), 25,
                                     QStringLiteral("Seçili beceriyi scriptin sonuna 'SKILL <Beceri>' satırı olarak ekler"));
    btn_row->addWidget(lu.btn_lure_bind);
    btn_row->addWidget(lu.btn_lure_insert);
    ll->addWidget(lu.lbl_lure_learned_hdr);
    ll->addWidget(lu.cmb_lure_filter);
    ll->addLayout(search_row);
    ll->addWidget(lu.tree_lure_skills, 1);
    ll->addLayout(btn_row);
    main->addWidget(left);

    // Centre: files, route, loop controls and the editor.
    auto* centre = new QGroupBox(QStringLiteral("Script Yükleyici"), page);
    centre->setStyleSheet(LURE_CARD_QSS.arg(QStringLiteral("#38BDF8")));
    auto* cl = new QVBoxLayout(centre);
    cl->setContentsMargins(10, 12, 10, 10);
    cl->setSpacing(8);
    // Rows 1 and 2 carry their controls onto a further line where the
    // group is narrower than one line of them.
    auto* row1_bar = new QWidget(centre);
    auto* row1 = new WrappingBarLayout(row1_bar);
    row1->setContentsMargins(0, 0, 0, 0);
    row1->setSpacing(5);
    lu.btn_lure_load_txt = lure_button(centre, "btn_lure_load_txt", QStringLiteral("TXT Yükle"), 27);
    lu.btn_lure_save_txt =
        lure_button(centre, "btn_lure_save_txt", QStringLiteral("Kaydet"), 27, QStringLiteral("Scripti TXT dosyası olarak kaydet"));
    lu.btn_lure_add_pos = lure_button(centre, "btn_lure_add_pos", QStringLiteral("📍 Konum"), 27,
                                      QStringLiteral("Karakterin mevcut oyun içi (X, Z) koordinatını MOVE satırı olarak ekler"));
    lu.btn_lure_auto_route = lure_button(centre, "btn_lure_auto_route", QStringLiteral("🔄 Oto Rota"), 27,
                                         QStringLiteral("Mevcut merkez etrafında VavUVO için hazır yıldız/çember Lure scripti oluşturur"));
    lu.lbl_lure_file_status = new QLabel(QStringLiteral("Script yüklenmedi"), centre);
    lu.lbl_lure_file_status->setObjectName(QStringLiteral("lbl_lure_file_status"));
    // Plain text, because the label shows names of files the user picked: a name with angle
    // brackets is shown as typed and not read as rich text.
    lu.lbl_lure_file_status->setTextFormat(Qt::PlainText);
    lu.lbl_lure_file_status->setWordWrap(true);
    lu.lbl_lure_file_status->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; padding-left: 4px;"));
    for (QWidget* w : {static_cast<QWidget*>(lu.btn_lure_load_txt), static_cast<QWidget*>(lu.btn_lure_save_txt),
                       static_cast<QWidget*>(lu.btn_lure_add_pos), static_cast<QWidget*>(lu.btn_lure_auto_route)})
        row1->addWidget(w);
    auto* row2_bar = new QWidget(centre);
    auto* row2 = new WrappingBarLayout(row2_bar);
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(6);
    lu.btn_lure_start = lure_button(centre, "btn_lure_start", QStringLiteral("Döngüyü Başlat"), 28);
    lu.btn_lure_stop = lure_button(centre, "btn_lure_stop", QStringLiteral("Döngüyü Durdur"), 28);
    lu.chk_lure_enable = new QCheckBox(QStringLiteral("Lure Aktif"), centre);
    lu.chk_lure_enable->setObjectName(QStringLiteral("chk_lure_enable"));
    lu.chk_lure_enable->setStyleSheet(QStringLiteral("QCheckBox { color: #F8FAFC; font-weight: bold; margin-left: 4px; }"));
    auto* range_lbl = new QLabel(QStringLiteral("Menzil:"), centre);
    range_lbl->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    // The radius of the automatic route in metres, 15 to 150, starting at 45.
    // _on_lure_generate_auto_route reads it when it writes the route, so a later change here
    // leaves a script already written as it is.
    lu.spin_lure_range = lure_spin(centre, "spin_lure_range", 15, 150, 45, units::suffix(units::Unit::Metres));
    row2->addWidget(lu.btn_lure_start);
    row2->addWidget(lu.btn_lure_stop);
    row2->addWidget(lu.chk_lure_enable);
    row2->add_stretch();
    row2->addWidget(range_lbl);
    row2->addWidget(lu.spin_lure_range);
    lu.txt_lure_script = new QPlainTextEdit(centre);
    lu.txt_lure_script->setObjectName(QStringLiteral("txt_lure_script"));
    lu.txt_lure_script->setStyleSheet(MONO_QSS.arg(QStringLiteral("#E2E8F0")).arg(8));
    // The script's text is the user's own; the help behind it is ours, kept
    // line by line, and the example is script as the page reads it.
    lu.txt_lure_script->setProperty("_orvex_no_i18n", true);
    // The help text is a template: {1} and {2} are sentences that can be translated, while {3} is
    // wrapped in plain() and keeps the script keywords as the parser expects them. It is a
    // placeholder, so toPlainText() still returns an empty text and begin_lure_loop sees an empty
    // editor.
    set_source_text(lu.txt_lure_script,
                    SourceText(QStringLiteral("{1}\n\n{2}\n{3}"),
                               {SourceText(QStringLiteral("BIND_SKILL, MOVE ve SKILL satırları içeren bir eğitim scripti "
                                                          "(TXT) yükleyin veya 'Oto Rota' ile oluşturun.")),
                                SourceText(QStringLiteral("Örnek VavUVO Lure Script Formatı:")),
                                plain(QStringLiteral("BIND_SKILL Howling Shout\nMOVE -11420 2410\nMOVE -11455 2435\n"
                                                     "SKILL Howling Shout\nMOVE -11420 2410"))}),
                    TextRole::Placeholder);
    cl->addWidget(row1_bar);
    // The script's file line on a line of its own: a long path wraps there.
    cl->addWidget(lu.lbl_lure_file_status);
    cl->addWidget(row2_bar);
    cl->addWidget(lu.txt_lure_script, 1);
    // The centre and the right column both have stretch 5 and the left one has none, so extra
    // width is shared equally between the script and the rules with the log.
    main->addWidget(centre, 5);

    // Right: the rules and the log.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    auto* rules = new QGroupBox(QStringLiteral("Lure Kontrolleri"), page);
    rules->setStyleSheet(LURE_CARD_QSS.arg(QStringLiteral("#4ADE80")));
    auto* g = new QGridLayout(rules);
    g->setContentsMargins(12, 14, 12, 10);
    g->setVerticalSpacing(8);
    g->setHorizontalSpacing(10);
    lu.chk_lure_stop_mob_cnt = lure_box(rules, "chk_lure_stop_mob_cnt", QStringLiteral("Eğitim mobları >= ise dur"), true);
    lu.spn_lure_stop_mob_cnt = lure_spin(rules, "spn_lure_stop_mob_cnt", 1, 50, 2);
    lu.chk_lure_stop_giant_cnt =
        lure_box(rules, "chk_lure_stop_giant_cnt", QStringLiteral("Parti devi mobları >= ise dur"), true);
    lu.spn_lure_stop_giant_cnt = lure_spin(rules, "spn_lure_stop_giant_cnt", 1, 20, 2);
    lu.chk_lure_wait_center = lure_box(rules, "chk_lure_wait_center", QStringLiteral("Lure merkezinde bekle"), true);
    // From 0 to 30000 ms in steps of 250 ms. Zero is allowed here, while the wait after a walked
    // stretch below starts at 100 ms.
    lu.spn_lure_wait_center_ms = lure_spin(rules, "spn_lure_wait_center_ms", 0, 30000, 1000, units::suffix(units::Unit::Milliseconds), 250);
    lu.chk_lure_step_wait = lure_box(rules, "chk_lure_step_wait", QStringLiteral("Yürüdükçe her"), false);
    lu.spn_lure_step_dist = lure_spin(rules, "spn_lure_step_dist", 1, 50, 5, units::suffix(units::Unit::Metres));
    lu.spn_lure_step_wait_ms =
        lure_spin(rules, "spn_lure_step_wait_ms", 100, 10000, 1000, SourceText(QStringLiteral(" ms bekle")), 250);
    auto* missing_lbl = new QLabel(QStringLiteral("Eksik parti üyesi >= ise dur"), rules);
    missing_lbl->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px;"));
    missing_lbl->setWordWrap(true);
    lu.cmb_lure_stop_missing_pt = new QComboBox(rules);
    lu.cmb_lure_stop_missing_pt->setObjectName(QStringLiteral("cmb_lure_stop_missing_pt"));
    lu.cmb_lure_stop_missing_pt->setFixedHeight(25);
    // As wide as its items in the language shown, also after a switch.
    lu.cmb_lure_stop_missing_pt->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item's data is the stored value ("Off", "1" to "7"); the word
    // for none follows the language.
    add_source_item(lu.cmb_lure_stop_missing_pt, SourceText(QStringLiteral("Kapalı")), QStringLiteral("Off"));
    for (int n = 1; n <= 7; ++n)
        add_source_item(lu.cmb_lure_stop_missing_pt, as_given(QString::number(n)), QString::number(n));
    auto* req_lbl = new QLabel(QStringLiteral("Zorunlu parti üyeleri"), rules);
    req_lbl->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px;"));
    req_lbl->setWordWrap(true);
    lu.txt_lure_req_members = new QLineEdit(rules);
    lu.txt_lure_req_members->setObjectName(QStringLiteral("txt_lure_req_members"));
    lu.txt_lure_req_members->setFixedHeight(25);
    lu.txt_lure_req_members->setPlaceholderText(QStringLiteral("Örn: ClericNick, BardNick"));
    g->addWidget(lu.chk_lure_stop_mob_cnt, 0, 0);
    g->addWidget(lu.spn_lure_stop_mob_cnt, 0, 1);
    g->addWidget(lu.chk_lure_stop_giant_cnt, 1, 0);
    g->addWidget(lu.spn_lure_stop_giant_cnt, 1, 1);
    g->addWidget(lu.chk_lure_wait_center, 2, 0);
    g->addWidget(lu.spn_lure_wait_center_ms, 2, 1);
    g->addWidget(lu.chk_lure_step_wait, 3, 0);
    auto* step_row = new QHBoxLayout;
    step_row->setContentsMargins(0, 0, 0, 0);
    step_row->setSpacing(6);
    step_row->addWidget(lu.spn_lure_step_dist);
    step_row->addWidget(lu.spn_lure_step_wait_ms);
    step_row->addStretch();
    // Spans columns 1 and 2, since two boxes side by side need more room than the single boxes
    // above. Column 2 takes the spare width, which keeps the single boxes in column 1 narrow.
    g->addLayout(step_row, 3, 1, 1, 2);
    g->addWidget(missing_lbl, 4, 0);
    g->addWidget(lu.cmb_lure_stop_missing_pt, 4, 1);
    g->addWidget(req_lbl, 5, 0);
    g->addWidget(lu.txt_lure_req_members, 5, 1, 1, 2);
    g->setColumnStretch(2, 1);
    auto* logs = new QGroupBox(QStringLiteral("Script Logları"), page);
    logs->setStyleSheet(LURE_CARD_QSS.arg(QStringLiteral("#FBBF24")));
    auto* lg = new QVBoxLayout(logs);
    lg->setContentsMargins(10, 12, 10, 10);
    lg->setSpacing(6);
    auto* head = new QHBoxLayout;
    lu.lbl_lure_state = new QLabel(QStringLiteral("Boşta"), logs);
    lu.lbl_lure_state->setObjectName(QStringLiteral("lbl_lure_state"));
    // The state text can carry names of party members, so it is shown as plain text and a name
    // cannot be read as markup.
    lu.lbl_lure_state->setTextFormat(Qt::PlainText);
    // A waiting loop names whom it waits for: the line wraps.
    lu.lbl_lure_state->setWordWrap(true);
    lu.lbl_lure_state->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: bold;"));
    lu.btn_lure_clear_logs = lure_button(logs, "btn_lure_clear_logs", QStringLiteral("Temizle"), 25);
    head->addWidget(lu.lbl_lure_state, 1);
    head->addWidget(lu.btn_lure_clear_logs);
    lu.txt_lure_logs = new QPlainTextEdit(logs);
    lu.txt_lure_logs->setObjectName(QStringLiteral("txt_lure_logs"));
    lu.txt_lure_logs->setReadOnly(true);
    // Kept as lines, so a language switch shows them again in the new one.
    lure_log_lines_ = new KeptLinesView(lu.txt_lure_logs, LURE_LOG_LINES);
    lu.txt_lure_logs->setStyleSheet(MONO_QSS.arg(QStringLiteral("#CBD5E1")).arg(6));
    lg->addLayout(head);
    lg->addWidget(lu.txt_lure_logs, 1);
    right->addWidget(rules);
    right->addWidget(logs, 1);
    main->addLayout(right, 5);

    // The signals are connected from here on, after every widget has its start value. The filter,
    // the search text and the box for learned skills all lead to the same refill, which reads the
    // three of them together.
    connect(lu.cmb_lure_filter, &QComboBox::currentIndexChanged, this, [this] { _populate_lure_skills(); });
    connect(lu.txt_lure_search, &QLineEdit::textChanged, this, [this] { _populate_lure_skills(); });
    connect(lu.chk_lure_only_learned, &QCheckBox::toggled, this, [this] { _populate_lure_skills(); });
    connect(lu.tree_lure_skills, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { _on_lure_tree_double_clicked(i); });
    connect(lu.tree_lure_skills, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& pos) { _on_lure_tree_context_menu(pos); });
    connect(lu.btn_lure_bind, &QPushButton::clicked, this, [this] { _on_lure_bind_selected_skill(); });
    connect(lu.btn_lure_insert, &QPushButton::clicked, this, [this] { _on_lure_insert_skill_line(); });
    connect(lu.btn_lure_load_txt, &QPushButton::clicked, this, [this] { _on_lure_load_txt(); });
    connect(lu.btn_lure_save_txt, &QPushButton::clicked, this, [this] { _on_lure_save_txt(); });
    connect(lu.btn_lure_add_pos, &QPushButton::clicked, this, [this] { _on_lure_add_current_pos(); });
    connect(lu.btn_lure_auto_route, &QPushButton::clicked, this, [this] { _on_lure_generate_auto_route(); });
    connect(lu.btn_lure_start, &QPushButton::clicked, this, [this] { start_lure_loop(); });
    connect(lu.btn_lure_stop, &QPushButton::clicked, this, [this] { stop_lure_loop(); });
    // The handler goes first because a refused start unticks the box again with its signals
    // blocked, which would ask for no save of its own. The settings_changed() after it then covers
    // the state the box ended in.
    connect(lu.chk_lure_enable, &QCheckBox::toggled, this, [this](bool on) {
        _on_lure_active_toggled(on);
        settings_changed();
    });
    connect(lu.btn_lure_clear_logs, &QPushButton::clicked, lure_log_lines_, &KeptLinesView::clear);
    // Every edit of the script and of the rules reaches the 1 s save.
    connect(lu.txt_lure_script, &QPlainTextEdit::textChanged, this, [this] { settings_changed(); });
    for (QCheckBox* c : {lu.chk_lure_stop_mob_cnt, lu.chk_lure_stop_giant_cnt, lu.chk_lure_wait_center, lu.chk_lure_step_wait})
        connect(c, &QCheckBox::toggled, this, [this] { settings_changed(); });
    for (QSpinBox* s : {lu.spin_lure_range, lu.spn_lure_stop_mob_cnt, lu.spn_lure_stop_giant_cnt, lu.spn_lure_wait_center_ms,
                        lu.spn_lure_step_dist, lu.spn_lure_step_wait_ms})
        connect(s, &QSpinBox::valueChanged, this, [this] { settings_changed(); });
    connect(lu.cmb_lure_stop_missing_pt, &QComboBox::currentIndexChanged, this, [this] { settings_changed(); });
    connect(lu.txt_lure_req_members, &QLineEdit::textChanged, this, [this] { settings_changed(); });
    // The list is refilled on both events, as either can change which skills there are to show.
    // The lambdas ignore the flag they are passed: the refill does the same work either way.
    add_refresher(Refresh::SkillLists, QStringLiteral("_populate_lure_skills"), [this](bool) { _populate_lure_skills(); });
    add_refresher(Refresh::RaceLayout, QStringLiteral("_populate_lure_skills"), [this](bool) { _populate_lure_skills(); });
    return page;
}

// ---- The log and the skill list -------------------------------------------------------------

void SkillsTab::_log_lure(const SourceText& msg) {
    const SourceText line = safe_log_text(msg);
    if (lure_log_lines_)
        lure_log_lines_->append(
            LogLine{QStringLiteral("[") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] "), line});
    if (VavUvoWsClient* c = ws()) c->log(SourceText(QStringLiteral("[LURE] {1}"), {line}));
}

// Passes the three filter controls on to the filter model and counts the learned skills again. It
// returns at once while the tree does not exist, so callers need not check whether the page was
// built.
void SkillsTab::_populate_lure_skills() {
    if (!lu.tree_lure_skills) return;
    lure_filter.set_code(lu.cmb_lure_filter->currentData().toString());
    lure_filter.set_search(lu.txt_lure_search->text());
    lure_filter.set_only_learned(lu.chk_lure_only_learned->isChecked());
    // Clears the current row, so a skill picked before the filter changed is no longer the target.
    // The bind and insert buttons then ask for a new pick and do not act on a row that may be
    // hidden now.
    lu.tree_lure_skills->setCurrentIndex({});
    // Starts at 1 for the normal attack, which counts as learned at any level; the loop skips its
    // id so it is not counted twice. With three other skills above level 0 the header shows 4. The
    // count runs over the whole avail_model, so the search and the filter do not change it.
    int learned = 1;
    for (int i = 0; i < avail_model.rowCount(); ++i) {
        const skills::SkillMeta& m = avail_model.meta(i);
        if (m.gid != skills::NORMAL_ATTACK && m.cur_lv > 0) ++learned;
    }
    set_source_text(lu.lbl_lure_learned_hdr,
                    SourceText(QStringLiteral("Öğrenilmiş Beceriler ({1})"), {plain(QString::number(learned))}));
}

// Returns a copy of the picked skill's data, or nothing when there is no page, no current row, or
// a row that no longer maps to the source model. Callers can keep the copy while the list is
// refilled.
std::optional<skills::SkillMeta> SkillsTab::_get_selected_lure_skill_meta() const {
    if (!lu.tree_lure_skills) return std::nullopt;
    const QModelIndex cur = lu.tree_lure_skills->currentIndex();
    if (!cur.isValid()) return std::nullopt;
    const QModelIndex src = lure_filter.mapToSource(cur);
    if (!src.isValid()) return std::nullopt;
    return avail_model.meta(src.row());
}

// ---- Script editing --------------------------------------------------------------------------

void SkillsTab::replace_lure_script(const QString& text) {
    // Through the document's cursor, so Ctrl+Z brings the previous script back.
    QTextCursor c(lu.txt_lure_script->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
}

// Puts the skill into the first line that starts with BIND_SKILL, in any letter case and with
// blanks before it, or adds such a line at the top. With "MOVE 1 2" followed by "bind_skill Old",
// the second line is replaced in place and the MOVE line stays first. Further BIND_SKILL lines are
// left alone.
void SkillsTab::_set_lure_bind_skill_in_script(const QString& skill_name) {
    if (!lu.txt_lure_script) return;
    QStringList lines = lu.txt_lure_script->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty editor yields one empty string, and a text that ends in a line break
    // yields one at its end. Dropping it keeps an empty editor from becoming the new line plus a
    // blank one; one trailing line break of the script goes with it.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    const QString line = QStringLiteral("BIND_SKILL ") + skill_name;
    bool found = false;
    for (QString& l : lines)
        if (l.trimmed().toUpper().startsWith(QLatin1String("BIND_SKILL"))) {
            l = line;
            found = true;
            break;
        }
    if (!found) lines.prepend(line);
    replace_lure_script(lines.join(QLatin1Char('\n')));
    _log_lure(SourceText(QStringLiteral("BIND_SKILL ayarlandı: {1}"), {plain(text::plain_line(skill_name))}));
}

void SkillsTab::_on_lure_bind_selected_skill() {
    const auto m = _get_selected_lure_skill_meta();
    if (!m) return show_feedback(QStringLiteral("⚠️ Lütfen sol listeden bir beceri seçin!"));
    _set_lure_bind_skill_in_script(m->name);
}

void SkillsTab::_on_lure_insert_skill_line() {
    const auto m = _get_selected_lure_skill_meta();
    if (!m) return show_feedback(QStringLiteral("⚠️ Lütfen sol listeden bir beceri seçin!"));
    const QString line = QStringLiteral("SKILL ") + m->name;
    replace_lure_script(skills::append_lure_line(lu.txt_lure_script->toPlainText(), line));
    _log_lure(SourceText(QStringLiteral("Script'e eklendi: {1}"), {plain(text::plain_line(line))}));
}

// The first double click on a skill binds it, and later ones add SKILL lines, because the choice
// depends on whether the text already has BIND_SKILL anywhere in it, in any letter case.
void SkillsTab::_on_lure_tree_double_clicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    lu.tree_lure_skills->setCurrentIndex(index);
    const auto m = _get_selected_lure_skill_meta();
    if (!m) return;
    if (!lu.txt_lure_script->toPlainText().trimmed().toUpper().contains(QLatin1String("BIND_SKILL")))
        _set_lure_bind_skill_in_script(m->name);
    else
        _on_lure_insert_skill_line();
}

void SkillsTab::_on_lure_tree_context_menu(const QPoint& pos) {
    const QModelIndex ix = lu.tree_lure_skills->indexAt(pos);
    if (!ix.isValid()) return;
    // The row under the pointer becomes the current one before the menu opens, since both the
    // lookup below and _on_lure_insert_skill_line go by the current row and not by the pointer.
    lu.tree_lure_skills->setCurrentIndex(ix);
    const auto m = _get_selected_lure_skill_meta();
    if (!m) return;
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral(
        "QMenu { background-color: #0D1527; color: #F8FAFC; border: 1px solid #38BDF8; }"
        "QMenu::item:selected { background-color: #1D4ED8; color: #FFFFFF; }"));
    // The skill's name is its own: an ampersand in it is a letter.
    const QString name = QString(m->name).replace(u'&', QStringLiteral("&&"));
    // Only the fixed words are translated: the name stays as the script
    // will read it.
    QAction* bind = menu.addAction(QString());
    set_source_text(bind, SourceText(QStringLiteral("🎯 BIND_SKILL {1} Olarak Ata"), {plain(name)}));
    QAction* line = menu.addAction(QString());
    set_source_text(line, SourceText(QStringLiteral("⚡ SKILL {1} Satırı Ekle"), {plain(name)}));
    const QPoint global = lu.tree_lure_skills->viewport()->mapToGlobal(pos);
    // A menu closed without a choice returns null, which matches neither action, so nothing is
    // written. A menu_runner set on the tab answers in place of the blocking exec().
    QAction* chosen = menu_runner ? menu_runner(menu, global) : menu.exec(global);
    if (chosen == bind) _set_lure_bind_skill_in_script(m->name);
    else if (chosen == line) _on_lure_insert_skill_line();
}

// Can be called before the lure page exists: the name is stored in cmb_lure_skill in any case,
// while the script line is written only when there is an editor. That is why the save is asked for
// here and not left to the editor's textChanged signal.
void SkillsTab::_action_set_as_lure(const QString& name) {
    cmb_lure_skill = name;
    _set_lure_bind_skill_in_script(name);
    show_feedback(SourceText(QStringLiteral("🎯 '{1}' Lure BIND_SKILL çekme becerisi olarak ayarlandı!"), {plain(name)}));
    settings_changed();
}

// ---- The centre, the position line and the automatic route -----------------------------------

LurePoint SkillsTab::_get_lure_reference_center() const {
    std::optional<LurePoint> pos;
    if (VavUvoWsClient* c = ws()) pos = LurePoint{c->stats.position.x, c->stats.position.z};
    std::optional<LurePoint> training;
    if (hooks_.training) training = LurePoint{hooks_.training->spn_x(), hooks_.training->spn_z()};
    return skills::lure_reference_center(pos, training);
}

// Takes its point from _get_lure_reference_center, the same source as the route's centre, and adds
// it at the end of the script as a MOVE line. The rest of the script is kept.
void SkillsTab::_on_lure_add_current_pos() {
    const QString line = skills::lure_move_line(_get_lure_reference_center());
    replace_lure_script(skills::append_lure_line(lu.txt_lure_script->toPlainText(), line));
    _log_lure(SourceText(QStringLiteral("Konum eklendi: {1}"), {plain(line)}));
}

// Hands the helper the picked skill, the skill tree, whether the character is Chinese, and two
// callbacks for looking up a skill's state and building its data. The choice is thus made outside
// the tab, from the state at the time of the call.
QString SkillsTab::_pick_best_learned_lure_skill_name() const {
    return skills::best_lure_skill_name(
        _get_selected_lure_skill_meta(), tree_json(), state.char_race == skills::CHINESE,
        [this](const QString& gid) { return state.skill(gid); },
        [this](const QString& g, const QString& n, const QString& i, int lv) { return _build_skill_meta(g, n, i, lv); });
}

void SkillsTab::_on_lure_generate_auto_route() {
    // A radius the box could not take makes no route, never one at the
    // radius from before it.
    if (const std::optional<SourceText> why = refused_typing_line({lu.spin_lure_range})) {
        const SourceText line(QStringLiteral("Oto Rota oluşturulmadı: {1}"), {*why});
        set_source_text(lu.lbl_lure_file_status, line);
        lu.lbl_lure_file_status->setStyleSheet(QStringLiteral("color: #F87171; font-size: 11px; font-weight: bold; padding-left: 4px;"));
        _log_lure(line);
        return;
    }
    const LurePoint c = _get_lure_reference_center();
    const double r = lu.spin_lure_range ? static_cast<double>(lu.spin_lure_range->value()) : 45.0;
    const QString skill = _pick_best_learned_lure_skill_name();
    // The new route takes the place of the whole script, though undo brings the old one back.
    // _lure_script_path is not changed, so the save dialog still suggests the file used last.
    replace_lure_script(skills::lure_auto_route(c, r, skill));
    set_source_text(lu.lbl_lure_file_status,
                    SourceText(QStringLiteral("Oto Rota ({1} • 6 Kol)"), {units::metres(static_cast<int>(r))}));
    lu.lbl_lure_file_status->setStyleSheet(QStringLiteral("color: #38BDF8; font-size: 11px; font-weight: bold; padding-left: 4px;"));
    _log_lure(SourceText(QStringLiteral("VavUVO otomatik Lure rotası oluşturuldu: Merkez ({1}, {2}), Yarıçap {3}, Beceri: {4}"),
                         {plain(skills::one_decimal(c.first)), plain(skills::one_decimal(c.second)),
                          units::metres(static_cast<int>(std::lround(r))), plain(text::plain_line(skill))}));
}

// ---- Files -------------------------------------------------------------------------------------

QString SkillsTab::run_lure_file_dialog(bool save) {
    if (lure_file_dialog) return lure_file_dialog(save, _lure_script_path);
    const QString filter = QStringLiteral("Text (*.txt)");
    if (save)
        return QFileDialog::getSaveFileName(
            this, QString(), _lure_script_path.isEmpty() ? QStringLiteral("vavuvo_lure_script.txt") : _lure_script_path, filter);
    return QFileDialog::getOpenFileName(this, QString(), _lure_script_path, filter);
}

// Reads, checks and decodes the file completely before it touches the editor. Each failure logs
// its reason and returns, so the previous script, path and file label stay as they were.
void SkillsTab::_on_lure_load_txt() {
    const QString path = run_lure_file_dialog(false);
    if (path.isEmpty()) return;
    auto fail = [this](const SourceText& why) { _log_lure(SourceText(QStringLiteral("Script yükleme hatası: {1}"), {why})); };
    const QFileInfo info(path);
    if (!info.exists()) return fail(SourceText(QStringLiteral("dosya bulunamadı.")));
    if (info.isDir()) return fail(SourceText(QStringLiteral("bu bir klasör.")));
    // The file the user chose, through a link too; only a regular file is
    // read (a FIFO never waited on), within the bound.
    const FileRead got = read_regular_file(path, skills::LURE_MAX_FILE_BYTES, LinkUse::Followed);
    if (got.state == FileState::TooLarge) return fail(SourceText(QStringLiteral("dosya 256 KiB'den büyük.")));
    if (!got.read()) return fail(as_given(text::plain_line(got.reason)));
    const QByteArray& bytes = got.bytes;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the decoder, so hasError() has something to
    // report only after this line. Bytes that are not valid UTF-8 reject the whole file, so no
    // replacement characters end up in a skill name.
    QString text = dec(bytes);
    if (dec.hasError()) return fail(SourceText(QStringLiteral("dosya UTF-8 değil.")));
    // A byte order mark left at the front would become part of the first line, and a BIND_SKILL
    // there would no longer start with its keyword.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // The pairs go first and the single \r after them. The other way round, each \r\n would turn
    // into two line breaks and the script would gain a blank line after every line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    replace_lure_script(text);
    _lure_script_path = path;
    set_source_text(lu.lbl_lure_file_status, SourceText(QStringLiteral("{1}"), {plain(info.fileName())}));
    // The count only: the running loop keeps its own script and centre.
    const skills::LureParse p = skills::parse_lure_script(text, tree_json(), state.char_race);
    QSet<int> bad;
    for (const skills::LureProblem& pr : p.problems) bad.insert(pr.line);
    _log_lure(SourceText(QStringLiteral("'{1}' yüklendi ({2} komut satırı, {3} hatalı satır)."),
                         {plain(text::plain_line(info.fileName())), plain(QString::number(p.commands.size())),
                          plain(QString::number(bad.size()))}));
    for (const SourceText& l : skills::lure_problem_lines(p.problems)) _log_lure(l);
}

void SkillsTab::_on_lure_save_txt() {
    const QString path = run_lure_file_dialog(true);
    if (path.isEmpty()) return;
    QString error;
    // Writes the editor's text as UTF-8, the encoding _on_lure_load_txt insists on. The path and
    // the file label change only after the write succeeded, so a failed save leaves both pointing
    // at the earlier file.
    if (!write_file_atomic(path, lu.txt_lure_script->toPlainText().toUtf8(), &error)) {
        _log_lure(SourceText(QStringLiteral("Script kaydetme hatası: {1}"), {plain(text::plain_line(error))}));
        return;
    }
    _lure_script_path = path;
    set_source_text(lu.lbl_lure_file_status, SourceText(QStringLiteral("{1}"), {plain(QFileInfo(path).fileName())}));
    _log_lure(SourceText(QStringLiteral("Script kaydedildi: {1}"), {plain(text::plain_line(QFileInfo(path).fileName()))}));
}

// ---- The loop ----------------------------------------------------------------------------------

skills::LureRules SkillsTab::lure_rules() const {
    skills::LureRules r;
    r.stop_mob_enabled = lu.chk_lure_stop_mob_cnt->isChecked();
    r.stop_mob_count = lu.spn_lure_stop_mob_cnt->value();
    r.stop_giant_enabled = lu.chk_lure_stop_giant_cnt->isChecked();
    r.stop_giant_count = lu.spn_lure_stop_giant_cnt->value();
    // The item's data, not its text: "Off" or "1" to "7" in every language, while the shown word
    // for none is translated.
    r.stop_missing_pt = lu.cmb_lure_stop_missing_pt->currentData().toString();
    r.required_members = lu.txt_lure_req_members->text();
    r.wait_center_enabled = lu.chk_lure_wait_center->isChecked();
    r.wait_center_ms = lu.spn_lure_wait_center_ms->value();
    r.step_wait_enabled = lu.chk_lure_step_wait->isChecked();
    r.step_dist = lu.spn_lure_step_dist->value();
    r.step_wait_ms = lu.spn_lure_step_wait_ms->value();
    return r;
}

// False as long as the page has not been built. A ticked box does not prove that a loop runs: it
// also stays ticked while the loop waits for another owner to let go of the character.
// _lure_running() answers that other question.
bool SkillsTab::chk_lure_enable() const { return lu.chk_lure_enable && lu.chk_lure_enable->isChecked(); }

bool SkillsTab::_lure_running() const { return lure_ && lure_->running(); }

// Acts only when the box and the runner disagree, so ticking it during a running loop changes
// nothing. With the bot running, a tick may wait for the steering claim; without it, a claim held
// by another owner refuses the start at once.
void SkillsTab::_on_lure_active_toggled(bool on) {
    if (on && !_lure_running()) begin_lure_loop(hooks_.bot_running && hooks_.bot_running());
    else if (!on && _lure_running()) stop_lure_loop();
}

// The start button does not wait: if someone else steers the character, the user gets the refusal
// right away and the box goes off.
void SkillsTab::start_lure_loop() { begin_lure_loop(false); }

// Starts the loop in a fixed order: steering claim, script, runner, box, timer. `wait_if_held`
// decides what happens when another owner has the character: true leaves the box ticked and
// returns, false reports a refusal and ends the loop. A claim already held is kept, so a restart
// does not ask for it again.
void SkillsTab::begin_lure_loop(bool wait_if_held) {
    lure_->set_ws(ws());
    // The loop steers the character: it runs only with the claim.
    if (VavUvoWsClient* c = ws(); c && !lure_wheel_) {
        lure_wheel_ = c->claim_steering(SteeringKind::Lure);
        if (!lure_wheel_) {
            const std::optional<SteeringOwner> owner = c->steering_owner();
            const SourceText who = owner ? steering_owner_text(*owner) : SourceText();
            if (wait_if_held) {
                // The box stays on: the engine starts the loop once the
                // other owner lets go.
                _log_lure(SourceText(QStringLiteral("Lure bekliyor: karakteri şu an {1} yönetiyor; bitince başlar."), {who}));
                return;
            }
            const SourceText line(QStringLiteral("Lure başlamadı: karakteri şu an {1} yönetiyor."), {who});
            _log_lure(line);
            show_refused_start(this, line);
            // A loop that lost its claim with the connection ends too.
            if (lure_->running()) lure_->stop();
            end_lure_loop();
            return;
        }
    }
    // An editor that is empty or holds only blanks gets the automatic route first. The route is
    // written into the editor and read back from there by the parse below, so the user sees the
    // script that runs.
    if (lu.txt_lure_script->toPlainText().trimmed().isEmpty()) _on_lure_generate_auto_route();
    const skills::LureParse p =
        skills::parse_lure_script(lu.txt_lure_script->toPlainText().trimmed(), tree_json(), state.char_race);
    if (!lure_->start(p)) {
        // Refused: the box goes off, so the engine fights again.
        end_lure_loop();
        return;
    }
    {
        // The start button gets here with the box possibly still off. With signals on, ticking it
        // would call _on_lure_active_toggled in the middle of this start.
        const QSignalBlocker block(lu.chk_lure_enable);
        lu.chk_lure_enable->setChecked(true);
    }
    if (!_lure_timer->isActive()) _lure_timer->start();
}

// Resets the tab's side of the loop: timer off, box off, steering claim given back so another
// owner can take the character. It does not stop the runner; callers do that themselves where it
// still runs. Calling it twice does no harm, as begin_lure_loop may do so with no loop running.
void SkillsTab::end_lure_loop() {
    if (_lure_timer->isActive()) _lure_timer->stop();
    {
        // stop_lure_loop calls this while the runner still runs. With signals on, unticking the
        // box would then reach _on_lure_active_toggled, which would call stop_lure_loop a second
        // time from inside the first.
        const QSignalBlocker block(lu.chk_lure_enable);
        lu.chk_lure_enable->setChecked(false);
    }
    lure_wheel_.release();
}

void SkillsTab::stop_lure_loop() {
    lure_->set_ws(ws());
    end_lure_loop();
    lure_->stop();
}

// One step of the loop, called by the timer. It passes on the current client, makes sure the claim
// is held, lets the runner act on fresh rules, and tidies up if the runner ended by itself.
void SkillsTab::tick_lure_engine() {
    lure_->set_ws(ws());
    if (!lure_->running()) return;
    // The claim went with the connection's end: taken again when free,
    // else the loop waits for the other owner.
    if (VavUvoWsClient* c = ws(); c && !lure_wheel_) {
        lure_wheel_ = c->claim_steering(SteeringKind::Lure);
        // The timer keeps running, so the claim is tried again 250 ms later. The runner is not
        // ticked meanwhile and stays at its place in the script.
        if (!lure_wheel_) return;
    }
    lure_->tick(lure_rules());
    // The loop stopped itself (a centre wait that got nowhere).
    if (!lure_->running()) end_lure_loop();
}

// Reports the centre and the radius for a fight there, or nothing. The claim is part of the
// condition: a loop that is waiting for another owner to let go offers no fight, even if its
// runner stands at the centre.
std::optional<LureCentreFight> SkillsTab::lure_centre_fight() {
    if (!lure_ || !lure_wheel_) return std::nullopt;
    const std::optional<LurePoint> c = lure_->centre_fight();
    if (!c) return std::nullopt;
    return LureCentreFight{c->first, c->second, skills::LURE_CENTER_MOB_RADIUS_M};
}

std::optional<LureView::Progress> SkillsTab::lure_progress() const {
    if (!_lure_running()) return std::nullopt;
    const int n = static_cast<int>(lure_->commands().size());
    // The runner counts from 0 and the display from 1: index 0 of 5 commands shows as 1 of 5. The
    // clamp holds an index past the end at the last command, so 5 of 5 stays 5. The inner max
    // keeps the upper limit at 1 or more, because std::clamp needs its lower limit not to exceed
    // the upper one, which an empty script with n = 0 would break.
    const int i = lure_->index();
    return Progress{std::clamp(i + 1, 1, std::max(1, n)), n, lure_->fights_at_centre()};
}

}  // namespace orvex
