// The return-to-town page: the triggers that send the character home, the
// method and the town options, and the town supply plan with its Start and
// Stop buttons and status line.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/tabs/protection/protection_tab.h"
#include "ui/window_translator.h"

namespace orvex {

// Builds two boxes: the return triggers with the method and town options, then the supply plan
// with its buttons and status line. Widgets are stored in ui as they are made. The two calls that
// bring the page up to date, show_return_warning() and _rebuild_town_loop_table(), each come after
// the label or table has been created.
void ProtectionTab::_create_return_page(QWidget* page) {
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);

    auto* box = new QGroupBox(QStringLiteral("Şehre Dönüş Tetikleyicileri (VavUVO · Return Scroll / Hızlı Işınlanma)"), page);
    box->setStyleSheet(_colored_card_qss(QStringLiteral("#EF4444")));
    auto* g = new QGridLayout(box);
    g->setContentsMargins(12, 16, 12, 10);
    g->setHorizontalSpacing(14);
    g->setVerticalSpacing(6);

    // One row of the trigger table. The member pointers say which Widgets fields the loop has to
    // fill, so one loop body serves all five triggers, and a new trigger with a threshold needs
    // only its fields and a row here.
    struct Trigger {
        QCheckBox* Widgets::*chk;
        const char* chk_name;
        const char* text;
        QSpinBox* Widgets::*spn;
        const char* spn_name;
        int step;
        bool suffix;
        int width;
        const char* tail;
        int row, col;
    };
    // The last two numbers are the grid cell. Rows 0, 2 and 3 are used, and cell 3,1 is left free
    // for the pet trigger, which is added after the loop.
    const Trigger triggers[] = {
        {&Widgets::chk_ret_hp_pot, "chk_ret_hp_pot", "💊 HP İksiri ≤", &Widgets::spn_ret_hp_pot, "spn_ret_hp_pot", 5,
         true, 72, "kalınca dön", 0, 0},
        {&Widgets::chk_ret_mp_pot, "chk_ret_mp_pot", "💧 MP İksiri ≤", &Widgets::spn_ret_mp_pot, "spn_ret_mp_pot", 5,
         true, 72, "kalınca dön", 0, 1},
        {&Widgets::chk_ret_pill, "chk_ret_pill", "💊 Pill (Hap) ≤", &Widgets::spn_ret_pill, "spn_ret_pill", 5, true, 72,
         "kalınca dön", 2, 0},
        {&Widgets::chk_ret_bag, "chk_ret_bag", "🎒 Çanta boş slot ≤", &Widgets::spn_ret_bag_free, "spn_ret_bag_free", 1,
         false, 58, "slot kalınca dön", 2, 1},
        {&Widgets::chk_ret_arrow, "chk_ret_arrow", "🏹 Ok / Bolt ≤", &Widgets::spn_ret_arrow, "spn_ret_arrow", 25, true,
         78, "kalınca dön", 3, 0},
    };
    for (const Trigger& t : triggers) {
        auto* row = new QWidget(box);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(6);
        // ui.*(t.chk) is the field itself, not a copy: for the first row it is ui.chk_ret_hp_pot,
        // which make_check then sets.
        rl->addWidget(make_check(ui.*(t.chk), t.chk_name, t.text, row));
        QSpinBox* s = qty_field(ui.*(t.spn), t.spn_name, row);
        // The step fits the size of the count: the arrow trigger goes from its fresh 50 to 75 on
        // one click, the bag trigger from 2 to 3.
        s->setSingleStep(t.step);
        // Only the bag row clears the suffix. It counts free slots, and its tail label already
        // names the unit.
        if (!t.suffix) set_source_text(s, SourceText(), TextRole::Suffix);
        rl->addWidget(s);
        auto* tail = new QLabel(QString::fromUtf8(t.tail), row);
        tail->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
        rl->addWidget(tail);
        // Packs the check box, number and tail to the left, so they read as one sentence however
        // wide the cell is.
        rl->addStretch(1);
        g->addWidget(row, t.row, t.col);
    }
    // This trigger has no number to compare with, only a switch in the record, so it stays out of
    // the table above.
    g->addWidget(make_check(ui.chk_ret_pet_pot, "chk_ret_pet_pot", "🐾 Atak Peti HP / HGP iksiri bittiğinde şehre dön",
                       box),
                 3, 1);
    auto* method = new QWidget(box);
    auto* ml = new QHBoxLayout(method);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(6);
    auto* ml_label = new QLabel(QStringLiteral("🔄 Dönüş Yöntemi:"), method);
    ml_label->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 11px; font-weight: bold;"));
    ml->addWidget(ml_label);
    // The combo shows the Turkish texts of RETURN_METHODS, while the record holds their data:
    // "auto", "scroll" or "teleport". A text can be reworded freely, but a changed data string no
    // longer matches settings saved earlier.
    ml->addWidget(item_field(ui.cmb_ret_method, "cmb_ret_method", _combo_style(), method), 1);
    g->addWidget(method, 4, 0);
    g->addWidget(make_check(ui.chk_auto_town_loop, "chk_auto_town_loop", "🛒 Şehre dönünce otomatik alışveriş döngüsünü başlat", box, "QCheckBox { color: #38BDF8; font-weight: bold; }"),
                 4, 1);
    // Spans both columns, as its caption is too long for one.
    g->addWidget(make_check(ui.chk_town_return_to_spot, "chk_town_return_to_spot",
                       "🎯 Slottayken şehre döndüyse döngü sonrası kasma alanına geri dön ve botu sürdür", box,
                       "QCheckBox { color: #4ADE80; font-weight: bold; }"),
                 5, 0, 1, 2);
    // The returned pointer is not needed here: make_check has set ui.chk_buff_before_walk, which
    // the tool tip and the grid use below.
    make_check(ui.chk_buff_before_walk, "chk_buff_before_walk", "🛡️ Dönüşte / Teleportta önce buff bas sonra yürü", box,
          "QCheckBox { color: #FBBF24; font-weight: bold; }");
    ui.chk_buff_before_walk->setToolTip(
        QStringLiteral("İşaretliyse: şehirden dönüşte, teleportta veya buff bittiğinde önce durup buffları basar, sonra "
                       "yürür.\nİşaretsizse: yürüyüşü bekletmeden önceki normal akışla devam eder."));
    g->addWidget(ui.chk_buff_before_walk, 6, 0, 1, 2);
    // Has a full row under the options and wraps, since the warning is a whole sentence. The case
    // described by unreachable_return_warning is a purchase that cannot lift the supply above its
    // trigger: with "≤ 100" and a target of 50 she would leave town already due to return.
    ui.lbl_return_warning = name(new QLabel(box), "lbl_return_warning");
    ui.lbl_return_warning->setTextFormat(Qt::PlainText);
    ui.lbl_return_warning->setWordWrap(true);
    ui.lbl_return_warning->setStyleSheet(QStringLiteral("color: #FBBF24; font-size: 11px; font-weight: bold;"));
    g->addWidget(ui.lbl_return_warning, 7, 0, 1, 2);
    // Called once when the page is built, because values may have been restored into the fields
    // before any widget existed.
    show_return_warning();
    // "ret_dur", "ret_dur_pct", "auto_repair" and "speed_scroll" are saved
    // and restored only: their fields have no widget.
    lay->addWidget(box);

    auto* loop = new QGroupBox(QStringLiteral("Şehir Döngüsü Alışveriş Listesi (Potçu → Ahır/Stable → Demirci)"), page);
    loop->setStyleSheet(_colored_card_qss(QStringLiteral("#38BDF8")));
    auto* ll = new QVBoxLayout(loop);
    ll->setContentsMargins(12, 16, 12, 10);
    ll->setSpacing(8);
    // Ten rows, as many as the purchase rows of the potions page, and five columns to match the
    // five header labels below. A new purchase row needs the count raised here as well.
    ui.tbl_town_plan = name(new QTableWidget(10, 5, loop), "tbl_town_plan");
    ui.tbl_town_plan->setHorizontalHeaderLabels({QStringLiteral("Durum"), QStringLiteral("Kategori"),
                                                 QStringLiteral("Seçili Eşya"), QStringLiteral("Mevcut / Hedef"),
                                                 QStringLiteral("Hedef NPC")});
    ui.tbl_town_plan->verticalHeader()->setVisible(false);
    // With editing and selection both off the table is a display only; the plan is changed through
    // the purchase rows of the potions page.
    ui.tbl_town_plan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.tbl_town_plan->setSelectionMode(QAbstractItemView::NoSelection);
    ui.tbl_town_plan->setMinimumHeight(235);
    // The short columns fit their contents and the item column takes what is left, so a long item
    // name gets the most room.
    for (int c : {0, 1, 3, 4}) ui.tbl_town_plan->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    ui.tbl_town_plan->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui.tbl_town_plan->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: #070B15; color: #F8FAFC; border: 1px solid #1E293B; border-radius: 5px;"
        " gridline-color: #1E293B; font-size: 11px; }"
        " QHeaderView::section { background-color: #0F172A; color: #38BDF8; font-weight: bold; font-size: 11px;"
        " padding: 5px; border: none; border-bottom: 1px solid #1E293B; }"));
    ll->addWidget(ui.tbl_town_plan);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    ui.btn_start_town_loop =
        name(new QPushButton(QStringLiteral("▶️ Şehir Döngüsünü Şimdi Başlat"), loop), "btn_start_town_loop");
    ui.btn_start_town_loop->setFixedHeight(30);
    ui.btn_start_town_loop->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #166534; color: #FFFFFF; border: 1px solid #22C55E; border-radius: 5px;"
        " padding: 4px 14px; font-weight: bold; font-size: 11.5px; } QPushButton:hover { background-color: #166534; }"));
    // Passing this as the context ends the connection when the tab is destroyed. The lambda also
    // drops the checked flag that clicked carries.
    connect(ui.btn_start_town_loop, &QPushButton::clicked, this, [this] { _on_start_button(); });
    buttons->addWidget(ui.btn_start_town_loop);
    ui.btn_stop_town_loop = name(new QPushButton(QStringLiteral("⏹️ Durdur"), loop), "btn_stop_town_loop");
    ui.btn_stop_town_loop->setFixedHeight(30);
    ui.btn_stop_town_loop->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #991B1B; color: #FFFFFF; border: 1px solid #DC2626; border-radius: 5px;"
        " padding: 4px 14px; font-weight: bold; font-size: 11.5px; } QPushButton:hover { background-color: #B91C1C; }"));
    // Both buttons are connected directly and neither is disabled here, so either handler can be
    // called whether or not a town loop is running.
    connect(ui.btn_stop_town_loop, &QPushButton::clicked, this, [this] { _on_stop_town_loop(); });
    buttons->addWidget(ui.btn_stop_town_loop);
    // Starts with the idle text ("Beklemede", waiting). Plain text keeps later messages from being
    // read as markup.
    ui.lbl_town_loop_status = name(new QLabel(QStringLiteral("Durum: Beklemede"), loop), "lbl_town_loop_status");
    ui.lbl_town_loop_status->setTextFormat(Qt::PlainText);
    ui.lbl_town_loop_status->setStyleSheet(
        QStringLiteral("color: #94A3B8; font-size: 11.5px; font-weight: bold; margin-left: 8px;"));
    // The stretch gives the status line the rest of the row, so a longer message does not widen
    // the buttons.
    buttons->addWidget(ui.lbl_town_loop_status, 1);
    ll->addLayout(buttons);
    // The spare height goes to the plan box, while the trigger box above keeps its natural height.
    lay->addWidget(loop, 1);
    // Comes last, when the table has its rows, columns and headers, so the page opens with the
    // plan already filled in.
    _rebuild_town_loop_table();
}

}  // namespace orvex
