/*
 * Carries out the export, import and delete of a character's settings and reports each as an
 * outcome holding a box and a log line. Export gathers the registry's sections into one JSON
 * record and writes it atomically. Import runs all its checks on the parsed file first, then
 * changes the registry, sets the profile's owner, runs the transfer and saves, in that order.
 * Delete removes the stored profile before it resets the live settings. Failures come back as
 * critical boxes.
 */
#include "core/settings/profile_actions.h"

#include "core/platform/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/i18n/joined_text.h"
#include "core/json/json_read.h"
#include "core/json/json_writer.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

// Leaves `log_line` empty, so a failed action shows its box and gives the window nothing to log.
ActionOutcome critical(const SourceText& title, const SourceText& text) {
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
    // These states prove the world by themselves; in any other state the name counts only with an
    // id beside it.
    case BotState::LOADING_WORLD: in_world = true; break;
    default: break;
    }
    const QString id = char_id.trimmed();
    // A text of "0" counts as no id. With a state outside the list, `entity_id` 0 and `char_id` "
    // 0 ", the trimmed id is "0", so the result is empty although the name is set; with `char_id`
    // "57" the name is returned.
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
    // Import does not check this mark: it recognises a file by its section keys and reads only
    // "char_name" from "_meta", so a record without "_meta" can still be imported.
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
            return critical(QStringLiteral("Dışa Aktarma Hatası"),
                            joined({SourceText(QStringLiteral("Dosya kaydedilemedi:")), plain(err)}, QStringLiteral("\n")));
    } catch (...) {
        // Collecting the sections and turning them into text can throw as well as the write, so
        // the whole step sits in the `try` and a throw ends in the same kind of box as a failed
        // write.
        return critical(QStringLiteral("Dışa Aktarma Hatası"),
                        joined({SourceText(QStringLiteral("Dosya kaydedilemedi:")), error_text(std::current_exception())},
                               QStringLiteral("\n")));
    }
    ActionOutcome o;
    o.title = QStringLiteral("Dışa Aktarıldı");
    o.text = joined({SourceText(QStringLiteral("'{1}' karakterinin tüm bot ayarları başarıyla dışa aktarıldı:"), {plain(name)}),
                     plain(path)},
                    QStringLiteral("\n\n"));
    o.log_line = SourceText(QStringLiteral("[📤 Dışa Aktar] '{1}' karakterinin tüm bot ayarları dışa aktarıldı: {2}"),
                            {plain(name), plain(path)});
    return o;
}

ActionOutcome ProfileActions::import_profile(const QString& name, const QString& path) {
    // `why` is the reader's own words (a nested text) or outside text
    // (plain: a file or parser error).
    const auto refuse = [](const SourceText::Arg& why) {
        return critical(QStringLiteral("İçe Aktarma Hatası"),
                        joined({SourceText(QStringLiteral("Yapılandırma okunamadı:")), why}, QStringLiteral("\n")));
    };
    // The file the user chose: followed through a link, but only a
    // regular file is read (a FIFO never waited on), within the bound.
    const FileRead got = read_regular_file(path, IMPORT_MAX_BYTES, LinkUse::Followed);
    // Tested ahead of the general failure below so that the user gets the limit in a translatable
    // sentence; the other read failures show the reader's own reason as plain text.
    if (got.state == FileState::TooLarge)
        return refuse(SourceText(QStringLiteral("Dosya çok büyük (en fazla 16 MB).")));
    if (!got.read()) return refuse(plain(got.reason));
    QString err;
    auto parsed = parse_strict(got.bytes, &err);
    if (!parsed) return refuse(plain(err));
    if (!parsed->is_object()) return refuse(SourceText(QStringLiteral("Geçersiz JSON profil formatı.")));
    // Has to come before `apply_all`: a record refused here leaves the live settings as they were,
    // while one found too deep only after the save would already be in the account file.
    if (nesting_depth(*parsed) > IMPORT_MAX_DEPTH)
        return refuse(SourceText(QStringLiteral("Ayarlar çok derin iç içe (en fazla {1} düzey)."),
                                 {plain(QString::number(IMPORT_MAX_DEPTH))}));
    const bj::object& obj = parsed->get_object();
    // Counts the known section keys at the top level, whatever their values are. A file with two
    // known sections, "_meta" and one unknown key gives 2; a file with "_meta" alone gives 0 and
    // is refused. The same number is shown to the user as the count of sections.
    int matched = 0;
    for (const auto& s : SETTINGS_SECTIONS)
        if (obj.contains(s.key)) ++matched;
    if (matched == 0) return refuse(SourceText(QStringLiteral("Bu JSON dosyasında geçerli ORVEX karakter ayarları bulunamadı.")));

    QString source;
    // The source name is optional and serves the messages only: a missing "_meta", one that is not
    // an object, or a name that is empty or has no text form leaves `source` empty, and the import
    // goes on.
    if (const bj::object* meta = obj.contains("_meta") ? obj.at("_meta").if_object() : nullptr) {
        if (auto it = meta->find("char_name"); it != meta->end() && !json::is_empty(it->value()))
            source = text_form(it->value()).value_or(QString()).trimmed();
    }

    // From here on the live settings change and nothing below rolls them back. The owner is set
    // before the save, so the save runs with `name` as the profile's owner, and the transfer runs
    // after the sections are applied, so it can pick up the imported values.
    store_.registry().apply_all(*parsed, store_.log());
    store_.set_profile_owner(name);
    if (transfer_) transfer_();
    // The input is asked for only now, after the settings were applied and transferred. Without a
    // callback the save gets a default input.
    const bool saved = store_.save_account(save_input_ ? save_input_() : AccountSaveInput{});
    // The settings stay in force for this run even though the file was not written, which is why
    // the text says both.
    if (!saved) return critical(QStringLiteral("İçe Aktarma Hatası"), QStringLiteral("Ayarlar uygulandı ancak kaydedilemedi."));

    // The source's name is outside text; the words around it are the
    // sentence's own, so there is a sentence with and one without it.
    const PlainArg count = plain(QString::number(matched));
    ActionOutcome o;
    o.title = QStringLiteral("İçe Aktarıldı");
    if (source.isEmpty()) {
        o.text = SourceText(QStringLiteral("'{1}' karakterine tüm bot ayarları ({2} bölüm) başarıyla içe aktarıldı ve kaydedildi."),
                            {plain(name), count});
        o.log_line = SourceText(QStringLiteral("[📥 İçe Aktar] '{1}' karakterine {2} ayar bölümü başarıyla uygulandı."),
                                {plain(name), count});
    } else {
        o.text = SourceText(
            QStringLiteral("'{1}' karakterine tüm bot ayarları ({2} bölüm) başarıyla içe aktarıldı ve kaydedildi (Kaynak: {3})."),
            {plain(name), count, plain(source)});
        o.log_line = SourceText(
            QStringLiteral("[📥 İçe Aktar] '{1}' karakterine {2} ayar bölümü başarıyla uygulandı (Kaynak: {3})."),
            {plain(name), count, plain(text::plain_line(source))});
    }
    return o;
}

ActionOutcome ProfileActions::delete_profile(const QString& name) {
    SourceText err;
    // The stored profile goes first: when that fails, the function leaves before the reset, so the
    // live character settings are not lost along with a failed delete.
    if (!store_.delete_profile(name, &err))
        return critical(QStringLiteral("Silme Hatası"),
                        joined({SourceText(QStringLiteral("Yapılandırma silinemedi:")), err}, QStringLiteral("\n")));
    store_.registry().reset_logged("char", store_.log());
    ActionOutcome o;
    o.title = QStringLiteral("Yapılandırma Silindi");
    o.text = SourceText(QStringLiteral("'{1}' karakterinin kayıtlı yapılandırması başarıyla silindi."), {plain(name)});
    o.log_line = SourceText(QStringLiteral("[🗑️ Profil Silindi] '{1}' karakterinin kayıtlı yapılandırması silindi."),
                            {plain(name)});
    return o;
}

}  // namespace orvex::settings
