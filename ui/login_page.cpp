#include "ui/login_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/session/char_record.h"
#include "core/world/bot_state.h"
#include "ui/window_translator.h"

namespace orvex {

namespace {

constexpr const char* CREATE_TOOLTIP = "Yeni karakter oluştur (3 adımlı VavUVO karakter sihirbazı)";
constexpr const char* CREATE_NOT_READY_TOOLTIP = "Karakter oluşturma henüz hazır değil.";

QPushButton* styled_button(const QString& text, const char* css_class, int height, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setProperty("class", QString::fromLatin1(css_class));
    b->setFixedHeight(height);
    return b;
}

}  // namespace

QString LoginPage::tile_value_style(const QString& colour) {
    return QStringLiteral("color: ") + colour +
           QStringLiteral("; font-size: 13px; font-weight: 700; border: none; background: transparent;");
}

QStringList LoginPage::start_lines() {
    return {QStringLiteral("[*] ORVEX Clientless Motoru Hazır."),
            QStringLiteral("[*] Hesap bilgilerinizi girip 'Giriş (Clientless)' butonuna tıklayın.")};
}

std::pair<QFrame*, QLabel*> LoginPage::make_stat_tile(const QString& title, const QString& init_val,
                                                       const QString& init_col) {
    auto* frame = new QFrame(this);
    frame->setStyleSheet(
        QStringLiteral("QFrame { background-color: #111827; border: 1px solid #1E293B; border-radius: 5px; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(2);
    auto* title_label = new QLabel(title, frame);
    title_label->setStyleSheet(
        QStringLiteral("color: #8491A7; font-size: 10px; font-weight: 700; border: none; background: transparent; "
                       "padding-top: 2px;"));  // room for the accents of capitals ("CONEXIÓN")
    auto* value = new QLabel(init_val, frame);
    value->setStyleSheet(tile_value_style(init_col));
    layout->addWidget(title_label);
    layout->addWidget(value);
    return {frame, value};
}

LoginPage::LoginPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(12, 6, 12, 6);
    page->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout();
    auto* block = new QVBoxLayout();
    block->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("ORVEX — Giriş"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #F8FAFC;"));
    auto* subtitle = new QLabel(QStringLiteral("Sadece Clientless"), this);
    subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: #94A3B8;"));
    block->addWidget(title);
    block->addWidget(subtitle);
    header->addLayout(block);
    header->addStretch();
    page->addLayout(header);

    // Account.
    auto* account = new QGroupBox(QStringLiteral("Hesap"), this);
    auto* grid = new QGridLayout(account);
    grid->setContentsMargins(14, 18, 14, 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);

    cmb_server = new QComboBox(account);
    cmb_server->addItem(QStringLiteral("VavUVO"));
    btn_clientless_login = styled_button(QStringLiteral("Giriş (Clientless)"), "green-btn", 30, account);
    txt_username = new QLineEdit(account);
    txt_username->setPlaceholderText(QStringLiteral("ornek-hesap"));
    txt_password = new QLineEdit(account);
    txt_password->setEchoMode(QLineEdit::Password);
    txt_password->setPlaceholderText(QString(8, QChar(0x2022)));
    chk_remember = new QCheckBox(QStringLiteral("Beni hatırla"), account);
    chk_remember->setChecked(true);
    chk_auto_start_bot = new QCheckBox(QStringLiteral("İlk girişte botu başlat"), account);
    chk_auto_char = new QCheckBox(QStringLiteral("Karakteri otomatik seç:"), account);
    chk_auto_char->setChecked(true);
    txt_auto_char = new QLineEdit(account);
    txt_auto_char->setPlaceholderText(QStringLiteral("Karakter adı"));
    cmb_characters = new QComboBox(account);
    cmb_characters->addItem(QStringLiteral("Giriş yapıldıktan sonra karakterler listelenecek..."));
    cmb_characters->setStyleSheet(
        QStringLiteral("QComboBox { background-color: #1E293B; color: #F1F5F9; border: 1px solid #334155; "
                       "border-radius: 4px; padding: 4px 8px; font-weight: 500; }"));
    btn_enter_char = styled_button(QStringLiteral("Karaktere Gir"), "green-btn", 28, account);
    btn_create_char = styled_button(QStringLiteral("✨ Karakter Oluştur"), "action-btn", 28, account);
    chk_reconnect = new QCheckBox(
        QStringLiteral("Bağlantı koptuğunda otomatik yeniden bağlan (gerekirse yeniden giriş yap)"), account);
    chk_reconnect->setChecked(true);

    grid->addWidget(new QLabel(QStringLiteral("Server:"), account), 0, 0);
    grid->addWidget(cmb_server, 0, 1);
    grid->addWidget(btn_clientless_login, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Account:"), account), 1, 0);
    grid->addWidget(txt_username, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), account), 2, 0);
    grid->addWidget(txt_password, 2, 1, 1, 2);
    grid->addWidget(chk_remember, 3, 1);
    grid->addWidget(chk_auto_start_bot, 3, 2);
    auto* auto_row = new QHBoxLayout();
    auto_row->addWidget(chk_auto_char);
    auto_row->addWidget(txt_auto_char);
    grid->addLayout(auto_row, 4, 1, 1, 2);
    auto* char_row = new QHBoxLayout();
    auto* choose = new QLabel(QStringLiteral("Karakter Seç:"), account);
    choose->setStyleSheet(QStringLiteral("color: #94A3B8; font-weight: 500;"));
    char_row->addWidget(choose);
    char_row->addWidget(cmb_characters, 1);
    char_row->addWidget(btn_enter_char);
    char_row->addWidget(btn_create_char);
    grid->addLayout(char_row, 5, 1, 1, 2);
    grid->addWidget(chk_reconnect, 6, 1, 1, 2);
    auto* hint =
        new QLabel(QStringLiteral("Clientless mod aktif. Alanları doldurup Giriş (Clientless) düğmesine basın."), account);
    hint->setStyleSheet(QStringLiteral("color: #8491A7; font-size: 11px; font-style: italic;"));
    grid->addWidget(hint, 7, 1, 1, 2);
    page->addWidget(account);

    // Live tiles.
    auto* live = new QGroupBox(QStringLiteral("📊 Canlı Durum Özeti"), this);
    live->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: #0B1120; border: 1px solid #1E293B; border-radius: 6px; margin-top: 10px; "
        "font-weight: 700; color: #38BDF8; } QGroupBox::title { subcontrol-origin: margin; left: 10px; "
        "padding: 0 6px; }"));
    auto* tiles = new QGridLayout(live);
    tiles->setContentsMargins(14, 16, 14, 14);
    tiles->setHorizontalSpacing(14);
    tiles->setVerticalSpacing(10);
    const auto tile = [&](const char* t, const QString& value, const char* colour, int row, int col) {
        auto [frame, label] = make_stat_tile(QString::fromUtf8(t), value, QString::fromLatin1(colour));
        frame->setParent(live);
        tiles->addWidget(frame, row, col);
        return label;
    };
    lbl_login_state = tile("BAĞLANTI DURUMU", bot_state_text(BotState::DISCONNECTED), "#EF4444", 0, 0);
    lbl_login_activity = tile("MEVCUT AKTİVİTE", QStringLiteral("💤 Beklemede"), "#94A3B8", 0, 1);
    lbl_login_hp_mp = tile("HP / MP", QStringLiteral("HP: 0/0   │   MP: 0/0"), "#E2E8F0", 1, 0);
    lbl_login_pos = tile("KONUM", QStringLiteral("(0.0, 0.0)"), "#38BDF8", 1, 1);
    // Figures only, written by the window's status tick.
    lbl_login_hp_mp->setProperty("_orvex_no_i18n", true);
    lbl_login_pos->setProperty("_orvex_no_i18n", true);
    tiles->setColumnStretch(0, 1);
    tiles->setColumnStretch(1, 1);
    page->addWidget(live);
    page->addStretch(1);

    connect(btn_clientless_login, &QPushButton::clicked, this, &LoginPage::login_requested);
    connect(txt_password, &QLineEdit::returnPressed, this, &LoginPage::login_requested);
    connect(btn_enter_char, &QPushButton::clicked, this, &LoginPage::enter_requested);
    connect(btn_create_char, &QPushButton::clicked, this, &LoginPage::create_requested);
    set_creation_available(false);
}

void LoginPage::set_creation_available(bool available) {
    btn_create_char->setEnabled(available);
    set_source_text(btn_create_char, QString::fromUtf8(available ? CREATE_TOOLTIP : CREATE_NOT_READY_TOOLTIP),
                    TextRole::ToolTip);
}

void LoginPage::show_characters(const session::CharacterCombo& combo) {
    const QSignalBlocker block(cmb_characters);
    cmb_characters->clear();
    // A character's line is the server's (shown as given); the line for an
    // account without characters is ours.
    for (const auto& item : combo.items) {
        if (item.record) {
            add_source_item(cmb_characters, SourceText(QStringLiteral("{1}"), {plain(item.text)}),
                            QVariant::fromValue(*item.record));
        } else {
            add_source_item(cmb_characters, SourceText(item.text));
        }
    }
    cmb_characters->setCurrentIndex(combo.selected);
}

std::optional<boost::json::object> LoginPage::current_character() const {
    const QVariant data = cmb_characters->currentData();
    if (data.metaType() != QMetaType::fromType<boost::json::object>()) return std::nullopt;
    return data.value<boost::json::object>();
}

}  // namespace orvex
