// The in-guild page (header, pills, the five sub-pages) and its info
// sub-page: summary, invite box, guild storage, notice and guild chat.
// The handlers send one request each and change no guild data; what the
// user typed is cleared (and notice editing ends) only when the request
// went out, otherwise one line says so and the text stays.

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/text.h"
#include "core/client/chat_lines.h"
#include "core/client/vavuvo_ws_client.h"
#include "ui/widgets/eliding_label.h"
#include "core/json/json_read.h"
#include "ui/tabs/guild/guild_records.h"
#include "ui/tabs/guild/guild_tab.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

QLabel* pill(const QString& text, const char* fg, const char* bg, const char* bd, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                    " padding: 2px 9px; font-size: 11px; font-weight: 700;")
                         .arg(QLatin1String(bg), QLatin1String(fg), QLatin1String(bd)));
    return l;
}

QPushButton* styled_button(const QString& text, const char* name, const QString& qss, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setStyleSheet(qss);
    return b;
}

}  // namespace

QWidget* GuildTab::_build_in_guild_page() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("in_guild_page"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("guild_header"));
    header->setStyleSheet(
        QStringLiteral("QFrame { background-color: #0B101E; border: 1px solid #1C2841; border-radius: 6px; }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    // The server's name, of any length: elided with the whole in its tip.
    lbl_guild_name = new ElidingLabel(QStringLiteral("🛡️ Lonca Adı"), header);
    lbl_guild_name->setObjectName(QStringLiteral("lbl_guild_name"));
    lbl_guild_name->setStyleSheet(
        QStringLiteral("color: #F8FAFC; font-size: 15px; font-weight: 800; background: transparent;"));
    row->addWidget(lbl_guild_name);
    pill_level = pill(QString(), "#38BDF8", "#0D1F3C", "#1E3A8A", header);
    set_source_text(pill_level, as_given(QStringLiteral("Lv. 1")));
    pill_level->setObjectName(QStringLiteral("pill_level"));
    pill_rating = pill(QString(), "#FBBF24", "#271705", "#92400E", header);
    set_source_text(pill_rating, SourceText(QStringLiteral("⭐ Rating: {1}"), {plain(QStringLiteral("0"))}));
    pill_rating->setObjectName(QStringLiteral("pill_rating"));
    pill_members = pill(QStringLiteral("👥 ") + text::ltr_isolate(QStringLiteral("0 / 15")), "#4ADE80", "#092218", "#166534", header);
    pill_members->setObjectName(QStringLiteral("pill_members"));
    pill_gold = pill(QString(), "#FDE047", "#1F1A06", "#854D0E", header);
    set_source_text(pill_gold, SourceText(QStringLiteral("💰 {1}"), {SourceText(QStringLiteral("{1} Gold"), {plain(QStringLiteral("0"))})}));
    pill_gold->setObjectName(QStringLiteral("pill_gold"));
    for (QLabel* p : {pill_level, pill_rating, pill_members, pill_gold}) row->addWidget(p);
    row->addStretch(1);
    btn_refresh = styled_button(QStringLiteral("🔄 Yenile"), "btn_refresh", _btn_qss, header);
    connect(btn_refresh, &QPushButton::clicked, this, &GuildTab::_on_refresh_info);
    row->addWidget(btn_refresh);
    btn_leave_guild = styled_button(QStringLiteral("🚪 Ayrıl"), "btn_leave_guild", _danger_btn_qss, header);
    btn_leave_guild->setToolTip(QStringLiteral("Loncadan ayrıl (24 saat lonca cezası uygulanır)"));
    connect(btn_leave_guild, &QPushButton::clicked, this, &GuildTab::_on_leave_guild);
    row->addWidget(btn_leave_guild);
    btn_disband_guild = styled_button(QStringLiteral("🗑️ Loncayı Dağıt"), "btn_disband_guild", _danger_btn_qss, header);
    btn_disband_guild->setToolTip(
        QStringLiteral("Sadece Lider tüm diğer üyeler ayrıldıktan sonra loncayı dağıtabilir"));
    connect(btn_disband_guild, &QPushButton::clicked, this, &GuildTab::_on_disband_guild);
    row->addWidget(btn_disband_guild);
    lay->addWidget(header);

    inner_tabs = new QTabWidget(page);
    inner_tabs->setObjectName(QStringLiteral("inner_tabs"));
    inner_tabs->addTab(_build_info_subtab(), QStringLiteral("📋 Genel && Duyuru"));
    inner_tabs->addTab(_build_members_subtab(), QStringLiteral("👥 Üyeler && Yetkiler"));
    inner_tabs->addTab(_build_incoming_apps_subtab(), QStringLiteral("📥 Başvurular (0)"));
    inner_tabs->addTab(_build_log_subtab(), QStringLiteral("📜 Lonca Geçmişi"));
    inner_tabs->addTab(_build_rankings_subtab(), QStringLiteral("🏆 Lonca Sıralaması"));
    // Connected only now: adding the tabs calls no handler.
    connect(inner_tabs, &QTabWidget::currentChanged, this, &GuildTab::_on_inner_tab_changed);
    lay->addWidget(inner_tabs, 1);
    return page;
}

QWidget* GuildTab::_build_info_subtab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("info_subtab"));
    auto* lay = new QHBoxLayout(page);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(10);

    auto* left = new QVBoxLayout();
    left->setSpacing(8);
    auto* summary = new QGroupBox(QStringLiteral("Lonca Özeti"), page);
    summary->setObjectName(QStringLiteral("gb_guild_summary"));
    summary->setStyleSheet(_blue_card);
    auto* grid = new QGridLayout(summary);
    grid->setContentsMargins(12, 14, 12, 12);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(10);
    static const std::pair<const char*, const char*> rows[] = {{"master", "👑 Lonca Lideri:"},
                                                              {"online", "● Çevrimiçi Üye:"},
                                                              {"my_rank", "🎖️ Senin Rütben:"},
                                                              {"my_perms", "🔑 Yetkilerin:"},
                                                              {"gold", "💰 Lonca Kasası:"}};
    _meta_labels.clear();
    int r = 0;
    for (const auto& [key, title] : rows) {
        auto* t = new QLabel(QString::fromUtf8(title), summary);
        t->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px; font-weight: 600; background: transparent;"));
        auto* v = new QLabel(QStringLiteral("—"), summary);
        v->setObjectName(QStringLiteral("lbl_meta_") + QString::fromLatin1(key));
        v->setStyleSheet(QStringLiteral("color: #F8FAFC; font-size: 11px; font-weight: 700; background: transparent;"));
        v->setWordWrap(true);
        v->setTextFormat(Qt::PlainText);  // names and badges as the server gave them
        grid->addWidget(t, r, 0);
        grid->addWidget(v, r, 1);
        _meta_labels[QString::fromLatin1(key)] = v;
        ++r;
    }
    grid->setColumnStretch(1, 1);
    left->addWidget(summary);

    auto* quick = new QGroupBox(QStringLiteral("Üye Davet Et && Hızlı İşlemler"), page);
    quick->setObjectName(QStringLiteral("gb_invite"));
    quick->setStyleSheet(_green_card);
    auto* quick_lay = new QVBoxLayout(quick);
    quick_lay->setContentsMargins(12, 14, 12, 12);
    quick_lay->setSpacing(8);
    auto* invite_row = new QHBoxLayout();
    invite_row->setSpacing(6);
    txt_invite_name = new QLineEdit(quick);
    txt_invite_name->setObjectName(QStringLiteral("txt_invite_name"));
    txt_invite_name->setPlaceholderText(QStringLiteral("Davet edilecek karakter adı..."));
    connect(txt_invite_name, &QLineEdit::returnPressed, this, &GuildTab::_on_invite_member);
    invite_row->addWidget(txt_invite_name, 1);
    btn_invite = styled_button(QStringLiteral("📨 Davet Et"), "btn_invite", _green_btn_qss, quick);
    connect(btn_invite, &QPushButton::clicked, this, &GuildTab::_on_invite_member);
    invite_row->addWidget(btn_invite);
    quick_lay->addLayout(invite_row);
    btn_open_gbank =
        styled_button(QStringLiteral("🏦 Lonca Deposunu Sorgula (Guild Bank)"), "btn_open_gbank", _btn_qss, quick);
    btn_open_gbank->setToolTip(QStringLiteral("Sunucudan lonca deposu içeriğini ve kasadaki altını günceller"));
    connect(btn_open_gbank, &QPushButton::clicked, this, &GuildTab::_on_open_guild_bank);
    quick_lay->addWidget(btn_open_gbank);
    left->addWidget(quick);
    left->addStretch(1);
    lay->addLayout(left, 5);

    auto* right = new QVBoxLayout();
    right->setSpacing(8);
    auto* notice = new QGroupBox(QStringLiteral("📢 Lonca Duyurusu (Notice)"), page);
    notice->setObjectName(QStringLiteral("gb_notice"));
    notice->setStyleSheet(_amber_card);
    auto* notice_lay = new QVBoxLayout(notice);
    notice_lay->setContentsMargins(12, 14, 12, 10);
    notice_lay->setSpacing(6);
    txt_notice = new QPlainTextEdit(notice);
    txt_notice->setObjectName(QStringLiteral("txt_notice"));
    txt_notice->setReadOnly(true);
    txt_notice->setPlaceholderText(QStringLiteral("Henüz lonca duyurusu ayarlanmamış."));
    txt_notice->setFixedHeight(86);
    notice_lay->addWidget(txt_notice);
    auto* notice_buttons = new QHBoxLayout();
    notice_buttons->addStretch(1);
    btn_notice_edit = styled_button(QStringLiteral("✏️ Düzenle"), "btn_notice_edit", _btn_qss, notice);
    connect(btn_notice_edit, &QPushButton::clicked, this, &GuildTab::_on_notice_edit_start);
    btn_notice_cancel = styled_button(QStringLiteral("İptal"), "btn_notice_cancel", _btn_qss, notice);
    btn_notice_cancel->setVisible(false);
    connect(btn_notice_cancel, &QPushButton::clicked, this, &GuildTab::_on_notice_edit_cancel);
    btn_notice_save = styled_button(QStringLiteral("💾 Kaydet"), "btn_notice_save", _green_btn_qss, notice);
    btn_notice_save->setVisible(false);
    connect(btn_notice_save, &QPushButton::clicked, this, &GuildTab::_on_notice_save);
    for (QPushButton* b : {btn_notice_edit, btn_notice_cancel, btn_notice_save}) notice_buttons->addWidget(b);
    notice_lay->addLayout(notice_buttons);
    right->addWidget(notice);

    auto* chat = new QGroupBox(QStringLiteral("💬 Lonca Sohbeti (Guild Chat)"), page);
    chat->setObjectName(QStringLiteral("gb_guild_chat"));
    chat->setStyleSheet(_purple_card);
    auto* chat_lay = new QVBoxLayout(chat);
    chat_lay->setContentsMargins(12, 14, 12, 10);
    chat_lay->setSpacing(6);
    txt_guild_chat = new QPlainTextEdit(chat);
    txt_guild_chat->setObjectName(QStringLiteral("txt_guild_chat"));
    txt_guild_chat->setReadOnly(true);
    txt_guild_chat->setPlaceholderText(QStringLiteral("Lonca sohbet mesajları burada görünür..."));
    // The box lives as long as the program, across characters: the oldest
    // lines go.
    txt_guild_chat->setMaximumBlockCount(GUILD_CHAT_LINES);
    chat_lay->addWidget(txt_guild_chat, 1);
    auto* msg_row = new QHBoxLayout();
    msg_row->setSpacing(6);
    txt_guild_msg = new QLineEdit(chat);
    txt_guild_msg->setObjectName(QStringLiteral("txt_guild_msg"));
    txt_guild_msg->setPlaceholderText(QStringLiteral("Lonca sohbetine mesaj yaz..."));
    connect(txt_guild_msg, &QLineEdit::returnPressed, this, &GuildTab::_on_send_guild_chat);
    msg_row->addWidget(txt_guild_msg, 1);
    btn_send_gchat = styled_button(QStringLiteral("Gönder"), "btn_send_gchat", _btn_qss, chat);
    connect(btn_send_gchat, &QPushButton::clicked, this, &GuildTab::_on_send_guild_chat);
    msg_row->addWidget(btn_send_gchat);
    chat_lay->addLayout(msg_row);
    right->addWidget(chat, 1);
    lay->addLayout(right, 6);
    return page;
}

// ---- Info sub-page actions -------------------------------------------------------------------

void GuildTab::_on_inner_tab_changed(int index) {
    if (index == 3 && _guild_data && !_guild_data->empty()) {
        _load_log_page(_log_page);
    } else if (index == 4) {
        _on_refresh_rankings();
    }
}

namespace {

// A guild chat line as the box shows it; the sender and the text kept.
QString guild_chat_line(const QString& time, const QString& sender, const QString& text) {
    return QLatin1Char('[') + time + QStringLiteral("] ") + sender + QStringLiteral(": ") + text;
}

}  // namespace

void GuildTab::append_guild_chat(const ChatLineIn& line) {
    if (!txt_guild_chat) return;
    // The client kept the sender and text as one plain line each, within
    // their bounds; a word of its own shows in the reader's language.
    const QString sender = line.sender_given() ? line.sender_text() : orvex::render(line.sender());
    const QString& text = line.text();
    // The local time written once a second: a batch's lines share it.
    const qint64 second = qint64(std::floor(wall_now()));
    if (second != guild_chat_second_ || guild_chat_time_.isEmpty()) {
        guild_chat_second_ = second;
        guild_chat_time_ = QDateTime::fromMSecsSinceEpoch(second * 1000).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    }
    if (guild_chat_turn_++ == 0) QTimer::singleShot(0, this, &GuildTab::end_guild_chat_turn);
    if (guild_chat_turn_ <= GUILD_CHAT_DRAWN_AT_ONCE) {
        txt_guild_chat->appendPlainText(guild_chat_line(guild_chat_time_, sender, text));
        return;
    }
    guild_chat_pending_.push_back({guild_chat_time_, sender, text});
    if (int(guild_chat_pending_.size()) > GUILD_CHAT_LINES) {
        guild_chat_pending_.pop_front();
        count_rows_cut(1);
    }
}

void GuildTab::end_guild_chat_turn() {
    guild_chat_turn_ = 0;
    if (guild_chat_pending_.empty() || !txt_guild_chat) return;
    QStringList lines;
    lines.reserve(qsizetype(guild_chat_pending_.size()));
    for (const GuildChatLine& l : guild_chat_pending_) lines.append(guild_chat_line(l.time, l.sender, l.text));
    guild_chat_pending_.clear();
    // One edit: the box lays out at most its own lines, its bound drops
    // the oldest.
    txt_guild_chat->appendPlainText(lines.join(QLatin1Char('\n')));
}

void GuildTab::_on_send_guild_chat() {
    const QString text = txt_guild_msg->text().trimmed();
    if (text.isEmpty() || !ws_) return;
    if (!ws_->send_chat(QStringLiteral("guild"), text)) {
        log_not_sent();
        return;
    }
    // Shown in the box when the server's line comes back.
    txt_guild_msg->clear();
}

void GuildTab::_on_refresh_info() {
    if (ws_) ws_->guild_query_info();
}

void GuildTab::_on_invite_member() {
    const QString name = txt_invite_name->text().trimmed();
    if (name.isEmpty()) {
        warn(QStringLiteral("Karakter Adı Boş"), QStringLiteral("Lütfen davet edilecek karakterin adını girin."));
        return;
    }
    if (!ws_) return;
    if (!ws_->guild_invite(name)) {
        log_not_sent();
        return;
    }
    txt_invite_name->clear();
}

void GuildTab::_on_open_guild_bank() {
    if (ws_) ws_->open_storage(true);
}

void GuildTab::_on_leave_guild() {
    if (!confirm(QStringLiteral("Loncadan Ayrıl"),
                 QStringLiteral("Loncadan ayrılmak istediğinize emin misiniz?\n"
                                "(24 saat boyunca yeni loncaya katılamaz veya kuramazsınız.)")))
        return;
    // The page changes when the server confirms ("guild.left").
    if (ws_) ws_->guild_leave();
}

void GuildTab::_on_disband_guild() {
    if (_members.size() > 1) {
        warn(QStringLiteral("Lonca Dağıtılamaz"),
             QStringLiteral("Loncayı dağıtmak için önce diğer tüm üyelerin ayrılması gerekir."));
        return;
    }
    if (!confirm(QStringLiteral("Loncayı Dağıt"), QStringLiteral("Loncayı kalıcı olarak dağıtmak istediğinize emin misiniz?")))
        return;
    if (ws_) ws_->guild_disband();
}

void GuildTab::set_notice_editing(bool editing) {
    _editing_notice = editing;
    txt_notice->setReadOnly(!editing);
    btn_notice_edit->setVisible(!editing);
    btn_notice_cancel->setVisible(editing);
    btn_notice_save->setVisible(editing);
}

void GuildTab::_on_notice_edit_start() {
    set_notice_editing(true);
    txt_notice->setFocus();
}

void GuildTab::_on_notice_edit_cancel() {
    set_notice_editing(false);
    txt_notice->setPlainText(_guild_data ? guild::text_or(json::get(*_guild_data, "notice")) : QString());
}

void GuildTab::_on_notice_save() {
    // Edit mode ends only once the notice went out: until then the next
    // guild state cannot overwrite what the user typed.
    if (!ws_ || !ws_->guild_set_notice(txt_notice->toPlainText().trimmed())) {
        log_not_sent();
        return;
    }
    set_notice_editing(false);
}

}  // namespace orvex
