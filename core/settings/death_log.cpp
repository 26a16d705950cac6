#include "core/settings/death_log.h"

#include <algorithm>
#include <string_view>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/text.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

// The newest CAP objects of `a`, in order.
bj::array newest_objects(const bj::array& a) {
    bj::array out;
    const std::size_t from = a.size() > DeathLog::CAP ? a.size() - DeathLog::CAP : 0;
    for (std::size_t i = from; i < a.size(); ++i)
        if (a[i].is_object()) out.push_back(a[i]);
    return out;
}

void cap(bj::array& a) {
    if (a.size() > DeathLog::CAP) a.erase(a.begin(), a.begin() + std::ptrdiff_t(a.size() - DeathLog::CAP));
}

}  // namespace

QString DeathLog::path() { return get_user_data_path("death_logs.json"); }

std::size_t DeathLog::count_of(const QString& char_name) const {
    if (char_name.isEmpty()) return 0;
    const QByteArray want = char_name.toUtf8();
    const std::string_view key(want.constData(), std::size_t(want.size()));
    std::size_t n = 0;
    for (const boost::json::value& v : records_) {
        const boost::json::value* name = v.is_object() ? v.as_object().if_contains("char_name") : nullptr;
        if (name && name->is_string() && std::string_view(name->as_string()) == key) ++n;
    }
    return n;
}

void DeathLog::load() {
    records_.clear();
    try {
        JsonFileRead r = read_json_file(path(), bj::kind::array, log_);
        if (r.ok()) records_ = newest_objects(r.value.get_array());
    } catch (...) {
        records_.clear();
    }
}

bool DeathLog::record(const bj::value& record) {
    if (!record.is_object()) return false;
    records_.push_back(record);
    cap(records_);
    pending_.push_back(record);
    cap(pending_);
    save();
    return true;
}

bool DeathLog::save() { return write_locked(false); }

bool DeathLog::clear() {
    records_.clear();
    pending_.clear();
    return write_locked(true);
}

void DeathLog::warn_write(const QString& file, const SourceText& error) {
    if (once_.first(file) && log_)
        log_(SourceText(QStringLiteral("[!] Ölüm kaydı yazılamadı: {1} ({2})"), {plain(file), error}));
}

void DeathLog::warn_write(const QString& file, const QString& outside) {
    warn_write(file, as_given(text::plain_line(outside)));
}

bool DeathLog::write_locked(bool clearing) {
    QString file;
    try {
        file = path();
    } catch (const std::exception& e) {
        warn_write(QStringLiteral("death_logs.json"), orvex::error_text(e));
        return false;
    }
    FileLock lock(file);
    if (!lock.locked()) {
        warn_write(file, lock.error());
        return false;
    }
    JsonFileRead cur = read_json_file(file, bj::kind::array, log_);
    if (SourceText why; cur.damaged() && !set_aside_damaged(file, log_, &why)) {
        warn_write(file, why);
        return false;
    }
    bj::array merged;
    if (!clearing) {
        if (cur.ok()) merged = newest_objects(cur.value.get_array());
        for (const bj::value& rec : pending_)
            if (std::find(merged.begin(), merged.end(), rec) == merged.end()) merged.push_back(rec);
        cap(merged);
    }
    QString err;
    if (!write_json_atomic(file, merged, &err)) {
        warn_write(file, err);
        return false;
    }
    records_ = std::move(merged);
    pending_.clear();
    return true;
}

}  // namespace orvex::settings
