#pragma once

// The chat page ("💬 Sohbet"): the game's chat in one colour-coded log with
// six filter tabs and unread counts, the send bar with whispers (also
// "/w name text"), and the auto chat that repeats one message at an
// interval of at least ten minutes. Every line the bridge brings goes
// through `append_chat`; the page's own lines are shown at once and the
// server's echo of them is absorbed once (chat_log.h). A line's sender and
// text are kept as one plain line each within their bounds before it is
// filed (core/client/chat_lines.h). A line that could not go out is not
// echoed: the page says so and keeps the text. The view holds at most
// 1000 paragraphs, the history's bound. Owns the "chat"
// settings section (a missing key resets its widget; auto-chat edits are
// saved by the section's change notification). Interface thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <utility>

#include "core/settings/section_page.h"
#include "ui/page_contracts.h"
#include "ui/tabs/chat/auto_chat.h"
#include "ui/tabs/chat/chat_log.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QPlainTextEdit;
class QTimer;

namespace orvex {

class VavUvoWsClient;

class ChatTab : public QWidget, public settings::SectionPage, public ChatView, public WhisperTarget {
    Q_OBJECT
public:
    explicit ChatTab(VavUvoWsClient* client, QWidget* parent = nullptr);

    static chat::Channel normalize_channel(const QString& raw) { return chat::normalize_channel(raw); }

    // ---- Page contracts ----------------------------------------------------
    void append_chat(const ChatLineIn& line) override;
    void prepare_whisper(const QString& name) override;

    // ---- Log, filters and sending ---------------------------------------------
    void _refresh_tab_badge(const QString& key);
    void _on_tab_selected(const QString& key);
    void _on_send_channel_changed();
    void _rebuild_view();
    void _action_clear();
    void _action_send();

    // ---- Auto chat ----------------------------------------------------------------
    int _get_safe_auto_interval_sec() const;
    void _on_auto_interval_changed(int val);
    void _on_auto_chat_toggled(bool checked);
    void _action_auto_send_now();
    void _send_auto_chat_now();
    void _on_auto_chat_tick();
    void _update_auto_status_label();

    const chat::ChatLog& log() const { return log_; }
    const QString& active_filter() const { return _active_filter; }
    int auto_remaining_sec() const { return auto_.remaining(); }
    const chat::EchoBook& echoes() const { return echoes_; }

    QHash<QString, QPushButton*> _tab_buttons;
    QTabWidget* sub_tabs = nullptr;
    QWidget* page_live = nullptr;
    QButtonGroup* _tab_group = nullptr;
    QPlainTextEdit* txt_chat_log = nullptr;
    QComboBox* cmb_channel = nullptr;
    QLineEdit* txt_target = nullptr;
    QLineEdit* txt_msg = nullptr;
    QPushButton* btn_send = nullptr;
    QPushButton* btn_clear = nullptr;
    QCheckBox* chk_auto_chat = nullptr;
    QLabel* lbl_auto_status = nullptr;
    QComboBox* cmb_auto_channel = nullptr;
    QSpinBox* spn_auto_interval = nullptr;
    QLineEdit* txt_auto_msg = nullptr;
    QPushButton* btn_auto_now = nullptr;
    QTimer* _auto_timer = nullptr;

public Q_SLOTS:
    void on_theme_changed(bool is_light);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void read_settings(settings::SectionReader& r) override;
    void write_settings(settings::SectionWriter& w) const override;
    void apply_defaults() override;

private:
    void _init_ui();
    // Files and shows a line (no echo check); `sender_ours`, `text_ours`:
    // the page's own words (Turkish sources), else shown as given: kept
    // already (the client's lines, or the user's kept by the page).
    void file_line(const chat::Channel& c, const QString& sender, const QString& text, bool sender_ours = false,
                   bool text_ours = false);
    void show_in_view(const QString& html);
    // The lines of one turn: the first DRAWN_AT_ONCE are drawn as they come;
    // past that the view (at most the history) is drawn once and the tabs'
    // counts written once when the turn ends, so a batch of any size costs
    // one draw.
    static constexpr int DRAWN_AT_ONCE = 50;
    void end_turn();
    // Counts a line into its turn (the first starts it).
    void start_line();
    // Counts a line its run pushes out of the history: its tab's count,
    // no entry.
    void count_line(const chat::Channel& c);
    int turn_lines_ = 0;
    bool turn_redraw_ = false;
    QSet<QString> turn_badges_;
    bool connected() const;
    double now() const;
    // Remembers the server's coming echo of an own line, as the client
    // will keep it: the sender (the own name, "→ " + target) and text kept.
    void remember_echo(const QString& bucket, const QString& kept_sender, const QString& kept_text);
    void set_auto_status(const SourceText& text, const char* colour);
    void auto_off();
    void auto_on_from_settings();

    VavUvoWsClient* ws_ = nullptr;
    QString _active_filter = QStringLiteral("all");
    chat::ChatLog log_;
    chat::EchoBook echoes_;
    chat::MinuteStamp stamp_;
    qint64 turn_msecs_ = 0;
    // The classification of the last two raw channels, the latest first.
    std::array<std::pair<QString, chat::Channel>, 2> last_channels_;
    chat::AutoChatClock auto_;
};

}  // namespace orvex
