#include "ui/dialogs/update_dialog.h"
#include "ui/widgets/dialog_width.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/i18n/i18n.h"
#include "core/updater/download_worker.h"
#include "core/updater/restart_script.h"
#include "ui/widgets/enter_key.h"
#include "ui/window_translator.h"

namespace orvex {

const std::map<QString, std::map<QString, QString>> USTR = {
    {QStringLiteral("tr"),
     {
         {QStringLiteral("title"), QStringLiteral("ORVEX — Yeni Güncelleme Mevcut")},
         {QStringLiteral("head"), QStringLiteral("Yeni sürüm hazır: v{new}  (Mevcut: v{cur})")},
         {QStringLiteral("notes_empty"), QStringLiteral("Performans ve uyumluluk iyileştirmeleri.")},
         {QStringLiteral("safe_note"), QStringLiteral("Kayıtlı hesaplarınız ve bot ayarlarınız (data/) korunur.")},
         {QStringLiteral("btn_now"), QStringLiteral("🚀 Şimdi Güncelle")},
         {QStringLiteral("btn_later"), QStringLiteral("Sonra")},
         {QStringLiteral("downloading"), QStringLiteral("İndiriliyor... {pct}%  ({done:.1f} / {tot:.1f} MB)")},
         {QStringLiteral("verifying"), QStringLiteral("SHA-256 bütünlüğü doğrulanıyor...")},
         {QStringLiteral("extracting"), QStringLiteral("Güncelleme dosyaları hazırlanıyor...")},
         {QStringLiteral("applying"), QStringLiteral("Güncelleme uygulanıyor, uygulama yeniden başlatılıyor...")},
     }},
    {QStringLiteral("en"),
     {
         {QStringLiteral("title"), QStringLiteral("ORVEX — New Update Available")},
         {QStringLiteral("head"), QStringLiteral("New version ready: v{new}  (Current: v{cur})")},
         {QStringLiteral("notes_empty"), QStringLiteral("Performance and compatibility improvements.")},
         {QStringLiteral("safe_note"), QStringLiteral("Your saved accounts and bot settings (data/) are preserved.")},
         {QStringLiteral("btn_now"), QStringLiteral("🚀 Update Now")},
         {QStringLiteral("btn_later"), QStringLiteral("Later")},
         {QStringLiteral("downloading"), QStringLiteral("Downloading... {pct}%  ({done:.1f} / {tot:.1f} MB)")},
         {QStringLiteral("verifying"), QStringLiteral("Verifying SHA-256 integrity...")},
         {QStringLiteral("extracting"), QStringLiteral("Preparing update files...")},
         {QStringLiteral("applying"), QStringLiteral("Applying update, restarting application...")},
     }},
    {QStringLiteral("ar"),
     {
         {QStringLiteral("title"), QStringLiteral("ORVEX — تحديث جديد متاح")},
         {QStringLiteral("head"), QStringLiteral("إصدار جديد جاهز: v{new}  (الحالي: v{cur})")},
         {QStringLiteral("notes_empty"), QStringLiteral("تحسينات في الأداء والتوافق.")},
         {QStringLiteral("safe_note"), QStringLiteral("يتم الحفاظ على حساباتك وإعداداتك المحفوظة.")},
         {QStringLiteral("btn_now"), QStringLiteral("🚀 تحديث الآن")},
         {QStringLiteral("btn_later"), QStringLiteral("لاحقاً")},
         {QStringLiteral("downloading"), QStringLiteral("جاري التحميل... {pct}%  ({done:.1f} / {tot:.1f} MB)")},
         {QStringLiteral("verifying"), QStringLiteral("جاري التحقق من SHA-256...")},
         {QStringLiteral("extracting"), QStringLiteral("جاري تجهيز ملفات التحديث...")},
         {QStringLiteral("applying"), QStringLiteral("جاري تطبيق التحديث وإعادة التشغيل...")},
     }},
    {QStringLiteral("vi"),
     {
         {QStringLiteral("title"), QStringLiteral("ORVEX — Có Bản Cập Nhật Mới")},
         {QStringLiteral("head"), QStringLiteral("Phiên bản mới: v{new}  (Hiện tại: v{cur})")},
         {QStringLiteral("notes_empty"), QStringLiteral("Cải thiện hiệu năng và độ ổn định.")},
         {QStringLiteral("safe_note"), QStringLiteral("Tài khoản và cài đặt (data/) của bạn được giữ nguyên.")},
         {QStringLiteral("btn_now"), QStringLiteral("🚀 Cập Nhật Ngay")},
         {QStringLiteral("btn_later"), QStringLiteral("Để sau")},
         {QStringLiteral("downloading"), QStringLiteral("Đang tải... {pct}%  ({done:.1f} / {tot:.1f} MB)")},
         {QStringLiteral("verifying"), QStringLiteral("Đang kiểm tra SHA-256...")},
         {QStringLiteral("extracting"), QStringLiteral("Đang giải nén bản cập nhật...")},
         {QStringLiteral("applying"), QStringLiteral("Đang áp dụng và khởi động lại...")},
     }},
    {QStringLiteral("es"),
     {
         {QStringLiteral("title"), QStringLiteral("ORVEX — Nueva Actualización")},
         {QStringLiteral("head"), QStringLiteral("Nueva versión lista: v{new}  (Actual: v{cur})")},
         {QStringLiteral("notes_empty"), QStringLiteral("Mejoras de rendimiento y compatibilidad.")},
         {QStringLiteral("safe_note"), QStringLiteral("Tus cuentas y ajustes guardados (data/) se conservan.")},
         {QStringLiteral("btn_now"), QStringLiteral("🚀 Actualizar Ahora")},
         {QStringLiteral("btn_later"), QStringLiteral("Más tarde")},
         {QStringLiteral("downloading"), QStringLiteral("Descargando... {pct}%  ({done:.1f} / {tot:.1f} MB)")},
         {QStringLiteral("verifying"), QStringLiteral("Verificando integridad SHA-256...")},
         {QStringLiteral("extracting"), QStringLiteral("Preparando archivos de actualización...")},
         {QStringLiteral("applying"), QStringLiteral("Aplicando actualización y reiniciando...")},
     }},
};

namespace {

const QString STATUS_STYLE = QStringLiteral("font-size:11.5px; color:#94A3B8;");
const QString ERROR_STYLE = QStringLiteral("font-size:11.5px; color:#F87171;");

// The dialog's language: the argument, else the interface language, else
// Turkish; codes are compared trimmed and in lower case ("EN" is English).
QString choose_language(const QString& arg) {
    QString code = arg.trimmed().toLower();
    if (code.isEmpty()) code = get_language().trimmed().toLower();
    if (code.isEmpty() || USTR.find(code) == USTR.end()) code = QStringLiteral("tr");
    return code;
}

QLabel* plain_label(const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setStyleSheet(style);
    return l;
}

}  // namespace

QString fill_update_text(const QString& text, const std::map<QString, QVariant>& values) {
    static const QRegularExpression field(QStringLiteral("\\{(\\w+)(?::\\.(\\d+)f)?\\}"));
    QString out;
    qsizetype last = 0;
    auto it = field.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const auto v = values.find(m.captured(1));
        if (v == values.end()) {
            out += m.captured(0);
        } else if (m.capturedLength(2) > 0) {
            // Rounded like printf in the "C" locale (exact ties to even:
            // 2.25 -> "2.2"), whatever number format the session uses.
            char buf[400];
            const auto r = std::to_chars(buf, buf + sizeof buf, v->second.toDouble(), std::chars_format::fixed,
                                         std::min(m.captured(2).toInt(), 20));
            if (r.ec == std::errc{}) out += QString::fromLatin1(buf, r.ptr - buf);
        } else {
            out += v->second.toString();
        }
    }
    return out + text.mid(last);
}

UpdateDialog::UpdateDialog(UpdateInfo info_, QString relaunch_target_, const QString& lang_, QWidget* parent)
    : QDialog(parent),
      info(std::move(info_)),
      relaunch_target(std::move(relaunch_target_)),
      lang(choose_language(lang_)),
      launcher_(&launch_updater_script_and_exit) {
    setWindowTitle(_s(QStringLiteral("title")));
    setStyleSheet(QStringLiteral(
        "QDialog { background:#141722; color:#F1F5F9; font-family:'Segoe UI', sans-serif; }"
        "QLabel { background:transparent; color:#E2E8F0; }"
        "QProgressBar { background:#0B0D14; border:1px solid #2A3147; border-radius:6px; "
        "height:16px; text-align:center; color:#fff; font-size:11px; font-weight:700; }"
        "QProgressBar::chunk { background:#3B82F6; border-radius:5px; }"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(22, 18, 22, 18);
    lay->setSpacing(12);

    lbl_head = plain_label(fill_update_text(_s(QStringLiteral("head")),
                                            {{QStringLiteral("new"), info.version},
                                             {QStringLiteral("cur"), QString::fromLatin1(APP_VERSION)}}),
                           QStringLiteral("font-size:15px; font-weight:800; color:#FACC15;"), this);
    lay->addWidget(lbl_head);

    lbl_notes = plain_label(info.changelog.isEmpty() ? _s(QStringLiteral("notes_empty")) : info.changelog,
                            QStringLiteral("font-size:12.5px; color:#CBD5E1; background:#0F121B; "
                                           "border:1px solid #23283A; border-radius:8px; padding:10px;"),
                            this);
    lbl_notes->setWordWrap(true);
    lay->addWidget(lbl_notes);

    lbl_safe = plain_label(QStringLiteral("🛡️ ") + _s(QStringLiteral("safe_note")),
                           QStringLiteral("font-size:11.5px; color:#4ADE80;"), this);
    lay->addWidget(lbl_safe);

    pbar = new QProgressBar(this);
    pbar->setRange(0, 100);
    pbar->setValue(0);
    pbar->hide();
    lay->addWidget(pbar);

    lbl_st = plain_label(QString(), STATUS_STYLE, this);
    lbl_st->setWordWrap(true);
    lbl_st->hide();
    lay->addWidget(lbl_st);

    auto* row = new QHBoxLayout();
    row->addStretch();
    if (!info.mandatory) {
        btn_later = new QPushButton(_s(QStringLiteral("btn_later")), this);
        btn_later->setStyleSheet(
            QStringLiteral("background:#1E2436; color:#CBD5E1; border:1px solid #334155; border-radius:6px; "
                           "padding:8px 16px; font-weight:700;"));
        connect(btn_later, &QPushButton::clicked, this, &UpdateDialog::reject);
        row->addWidget(btn_later);
    }
    btn_now = new QPushButton(_s(QStringLiteral("btn_now")), this);
    btn_now->setCursor(Qt::PointingHandCursor);
    btn_now->setStyleSheet(QStringLiteral(
        "background:#2563EB; color:#fff; border:none; border-radius:6px; padding:8px 18px; font-weight:800;"));
    connect(btn_now, &QPushButton::clicked, this, &UpdateDialog::_start_download);
    row->addWidget(btn_now);
    lay->addLayout(row);
    // An offer is a question: Enter answers "later" where the update may
    // wait, and starts it only where it is the one answer.
    press_on_enter(btn_later ? btn_later : btn_now);
    keep_at_least_width(this, 460);
}

UpdateDialog::~UpdateDialog() { _stop_worker(); }

QString UpdateDialog::_s(const QString& k) const {
    auto table = USTR.find(lang);
    if (table == USTR.end()) table = USTR.find(QStringLiteral("tr"));
    const auto text = table->second.find(k);
    return text == table->second.end() ? k : text->second;
}

void UpdateDialog::_set_buttons_enabled(bool on) {
    btn_now->setEnabled(on);
    if (btn_later) btn_later->setEnabled(on);
}

void UpdateDialog::_stop_worker() {
    if (!_worker) return;
    _worker->disconnect(this);
    _worker->cancel();
    _worker->wait();
    _worker.reset();
}

void UpdateDialog::reject() {
    _stop_worker();
    QDialog::reject();
}

void UpdateDialog::_start_download() {
    _set_buttons_enabled(false);
    pbar->show();
    lbl_st->setStyleSheet(STATUS_STYLE);  // a retry after a failure is no error yet
    lbl_st->show();
    _stop_worker();  // a finished earlier attempt
    _worker = std::make_unique<DownloadWorker>(info);
    connect(_worker.get(), &DownloadWorker::progress, this, &UpdateDialog::_on_prog);
    connect(_worker.get(), &DownloadWorker::phase, this, &UpdateDialog::_on_phase);
    connect(_worker.get(), &DownloadWorker::done, this, &UpdateDialog::_on_done);
    connect(_worker.get(), &DownloadWorker::failed, this, &UpdateDialog::_on_fail);
    _worker->start();
}

// Signals of a worker that was stopped or replaced may still be queued;
// they are dropped. Direct calls (no sender) always count.
bool UpdateDialog::_from_stale_worker() const {
    const QObject* from = sender();
    return from && from != _worker.get();
}

void UpdateDialog::_on_prog(int pct, double done_mb, double tot_mb) {
    if (_from_stale_worker()) return;
    pbar->setValue(pct);
    _show_status(fill_update_text(_s(QStringLiteral("downloading")), {{QStringLiteral("pct"), pct},
                                                                      {QStringLiteral("done"), done_mb},
                                                                      {QStringLiteral("tot"), tot_mb}}));
}

void UpdateDialog::_on_phase(const QString& key) {
    if (_from_stale_worker()) return;
    _show_status(_s(key));
}

void UpdateDialog::_on_done(const QString& src_dir) {
    if (_from_stale_worker()) return;
    pbar->setValue(100);
    _show_status(_s(QStringLiteral("applying")));
    // The worker hands over the stage lock once its thread has ended; it is
    // held until the restart script runs.
    if (_worker) {
        _worker->wait();
        stage_lock_ = _worker->take_stage_lock();
    }
    try {
        launcher_(src_dir, relaunch_target);
    } catch (...) {
        stage_lock_.reset();
        _on_fail(error_text(std::current_exception()));
        return;
    }
    update_started = true;
    stage_lock_.reset();
    accept();
}

// The failure is kept on the label through the text path, so a language
// switch shows it again in the new language; a digest mismatch is its own
// security error, every other failure a download error.
void UpdateDialog::_on_fail(const SourceText& err, bool digest_mismatch) {
    if (_from_stale_worker()) return;
    _set_buttons_enabled(true);
    set_source_text(lbl_st, digest_mismatch ? err : SourceText(QStringLiteral("İndirme hatası: {1}"), {err}));
    lbl_st->setStyleSheet(ERROR_STYLE);
}

// Progress and phase texts are the dialog's own, already in its language.
void UpdateDialog::_show_status(const QString& text) { set_source_text(lbl_st, as_given(text)); }

}  // namespace orvex
