// The chat page: its widgets, the log and its filters, sending and
// whispers, the auto chat and the "chat" settings section.

#include "ui/tabs/chat/chat_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <limits>

#include "core/client/chat_lines.h"
#include "core/client/vavuvo_ws_client.h"
#include "core/json/json_read.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_rewrite.h"
#include "ui/tabs/chat/chat_command.h"
#include "ui/tabs/party/match_board.h"
#include "ui/bridge_wiring.h"
#include "ui/kept_lines_view.h"
#include "ui/theme.h"
#include "ui/widgets/number_box.h"
#include "ui/widgets/typed_amount.h"
#include "ui/window_translator.h"

namespace orvex {

namespace bj = boost::json;

namespace {

const char* const SUB_TABS_STYLE =
    "QTabWidget::pane { border:1px solid #1E293B; border-radius:6px; background:#0B0F1A; }"
    "QTabBar::tab { background:#111827; color:#94A3B8; border:1px solid #1E293B; border-bottom:none;"
    " border-top-left-radius:6px; border-top-right-radius:6px; padding:7px 16px; margin-right:4px;"
    " font-size:12px; font-weight:600; }"
    "QTabBar::tab:hover { background:#1E293B; color:#F1F5F9; }"
    "QTabBar::tab:selected { background:#1E293B; color:#38BDF8; border-color:#38BDF8; }";

QString filter_style(const char* accent) {
    return QStringLiteral(
               "QPushButton { background:#111827; color:#94A3B8; border:1px solid #1E293B; border-radius:4px;"
               " padding:5px 11px; font-size:12px; font-weight:600; }"
               "QPushButton:hover { background:#1E293B; color:#F1F5F9; }"
               "QPushButton:checked { background:#1E293B; color:%1; border:1px solid %1; }")
        .arg(QString::fromLatin1(accent));
}

const char* const CLEAR_STYLE =
    "QPushButton { background:#1E293B; color:#CBD5E1; border:1px solid #334155; border-radius:4px;"
    " padding:5px 10px; font-size:11px; } QPushButton:hover { background:#334155; color:#F8FAFC; }";
const char* const LOG_STYLE =
    "QPlainTextEdit { background:#0B0E14; color:#F1F5F9; font-family:Consolas, 'Segoe UI', sans-serif; font-size:12px;"
    " border:1px solid #1E293B; border-radius:4px; padding:6px; }";
const char* const PRESET_STYLE =
    "QPushButton { background:#1E293B; color:#CBD5E1; border:1px solid #334155; border-radius:4px;"
    " padding:2px 9px; font-size:11px; } QPushButton:hover { background:#334155; color:#38BDF8; border-color:#38BDF8; }";

constexpr const char* GREY = "#8491A7";
constexpr const char* AMBER = "#F59E0B";
constexpr const char* GREEN = "#4ADE80";

QLabel* card_label(const QString& text, const char* style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

// The key is stored as the item's data and the label is only what is shown, so lookups with
// findData and the saved setting do not depend on the label.
void fill_channels(QComboBox* box, bool with_whisper) {
    for (const chat::SendChannel& c : chat::SEND_CHANNELS) {
        // The auto chat has no field for a target, so its box is filled without the whisper
        // channel.
        if (!with_whisper && QLatin1String(c.key) == QLatin1String("whisper")) continue;
        box->addItem(QString::fromUtf8(c.label), QString::fromLatin1(c.key));
    }
}

// A box without a current item has no data; "local" stands in for it.
QString data_text(const QComboBox* box) {
    const QString v = box->currentData().toString();
    return v.isEmpty() ? QStringLiteral("local") : v;
}

}  // namespace

ChatTab::ChatTab(VavUvoWsClient* client, QWidget* parent) : QWidget(parent), ws_(client) {
    setObjectName(QStringLiteral("page_chat"));
    // Created before the widgets, because their handlers start and stop it. It stays idle until
    // the auto chat is switched on, and its one-second interval is the unit in which AutoChatClock
    // counts.
    _auto_timer = new QTimer(this);
    _auto_timer->setInterval(1000);
    connect(_auto_timer, &QTimer::timeout, this, &ChatTab::_on_auto_chat_tick);
    _init_ui();
}

void ChatTab::_init_ui() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);
    sub_tabs = new QTabWidget(this);
    sub_tabs->setObjectName(QStringLiteral("sub_tabs"));
    sub_tabs->setStyleSheet(QString::fromLatin1(SUB_TABS_STYLE));
    outer->addWidget(sub_tabs);

    // ---- Live chat ----
    page_live = new QWidget(sub_tabs);
    page_live->setObjectName(QStringLiteral("page_live"));
    auto* live = new QVBoxLayout(page_live);
    live->setContentsMargins(10, 10, 10, 10);
    live->setSpacing(8);

    auto* tab_bar = new QHBoxLayout();
    tab_bar->setSpacing(5);
    _tab_group = new QButtonGroup(this);
    _tab_group->setExclusive(true);
    for (const chat::TabDef& t : chat::CHAT_TABS) {
        const QString key = QString::fromLatin1(t.key);
        const QString label = QString::fromUtf8(t.label);
        auto* b = new QPushButton(label, page_live);
        b->setObjectName(QStringLiteral("btn_tab_") + key);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setProperty("tab_key", key);
        // The button's text changes with its badge, so the bare label is kept aside and each badge
        // is built from it again.
        b->setProperty("base_label", label);
        b->setStyleSheet(filter_style(t.accent));
        if (key == QLatin1String("all")) b->setChecked(true);
        // clicked comes from a press and not from setChecked, so checking "all" above runs no
        // handler. Pressing the tab that is already checked does emit it, and the view is then
        // drawn anew.
        connect(b, &QPushButton::clicked, this, [this, key] { _on_tab_selected(key); });
        _tab_group->addButton(b);
        _tab_buttons.insert(key, b);
        tab_bar->addWidget(b);
    }
    tab_bar->addStretch(1);
    btn_clear = new QPushButton(QStringLiteral("Temizle"), page_live);
    btn_clear->setObjectName(QStringLiteral("btn_clear"));
    btn_clear->setToolTip(QStringLiteral("Mevcut sekmenin sohbet geçmişini temizle"));
    btn_clear->setCursor(Qt::PointingHandCursor);
    btn_clear->setStyleSheet(QString::fromLatin1(CLEAR_STYLE));
    connect(btn_clear, &QPushButton::clicked, this, &ChatTab::_action_clear);
    tab_bar->addWidget(btn_clear);
    live->addLayout(tab_bar);

    txt_chat_log = new QPlainTextEdit(page_live);
    txt_chat_log->setObjectName(QStringLiteral("txt_chat_log"));
    txt_chat_log->setReadOnly(true);
    txt_chat_log->setStyleSheet(QString::fromLatin1(LOG_STYLE));
    // The view's bound is the history's: hours of a busy server cost no more.
    txt_chat_log->document()->setMaximumBlockCount(chat::ChatLog::CAPACITY);
    txt_chat_log->setProperty(KEPT_LINES_PROP, true);
    // This is how eventFilter gets to see the view's language change.
    txt_chat_log->installEventFilter(this);
    txt_chat_log->setUndoRedoEnabled(false);  // a log keeps no edit history
    live->addWidget(txt_chat_log, 1);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(6);
    cmb_channel = new QComboBox(page_live);
    cmb_channel->setObjectName(QStringLiteral("cmb_channel"));
    fill_channels(cmb_channel, true);
    // Connected after filling: the first item added becomes current and emits this signal, and the
    // handler would then use txt_target before it is created.
    connect(cmb_channel, &QComboBox::currentIndexChanged, this, [this](int) { _on_send_channel_changed(); });
    txt_target = new QLineEdit(page_live);
    txt_target->setObjectName(QStringLiteral("txt_target"));
    txt_target->setPlaceholderText(QStringLiteral("Kime (Fısıltı)..."));
    txt_target->setFixedWidth(130);
    // Matches the box's first channel, "local"; from here on the handler shows the field when the
    // whisper channel is picked.
    txt_target->hide();
    txt_msg = new QLineEdit(page_live);
    txt_msg->setObjectName(QStringLiteral("txt_msg"));
    txt_msg->setPlaceholderText(QStringLiteral("Mesajınızı yazın ve Enter'a basın... (Fısıltı: /w İsim mesaj)"));
    connect(txt_msg, &QLineEdit::returnPressed, this, &ChatTab::_action_send);
    btn_send = new QPushButton(QStringLiteral("Gönder"), page_live);
    btn_send->setObjectName(QStringLiteral("btn_send"));
    btn_send->setProperty("class", QStringLiteral("action-btn"));
    connect(btn_send, &QPushButton::clicked, this, &ChatTab::_action_send);
    bar->addWidget(cmb_channel);
    bar->addWidget(txt_target);
    bar->addWidget(txt_msg, 1);
    bar->addWidget(btn_send);
    live->addLayout(bar);
    sub_tabs->addTab(page_live, QStringLiteral("💬 Canlı Sohbet"));

    // ---- Auto chat ----
    auto* page_auto = new QWidget(sub_tabs);
    page_auto->setObjectName(QStringLiteral("page_auto"));
    auto* auto_page_vl = new QVBoxLayout(page_auto);
    auto_page_vl->setContentsMargins(14, 14, 14, 14);
    auto_page_vl->setSpacing(12);
    auto* auto_card = new QFrame(page_auto);
    auto_card->setObjectName(QStringLiteral("auto_card"));
    auto_card->setStyleSheet(
        QStringLiteral("QFrame#auto_card { background:#111827; border:1px solid #1E293B; border-radius:8px; }"));
    auto_page_vl->addWidget(auto_card);
    auto_page_vl->addStretch(1);
    auto* auto_vl = new QVBoxLayout(auto_card);
    auto_vl->setContentsMargins(14, 14, 14, 14);
    auto_vl->setSpacing(12);

    auto* hdr_row = new QHBoxLayout();
    chk_auto_chat = new QCheckBox(QStringLiteral("📢 Oto Sohbeti Aktif Et"), auto_card);
    chk_auto_chat->setObjectName(QStringLiteral("chk_auto_chat"));
    chk_auto_chat->setStyleSheet(QStringLiteral("color:#38BDF8; font-weight:700; font-size:13px; border:none;"));
    lbl_auto_status = card_label(QStringLiteral("Pasif"), "color:#8491A7; font-size:12px; font-weight:600; border:none;",
                                 auto_card);
    lbl_auto_status->setObjectName(QStringLiteral("lbl_auto_status"));
    lbl_auto_status->setWordWrap(true);
    hdr_row->addWidget(chk_auto_chat);
    hdr_row->addStretch(1);
    hdr_row->addWidget(lbl_auto_status);
    auto_vl->addLayout(hdr_row);

    const char* grey_label = "color:#94A3B8; font-size:12px; border:none;";
    auto* cfg_row = new QHBoxLayout();
    cfg_row->setSpacing(10);
    cfg_row->addWidget(card_label(QStringLiteral("Gönderim Kanalı:"), grey_label, auto_card));
    cmb_auto_channel = new QComboBox(auto_card);
    cmb_auto_channel->setObjectName(QStringLiteral("cmb_auto_channel"));
    fill_channels(cmb_auto_channel, false);
    cfg_row->addWidget(cmb_auto_channel);
    cfg_row->addWidget(card_label(QStringLiteral("Gönderim Aralığı (min 10 dk):"), grey_label, auto_card));
    spn_auto_interval = new NumberBox(auto_card);
    spn_auto_interval->setObjectName(QStringLiteral("spn_auto_interval"));
    spn_auto_interval->setRange(chat::AUTO_CHAT_MIN_MINUTES, 1440);
    take_value(spn_auto_interval, chat::AUTO_CHAT_MIN_MINUTES);
    spn_auto_interval->setSuffix(QStringLiteral(" dk"));
    spn_auto_interval->setToolTip(QStringLiteral("Otomatik sohbet gönderim aralığı (minimum 10 dakika)"));
    cfg_row->addWidget(spn_auto_interval);
    for (const int minutes : {10, 15, 30, 60}) {
        auto* b_pre = new QPushButton(QString::number(minutes) + QStringLiteral(" dk"), auto_card);
        b_pre->setObjectName(QStringLiteral("btn_preset_") + QString::number(minutes));
        b_pre->setCursor(Qt::PointingHandCursor);
        b_pre->setFixedHeight(26);
        b_pre->setStyleSheet(QString::fromLatin1(PRESET_STYLE));
        connect(b_pre, &QPushButton::clicked, this, [this, minutes] { take_value(spn_auto_interval, minutes); });
        cfg_row->addWidget(b_pre);
    }
    cfg_row->addStretch(1);
    auto_vl->addLayout(cfg_row);

    auto_vl->addWidget(card_label(QStringLiteral("Otomatik Gönderilecek Mesaj:"), grey_label, auto_card));
    auto* msg_row = new QHBoxLayout();
    msg_row->setSpacing(8);
    txt_auto_msg = new QLineEdit(auto_card);
    txt_auto_msg->setObjectName(QStringLiteral("txt_auto_msg"));
    txt_auto_msg->setPlaceholderText(
        QStringLiteral("Otomatik gönderilecek mesajı yazın (örn: PT aranıyor, 62 Cleric buffer)..."));
    btn_auto_now = new QPushButton(QStringLiteral("Şimdi Gönder"), auto_card);
    btn_auto_now->setObjectName(QStringLiteral("btn_auto_now"));
    btn_auto_now->setProperty("class", QStringLiteral("action-btn"));
    btn_auto_now->setCursor(Qt::PointingHandCursor);
    msg_row->addWidget(txt_auto_msg, 1);
    msg_row->addWidget(btn_auto_now);
    auto_vl->addLayout(msg_row);
    auto_vl->addWidget(card_label(QStringLiteral("Not: Sunucu spam korumasını aşmamak için gönderim süresi en az 10 "
                                                 "dakika olarak sınırlandırılmıştır."),
                                  "color:#8491A7; font-size:11px; border:none;", auto_card));
    sub_tabs->addTab(page_auto, QStringLiteral("📢 Oto Sohbet"));

    // Every box holds its items and value before it is connected: building
    // runs no handler.
    connect(chk_auto_chat, &QCheckBox::toggled, this, &ChatTab::_on_auto_chat_toggled);
    connect(cmb_auto_channel, &QComboBox::currentIndexChanged, this, [this](int) { settings_changed(); });
    connect(spn_auto_interval, &QSpinBox::valueChanged, this, &ChatTab::_on_auto_interval_changed);
    // The setting is announced on Enter or loss of focus, not with every key. The tick reads the
    // field directly, so an edit already counts for the next send before that.
    connect(txt_auto_msg, &QLineEdit::editingFinished, this, [this] { settings_changed(); });
    connect(btn_auto_now, &QPushButton::clicked, this, &ChatTab::_action_auto_send_now);
}

// ---- The log ----------------------------------------------------------------------------

double ChatTab::now() const { return ws_ ? ws_->now() : 0.0; }

// True also tells the caller that ws_ is not null; the send paths rely on this and test it before
// they use the client.
bool ChatTab::connected() const { return ws_ && ws_->requests_reach_server(); }

void ChatTab::append_chat(const ChatLineIn& line) {
    // A batch's lines mostly share a few channels: the last two readings
    // are kept for the next lines.
    const QString& channel = line.channel();
    // Slot 0 holds the latest reading. On a miss the slots swap, and only if the other one misses
    // too is the older reading overwritten: party, guild, party normalizes twice, not three times.
    // The isNull test marks an unused slot, since a null text compares equal to an empty channel
    // name.
    if (last_channels_[0].first.isNull() || channel != last_channels_[0].first) {
        std::swap(last_channels_[0], last_channels_[1]);
        if (last_channels_[0].first.isNull() || channel != last_channels_[0].first)
            last_channels_[0] = {channel, chat::normalize_channel(channel)};
    }
    // A reference into the cache: it holds until a later call swaps or overwrites the slot, so it
    // must not be kept beyond this one.
    const chat::Channel& c = last_channels_[0].second;
    // A line the rest of its run surely pushes out of the history (each
    // later line files one, bar the few echoes the book can still absorb)
    // is counted, not filed: a batch files at most what the page keeps.
    const bool pushed_out =
        delivery_run_after() >= std::size_t(chat::ChatLog::CAPACITY + chat::EchoBook::ECHO_CAPACITY);
    if (pushed_out && echoes_.size() == 0) return count_line(c);
    // A name as given is the server's; any other sender is the client's
    // own word for a notice, shown in the reader's language. The client
    // kept both: the line is filed as it is.
    const bool ours = !line.sender_given();
    // The server's echo of a line the page already showed (the book holds
    // the kept forms).
    if (!ours && echoes_.size() > 0 && echoes_.absorb(c.bucket, line.sender_text(), line.text(), now())) return;
    // Decided only after the echo check: with echoes waiting, a line that is the page's own coming
    // back must be absorbed, or it would be counted as unread. With an empty book the earlier test
    // has already taken this way out and spared the comparison.
    if (pushed_out) return count_line(c);
    file_line(c, line.sender_text(), line.text(), ours);
}

void ChatTab::count_line(const chat::Channel& c) {
    // Needed although nothing is filed: it schedules the end_turn that carries out the redraw or
    // the badge noted below.
    start_line();
    if (log_.count(c.bucket, _active_filter)) turn_redraw_ = true;
    else turn_badges_.insert(c.bucket);
}

void ChatTab::start_line() {
    // Counts each line, but only the first of a turn goes on to read the clock and schedule
    // end_turn.
    if (turn_lines_++ > 0) return;
    // The lines of one turn share the clock's reading at its first.
    turn_msecs_ = QDateTime::currentMSecsSinceEpoch();
    // A zero timeout runs once control is back in the event loop, after the lines delivered in one
    // go. With this page as its context, it does not fire after the page is destroyed.
    QTimer::singleShot(0, this, &ChatTab::end_turn);
}

void ChatTab::file_line(const chat::Channel& c, const QString& sender, const QString& text, bool sender_ours,
                        bool text_ours) {
    start_line();
    chat::ChatLine line{stamp_.at(turn_msecs_), c.display, sender, text, sender_ours, text_ours};
    const bool shown = log_.add(c.bucket, std::move(line), _active_filter);
    // The first few lines of a turn are drawn as they come, so ordinary chat appears without a
    // rebuild. Beyond the limit a line only leaves a note for end_turn, which makes a burst cost
    // one redraw instead of one append for each line. Lines that were only counted use up the
    // limit too.
    if (turn_lines_ <= DRAWN_AT_ONCE) {
        // The line just filed is the last entry, also when filing it pushed the oldest one out.
        // Its markup is built only here, when it is shown.
        if (shown) show_in_view(log_.entries().back().html());
        else _refresh_tab_badge(c.bucket);
        return;
    }
    if (shown) turn_redraw_ = true;
    else turn_badges_.insert(c.bucket);
}

void ChatTab::end_turn() {
    // Back to 0 so that the next line starts a new turn, with a fresh clock reading and its own
    // end_turn.
    turn_lines_ = 0;
    // The rebuild starts from an empty view, so lines already appended during this turn do not
    // appear twice.
    if (std::exchange(turn_redraw_, false)) _rebuild_view();
    // A set, so a burst of hidden lines for one tab refreshes its badge once.
    const QSet<QString> badges = std::exchange(turn_badges_, {});
    for (const QString& key : badges) _refresh_tab_badge(key);
}

void ChatTab::show_in_view(const QString& html) {
    // Entries give their markup in the dark colours; the light form is derived at drawing time, so
    // one history serves both looks.
    txt_chat_log->appendHtml(is_light_theme() ? _transform_html_text_to_light(html) : html);
}

void ChatTab::_refresh_tab_badge(const QString& key) {
    QPushButton* b = _tab_buttons.value(key);
    // A key without a button has no badge to show.
    if (!b) return;
    QString base = b->property("base_label").toString();
    if (base.isEmpty()) base = key;
    set_source_text(b, chat::badge_text(base, log_.unread(key)));
}

void ChatTab::_on_tab_selected(const QString& key) {
    // Set before the rebuild below, which draws by this filter; lines that arrive later are shown
    // or counted by it too.
    _active_filter = key;
    for (const QString& k : log_.select_tab(key)) _refresh_tab_badge(k);
    // The world tab gathers local and global lines, and "world" is no send channel, so the tab
    // selects global for sending. The other keys are looked up unchanged.
    const QString send = key == QLatin1String("world") ? QStringLiteral("global") : key;
    const int idx = cmb_channel->findData(send);
    // "all" and "system" are not in the box: findData gives -1 and the channel chosen before
    // stays. Picking whisper here also brings up the target field through the box's handler.
    if (idx >= 0) cmb_channel->setCurrentIndex(idx);
    _rebuild_view();
}

namespace {

QTextCharFormat run_format(const char* hex, bool light, int weight = 0) {
    QTextCharFormat f;
    const QString colour = QString::fromLatin1(hex);
    f.setForeground(QColor(light ? adapt_hex(colour) : colour));
    // Weight 0 leaves the weight unset, so the text takes that of the view's font.
    if (weight) f.setFontWeight(weight);
    return f;
}

// Draws a filed line as its rich text would show, without parsing it: the
// time, the channel tag, the sender in bold and the text, each in its
// colour; the blanks between them in the block's own format.
void insert_line(QTextCursor& c, const chat::ChatLine& line, bool light) {
    const chat::ChannelStyle st = chat::style_of(line.display);
    const QTextCharFormat plain;
    c.insertText(QLatin1Char('[') + line.hhmm + QLatin1Char(']'), run_format("#7C8BA1", light));
    c.insertText(QStringLiteral(" "), plain);
    c.insertText(QLatin1Char('[') + chat::shown_tag(line.display) + QLatin1Char(']'), run_format(st.colour, light, 600));
    c.insertText(QStringLiteral(" "), plain);
    // A space was just inserted, hence the true: leading blanks would double it. Collapsing also
    // turns line breaks into spaces, which insertText would otherwise make into new paragraphs.
    // The text goes in as plain text, so nothing needs escaping here.
    c.insertText(chat::collapse_blanks(chat::shown_sender(line), true) + QLatin1Char(':'),
                 run_format(st.colour, light, QFont::Bold));
    c.insertText(QStringLiteral(" "), plain);
    if (const QString text = chat::collapse_blanks(chat::shown_text(line), true); !text.isEmpty())
        c.insertText(text, run_format("#F1F5F9", light));
}

}  // namespace

void ChatTab::_rebuild_view() {
    // Leaves one empty paragraph, which the first shown line fills.
    txt_chat_log->clear();
    const bool light = is_light_theme();
    // One block per line, so the view's paragraph bound is the history's.
    QTextCursor c(txt_chat_log->document());
    // Groups the insertions into one edit, so the document is laid out for the whole batch rather
    // than for each step.
    c.beginEditBlock();
    bool first = true;
    for (const chat::ChatLog::Entry& e : log_.entries()) {
        if (!chat::in_view(_active_filter, e.bucket)) continue;
        // The break goes between lines and not after each: 1000 lines make 1000 paragraphs. One
        // more would exceed the view's bound and cost the oldest line. The fresh formats keep the
        // previous line's look from carrying over.
        if (!first) c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        // Lines filed in parts are drawn from them; only entries filed as ready markup go through
        // the rich-text parser.
        if (e.line) insert_line(c, *e.line, light);
        else c.insertHtml(light ? _transform_html_text_to_light(e.markup) : e.markup);
    }
    c.endEditBlock();
    // The view ends at the newest line, so a position the user had scrolled to is not kept across
    // a rebuild.
    txt_chat_log->verticalScrollBar()->setValue(txt_chat_log->verticalScrollBar()->maximum());
}

// The colours are fixed in the text when it is drawn, so a change of look needs the lines drawn
// again.
void ChatTab::on_theme_changed(bool /*is_light*/) { _rebuild_view(); }

bool ChatTab::eventFilter(QObject* watched, QEvent* event) {
    // A language pass: the kept lines are drawn again, tags and the page's
    // own senders in the new language, the rest as given.
    if (watched == txt_chat_log && event->type() == QEvent::LanguageChange) _rebuild_view();
    // The event is only watched, not consumed: the view still handles the language change itself.
    return QWidget::eventFilter(watched, event);
}

void ChatTab::_action_clear() {
    // Under "all" the system lines and their count stay, so the keys returned leave that tab out
    // and its badge is not touched.
    for (const QString& k : log_.clear(_active_filter)) _refresh_tab_badge(k);
    _rebuild_view();
}

// ---- Sending ----------------------------------------------------------------------------

void ChatTab::_on_send_channel_changed() {
    // The field is hidden, not emptied: a name typed for one whisper is there again when the
    // channel is picked next.
    txt_target->setVisible(cmb_channel->currentData().toString() == QLatin1String("whisper"));
}

void ChatTab::remember_echo(const QString& bucket, const QString& kept_sender, const QString& kept_text) {
    // The sender and text must be in the form an incoming line carries, since absorb compares the
    // texts exactly. Callers therefore pass them through the client's own keeping functions first.
    echoes_.remember(bucket, kept_sender, kept_text, now());
}

void ChatTab::_action_send() {
    QString msg = txt_msg->text().trimmed();
    if (msg.isEmpty()) return;
    QString ch = data_text(cmb_channel);
    QString target = txt_target->text().trimmed();
    // The command overrides the channel for this line only, and the box keeps its choice. With
    // "local" selected, "/w Name hello there" whispers "hello there" to Name. Without a message,
    // as in "/w Name", there is no command and the line goes out as typed on the selected channel.
    if (const auto w = chat::whisper_command(msg)) {
        ch = QStringLiteral("whisper");
        target = w->target;
        msg = w->text;
        txt_target->setText(target);
    }
    const bool whisper = ch == QLatin1String("whisper");
    // Reached only through the channel box, as a command without a name is not recognised as one.
    if (whisper && target.isEmpty()) {
        file_line(chat::normalize_channel(QStringLiteral("system")), QStringLiteral("Sistem"),
                  QStringLiteral("Fısıltı göndermek için hedef oyuncu adını girin."), true, true);
        // Leaves before the message field is cleared, so the user can add the name and send again.
        return;
    }
    // connected() comes first: it also guards the call against a null client.
    if (!connected() || !ws_->send_chat(ch, msg, target)) {
        // Nothing went out: the user keeps the line to send it again.
        file_line(chat::normalize_channel(QStringLiteral("system")), QStringLiteral("Sistem"),
                  QStringLiteral("Oyuna bağlı değil — mesaj gönderilmedi."), true, true);
        return;
    }
    // The user's words kept as the client keeps a line's, once for the
    // line and its echo.
    const QString kept = kept_chat_text(msg);
    if (whisper) {
        const QString to = kept_chat_label(QStringLiteral("→ ") + target);
        // Filed as a given sender, since the arrow and the name are the form in which the whisper
        // comes back; the same text goes into the echo book.
        file_line(chat::normalize_channel(QStringLiteral("whisper")), to, kept);
        remember_echo(QStringLiteral("whisper"), to, kept);
    } else {
        const chat::Channel c = chat::normalize_channel(ch);
        file_line(c, QStringLiteral("Ben"), kept, true);
        // The line shows the page's own word for the user, but it comes back under the character's
        // name, so the echo is remembered under that. While the name is empty the book remembers
        // nothing.
        remember_echo(c.bucket, kept_chat_label(ws_->stats.name.trimmed()), kept);
    }
    txt_msg->clear();
}

void ChatTab::prepare_whisper(const QString& name) {
    const int idx = cmb_channel->findData(QStringLiteral("whisper"));
    // The change of channel makes the target field visible through the box's handler.
    if (idx >= 0) cmb_channel->setCurrentIndex(idx);
    txt_target->setText(name.trimmed());
    // The live page comes to the front before the focus is set, because a field on a hidden page
    // cannot take it yet.
    sub_tabs->setCurrentWidget(page_live);
    txt_msg->setFocus(Qt::OtherFocusReason);
}

// ---- Auto chat --------------------------------------------------------------------------

int ChatTab::_get_safe_auto_interval_sec() const { return chat::safe_interval_sec(spn_auto_interval->value()); }

void ChatTab::set_auto_status(const SourceText& text, const char* colour) {
    set_source_text(lbl_auto_status, text);
    // Written in its dark form: the theme keeps it for the next switch of look.
    set_themed_sheet(lbl_auto_status, QStringLiteral("color: %1; font-size: 11px; font-weight: 600; border: none;")
                                          .arg(QLatin1String(colour)));
}

void ChatTab::_update_auto_status_label() { set_auto_status(chat::countdown_text(auto_.remaining()), GREEN); }

void ChatTab::_on_auto_interval_changed(int val) {
    if (val < chat::AUTO_CHAT_MIN_MINUTES) {
        take_value(spn_auto_interval, chat::AUTO_CHAT_MIN_MINUTES);
        return;
    }
    // The wait is only ever shortened: with 1200 seconds left, a change to 15 minutes cuts it to
    // 900, while a change to 60 minutes leaves the 1200 and applies from the next restart.
    if (chk_auto_chat->isChecked()) auto_.shorten_to(val * 60);
    settings_changed();
}

void ChatTab::_on_auto_chat_toggled(bool checked) {
    if (checked) {
        // An interval of 10 minutes is 600 ticks: 599 bring the count down to 1, and the 600th may
        // send.
        auto_.restart(_get_safe_auto_interval_sec());
        // Starting a running timer would begin its current second again.
        if (!_auto_timer->isActive()) _auto_timer->start();
        // Switching on by hand sends at once when it can. Without a message or a connection, the
        // first line waits for the full countdown instead.
        if (!txt_auto_msg->text().trimmed().isEmpty() && connected()) _send_auto_chat_now();
        _update_auto_status_label();
    } else {
        auto_off();
    }
    settings_changed();
}

void ChatTab::auto_off() {
    _auto_timer->stop();
    // This clears only the countdown. The time of the last send stays in the clock, so the
    // ten-minute floor that its tick checks outlasts switching off and on.
    auto_.stop();
    set_auto_status(QStringLiteral("Pasif"), GREY);
}

void ChatTab::_action_auto_send_now() {
    _send_auto_chat_now();
    // The wait begins anew after a manual send, so that the automatic one does not follow shortly
    // after. This happens whether or not a line went out.
    if (chk_auto_chat->isChecked()) {
        auto_.restart(_get_safe_auto_interval_sec());
        _update_auto_status_label();
    }
}

void ChatTab::_send_auto_chat_now() {
    const QString msg = txt_auto_msg->text().trimmed();
    if (msg.isEmpty()) return;
    const QString ch = data_text(cmb_auto_channel);
    // Leaves before sent(), so a line that did not go out does not count towards the floor between
    // sends.
    if (!connected() || !ws_->send_chat(ch, msg)) return;
    auto_.sent(now());
    const chat::Channel c = chat::normalize_channel(ch);
    const QString kept = kept_chat_text(msg);
    file_line(c, QStringLiteral("Oto Sohbet"), kept, true);
    // As with a typed line, the echo is remembered under the character's name, so the server's
    // copy is not shown beside this one.
    remember_echo(c.bucket, kept_chat_label(ws_->stats.name.trimmed()), kept);
}

void ChatTab::_on_auto_chat_tick() {
    // A tick that finds the switch off ends the timer instead of counting.
    if (!chk_auto_chat->isChecked()) {
        _auto_timer->stop();
        return;
    }
    // This and the connection check return before the clock is ticked, which is what freezes the
    // countdown: with 200 seconds left, it goes on from 200 once both are there again.
    if (txt_auto_msg->text().trimmed().isEmpty()) {
        set_auto_status(QStringLiteral("Mesaj bekleniyor..."), AMBER);
        return;
    }
    if (!connected()) {
        set_auto_status(QStringLiteral("Bağlantı bekleniyor..."), AMBER);
        return;
    }
    if (auto_.tick(now())) {
        _send_auto_chat_now();
        // Restarts also when nothing could be sent: the next try comes after a full interval, not
        // with the next tick.
        auto_.restart(_get_safe_auto_interval_sec());
    }
    // Runs on each tick that passes the checks, so it also replaces an amber waiting text once the
    // reason for it is gone. While the floor holds a send back, it stands at one second.
    _update_auto_status_label();
}

// ---- Settings ---------------------------------------------------------------------------

namespace {

std::optional<QString> as_text(const bj::value& v) {
    // Tested first, so a string is taken exactly as stored, an empty one included. A value that
    // passes none of the tests, such as a filled array, has no text and gives none.
    if (v.is_string()) return QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    if (json::is_empty(v)) return QString();
    if (v.is_number() || v.is_bool()) return QString::fromStdString(json::text_of(&v));
    return std::nullopt;
}

std::optional<int> interval_of(const bj::value& v) {
    if (json::is_empty(v)) return chat::AUTO_CHAT_MIN_MINUTES;
    const std::optional<qint64> n = party::whole_number(&v);
    if (!n) return std::nullopt;
    // Clamped while still 64 bits wide, so the cast cannot overflow: 5 becomes 10, and a huge
    // number becomes the largest int.
    return int(std::clamp<qint64>(*n, chat::AUTO_CHAT_MIN_MINUTES, std::numeric_limits<int>::max()));
}

}  // namespace

void ChatTab::apply_defaults() {
    // With signals blocked no handler runs, so putting the defaults in is not announced as a
    // change of settings. It also means that the switch's own handler does not stop the auto chat;
    // auto_off below does that.
    const QSignalBlocker b1(cmb_auto_channel), b2(spn_auto_interval), b3(txt_auto_msg), b4(chk_auto_chat);
    cmb_auto_channel->setCurrentIndex(0);
    take_value(spn_auto_interval, chat::AUTO_CHAT_MIN_MINUTES);
    txt_auto_msg->clear();
    chk_auto_chat->setChecked(false);
    auto_off();
}

void ChatTab::read_settings(settings::SectionReader& r) {
    const QSignalBlocker b1(cmb_auto_channel), b2(spn_auto_interval), b3(txt_auto_msg), b4(chk_auto_chat);
    // A missing key puts its widget back to the default.
    QString ch = r.has("auto_chat_channel") ? data_text(cmb_auto_channel) : QStringLiteral("local");
    if (r.read_as("auto_chat_channel", ch, as_text) && ch.isEmpty()) ch = QStringLiteral("local");
    // A channel the box does not offer, such as "whisper", is not found and leaves the selection
    // as it is.
    if (const int idx = cmb_auto_channel->findData(ch); idx >= 0) cmb_auto_channel->setCurrentIndex(idx);

    int iv = r.has("auto_chat_interval_min") ? spn_auto_interval->value() : chat::AUTO_CHAT_MIN_MINUTES;
    r.read_as("auto_chat_interval_min", iv, interval_of);
    // The interval has to be in its box before the switch is handled below: auto_on_from_settings
    // takes the countdown's length from it.
    take_value(spn_auto_interval, iv);

    QString msg = r.has("auto_chat_message") ? txt_auto_msg->text() : QString();
    r.read_as("auto_chat_message", msg, as_text);
    txt_auto_msg->setText(msg);

    bool enabled = r.has("auto_chat_enabled") && chk_auto_chat->isChecked();
    r.read_as("auto_chat_enabled", enabled, settings::stored_switch);
    // Blocked, so _on_auto_chat_toggled does not run, and the clock and timer are set by hand
    // below.
    chk_auto_chat->setChecked(enabled);
    if (enabled) auto_on_from_settings();
    else auto_off();
}

void ChatTab::auto_on_from_settings() {
    // Unlike switching on by hand, this sends nothing at once: loading settings begins a full
    // wait, and the first line can go out only at its end.
    auto_.restart(_get_safe_auto_interval_sec());
    if (!_auto_timer->isActive()) _auto_timer->start();
    _update_auto_status_label();
}

void ChatTab::write_settings(settings::SectionWriter& w) const {
    w.put("auto_chat_enabled", chk_auto_chat->isChecked());
    // Stores the channel's key and not its label, so read_settings can find it again in any
    // language.
    w.put("auto_chat_channel", data_text(cmb_auto_channel));
    // The floor is applied once more, so a value below it is never written.
    w.put("auto_chat_interval_min", std::max(chat::AUTO_CHAT_MIN_MINUTES, spn_auto_interval->value()));
    // Trimmed as the send path trims it, so the stored text is the one that goes out.
    w.put("auto_chat_message", txt_auto_msg->text().trimmed());
}

}  // namespace orvex
