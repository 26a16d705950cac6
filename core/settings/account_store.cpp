#include "core/settings/account_store.h"

#include <QFile>
#include <QFileInfo>

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json/json_read.h"
#include "core/settings/settings_scratch.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

std::string key_of(const QString& s) { return s.toStdString(); }

bool truth_member(const bj::object& o, std::string_view key) {
    auto it = o.find(key);
    return it != o.end() && json::truthy(&it->value());
}

// Words from outside the program (the system's, a library's) as a line
// quotes them: one line, shown as given in every language.
SourceText outside(const QString& words) { return as_given(text::plain_line(words)); }

// A non-empty object under `profiles`, keyed by the exact name: a copy on
// the heap, so it outlives the scratch storage the account file was read
// into.
std::optional<bj::object> profiles_entry(const bj::object& rec, const QString& name) {
    const bj::value* profiles = json::get(rec, "profiles");
    const bj::object* p = json::as_object(profiles);
    if (!p) return std::nullopt;
    const bj::object* entry = json::as_object(json::get(*p, key_of(name)));
    if (!entry || entry->empty()) return std::nullopt;
    return bj::object(*entry, bj::storage_ptr());
}

}  // namespace

AccountStore::AccountStore(SettingsRegistry& registry, LogSink log)
    : AccountStore(registry, log ? TextSink([log](const SourceText& line) { log(line); }) : TextSink()) {}

AccountStore::AccountStore(SettingsRegistry& registry, TextSink text_log)
    : registry_(registry), text_log_(std::move(text_log)) {
    // Lines keep their arguments on the way: a sink that shows them renders
    // them in its own language.
    if (text_log_) log_ = [sink = text_log_](const SourceText& line) { sink(line); };
}

void AccountStore::log_line(const SourceText& line) const {
    if (text_log_) text_log_(line);
}

bool AccountStore::save_account(const AccountSaveInput& in) {
    // `err` the program's own reason (a caught error's text, a lock or a
    // set-aside copy that failed) or outside words (outside()).
    const auto fail = [this](const SourceText& err) {
        log_line(SourceText(QStringLiteral("[-] Ayarlar kaydedilirken hata: {1}"), {err}));
        return false;
    };
    try {
        // Gathered before the lock: a tab that fails ends the save before
        // any file is touched, and the hold stays short.
        bj::object sections;
        try {
            for (const auto& s : SETTINGS_SECTIONS)
                if (auto v = registry_.get(s.key)) sections[s.key] = std::move(*v);
        } catch (...) {
            return fail(error_text(std::current_exception()));
        }

        // The character the client plays; else the automatic-character
        // field names the one to remember. Only a played one has a profile:
        // a name typed or launched that is on no account gets none.
        QString played;
        if (!in.live_char_name.isEmpty() && in.live_char_name != UNKNOWN_CHAR_NAME) played = in.live_char_name;
        QString active = played;
        if (active.isEmpty() && in.login.auto_char && !in.login.auto_char->trimmed().isEmpty())
            active = in.login.auto_char->trimmed();

        const QString path = config_path();  // creates the data folder
        FileLock lock(path);
        if (!lock.locked()) return fail(lock.error());

        // Every character's settings pass through the scratch storage and
        // leave with it: the heap keeps none of the others.
        json::ScratchStorage scratch;
        bj::object rec(scratch.storage());
        JsonFileRead cur = read_json_file(path, bj::kind::object, log_, scratch);
        bool set_aside = false;
        if (cur.ok()) {
            rec = std::move(cur.value.get_object());
        } else if (cur.damaged()) {
            SourceText err;
            if (!set_aside_damaged(path, log_, &err)) return fail(err);
            set_aside = true;
        }
        if (auto it = rec.find("profiles"); it != rec.end() && !it->value().is_object()) {
            log_line(SourceText(QStringLiteral("[!] Dosya okunamadı: {1} ({2})"),
                                {plain(path), SourceText(QStringLiteral("\"profiles\" bir nesne değil"))}));
            SourceText err;
            if (!set_aside && !set_aside_damaged(path, log_, &err)) return fail(err);
            it->value() = bj::object();
        }

        const LaunchGiven& given = in.from_launch;
        const bool remember = in.login.remember.value_or(false);
        if (!given.login) rec["remember"] = remember;
        rec["theme"] = to_json_string(in.theme.isEmpty() ? QStringLiteral("dark") : in.theme);
        rec["language"] = to_json_string(in.language.isEmpty() ? QStringLiteral("tr") : in.language);
        if (in.login.auto_start_bot && !given.auto_start_bot) rec["auto_start_bot"] = *in.login.auto_start_bot;
        if (given.login) {
            // The file's login stays as the user saved it.
        } else if (remember) {
            if (in.login.username) rec["username"] = to_json_string(in.login.username->trimmed());
            if (in.login.password) {
                auto protected_form = protect_password(in.login.password->trimmed());
                if (!protected_form) {
                    if (once_.first(QStringLiteral("protect")))
                        log_line(QStringLiteral("[!] Şifre korunamadı; hatırlanmayacak."));
                    protected_form = QString();
                }
                rec["password_protected"] = to_json_string(*protected_form);
            }
        } else {
            rec["username"] = to_json_string(in.login.username.value_or(QString()).trimmed());
            rec["password_protected"] = "";
        }
        rec.stable_erase("password");
        if (!active.isEmpty() && !given.auto_char) rec["auto_char"] = to_json_string(active);
        for (const auto& kv : sections) rec[kv.key()] = kv.value();

        QString profile_path;
        bool write_profile = false;
        if (!played.isEmpty()) {
            try {
                profile_path = char_profile_path(played);
            } catch (...) {
                if (once_.first(QStringLiteral("profile-path:") + played))
                    log_line(SourceText(QStringLiteral("[!] Profil dosyası yazılamadı: {1} ({2})"),
                                        {plain(safe_profile_name(played)), error_text(std::current_exception())}));
            }
            const bj::object* profiles = json::as_object(json::get(rec, "profiles"));
            const bool stored = (profiles && profiles->contains(key_of(played))) ||
                                (!profile_path.isEmpty() && QFileInfo::exists(profile_path));
            // The owner is named by the world entry or the import (trimmed),
            // the save by the live record (untrimmed): compare trimmed.
            if (profile_owner_.trimmed() == played.trimmed() || !stored) {
                write_profile = true;
                bj::value& pv = rec["profiles"];
                if (!pv.is_object()) pv.emplace_object();
                pv.get_object()[key_of(played)] = sections;
            }
        }
        // The account file first: a failed write leaves both files as they
        // were. The profile file follows inside the same hold.
        QString err;
        if (!write_json_atomic(path, rec, &err)) return fail(outside(err));

        if (write_profile && !profile_path.isEmpty()) {
            JsonFileRead prof = read_json_file(profile_path, bj::kind::object, log_, scratch);
            SourceText perr;
            bool ok = !prof.damaged() || set_aside_damaged(profile_path, log_, &perr);
            if (ok) {
                QString werr;
                ok = write_json_atomic(profile_path, sections, &werr);
                if (!ok) perr = outside(werr);
            }
            if (!ok && once_.first(QStringLiteral("profile:") + profile_path))
                log_line(SourceText(QStringLiteral("[!] Profil dosyası yazılamadı: {1} ({2})"), {plain(profile_path), perr}));
        }
        return true;
    } catch (...) {
        return fail(error_text(std::current_exception()));
    }
}

std::optional<AccountRestore> AccountStore::load_saved_account() {
    try {
        json::ScratchStorage scratch;
        JsonFileRead cur = read_json_file(config_path(), bj::kind::object, log_, scratch);
        if (!cur.ok()) return std::nullopt;
        const bj::object& o = cur.value.get_object();
        AccountRestore r;
        r.light_theme = text_member(o, "theme").toLower() == u"light";
        if (truth_member(o, "remember")) {
            r.remember = true;
            r.username = text_member(o, "username");
            if (o.contains("password_protected")) {
                auto pw = unprotect_password(text_member(o, "password_protected"));
                if (!pw) {
                    if (once_.first(QStringLiteral("unprotect")))
                        log_line(QStringLiteral("[!] Kayıtlı şifre çözülemedi; şifreyi yeniden girin."));
                    pw = QString();
                }
                r.password = *pw;
            } else {
                r.password = text_member(o, "password");
            }
        }
        if (o.contains("auto_char")) r.auto_char = text_member(o, "auto_char");
        r.auto_start_bot = truth_member(o, "auto_start_bot");
        return r;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<bj::object> AccountStore::read_profile_file(const QString& name) {
    try {
        JsonFileRead r = read_json_file(char_profile_path(name), bj::kind::object, log_);
        if (r.ok() && !r.value.get_object().empty()) return std::move(r.value.get_object());
    } catch (...) {
    }
    return std::nullopt;
}

void AccountStore::apply_sections(const bj::object& source, bool with_char) {
    for (const auto& s : SETTINGS_SECTIONS) {
        if (!with_char && s.key == "char") continue;
        if (auto it = source.find(s.key); it != source.end()) registry_.apply_logged(s.key, it->value(), log_);
    }
}

void AccountStore::load_saved_settings() {
    try {
        json::ScratchStorage scratch;
        JsonFileRead cur = read_json_file(config_path(), bj::kind::object, log_, scratch);
        if (!cur.ok()) return;
        const bj::object& rec = cur.value.get_object();
        const QString name = text_member(rec, "auto_char");
        std::optional<bj::object> profile;
        if (!name.isEmpty()) {
            profile = read_profile_file(name);
            if (!profile) profile = profiles_entry(rec, name);
        }
        if (profile) {
            profile_owner_ = name;
            apply_sections(*profile, true);
        } else {
            apply_sections(rec, true);
        }
    } catch (...) {
        log_line(section_failure_line(QStringLiteral("account_config.json"), error_text(std::current_exception())));
    }
}

void AccountStore::load_character_profile(const QString& char_name) {
    if (char_name.isEmpty() || char_name == UNKNOWN_CHAR_NAME) return;
    profile_owner_ = char_name;
    std::optional<bj::object> profile = read_profile_file(char_name);
    if (!profile) {
        try {
            json::ScratchStorage scratch;
            JsonFileRead cur = read_json_file(config_path(), bj::kind::object, log_, scratch);
            if (cur.ok()) profile = profiles_entry(cur.value.get_object(), char_name);
        } catch (...) {
        }
    }
    if (!profile) {
        registry_.reset_logged("char", log_);
        return;
    }
    if (auto it = profile->find("char"); it != profile->end())
        registry_.apply_logged("char", it->value(), log_);
    else
        registry_.reset_logged("char", log_);
    apply_sections(*profile, false);
    log_line(SourceText(QStringLiteral("[+] '{1}' karakterine ait özel bot ayarları yüklendi."),
                        {plain(text::plain_line(char_name))}));
}

bool AccountStore::delete_profile(const QString& name, SourceText* error) {
    const auto fail = [error](const SourceText& e) {
        if (error) *error = e;
        return false;
    };
    try {
        const QString profile = char_profile_path(name);
        if (QFileInfo::exists(profile) && !QFile::remove(profile))
            return fail(SourceText(QStringLiteral("{1}: silinemedi"), {plain(profile)}));
        const QString path = config_path();
        if (!QFileInfo::exists(path)) return true;
        FileLock lock(path);
        if (!lock.locked()) return fail(lock.error());
        json::ScratchStorage scratch;
        JsonFileRead cur = read_json_file(path, bj::kind::object, log_, scratch);
        if (!cur.ok()) return true;  // a file we cannot read is left alone
        bj::object& rec = cur.value.get_object();
        bj::object* profiles = rec.contains("profiles") ? rec["profiles"].if_object() : nullptr;
        if (!profiles) return true;
        // The save keys entries by the live name, untrimmed: an entry whose
        // trimmed key is the name would otherwise bring the profile back.
        for (auto it = profiles->begin(); it != profiles->end();) {
            const QString key = to_qstring(it->key());
            if (key == name || key.trimmed() == name)
                it = profiles->stable_erase(it);
            else
                ++it;
        }
        QString err;
        if (!write_json_atomic(path, rec, &err)) return fail(outside(err));
        return true;
    } catch (...) {
        return fail(error_text(std::current_exception()));
    }
}

}  // namespace orvex::settings
