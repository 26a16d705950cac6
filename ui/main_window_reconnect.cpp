// The reactions to the connection state: the automatic start once the
// character is in the world, and after a disconnection the engine and
// caravan stop and the automatic reconnect (a new login, then world entry,
// after waits that grow with each attempt).
//
// Interface thread only: the state reports arrive queued through the
// bridge, the waits are single-shot timers the window owns. Every stop
// condition is tested again when a timer fires.

#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>
#include <utility>

#include "core/client/vavuvo_ws_client.h"
#include "core/i18n/units.h"
#include "core/text.h"
#include "ui/login_page.h"
#include "ui/main_window.h"

namespace orvex {

namespace {

QTimer* single_shot(QObject* owner, std::function<void()> fire) {
    auto* t = new QTimer(owner);
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, owner, [fire = std::move(fire)] { fire(); });
    return t;
}

}  // namespace

QCheckBox* OrvexMainWindow::reconnect_box() const {
    auto* login = dynamic_cast<LoginPage*>(page_login);
    return login ? login->chk_reconnect : nullptr;
}

QCheckBox* OrvexMainWindow::auto_start_box() const {
    auto* login = dynamic_cast<LoginPage*>(page_login);
    return login ? login->chk_auto_start_bot : nullptr;
}

bool OrvexMainWindow::login_fields_filled() const {
    auto* login = dynamic_cast<LoginPage*>(page_login);
    if (!login || !login->txt_username || !login->txt_password) return false;
    return !login->txt_username->text().trimmed().isEmpty() && !login->txt_password->text().trimmed().isEmpty();
}

void OrvexMainWindow::_settle_reconnect_count() {
    if (_in_world_since && ws && ws->now() - *_in_world_since >= reconnect_timings.count_reset_in_world_s)
        _reconnect_attempt = 0;
}

SourceText OrvexMainWindow::bot_stopped_at_session_end_line() const {
    if (!entry_end_) return SourceText(QStringLiteral("[!] Sunucu bağlantısı koptuğu için bot motoru güvenle durduruldu."));
    if (entry_end_->another_character)
        return SourceText(QStringLiteral("[*] Başka bir karaktere geçmek için oturum kapatıldı; bot motoru durduruldu."));
    return SourceText(QStringLiteral("[*] Yeniden giriş için oturum kapatıldı; bot motoru durduruldu."));
}

SourceText OrvexMainWindow::caravan_stopped_at_session_end_reason() const {
    if (!entry_end_) return SourceText(QStringLiteral("Sunucu bağlantısı koptuğu için oto kervan güvenle durduruldu."));
    if (entry_end_->another_character)
        return SourceText(QStringLiteral("Başka bir karaktere geçmek için oturum kapatıldığından oto kervan durduruldu."));
    return SourceText(QStringLiteral("Yeniden giriş için oturum kapatıldığından oto kervan durduruldu."));
}

void OrvexMainWindow::_on_in_world_reported() {
    // The count of attempts stays until this connection has held a while.
    const bool entered = ws && !_in_world_since;
    if (entered) _in_world_since = ws->now();
    // The session the entry ended is over: a drop from here on is a drop.
    if (entry_end_ && ws && ws->session_generation() != entry_end_->session) entry_end_.reset();
    world_figures_known_ = true;
    // Only the automatic reconnect's own entry brings the bot back; a login
    // by hand ended that cycle and leaves the start to the user.
    const bool resume = std::exchange(_resume_bot_after_reconnect, false) && _in_auto_reconnect.load();
    _settle_reconnect_count();
    _reconnect_pending = false;
    _in_auto_reconnect = false;
    permanent_end_logged_ = false;
    _switch_reconnect_handover = false;
    clear_notice(QStringLiteral("outage"));
    clear_notice(QStringLiteral("kick"));
    // A wait still running belongs to a cycle this connection ended.
    if (reconnect_timer_) reconnect_timer_->stop();
    // The pages ask for their lists once per connection.
    if (entered)
        for (QWidget* page : built_pages())
            if (auto* hook = dynamic_cast<WorldEntryHook*>(page)) hook->on_world_entered();
    QCheckBox* box = auto_start_box();
    const bool auto_start = box && box->isChecked();
    if ((!auto_start && !resume) || _auto_started_bot_once || is_bot_running) return;
    _auto_started_bot_once = true;
    if (auto_start) {
        // Only the program's first world entry is the first login.
        _append_log(ws->in_first_world_session()
                        ? QStringLiteral("[⚡ Oto Başlat] İlk giriş tamamlandı, bot 1.2 saniye içinde otomatik başlatılıyor...")
                        : QStringLiteral("[⚡ Oto Başlat] Giriş tamamlandı, bot 1.2 saniye içinde otomatik başlatılıyor..."));
    } else {
        resume_start_due_ = true;
        _append_log(QStringLiteral("[🔄 Oto Bağlan] Bağlantı koptuğunda çalışan bot 1.2 saniye içinde yeniden başlatılıyor..."));
    }
    if (!auto_start_timer_) auto_start_timer_ = single_shot(this, [this] { _try_auto_start_bot_on_login(); });
    auto_start_timer_->start(reconnect_timings.auto_start_ms);
}

void OrvexMainWindow::_on_disconnect_reported() {
    _settle_reconnect_count();
    _in_world_since.reset();
    _auto_started_bot_once = false;
    // The automatic start belongs to the connection that just ended; left
    // running it would start the engine during the next handshake.
    if (auto_start_timer_) auto_start_timer_->stop();
    resume_start_due_ = false;
    // A switch stopped the engine itself and keeps the bot's flag.
    if (is_bot_running && !_channel_switch_active) {
        _action_stop_bot();
        _append_log(bot_stopped_at_session_end_line());
        _resume_bot_after_reconnect = true;
    }
    CaravanView* job = pages_.job_caravan;
    const bool switching = job && job->_switching_to_trade_ch();
    if (job) {
        // The next connection may resume a run once; a run the user
        // stopped stays stopped (only the user's own start clears that).
        job->set_auto_resumed_this_conn(false);
        if (job->_auto_caravan_running() && !switching)
            job->_stop_auto_caravan(caravan_stopped_at_session_end_reason());
    }
    if (!ws) return;
    // A kick reports twice: first with the socket still open. The reconnect
    // is decided on the report that finds the client stopped.
    if (ws->is_running.load()) return;
    if (ws->last_end_permanent.load()) {
        if (!permanent_end_logged_) {
            permanent_end_logged_ = true;
            _append_log(SourceText(
                QStringLiteral("[-] Sunucu bağlantısı kalıcı olarak reddedildi ({1}); otomatik yeniden bağlanma yapılmayacak."),
                {ws->last_end_permanent_reason}));
        }
        return;
    }
    // A switch under way decides for itself what follows its connection.
    if (_channel_switch_active) return;
    const bool manual = ws->_manual_stop.load() && !_switch_reconnect_handover;
    const int code = ws->last_close_code.load();
    if (code == 4009 && !manual && !switching)
        show_notice(QStringLiteral("kick"),
                    SourceText(QStringLiteral("Hesaba başka bir yerden giriş yapıldı; bu bağlantı kapatıldı ve yeniden "
                                              "bağlanılmayacak.")));
    if (manual || switching || code == 1000 || code == 4009) {
        _resume_bot_after_reconnect = false;
        return;
    }
    schedule_auto_reconnect_for(code != 0 ? SourceText(QStringLiteral("Beklenmedik kopma (Kod {1})"),
                                                       {plain(QString::number(code))})
                                          : SourceText(QStringLiteral("Beklenmedik kopma")));
}

bool OrvexMainWindow::reconnect_allowed() {
    QCheckBox* box = reconnect_box();
    if (!box || !box->isChecked()) {
        _in_auto_reconnect = false;
        return false;
    }
    if (ws && ws->is_running.load()) return false;
    // A failed switch's own logout is no stop by hand.
    if (ws && ws->_manual_stop.load() && !_switch_reconnect_handover) return false;
    return login_fields_filled();
}

void OrvexMainWindow::_schedule_auto_reconnect(const QString& reason) { schedule_auto_reconnect_for(SourceText(reason)); }

void OrvexMainWindow::schedule_auto_reconnect_for(const SourceText& reason) {
    if (!reconnect_allowed() || _reconnect_pending) return;
    _reconnect_pending = true;
    _in_auto_reconnect = true;
    const int attempts = _reconnect_attempt;
    const int delay = reconnect_timings.delay_ms(attempts);
    _reconnect_attempt = attempts + 1;
    _append_log(reconnect_wait_line(reason, delay, _reconnect_attempt));
    // One notice for the outage; each attempt rewrites its next time.
    show_notice(QStringLiteral("outage"),
                SourceText(QStringLiteral("Sunucuya ulaşılamıyor; {1} sonra yeniden denenecek (Deneme #{2})."),
                           {units::duration(delay / 1000.0), plain(QString::number(_reconnect_attempt))}));
    if (!reconnect_timer_) reconnect_timer_ = single_shot(this, [this] { _attempt_auto_reconnect(); });
    reconnect_timer_->start(delay);
}

void OrvexMainWindow::_attempt_auto_reconnect() {
    _reconnect_pending = false;
    if (!reconnect_allowed()) return;
    _append_log(QStringLiteral("[🔄 Oto Bağlan] Oturum yenileniyor ve dünyaya tekrar giriliyor..."));
    // The login flow offers `_action_login` as an invokable of the window.
    QMetaObject::invokeMethod(this, "_action_login", Qt::DirectConnection);
}

void OrvexMainWindow::end_reconnect_cycle() {
    _reconnect_attempt = 0;
    _reconnect_pending = false;
    _in_auto_reconnect = false;
    if (reconnect_timer_) reconnect_timer_->stop();
}

void OrvexMainWindow::_try_auto_start_bot_on_login() {
    QCheckBox* box = auto_start_box();
    if (!std::exchange(resume_start_due_, false) && (!box || !box->isChecked())) return;
    if (is_bot_running) return;
    if (!ws || !ws->is_running.load()) return;
    // One steers the character at a time: a caravan run (its own channel
    // switch, a resume after a reconnect) keeps the engine off.
    if (pages_.job_caravan && pages_.job_caravan->_auto_caravan_running()) {
        _append_log(QStringLiteral("[⚡ Oto Başlat] Oto kervan çalışırken bot otomatik başlatılmadı."));
        return;
    }
    _action_start_bot();
}

}  // namespace orvex
