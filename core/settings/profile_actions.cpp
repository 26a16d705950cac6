#include "core/settings/profile_actions.h"

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

ActionOutcome critical(const QString& title, const QString& text) {
    ActionOutcome o;
    o.box = ActionOutcome::Box::critical;
    o.title = title;
    o.text = text;
    return o;
}

}  // namespace

QString active_char_name(const QString& stats_name, BotState state, qint64 entity_id, const QString& char_id) {
    const QString name = stats_name.trimmed();
    if (name.isEmpty() || name == UNKNOWN_CHAR_NAME) return {};
    bool in_world = false;
    switch (state) {
    case BotState::IDLE:
    case BotState::COMBAT:
    case BotState::MOVING:
    case BotState::RESTING:
    case BotState::DEAD:
    case BotState::LOADING_WORLD: in_world = true; break;
    default: break;
    }
    const QString id = char_id.trimmed();
    const bool has_id = !id.isEmpty() && id != u"0";
    return in_world || entity_id != 0 || has_id ? name : QString();
}

QString export_file_name(const QString& name) {
    return safe_file_stem(name, QStringLiteral("karakter")) + QStringLiteral("_orvex_ayarlar.json");
}

SourceText profile_card_source(const QString& active_name) {
    if (active_name.isEmpty()) return SourceText(QStringLiteral("Aktif Karakter: — (Henüz karakter profili yok. Önce bir karakterle oyuna gir.)"));
    return SourceText(QStringLiteral("Aktif Karakter Profili: {1}  (İçe / Dışa Aktar ve Sil hazır)"), {plain(active_name)});
}

QString profile_card_style(bool active) {
    return active ? QStringLiteral("background-color: #052E16; color: #4ADE80; border: 1px solid #166534;border-radius: 5px; "
                                   "padding: 6px 10px; font-weight: 700; font-size: 11px;")
                  : QStringLiteral("background-color: #111827; color: #94A3B8; border: 1px solid #1E293B;border-radius: 5px; "
                                   "padding: 6px 10px; font-weight: 700; font-size: 11px;");
}

ProfileActions::ProfileActions(AccountStore& store, std::function<void()> transfer,
                               std::function<AccountSaveInput()> save_input)
    : store_(store), transfer_(std::move(transfer)), save_input_(std::move(save_input)) {}

bj::object ProfileActions::export_record(const QString& name, const QDateTime& now) const {
    bj::object rec = store_.registry().collect_all();
    bj::object meta;
    meta["format"] = "orvex_profile_v1";
    meta["char_name"] = to_json_string(name);
    meta["exported_at"] = to_json_string(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    rec["_meta"] = std::move(meta);
    return rec;
}

ActionOutcome ProfileActions::export_profile(const QString& name, const QString& path, const QDateTime& now) {
    try {
        const std::string text = json::dump_pretty(export_record(name, now));  // ends at its closing brace
        QString err;
        if (!write_file_atomic(path, QByteArray::fromStdString(text), &err))
            return critical(QStringLiteral("Dışa Aktarma Hatası"), QStringLiteral("Dosya kaydedilemedi:\n") + err);
    } catch (...) {
        return critical(QStringLiteral("Dışa Aktarma Hatası"),
                        QStringLiteral("Dosya kaydedilemedi:\n") + error_text(std::current_exception()));
    }
    ActionOutcome o;
    o.title = QStringLiteral("Dışa Aktarıldı");
    o.text = QStringLiteral("'%1' karakterinin tüm bot ayarları başarıyla dışa aktarıldı:\n\n%2").arg(name, path);
    o.log_line = QStringLiteral("[📤 Dışa Aktar] '%1' karakterinin tüm bot ayarları dışa aktarıldı: %2").arg(name, path);
    return o;
}

ActionOutcome ProfileActions::import_profile(const QString& name, const QString& path) {
    const auto refuse = [](const QString& why) {
        return critical(QStringLiteral("İçe Aktarma Hatası"), QStringLiteral("Yapılandırma okunamadı:\n") + why);
    };
    const QFileInfo info(path);
    if (info.size() > IMPORT_MAX_BYTES) return refuse(QStringLiteral("Dosya çok büyük (en fazla 16 MB)."));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return refuse(f.errorString());
    const QByteArray bytes = f.read(IMPORT_MAX_BYTES + 1);
    if (bytes.size() > IMPORT_MAX_BYTES) return refuse(QStringLiteral("Dosya çok büyük (en fazla 16 MB)."));
    QString err;
    auto parsed = parse_strict(bytes, &err);
    if (!parsed) return refuse(err);
    if (!parsed->is_object()) return refuse(QStringLiteral("Geçersiz JSON profil formatı."));
    if (nesting_depth(*parsed) > IMPORT_MAX_DEPTH)
        return refuse(QStringLiteral("Ayarlar çok derin iç içe (en fazla %1 düzey).").arg(IMPORT_MAX_DEPTH));
    const bj::object& obj = parsed->get_object();
    int matched = 0;
    for (const auto& s : SETTINGS_SECTIONS)
        if (obj.contains(s.key)) ++matched;
    if (matched == 0) return refuse(QStringLiteral("Bu JSON dosyasında geçerli ORVEX karakter ayarları bulunamadı."));

    QString source;
    if (const bj::object* meta = obj.contains("_meta") ? obj.at("_meta").if_object() : nullptr) {
        if (auto it = meta->find("char_name"); it != meta->end() && !json::is_empty(it->value()))
            source = text_form(it->value()).value_or(QString()).trimmed();
    }

    store_.registry().apply_all(*parsed, store_.log());
    store_.set_profile_owner(name);
    if (transfer_) transfer_();
    const bool saved = store_.save_account(save_input_ ? save_input_() : AccountSaveInput{});
    if (!saved) return critical(QStringLiteral("İçe Aktarma Hatası"), QStringLiteral("Ayarlar uygulandı ancak kaydedilemedi."));

    const QString note = source.isEmpty() ? QString() : QStringLiteral(" (Kaynak: %1)").arg(source);
    ActionOutcome o;
    o.title = QStringLiteral("İçe Aktarıldı");
    o.text = QStringLiteral("'%1' karakterine tüm bot ayarları (%2 bölüm) başarıyla içe aktarıldı ve kaydedildi%3.")
                 .arg(name, QString::number(matched), note);
    o.log_line = QStringLiteral("[📥 İçe Aktar] '%1' karakterine %2 ayar bölümü başarıyla uygulandı%3.")
                     .arg(name, QString::number(matched), text::plain_line(note));
    return o;
}

ActionOutcome ProfileActions::delete_profile(const QString& name) {
    QString err;
    if (!store_.delete_profile(name, &err))
        return critical(QStringLiteral("Silme Hatası"), QStringLiteral("Yapılandırma silinemedi:\n") + err);
    store_.registry().reset_logged("char", store_.log());
    ActionOutcome o;
    o.title = QStringLiteral("Yapılandırma Silindi");
    o.text = QStringLiteral("'%1' karakterinin kayıtlı yapılandırması başarıyla silindi.").arg(name);
    o.log_line = QStringLiteral("[🗑️ Profil Silindi] '%1' karakterinin kayıtlı yapılandırması silindi.").arg(name);
    return o;
}

}  // namespace orvex::settings
