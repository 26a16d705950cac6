/*
 * Fills the drop log page from what the page interfaces deliver. A drop goes straight into the
 * table through add_drop(), while statistics and kills only change counters_ and reach the labels
 * when update_tick() asks for the texts. The start of the run and its later readings both come
 * from now(), so they share one clock. A drop judged a seal gets a highlighted row and, if the box
 * is ticked, goes on to _send_sos_notification(), which the test button reaches without touching
 * the table.
 */
#include "ui/tabs/item_logs/item_logs_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "ui/tabs/item_logs/seal_rule.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

ItemLogsTab::ItemLogsTab(VavUvoWsClient* client, Hooks hooks, QWidget* parent)
    : QWidget(parent), ws_(client), hooks_(std::move(hooks)), counters_(0.0) {
    // The order matters: now() may read monotonic_, whose elapsed() is undefined before start(),
    // and _init_ui() ends by showing the counters, which by then need a start time from that clock
    // in place of the 0.0 given above.
    monotonic_.start();
    counters_.reset(now());
    _init_ui();
}

// The client's clock comes first, then the hook, then the page's own timer, whose milliseconds
// become seconds (2500 gives 2.5). Their zero points may differ, so a run begun on one source
// cannot be measured on another.
double ItemLogsTab::now() const {
    if (ws_) return ws_->now();
    if (hooks_.now) return hooks_.now();
    return static_cast<double>(monotonic_.elapsed()) / 1000.0;
}

QWidget* ItemLogsTab::alert_window() const { return hooks_.window ? hooks_.window : window(); }

void ItemLogsTab::_init_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(10);

    auto* counters = new QGroupBox(QStringLiteral("Canlı Avlanma & Verimlilik Sayaçları"), this);
    auto* grid = new QGridLayout(counters);
    grid->setContentsMargins(14, 16, 14, 14);
    grid->setSpacing(10);
    lbl_runtime = new QLabel(counters);
    lbl_exp_h = new QLabel(counters);
    lbl_gold_h = new QLabel(counters);
    lbl_kills_h = new QLabel(counters);
    // Numbers and fixed words only.
    for (QLabel* l : {lbl_runtime, lbl_exp_h, lbl_gold_h, lbl_kills_h}) l->setTextFormat(Qt::RichText);
    btn_reset = new QPushButton(QStringLiteral("Sayaçları Sıfırla"), counters);
    btn_reset->setProperty("class", QStringLiteral("action-btn"));
    // With the page as context object, Qt drops the connection when the page is destroyed.
    connect(btn_reset, &QPushButton::clicked, this, [this] { _reset_stats(); });
    grid->addWidget(lbl_runtime, 0, 0);
    grid->addWidget(lbl_exp_h, 0, 1);
    grid->addWidget(lbl_gold_h, 1, 0);
    grid->addWidget(lbl_kills_h, 1, 1);
    grid->addWidget(btn_reset, 0, 2, 2, 1);
    root->addWidget(counters);

    auto* drops = new QGroupBox(QStringLiteral("Düşen Eşyalar ve Toplama Kayıtları"), this);
    auto* col = new QVBoxLayout(drops);
    col->setSpacing(8);
    auto* bar = new QHBoxLayout();
    bar->setSpacing(8);
    chk_sos_notify = new QCheckBox(QStringLiteral("✨ SOS / SOM / SUN düşerse bildirim gönder"), drops);
    // Alerts are on until apply_settings() brings a stored "sos_notify".
    chk_sos_notify->setChecked(true);
    chk_sos_notify->setToolTip(QStringLiteral(
        "Seal of Star (SOS), Seal of Moon (SOM) veya Seal of Sun (SUN) eşya düştüğünde Windows masaüstü bildirimi ve "
        "sesli uyarı gönderir."));
    chk_sos_notify->setStyleSheet(QStringLiteral("color: #FACC15; font-weight: 700; font-size: 12px;"));
    btn_test_notify = new QPushButton(QStringLiteral("🔔 Test Bildirimi"), drops);
    btn_test_notify->setProperty("class", QStringLiteral("action-btn"));
    btn_test_notify->setFixedHeight(24);
    btn_test_notify->setToolTip(QStringLiteral("SOS düşme bildirimini şimdi test et"));
    connect(btn_test_notify, &QPushButton::clicked, this, [this] { _test_sos_notification(); });
    bar->addWidget(chk_sos_notify);
    bar->addStretch(1);
    bar->addWidget(btn_test_notify);
    col->addLayout(bar);

    table_drops = new QTableWidget(0, 5, drops);
    table_drops->setObjectName(QStringLiteral("table_drops"));
    table_drops->setHorizontalHeaderLabels({QStringLiteral("Saat"), QStringLiteral("Eşya Adı"),
                                            QStringLiteral("Tür / Derece"), QStringLiteral("Nadirlik"),
                                            QStringLiteral("Durum / Toplayan")});
    table_drops->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_drops->verticalHeader()->setVisible(false);
    table_drops->setAlternatingRowColors(true);
    col->addWidget(table_drops);
    root->addWidget(drops, 1);
    // The labels were created without text; this gives them their first one, so it has to follow
    // their creation.
    update_tick();
}

namespace {

// An item the server named shows its name as given; one without a name
// shows our word for an item.
SourceText item_name_text(const QString& name) {
    return name.isEmpty() ? SourceText(QStringLiteral("Eşya")) : as_given(name);
}

}  // namespace

void ItemLogsTab::add_drop(const QString& item_name, const SourceText& item_type, const SourceText& rarity,
                           const SourceText& picker) {
    // The seal test reads the tier's name, the same in every language.
    const bool seal = _is_seal_rarity(rarity.turkish(), item_name);
    // Inserting at 0 pushes older rows down. The cells below are therefore written to row 0, and
    // the trim at the end can take the oldest row from the bottom.
    table_drops->insertRow(0);
    // The name came from the server and shows as given; the kind, the
    // rarity and the picker arrive as kept texts (the data's words in them
    // as given) and render in the reader's language.
    const SourceText values[5] = {as_given(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))),
                                  item_name_text(item_name), item_type, rarity, picker};
    for (int c = 0; c < 5; ++c) {
        auto* item = new QTableWidgetItem;
        set_source_text(item, values[c]);
        if (seal) {
            item->setForeground(QColor(0xFA, 0xCC, 0x15));
            // font() returns a copy, so the bold version has to be set back on the item.
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        // The table owns the cell from here on and deletes it with its row.
        table_drops->setItem(0, c, item);
    }
    // Each call adds one row, so a full table stands at 501 here, and removing index 500 drops the
    // oldest and leaves 500.
    if (table_drops->rowCount() > 500) table_drops->removeRow(500);
    // The box governs the alert alone; a seal row is highlighted either way.
    if (seal && chk_sos_notify->isChecked()) _send_sos_notification(item_name, item_type, rarity, picker);
}

void ItemLogsTab::update_tick() {
    // One clock reading serves all four texts, so the run time shown and the hourly rates belong
    // to the same moment.
    const item_logs::CounterTexts t = counters_.texts(now());
    set_source_text(lbl_runtime, t.runtime);
    set_source_text(lbl_exp_h, t.exp_h);
    set_source_text(lbl_gold_h, t.gold_h);
    set_source_text(lbl_kills_h, t.kills_h);
}

// The labels are refreshed last so that they show the new run at once instead of waiting for the
// next tick. The tick box keeps its state.
void ItemLogsTab::_reset_stats() {
    counters_.reset(now());
    table_drops->setRowCount(0);
    update_tick();
}

bj::object ItemLogsTab::get_settings() const { return bj::object{{"sos_notify", chk_sos_notify->isChecked()}}; }

// A value that is no object, or one without "sos_notify", leaves the box as it is. A present value
// need not be a boolean, since its truthiness decides.
void ItemLogsTab::apply_settings(const bj::value& cfg) {
    const bj::object* o = cfg.if_object();
    if (!o) return;
    const bj::value* v = json::get(*o, "sos_notify");
    if (!v) return;
    chk_sos_notify->setChecked(json::truthy(v));
}

bool ItemLogsTab::_is_seal_rarity(const QString& rarity, const QString& item_name) {
    return item_logs::is_seal_rarity(rarity, item_name);
}

// Creates the tray icon on first need and returns the same one afterwards. A failure yields null
// and is not remembered, so a later alert tries again, for instance once a system tray has
// appeared. The page is the icon's parent and destroys it.
QSystemTrayIcon* ItemLogsTab::_ensure_tray_icon() {
    if (_tray_icon) return _tray_icon;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
    try {
        QWidget* win = window();
        QIcon icon = win ? win->windowIcon() : QIcon();
        // A tray icon without an image would not be visible, so a standard one stands in when the
        // window has none.
        if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        auto* tray = new QSystemTrayIcon(icon, this);
        tray->setToolTip(QStringLiteral("ORVEX Clientless"));
        tray->show();
        _tray_icon = tray;
    } catch (...) {
        return nullptr;
    }
    return _tray_icon;
}

// Builds the alert as finished strings, rendered at this moment, unlike the table cells, which are
// given the source texts. The name is cut to its shown line before item_name_text() looks at it,
// so a name with nothing left to show still gets the general word.
void ItemLogsTab::_send_sos_notification(const QString& item_name, const SourceText& item_type, const SourceText& rarity,
                                         const SourceText& picker) {
    DesktopAlert alert;
    alert.sound = AlertSoundKind::asterisk;
    alert.title = orvex::render(SourceText(QStringLiteral("✨ {1} Eşya Düştü!"), {rarity}));
    // The item's name is the server's: one plain line of a bounded length.
    alert.message = orvex::render(SourceText(QStringLiteral("{1} ({2})"), {item_name_text(text::shown_line(item_name)), item_type})) +
                    u'\n' + orvex::render(SourceText(QStringLiteral("Durum: {1}"), {picker}));
    alert.balloon_icon = QSystemTrayIcon::Information;
    // This may be null; the pointer is passed on as it is, so a raise_alert hook has to expect
    // that.
    QSystemTrayIcon* tray = _ensure_tray_icon();
    if (hooks_.raise_alert)
        hooks_.raise_alert(alert, tray, alert_window());
    else
        raise_desktop_alert(alert, tray, alert_window());
}

// Sends a made-up drop down the real alert path, whatever the tick box says. In Turkish the
// message reads "Test Seal of Star Blade (Silah (8 DG))" with "Durum: Test Bildirimi" on the
// second line.
void ItemLogsTab::_test_sos_notification() {
    _send_sos_notification(QStringLiteral("Test Seal of Star Blade"),
                           SourceText(QStringLiteral("{1} ({2} DG)"), {SourceText(QStringLiteral("Silah")), plain(QStringLiteral("8"))}),
                           as_given(QStringLiteral("Seal of Star (SOS)")), SourceText(QStringLiteral("Test Bildirimi")));
}

}  // namespace orvex
