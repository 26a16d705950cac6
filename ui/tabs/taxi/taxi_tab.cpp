// The taxi page: its widgets, the party sync and the trade slot, the tick,
// the manual customer actions and the "taxi" settings section.

#include "ui/tabs/taxi/taxi_tab.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QShowEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/client/vavuvo_ws_client.h"
#include "core/game_limits.h"
#include "core/i18n/units.h"
#include "core/json/json_read.h"
#include "core/text.h"
#include "core/theme/theme_colors.h"
#include "ui/kept_lines_view.h"
#include "ui/page_sight.h"
#include "ui/tabs/party/match_board.h"
#include "ui/widgets/elided_cells.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/row_select.h"
#include "ui/widgets/wrapping_check_box.h"
#include "ui/window_translator.h"
#include "ui/widgets/typed_amount.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// Worn by the start button while the taxi is stopped; set_status_look() swaps it for RED_STYLE
// while it runs.
const char* const GREEN_STYLE =
    "QPushButton { background:#097456; border:1px solid #10B981; border-radius:6px; color:#FFFFFF;"
    " padding:7px 14px; font-weight:bold; font-size:13px; } QPushButton:hover { background:#0C725A; }";
const char* const RED_STYLE =
    "QPushButton { background:#B91C1C; border:1px solid #EF4444; border-radius:6px; color:#FFFFFF;"
    " padding:7px 14px; font-weight:bold; font-size:13px; } QPushButton:hover { background:#DC2626; }";
// Set on the page, from where Qt applies it to the child widgets; a widget's own sheet wins over
// it. The `#top_bar` rule finds its frame by object name, so the name given in _init_ui() has to
// match.
const char* const PAGE_STYLE =
    "QWidget { background:#0B1120; color:#F8FAFC; font-family:'Segoe UI'; font-size:12px; }"
    "QGroupBox { background:#0F172A; border:1px solid #1E293B; border-radius:8px; margin-top:10px;"
    " padding:10px 8px 8px 8px; font-weight:bold; }"
    "QGroupBox::title { subcontrol-origin: margin; left:10px; padding:0 6px; color:#FBBF24; }"
    "QCheckBox { color:#E2E8F0; spacing:6px; }"
    "QSpinBox, QLineEdit, QPlainTextEdit { background:#1E293B; border:1px solid #334155; border-radius:4px;"
    " color:#F8FAFC; padding:3px 6px; }"
    "QPushButton { background:#1E293B; border:1px solid #334155; border-radius:5px; color:#F8FAFC;"
    " font-weight:bold; padding:5px 10px; } QPushButton:hover { background:#334155; border-color:#60A5FA; }"
    "QFrame#top_bar { background:#111827; border:1px solid #1F2937; border-radius:8px; }"
    "QTableWidget { background:#0B1120; border:1px solid #1E293B; border-radius:6px; gridline-color:#1E293B;"
    " color:#F8FAFC; selection-background-color:#1D4ED8; selection-color:#FFFFFF; }"
    "QHeaderView::section { background:#1E293B; color:#CBD5E1; border:none; padding:5px; font-weight:bold; }";

// Rich labels carry their dark-look colours; the theme engine converts
// them for the light look, so a change of look never rewrites a word.
SourceText status_html(bool active) {
    return SourceText(QStringLiteral("Durum: <span style='color:{1}; font-weight:bold;'>{2}</span>"),
                      {plain(QString::fromLatin1(active ? "#10B981" : "#94A3B8")),
                       SourceText(active ? QStringLiteral("AKTİF") : QStringLiteral("Kapalı"))});
}

// The range comes before the value: a QSpinBox starts at 0 to 99 and clamps what it is given, so a
// default of 5,000,000 would not survive the other order.
NumberBox* spin(QWidget* parent, const char* name, int lo, int hi, int step, int value) {
    auto* s = new NumberBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setSingleStep(step);
    take_value(s, value);
    return s;
}

// Its caption wraps when the two columns of the page share a narrow window.
QCheckBox* check(QWidget* parent, const char* name, const QString& text, bool on) {
    auto* c = new WrappingCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

// Without a style of its own the button keeps the look that PAGE_STYLE gives it.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& style = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!style.isEmpty()) b->setStyleSheet(style);
    return b;
}

}  // namespace

// The widgets must exist before the timer runs, since the tick reads them. The timer runs whether
// or not the taxi does: a change of character, the answers to invitations and the countdowns in
// the table need it too.
TaxiTab::TaxiTab(VavUvoWsClient* client, QWidget* parent) : QWidget(parent), ws_(client) {
    setObjectName(QStringLiteral("taxi_tab"));
    _init_ui();
    _tick_timer = new QTimer(this);
    _tick_timer->setInterval(1000);
    connect(_tick_timer, &QTimer::timeout, this, &TaxiTab::_on_taxi_tick);
    _tick_timer->start();
}

// Builds the top bar, then the settings on the left and the customers and log on the right. The
// signals are connected near the end, so the defaults set on the way do not count as edits and ask
// for a save.
void TaxiTab::_init_ui() {
    setStyleSheet(QString::fromLatin1(PAGE_STYLE));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(8);

    auto* top_bar = new QFrame(this);
    top_bar->setObjectName(QStringLiteral("top_bar"));
    auto* tb_hl = new QHBoxLayout(top_bar);
    tb_hl->setContentsMargins(12, 8, 12, 8);
    tb_hl->setSpacing(14);
    btn_toggle_taxi = button(top_bar, "btn_toggle_taxi", QStringLiteral("🚕 Taxi Motorunu Başlat"),
                             QString::fromLatin1(GREEN_STYLE));
    btn_toggle_taxi->setCursor(Qt::PointingHandCursor);
    btn_toggle_taxi->setMinimumWidth(190);
    lbl_taxi_status = new QLabel(top_bar);
    lbl_taxi_status->setObjectName(QStringLiteral("lbl_taxi_status"));
    lbl_taxi_status->setWordWrap(true);
    set_source_text(lbl_taxi_status, status_html(false));
    lbl_active_count = new QLabel(top_bar);
    lbl_active_count->setObjectName(QStringLiteral("lbl_active_count"));
    lbl_total_rev = new QLabel(top_bar);
    lbl_total_rev->setObjectName(QStringLiteral("lbl_total_rev"));
    auto* btn_reset_rev = button(top_bar, "btn_reset_rev", QStringLiteral("↺ Geliri Sıfırla"));
    tb_hl->addWidget(btn_toggle_taxi);
    tb_hl->addWidget(lbl_taxi_status, 1);
    tb_hl->addWidget(lbl_active_count);
    tb_hl->addWidget(lbl_total_rev);
    tb_hl->addStretch();
    tb_hl->addWidget(btn_reset_rev);
    root->addWidget(top_bar);

    auto* mid_hl = new QHBoxLayout();
    mid_hl->setSpacing(10);
    auto* left_vl = new QVBoxLayout();
    left_vl->setSpacing(8);

    auto* gb_price = new QGroupBox(QStringLiteral("💰 Ücretlendirme & Süre Kuralları"), this);
    gb_price->setObjectName(QStringLiteral("gb_price"));
    auto* gl_p = new QGridLayout(gb_price);
    gl_p->setSpacing(6);
    // The upper limit of 2,000,000,000 still fits an int, whose largest value is 2,147,483,647.
    // Where a price is calculated with, it is widened to 64 bits.
    spn_hourly_price = spin(gb_price, "spn_hourly_price", 100000, 2000000000, 500000, 5000000);
    spn_hourly_price->setGroupSeparatorShown(true);
    spn_min_payment = spin(gb_price, "spn_min_payment", 50000, 2000000000, 250000, 1000000);
    spn_min_payment->setGroupSeparatorShown(true);
    // Grace and warning are kept in minutes here and multiplied by 60 where the book wants
    // seconds.
    spn_grace_min = spin(gb_price, "spn_grace_min", 1, 30, 1, 3);
    spn_warn_min = spin(gb_price, "spn_warn_min", 1, 30, 1, 5);
    const QString captions[] = {QStringLiteral("Saatlik Ücret (Gold / 60 dk):"), QStringLiteral("Minimum Ödeme (Gold):"),
                                QStringLiteral("Ödeme Bekleme Süresi (dk):"), QStringLiteral("Bitiş Uyarısı (dk kala):")};
    QSpinBox* spins[] = {spn_hourly_price, spn_min_payment, spn_grace_min, spn_warn_min};
    // Captions and boxes are paired by their place in the two arrays, so a change of order in one
    // needs the same change in the other.
    for (int i = 0; i < 4; ++i) {
        gl_p->addWidget(new QLabel(captions[i], gb_price), i, 0);
        gl_p->addWidget(spins[i], i, 1);
    }
    chk_auto_trade_gold = check(gb_price, "chk_auto_trade_gold",
                                QStringLiteral("🤝 Takas (Trade) ile Gold ödemesini otomatik kabul et"), true);
    chk_auto_kick_expired = check(gb_price, "chk_auto_kick_expired",
                                  QStringLiteral("🚫 Süresi dolan / ödemeyen üyeyi partiden otomatik at"), true);
    chk_party_chat_announce = check(gb_price, "chk_party_chat_announce",
                                    QStringLiteral("💬 Parti sohbetinden süre / uyarı mesajları gönder"), true);
    chk_auto_invite_payer = check(gb_price, "chk_auto_invite_payer",
                                  QStringLiteral("📩 Ödeme yapan partide değilse otomatik davet et"), true);
    QCheckBox* checks[] = {chk_auto_trade_gold, chk_auto_kick_expired, chk_party_chat_announce, chk_auto_invite_payer};
    // Rows 4 to 7, below the four boxes, across both columns. Another price box above would have
    // to move this start row.
    for (int i = 0; i < 4; ++i) gl_p->addWidget(checks[i], 4 + i, 0, 1, 2);
    left_vl->addWidget(gb_price);

    auto* gb_vip = new QGroupBox(QStringLiteral("👑 Ücretsiz / VIP Listesi & Reklam"), this);
    gb_vip->setObjectName(QStringLiteral("gb_vip"));
    auto* vl_v = new QVBoxLayout(gb_vip);
    vl_v->setSpacing(6);
    auto* vip_caption = new QLabel(
        QStringLiteral("Ücretsiz / VIP Karakterler (Her satıra 1 nick — süre sayılmaz, atılmaz):"), gb_vip);
    vip_caption->setWordWrap(true);
    vl_v->addWidget(vip_caption);
    txt_vip_list = new QPlainTextEdit(gb_vip);
    txt_vip_list->setObjectName(QStringLiteral("txt_vip_list"));
    // The sample names go on their own lines, which no table row holds.
    set_source_text(txt_vip_list, SourceText(QStringLiteral("Örnek:{1}"), {plain(QStringLiteral("\nYanCar1\nBufferChar"))}),
                    TextRole::Placeholder);
    txt_vip_list->setMaximumHeight(68);
    vl_v->addWidget(txt_vip_list);
    chk_auto_ad = check(gb_vip, "chk_auto_ad", QStringLiteral("📢 Genel sohbetten periyodik Taxi reklamı at"), false);
    vl_v->addWidget(chk_auto_ad);
    auto* ad_row = new QHBoxLayout();
    txt_ad_msg = new QLineEdit(gb_vip);
    // The advert goes out as the field holds it; the default reads in the
    // user's language until the user writes an own one.
    set_default_text(txt_ad_msg, SourceText(QString::fromUtf8(DEFAULT_AD)));
    txt_ad_msg->setObjectName(QStringLiteral("txt_ad_msg"));
    spn_ad_interval = spin(gb_vip, "spn_ad_interval", 1, 60, 1, 5);
    set_source_text(spn_ad_interval, units::suffix(units::Unit::Minutes), TextRole::Suffix);
    ad_row->addWidget(txt_ad_msg, 1);
    ad_row->addWidget(spn_ad_interval);
    vl_v->addLayout(ad_row);
    left_vl->addWidget(gb_vip);
    left_vl->addStretch();

    auto* right_vl = new QVBoxLayout();
    right_vl->setSpacing(8);
    auto* gb_cust = new QGroupBox(QStringLiteral("👥 Canlı Taxi Müşterileri"), this);
    gb_cust->setObjectName(QStringLiteral("gb_cust"));
    auto* vl_c = new QVBoxLayout(gb_cust);
    vl_c->setSpacing(6);
    // The column numbers are a contract: _render_customers_table() writes the cells by number, and
    // on_theme_changed() recolours column 2, the status. Moving a column means changing both.
    table_customers = new QTableWidget(0, 5, gb_cust);
    table_customers->setObjectName(QStringLiteral("table_customers"));
    table_customers->setHorizontalHeaderLabels({QStringLiteral("Oyuncu"), QStringLiteral("Sv"), QStringLiteral("Durum"),
                                                QStringLiteral("Kalan Süre"), QStringLiteral("Ödenen Gold")});
    table_customers->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_customers->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table only mirrors the book. A change goes through the buttons, which find the customer
    // by the selected row.
    table_customers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_customers->verticalHeader()->setVisible(false);
    QHeaderView* hh = table_customers->horizontalHeader();
    hh->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c) hh->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    vl_c->addWidget(table_customers, 3);
    auto* ctrl_hl = new QHBoxLayout();
    ctrl_hl->setSpacing(5);
    const QString dark_green = QStringLiteral(
        "QPushButton { background:#097456; border:1px solid #10B981; } QPushButton:hover { background:#0C725A; }");
    auto* btn_p30 = button(gb_cust, "btn_p30", QStringLiteral("+30 dk"), dark_green);
    auto* btn_p60 = button(gb_cust, "btn_p60", QStringLiteral("+60 dk"), dark_green);
    auto* btn_m15 = button(gb_cust, "btn_m15", QStringLiteral("-15 dk"));
    auto* btn_vip = button(gb_cust, "btn_vip", QStringLiteral("👑 VIP Yap"), QStringLiteral("color:#FBBF24;"));
    auto* btn_kick = button(gb_cust, "btn_kick", QStringLiteral("🚫 Partiden At"),
                            QStringLiteral("QPushButton { background:#7F1D1D; border:1px solid #EF4444; }"
                                           " QPushButton:hover { background:#991B1B; }"));
    // The time buttons on one row, the member's on the next: the five side
    // by side are wider than the column.
    for (QPushButton* b : {btn_p30, btn_p60, btn_m15}) ctrl_hl->addWidget(b);
    vl_c->addLayout(ctrl_hl);
    // The pointer is used again for the second row; the first row already belongs to vl_c and
    // stays there.
    ctrl_hl = new QHBoxLayout();
    ctrl_hl->setSpacing(5);
    for (QPushButton* b : {btn_vip, btn_kick}) ctrl_hl->addWidget(b);
    vl_c->addLayout(ctrl_hl);
    right_vl->addWidget(gb_cust, 3);

    auto* gb_log = new QGroupBox(QStringLiteral("📜 Taxi İşlem Geçmişi"), this);
    gb_log->setObjectName(QStringLiteral("gb_log"));
    auto* vl_l = new QVBoxLayout(gb_log);
    txt_taxi_log = new QPlainTextEdit(gb_log);
    txt_taxi_log->setObjectName(QStringLiteral("txt_taxi_log"));
    txt_taxi_log->setReadOnly(true);
    txt_taxi_log->setMaximumHeight(125);
    txt_taxi_log->setStyleSheet(
        QStringLiteral("background:#0B1120; color:#CBD5E1; font-family:'Consolas'; font-size:11px;"));
    log_view_ = new KeptLinesView(txt_taxi_log, 1000);
    vl_l->addWidget(txt_taxi_log);
    right_vl->addWidget(gb_log, 1);

    mid_hl->addLayout(left_vl, 4);
    mid_hl->addLayout(right_vl, 6);
    root->addLayout(mid_hl, 1);

    // The lambdas drop the bool that clicked() carries and, for the time buttons, supply the
    // minutes.
    connect(btn_toggle_taxi, &QPushButton::clicked, this, [this] { _toggle_taxi(); });
    connect(btn_reset_rev, &QPushButton::clicked, this, [this] { _reset_revenue(); });
    connect(btn_p30, &QPushButton::clicked, this, [this] { _adjust_selected_time(30); });
    connect(btn_p60, &QPushButton::clicked, this, [this] { _adjust_selected_time(60); });
    connect(btn_m15, &QPushButton::clicked, this, [this] { _adjust_selected_time(-15); });
    connect(btn_vip, &QPushButton::clicked, this, [this] { _make_selected_vip(); });
    connect(btn_kick, &QPushButton::clicked, this, [this] { _kick_selected_customer(); });

    // Edits of the settings save a second after the last one.
    for (NumberBox* s : {spn_hourly_price, spn_min_payment, spn_grace_min, spn_warn_min, spn_ad_interval}) {
        connect(s, &QSpinBox::valueChanged, this, [this] { settings_changed(); });
        // A fare or a time the box does not take keeps the one in force,
        // and the log says so.
        s->on_refused([this](const SourceText& why) { _taxi_log(why); });
    }
    for (QCheckBox* c : {chk_auto_trade_gold, chk_auto_kick_expired, chk_party_chat_announce, chk_auto_invite_payer,
                         chk_auto_ad})
        connect(c, &QCheckBox::toggled, this, [this] { settings_changed(); });
    // textChanged also fires for changes made by code, which is how a name added by
    // _make_selected_vip() gets saved.
    connect(txt_vip_list, &QPlainTextEdit::textChanged, this, [this] { settings_changed(); });
    // textEdited fires for the user's typing alone, so a default text put in by code does not
    // count as the user's own advert.
    connect(txt_ad_msg, &QLineEdit::textEdited, this, [this] { settings_changed(); });

    // The revenue label and the customer count have no text until these two calls fill them.
    show_revenue();
    _render_customers_table();
}

// ---- Helpers -----------------------------------------------------------------------

double TaxiTab::now() const { return ws_ ? ws_->now() : 0.0; }

// False without a client as well, so code that tests this first may use ws_ right after it.
bool TaxiTab::connected() const { return ws_ && ws_->requests_reach_server(); }

void TaxiTab::not_connected_line() { _taxi_log(SourceText("Oyuna bağlı değil — istek gönderilemedi.")); }

// The label holds finished text, so call this after each change of the total.
void TaxiTab::show_revenue() {
    set_source_text(lbl_total_rev, SourceText(QStringLiteral("Toplam Gelir: <b style='color:{1};'>{2} Gold</b>"),
                                              {plain(QStringLiteral("#FBBF24")), plain(text::grouped(total_revenue_gold_))}));
}

// Reads taxi_active_, so change the flag first. The button names what a click will do, the label
// what is going on now.
void TaxiTab::set_status_look() {
    set_source_text(btn_toggle_taxi, taxi_active_ ? SourceText("⏹️ Taxi Motorunu Durdur")
                                                  : SourceText("🚕 Taxi Motorunu Başlat"));
    btn_toggle_taxi->setStyleSheet(QString::fromLatin1(taxi_active_ ? RED_STYLE : GREEN_STYLE));
    set_source_text(lbl_taxi_status, status_html(taxi_active_));
}

// The labels' rich text follows the look through the theme engine; only the
// status cells, coloured per look here, need their colour again.
void TaxiTab::on_theme_changed(bool) {
    // Rows and customers are matched by position. The table is not redrawn while the page is out
    // of sight, so it may hold fewer or more rows than the book has customers; the loop stops at
    // the shorter of the two.
    const auto& customers = book_.customers();
    const double t = now();
    for (int i = 0; i < static_cast<int>(customers.size()) && i < table_customers->rowCount(); ++i) {
        QTableWidgetItem* it = table_customers->item(i, 2);
        if (!it) continue;
        const QColor colour(adapt_hex(QString::fromLatin1(taxi::customer_status(customers[size_t(i)], t).colour)));
        if (it->foreground().color() != colour) it->setForeground(colour);
    }
}

// Writes to two places: the page's own view, with the time in front, and the client's log, with
// the taxi's tag. The message stays a SourceText in both and is not flattened to a string here.
void TaxiTab::_taxi_log(const SourceText& msg) {
    log_view_->append(LogLine{QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                                  QStringLiteral("] "),
                              msg});
    if (ws_) ws_->log(SourceText(QStringLiteral("[🚕 Taksi] {1}"), {msg}));
}

// With announcements off or no connection the line is dropped, not queued. The book is not told: a
// reminder dropped here still counts as given, and removals go on without their goodbye.
void TaxiTab::_announce_party(const QString& msg) {
    if (!chk_party_chat_announce->isChecked() || !connected()) return;
    ws_->send_chat(QStringLiteral("party"), msg);
}

QSet<QString> TaxiTab::_get_vip_names() const { return taxi::free_names(txt_vip_list->toPlainText()); }

QString TaxiTab::_get_my_name() const { return ws_ ? ws_->stats.name.trimmed() : QString(); }

// Ties the book to one character. A book without an owner is taken over by the first id seen, with
// its content kept. Example: the book belongs to 7 and a profile for 9 loads while the client
// still names 7; the id has not changed, so the loaded book stays. When the client then names 9,
// that is the owner and nothing is cleared. A change to an id other than the owner's empties the
// book.
void TaxiTab::check_character() {
    const QString id = ws_ ? ws_->stats.char_id.trimmed() : QString();
    if (id.isEmpty()) return;
    // Only a change of the character the client names counts: a profile
    // loads before its character's world entry, while the client still
    // names the previous one.
    const bool changed = id != seen_char_id_;
    seen_char_id_ = id;
    if (book_char_id_.isEmpty()) {
        book_char_id_ = id;
        return;
    }
    if (!changed || id == book_char_id_) return;
    // Everything tied to the previous character goes together: an open trade, invitations awaiting
    // an answer, the party and the list of removed players. A leftover trade could otherwise be
    // credited to the new book.
    book_.clear();
    trade_ = taxi::TaxiTrade();
    sent_invites_.clear();
    party_members_.clear();
    last_party_.clear();
    removed_.clear();
    is_party_leader_ = false;
    // Only a taxi that ran was stopped.
    if (taxi_active_) {
        taxi_active_ = false;
        set_status_look();
        _taxi_log(SourceText("Karakter değişti — taksi durduruldu."));
    }
    // Set before the change is reported, because write_settings() stores this id beside the book.
    book_char_id_ = id;
    book_changed();
}

// ---- Start, stop, revenue --------------------------------------------------------------

void TaxiTab::_toggle_taxi() {
    // A start reads the fares and times: one the box could not take
    // refuses it with its line.
    if (!taxi_active_) {
        // Only a start is checked, so a half-typed price cannot keep the taxi from being stopped.
        if (const std::optional<SourceText> why =
                refused_typing_line({spn_hourly_price, spn_min_payment, spn_grace_min, spn_warn_min, spn_ad_interval})) {
            _taxi_log(*why);
            return;
        }
    }
    taxi_active_ = !taxi_active_;
    set_status_look();
    if (taxi_active_) {
        // Removals of an earlier run no longer count against anyone; removed_by_taxi() starts this
        // run with an empty list.
        removed_.clear();
        // The book follows the party in both states: it catches up with
        // the last party record now, and every member in it gets a whole
        // grace from now (no greeting: they were there before).
        sync_book(false);
        // After the sync, so that members it has just added are included. With the box at 3 they
        // get 180 s. Customers with paid time and free ones are neither changed nor counted.
        const int graced = book_.start_grace(now(), spn_grace_min->value() * 60.0);
        _taxi_log(SourceText(QStringLiteral("Taxi motoru başlatıldı! Saatlik: {1} Gold | Min: {2} Gold | "
                                            "Ödeme süresi başlayan üye: {3}"),
                             {plain(text::grouped(spn_hourly_price->value())),
                              plain(text::grouped(spn_min_payment->value())), plain(QString::number(graced))}));
        // The flag makes the first advert go out at the next tick that can send. The time alone
        // would not do: at a clock of 120 s and a gap of 300 s, a last time of 0 would still hold
        // it back.
        last_ad_time_ = 0.0;
        ad_sent_once_ = false;
        // Out of a party the taxi has no seats to sell: it creates its party.
        if (party_members_.empty() && ws_ && !ws_->in_party) {
            // This is only a request; the party itself shows up through update_party_members().
            // The taxi stays on even if the request could not go out.
            if (connected() && ws_->create_party(true, true, {}, true))
                _taxi_log(SourceText("Taksi için parti kuruluyor (istek gönderildi)."));
            else
                not_connected_line();
        }
        _render_customers_table();
    } else {
        // The book is left as it is. Paid time is stored as an end on the clock, so it keeps
        // running down while the taxi is off.
        _taxi_log(SourceText("Taxi motoru durduruldu."));
    }
}

// Resets the total alone; the gold shown per customer lives in the book and stays.
void TaxiTab::_reset_revenue() {
    total_revenue_gold_ = 0;
    show_revenue();
    _taxi_log(SourceText("Toplam gelir sayacı sıfırlandı."));
    book_changed();
}

// ---- Party sync ----------------------------------------------------------------------

void TaxiTab::update_party_members(const bj::object& data) {
    // First, so that a new character's party is not merged into the previous character's book. It
    // may clear last_party_, which is then filled from this record.
    check_character();
    // The client keeps at most the game's party size of members, so the
    // copy is small; the book syncs with it whether the taxi runs or not,
    // greeting new members only while it runs.
    last_party_ = data;
    const bj::array* members = json::as_array(json::get(data, "members"));
    // A record without a member list leaves the party empty, which the trade check later reads as
    // "not in a party".
    party_members_ = members ? *members : bj::array();
    // Forgotten before the new value is looked up, so the limit of an earlier party does not
    // linger; without one party_seats() uses its default.
    party_max_.reset();
    if (const bj::value* cap = json::first_non_empty(data, {"maxMembers", "max", "capacity"}))
        party_max_ = party::whole_number(cap);
    sync_book(taxi_active_);
    _render_customers_table();
}

// Works on the stored last_party_, so a start of the taxi can call it without a new record. The
// leader flag is refreshed here, and the automatic removals and the seat check depend on it.
void TaxiTab::sync_book(bool greet_new) {
    const std::size_t before = book_.customers().size();
    const taxi::OwnCharacter me{_get_my_name().toLower(), ws_ ? ws_->stats.char_id.trimmed() : QString()};
    const taxi::SyncResult r = book_.sync(last_party_, me, _get_vip_names(), spn_grace_min->value() * 60.0, now());
    is_party_leader_ = r.is_party_leader;
    if (greet_new) {
        // The sync hands back keys, not pointers, since the vector may have grown since a customer
        // was added; each one is looked up again.
        for (const QString& key : r.new_paying) {
            taxi::TaxiCustomer* c = book_.find(key);
            if (!c) continue;
            _taxi_log(SourceText(QStringLiteral("Yeni üye '{1}' (Lv.{2}) partiye katıldı — {3} ödeme süresi başladı."),
                                 {plain(text::plain_line(c->name)), plain(QString::number(c->level)),
                                  units::minutes(spn_grace_min->value())}));
            c->greet_pending = true;
        }
        // Tried at once and not left to the next tick. What the bound refuses keeps its flag, and
        // tick() offers it again.
        book_.greet(tick_rules());
    }
    // A customer whose paid time ended left the party: the book saves.
    if (book_.customers().size() < before) book_changed();
}

// Built afresh for each call, so an edit of the free list, the times or the switches applies from
// the next tick. The lambdas hold `this`, so the rules must not outlive the page; the callers use
// them for a single call.
taxi::TickRules TaxiTab::tick_rules() {
    taxi::TickRules rules;
    rules.free = _get_vip_names();
    rules.warn_window = spn_warn_min->value() * 60.0;
    rules.grace_min = spn_grace_min->value();
    // Needs both the switch and the lead, as the last party record showed it. If either is
    // missing, the book still logs an expiry but removes nobody.
    rules.can_kick = chk_auto_kick_expired->isChecked() && is_party_leader_ && ws_;
    rules.log = [this](const SourceText& line) { _taxi_log(line); };
    rules.party = [this](const QString& line) { _announce_party(line); };
    // The result tells whether the request went out, not whether the member left. False makes the
    // book keep the removal pending, and only a request that went out is noted for
    // removed_by_taxi().
    rules.kick = [this](const bj::value& id) {
        if (!connected() || !ws_->kick_party_member(id)) return false;
        note_removed(id);
        return true;
    };
    // The greetings, reminders and removals are bounded like the answers
    // to other players: per customer and per second.
    rules.may_send = [this](taxi::Send kind, const QString& key) {
        // Without a client there is nothing to bound: the chat and the removal callback each test
        // the connection themselves.
        if (!ws_) return true;
        using K = AnswerRateBook::Kind;
        // A removal and its retry share one kind and one key, so they are counted in the same
        // place; they differ in the last argument.
        switch (kind) {
        case taxi::Send::Greeting: return ws_->answer_book.take_kept(K::TaxiGreeting, key, ws_->now());
        case taxi::Send::Reminder: return ws_->answer_book.take_kept(K::TaxiReminder, key, ws_->now());
        case taxi::Send::Removal: return ws_->answer_book.take_kept(K::TaxiRemoval, key, ws_->now());
        case taxi::Send::RemovalRetry: return ws_->answer_book.take_kept(K::TaxiRemoval, key, ws_->now(), false);
        }
        return true;
    };
    // The prices are read when the line is sent, so a greeting that had to wait names the fare in
    // force by then.
    rules.greeting = [this](const QString& name) {
        // One pass over the template: a "%1" in the name stays text.
        return QStringLiteral("[TAXI] Hos geldin %1! Saatlik %2 Gold (Min %3). Lutfen %4 dk icinde trade atin.")
            .arg(name, text::grouped(spn_hourly_price->value()), text::grouped(spn_min_payment->value()),
                 QString::number(spn_grace_min->value()));
    };
    return rules;
}

// The removal callback knows only the id, so the name is looked up in the book; an id the book
// lacks changes nothing. The id must not be empty, or it would match the first customer without
// one. Both ways to get here, the tick and the manual button, rule that out before they send.
void TaxiTab::note_removed(const bj::value& id) {
    const QString cid = taxi::id_text(id);
    for (const taxi::TaxiCustomer& c : book_.customers()) {
        if (taxi::id_text(c.char_id) != cid) continue;
        const QString key = c.name.trimmed().toLower();
        removed_.removeAll(key);
        // Taken out and appended again, a name appears once and moves to the newest end, so the
        // trimming below drops the one removed longest ago.
        removed_.append(key);
        while (removed_.size() > REMOVED_KEPT) removed_.removeFirst();
        return;
    }
}

// False for everyone while the taxi is stopped, even though the list itself is kept until the next
// start.
bool TaxiTab::removed_by_taxi(const QString& name) const {
    return taxi_active_ && removed_.contains(name.trimmed().toLower());
}

// ---- Trades --------------------------------------------------------------------------

void TaxiTab::on_trade_event(const QString& evt_type, const bj::value& value) {
    // One trade passes through here in three stages: a request is accepted, updates are judged by
    // trade_ and answered with at most one request each, and the close decides whether there is a
    // fare to book. With the taxi or the trade switch off, all three are ignored.
    if (!taxi_active_ || !chk_auto_trade_gold->isChecked() || !ws_ || !value.is_object()) return;
    const bj::object& data = value.get_object();
    // Read at each event, so a new minimum also applies to a trade that is already open.
    const qint64 minimum = spn_min_payment->value();
    if (evt_type == QLatin1String("trade.incoming")) {
        const QString name = QString::fromStdString(
                                 json::text_of(json::first_non_empty(data, {"fromName", "partnerName", "name"})))
                                 .trimmed();
        // Any player may send requests at will: the answers are bounded
        // per partner and per second, and the surplus is left to the
        // server's time-out.
        const AnswerRateBook::Verdict v =
            ws_->answer_book.take(AnswerRateBook::Kind::TradeRequest, name.toLower(), ws_->now());
        // The verdict may bring a line of its own, which is logged whether or not the request is
        // answered.
        if (v.line) ws_->log(*v.line);
        // Leaves before trade_.start(), so a surplus request does not overwrite the state of a
        // trade in progress.
        if (!v.answer) return;
        // The partner is set before the answer goes out, since the updates that follow are judged
        // and logged against him.
        trade_.start(name);
        _taxi_log(SourceText(QStringLiteral("'{1}' takas isteği gönderdi — otomatik kabul ediliyor..."),
                             {plain(text::plain_line(name))}));
        if (!connected() || !ws_->respond_p2p_trade(true)) not_connected_line();
        return;
    }
    if (evt_type == QLatin1String("trade.update")) {
        // trade_ only decides; the sending happens here. It is told of an approval or a
        // confirmation after that request has gone out, so a failed send is not taken for a
        // finished step.
        const taxi::TaxiTrade::Decision d = trade_.update(data, minimum);
        const QString partner = text::plain_line(trade_.partner());
        switch (d.act) {
        case taxi::TaxiTrade::Act::Approve: {
            // Checked when the approval would go out: the party may have
            // changed since the trade opened.
            taxi::SeatCheck seat;
            // Built from the last party record. An empty member list means "no party", and
            // party_max_ may be unset when the record gave no limit.
            seat.in_party = !party_members_.empty();
            seat.is_leader = is_party_leader_;
            seat.members = static_cast<qint64>(party_members_.size());
            seat.max_members = party_max_;
            seat.payer_in_party = payer_in_party(trade_.partner());
            const taxi::SeatRefusal why = taxi::seat_refusal(seat);
            if (why != taxi::SeatRefusal::None) {
                // The payment is turned down before the approval, so no gold changes hands for a
                // ride the party has no seat for.
                trade_.refused();
                _taxi_log(SourceText(QStringLiteral("'{1}' ödemesi ({2} Gold) alınmadı: {3} — takas iptal ediliyor."),
                                     {plain(partner), plain(text::grouped(d.gold)),
                                      taxi::seat_refusal_reason(why, seat.members, party_seats())}));
                if (!connected() || !ws_->cancel_p2p_trade()) not_connected_line();
                break;
            }
            if (connected() && ws_->approve_p2p_trade(d.rev)) {
                trade_.approval_sent();
                _taxi_log(SourceText(QStringLiteral("'{1}' {2} Gold koydu — takas onaylanıyor..."),
                                     {plain(partner), plain(text::grouped(d.gold))}));
            } else {
                not_connected_line();
            }
            break;
        }
        case taxi::TaxiTrade::Act::Confirm:
            if (connected() && ws_->confirm_p2p_trade(d.rev)) {
                trade_.confirmation_sent();
            } else {
                not_connected_line();
            }
            break;
        // Example: 400,000 gold against a minimum of 1,000,000 ends here, and the trade is
        // cancelled.
        case taxi::TaxiTrade::Act::Cancel:
            _taxi_log(SourceText(QStringLiteral("'{1}' yetersiz Gold koydu ({2} < Min {3}) — takas iptal ediliyor."),
                                 {plain(partner), plain(text::grouped(d.gold)), plain(text::grouped(minimum))}));
            if (!connected() || !ws_->cancel_p2p_trade()) not_connected_line();
            break;
        // No request goes out, neither approval nor cancel, so the trade stays in the player's
        // hands.
        case taxi::TaxiTrade::Act::Mixed:
            _taxi_log(SourceText(
                QStringLiteral("'{1}' takasında kendi tarafınızda eşya/altın var — taksi bu takasa karışmıyor."),
                {plain(partner)}));
            break;
        case taxi::TaxiTrade::Act::None:
            break;
        }
        return;
    }
    if (evt_type == QLatin1String("trade.close")) {
        // The one place where a trade earns money: approving and confirming book nothing, and a
        // close that yields no fare leaves the book alone.
        if (const auto fare = trade_.close(data, minimum)) credit_payment(fare->payer, fare->gold);
    }
}

void TaxiTab::credit_payment(const QString& payer, qint64 gold) {
    // Before the booking, because a change of character empties the book and would wipe out a
    // payment credited first.
    check_character();
    // Converted at the hourly price in force when the trade closes, not the one shown when it was
    // opened.
    const taxi::Payment p = book_.credit(payer, gold, spn_hourly_price->value(), now());
    total_revenue_gold_ += gold;
    show_revenue();
    const QString name = payer.trimmed();
    _taxi_log(SourceText(QStringLiteral("ÖDEME ALINDI: '{1}' +{2} Gold → +{3} (Toplam kalan: {4})"),
                         {plain(text::plain_line(name)), plain(text::grouped(gold)), units::minutes(p.minutes_bought, 1),
                          units::minutes(double(p.minutes_left))}));
    // After both the book and the total have changed, so that one save covers the two.
    book_changed();
    // A payer pays for his ride: the taxi's own removal no longer keeps him out.
    removed_.removeAll(name.toLower());
    _announce_party(QStringLiteral("[TAXI] Tesekkurler %1! +%2 dk eklendi (Toplam kalan: %3 dk).")
                        .arg(game::sent_name(name), text::fixed(p.minutes_bought, 0), QString::number(p.minutes_left)));
    if (chk_auto_invite_payer->isChecked() && ws_) {
        // Judged by the last party record. Payment is booked either way, and a payer who is
        // already a member needs no invitation.
        if (!payer_in_party(name)) {
            // The callback may run after the page has been destroyed. The QPointer is null then,
            // where a plain `this` would dangle.
            QPointer<TaxiTab> self(this);
            // Only the frame's going out is known here; the party record
            // or a refusal within the answer window tells the rest.
            ws_->invite_party(bj::value(bj::string_view(name.toStdString())), [self, name](bool sent) {
                if (!self || !sent) return;
                // The time is taken when the invitation goes out, because check_invite_answers()
                // measures a refusal against it.
                self->sent_invites_.push_back({name, self->now()});
                self->_taxi_log(SourceText(QStringLiteral("Ödeme yapan '{1}' partiye davet edildi (davet gönderildi)."),
                                           {plain(text::plain_line(name))}));
            });
        }
    }
    _render_customers_table();
}

// ---- Tick and manual actions ------------------------------------------------------------

bool TaxiTab::payer_in_party(const QString& name) const {
    // Both sides are trimmed and lower-cased, so " Ali" matches "ali". An empty name matches
    // nobody, not even a member whose own name is missing.
    const QString key = name.trimmed().toLower();
    if (key.isEmpty()) return false;
    return std::any_of(party_members_.begin(), party_members_.end(), [&](const bj::value& m) {
        return QString::fromStdString(json::text_of(json::get(m, "name"))).trimmed().toLower() == key;
    });
}

qint64 TaxiTab::party_seats() const {
    // A limit of zero or less counts as unknown, like a missing one.
    return party_max_ && *party_max_ > 0 ? *party_max_ : taxi::DEFAULT_PARTY_SEATS;
}

// The client keeps just its latest error, with no link to a particular invitation, so the match is
// made by time. A refusal is paired with the newest invitation sent before it and within the
// window, and the payer keeps the booked time.
void TaxiTab::check_invite_answers(double t) {
    if (!ws_) return;
    // One refusal answers one invitation: the latest sent before it.
    const double err_ts = ws_->_last_err_ts;
    const bool party_refusal = ws_->_last_err_key.startsWith(QLatin1String("err.party.")) ||
                               ws_->_last_err_code.startsWith(QLatin1String("ERR_PARTY"));
    if (party_refusal && err_ts > refusal_seen_ts_) {
        // The client's error stays in place after it has been read; without this mark the same
        // refusal would use up another invitation at the next tick.
        refusal_seen_ts_ = err_ts;
        // From newest to oldest: with invitations at 100 s and 104 s and a refusal at 105 s, the
        // one from 104 s is taken.
        for (auto it = sent_invites_.rbegin(); it != sent_invites_.rend(); ++it) {
            if (it->sent_at > err_ts || err_ts - it->sent_at > INVITE_ANSWER_WINDOW) continue;
            const QString reason = ws_->_last_err_key.isEmpty() ? ws_->_last_err_code : ws_->_last_err_key;
            _taxi_log(SourceText(QStringLiteral("'{1}' partiye alınamadı ({2}) — ödenen süresi kayıtlı kalıyor."),
                                 {plain(text::plain_line(it->payer)), plain(text::plain_line(reason))}));
            // A reverse iterator's base() points one element past the one it names, hence the
            // std::next() to erase the right one. The erase invalidates the loop's iterators, so
            // the loop must end here.
            sent_invites_.erase(std::next(it).base());
            break;
        }
    }
    // After the refusal check, so an invitation is not dropped before its answer has been looked
    // for. Those past the window or whose payer has joined are forgotten without a line.
    std::erase_if(sent_invites_, [&](const SentInvite& s) {
        return t - s.sent_at > INVITE_ANSWER_WINDOW || payer_in_party(s.payer);
    });
}

void TaxiTab::_on_taxi_tick() {
    // Ahead of the book's rules, so that no message or removal is sent for customers of a
    // character who is no longer the one playing.
    check_character();
    const double t = now();
    check_invite_answers(t);
    if (taxi_active_) {
        if (chk_auto_ad->isChecked() && connected()) {
            const double gap = spn_ad_interval->value() * 60.0;
            if (!ad_sent_once_ || t - last_ad_time_ >= gap) {
                const QString msg = txt_ad_msg->text().trimmed();
                if (!msg.isEmpty()) {
                    // Marked only when there is a text to send, so an empty field does not use up
                    // the interval: once filled in, the advert goes at the next tick.
                    last_ad_time_ = t;
                    ad_sent_once_ = true;
                    ws_->send_chat(QStringLiteral("all"), msg);
                }
            }
        }
        book_.tick(t, tick_rules());
    }
    // The book's rules ran above; its table only while seen.
    if (!in_sight(this)) {
        // The redraw is owed, not lost: showEvent() makes up for it when the page comes into view.
        customers_stale_ = true;
        return;
    }
    _render_customers_table();
}

void TaxiTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (customers_stale_) _render_customers_table();
}

void TaxiTab::_adjust_selected_time(int delta_minutes) {
    const QString name = _get_selected_customer_name();
    // adjust() returns false for a name the book no longer holds, as when the customer left after
    // the last redraw; then nothing is logged or saved.
    if (name.isEmpty() || !book_.adjust(name, delta_minutes, now())) return;
    // Only the plus sign is added by hand, since a negative number brings its own: 30 reads "+30"
    // and -15 reads "-15".
    _taxi_log(SourceText(QStringLiteral("Manuel süre güncelleme: '{1}' ({2}{3})"),
                         {plain(text::plain_line(name)), plain(delta_minutes >= 0 ? QStringLiteral("+") : QString()),
                          units::minutes(delta_minutes)}));
    book_changed();
    _render_customers_table();
}

// Free status lives in two places and both are set. The text list is what the settings store and
// what later syncs read; the flag in the book takes effect at once, even with the taxi stopped,
// when no tick would copy it over.
void TaxiTab::_make_selected_vip() {
    const QString name = _get_selected_customer_name();
    if (name.isEmpty()) return;
    QStringList lines;
    for (const QString& l : txt_vip_list->toPlainText().trimmed().split(QRegularExpression(QStringLiteral("\\R")))) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) lines << t;
    }
    // Compared without regard to case, as free_names() does, so "Ali" is not added beside "ali".
    const bool listed =
        std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.toLower() == name.toLower(); });
    if (!listed) {
        lines << name;
        // Replaces the whole text, which also drops blank lines and spaces around the names. The
        // resulting textChanged signal asks for the settings to be saved.
        txt_vip_list->setPlainText(lines.join(QLatin1Char('\n')));
    }
    if (taxi::TaxiCustomer* c = book_.find(name)) c->is_vip = true;
    _taxi_log(SourceText(QStringLiteral("'{1}' VIP (Ücretsiz) listesine eklendi."), {plain(text::plain_line(name))}));
    book_changed();
    _render_customers_table();
}

void TaxiTab::_kick_selected_customer() {
    const QString name = _get_selected_customer_name();
    if (name.isEmpty()) return;
    const taxi::TaxiCustomer* c = book_.find(name);
    // A payer who has not yet been seen in the party has no id, and the request needs one.
    if (!c || taxi::id_text(c->char_id).isEmpty() || !ws_) return;
    // Unlike the tick's removals, this one asks neither the switch nor the leader flag. The book
    // is not changed here: the customer goes with the next party record that lacks him, or stays
    // as long as he has paid time.
    if (connected() && ws_->kick_party_member(c->char_id)) {
        note_removed(c->char_id);
        _taxi_log(SourceText(QStringLiteral("'{1}' partiden manuel olarak atıldı."), {plain(text::plain_line(name))}));
    } else {
        not_connected_line();
    }
}

// ---- The table -------------------------------------------------------------------------

QString TaxiTab::_get_selected_customer_name() const {
    const int row = table_customers->currentRow();
    if (row < 0) return {};
    // The name as the book holds it: the cell may show it cut.
    const QTableWidgetItem* it = table_customers->item(row, 0);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// Redraws the table from the book and reuses the existing cells, so the once-a-second refresh does
// not build new items for rows that stay.
void TaxiTab::_render_customers_table() {
    customers_stale_ = false;
    const double t = now();
    const auto& customers = book_.customers();
    // The seats but the character's own.
    set_source_text(lbl_active_count,
                    SourceText(QStringLiteral("Müşteri: <b style='color:{1};'>{2} / {3}</b>"),
                               {plain(QStringLiteral("#38BDF8")), plain(QString::number(customers.size())),
                                plain(QString::number(party_seats() - 1))}));
    // Taken before the row count changes, since cutting rows can remove or move the current one.
    const QString selected = _get_selected_customer_name().toLower();
    table_customers->setRowCount(static_cast<int>(customers.size()));
    auto put = [&](int row, int col, const SourceText& text, const QColor& colour = {}) {
        QTableWidgetItem* it = table_customers->item(row, col);
        if (!it) {
            it = new QTableWidgetItem();
            if (col == 1 || col == 3 || col == 4) it->setTextAlignment(Qt::AlignCenter);
            table_customers->setItem(row, col, it);
        }
        set_source_text(it, text);
        // The colour is written only when it differs, which spares the view needless updates each
        // second.
        if (colour.isValid() && it->foreground().color() != colour) it->setForeground(colour);
    };
    int select_row = -1;
    for (int i = 0; i < static_cast<int>(customers.size()); ++i) {
        const taxi::TaxiCustomer& c = customers[static_cast<size_t>(i)];
        const taxi::CustomerStatus s = taxi::customer_status(c, t);
        put(i, 0, as_given(text::shown_line(c.name)));
        // The cell may show a cut or altered name, while the buttons need the exact one to find
        // the customer again.
        table_customers->item(i, 0)->setData(Qt::UserRole, c.name);
        table_customers->item(i, 0)->setData(WHOLE_TEXT_ROLE, whole_for_tip(c.name));
        // Level 0 means no level is known, as for someone who paid before joining, and shows as a
        // dash.
        put(i, 1, as_given(c.level > 0 ? QString::number(c.level) : QStringLiteral("-")));
        put(i, 2, s.text, QColor(adapt_hex(QString::fromLatin1(s.colour))));
        put(i, 3, s.remaining);
        put(i, 4, as_given(text::grouped(c.paid_gold)));
        if (!selected.isEmpty() && c.name.toLower() == selected) select_row = i;
    }
    // The selection follows the customer, not the row: if he was in row 2 and the one in row 0
    // left, row 1 is selected now. The call is qualified because the local variable hides the
    // function of the same name.
    if (select_row >= 0 && table_customers->currentRow() != select_row) orvex::select_row(table_customers, select_row);
}

// ---- Settings --------------------------------------------------------------------------

namespace {

// Held to the int range, because a plain cast would wrap: 5,000,000,000 would turn into
// 705,032,704 and look like a valid price, while the clamp gives 2,147,483,647. A value that is
// not a whole number is refused.
std::optional<int> whole_int(const bj::value& v) {
    const std::optional<qint64> n = party::whole_number(&v);
    if (!n) return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(*n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A null reads as empty text, and a number or a bool as its written form, so 123 gives "123".
// Lists and objects are refused, and the field then keeps its text.
std::optional<QString> as_text(const bj::value& v) {
    if (v.is_string()) return QString::fromStdString(std::string(v.get_string()));
    if (v.is_null()) return QString();
    if (v.is_number() || v.is_bool()) return QString::fromStdString(json::text_of(&v));
    return std::nullopt;
}

}  // namespace

// Loads one profile's section. A widget is touched only when its value could be read, otherwise it
// keeps what it shows. The book, its owner and the revenue are replaced in any case, so nothing of
// the previous profile's customers stays behind.
void TaxiTab::read_settings(settings::SectionReader& r) {
    const std::pair<const char*, QSpinBox*> spins[] = {{"hourly_price", spn_hourly_price},
                                                       {"min_payment", spn_min_payment},
                                                       {"grace_min", spn_grace_min},
                                                       {"warn_min", spn_warn_min}};
    for (const auto& [key, box] : spins) {
        int v = box->value();
        if (r.read_as(key, v, whole_int)) take_value(box, v);
    }
    const std::pair<const char*, QCheckBox*> checks[] = {{"auto_trade_gold", chk_auto_trade_gold},
                                                         {"auto_kick_expired", chk_auto_kick_expired},
                                                         {"party_chat_announce", chk_party_chat_announce},
                                                         {"auto_invite_payer", chk_auto_invite_payer}};
    for (const auto& [key, box] : checks) {
        bool v = box->isChecked();
        if (r.read_as(key, v, settings::stored_switch)) box->setChecked(v);
    }
    QString text;
    if (r.read_as("vip_list", text, as_text)) txt_vip_list->setPlainText(text);
    bool ad = chk_auto_ad->isChecked();
    if (r.read_as("auto_ad", ad, settings::stored_switch)) chk_auto_ad->setChecked(ad);
    if (r.read_as("ad_msg", text, as_text)) set_field_text(txt_ad_msg, text);
    int interval = spn_ad_interval->value();
    if (r.read_as("ad_interval", interval, whole_int)) take_value(spn_ad_interval, interval);

    // The book and the revenue belong to the profile's character; a record
    // from before they were kept has neither and starts them empty.
    QString owner;
    if (!r.read("book_char_id", owner)) owner.clear();
    // An empty owner makes check_character() adopt the next id the client names, without clearing
    // the book loaded below.
    book_char_id_ = owner.trimmed();
    // A trade or an invitation begun under the previous profile must not end up in the book that
    // is about to be loaded.
    trade_ = taxi::TaxiTrade();
    sent_invites_.clear();
    qint64 revenue = 0;
    // A negative or fractional total is refused and, like a missing one, starts the counter at 0.
    if (!r.read_as("revenue", revenue, [](const bj::value& v) -> std::optional<qint64> {
            const std::optional<qint64> n = party::whole_number(&v);
            if (!n || *n < 0) return std::nullopt;
            return n;
        }))
        revenue = 0;
    total_revenue_gold_ = revenue;
    const bj::value* stored = r.record().if_contains("book");
    // Time that ran out while the profile was not loaded is judged here against the current clock.
    // A missing book loads as an empty one without a line; only a value that is present but not a
    // list is reported.
    const taxi::TaxiBook::Loaded loaded = book_.load(stored ? *stored : bj::value(), now());
    if (stored && !stored->is_array())
        _taxi_log(SourceText(QStringLiteral("[!] Taksi defteri okunamadı, boş başlıyor: {1}"), {plain(QStringLiteral("taxi.book"))}));
    for (int i : loaded.skipped)
        _taxi_log(SourceText(QStringLiteral("[!] Taksi kaydı okunamadı, atlandı: {1}"),
                             {plain(QStringLiteral("taxi.book[%1]").arg(i))}));
    if (loaded.expired > 0)
        _taxi_log(SourceText(QStringLiteral("Süresi dolan {1} taksi kaydı silindi."), {plain(QString::number(loaded.expired))}));
    show_revenue();
    _render_customers_table();
}

// The keys have to stay the same as in read_settings(), or a value is written and not found again.
// Customers who neither paid nor ride free are not part of the stored book, so an unpaid grace
// does not survive a reload.
void TaxiTab::write_settings(settings::SectionWriter& w) const {
    w.put("hourly_price", spn_hourly_price->value());
    w.put("min_payment", spn_min_payment->value());
    w.put("grace_min", spn_grace_min->value());
    w.put("warn_min", spn_warn_min->value());
    w.put("auto_trade_gold", chk_auto_trade_gold->isChecked());
    w.put("auto_kick_expired", chk_auto_kick_expired->isChecked());
    w.put("party_chat_announce", chk_party_chat_announce->isChecked());
    w.put("auto_invite_payer", chk_auto_invite_payer->isChecked());
    w.put("vip_list", txt_vip_list->toPlainText().trimmed());
    w.put("auto_ad", chk_auto_ad->isChecked());
    w.put("ad_msg", txt_ad_msg->text().trimmed());
    w.put("ad_interval", spn_ad_interval->value());
    // Stored with the book, so that after loading check_character() can tell whether the book
    // belongs to the character in play.
    w.put("book_char_id", book_char_id_);
    w.put("book", bj::value(book_.stored()));
    w.put("revenue", total_revenue_gold_);
}

}  // namespace orvex
