#include "core/settings/death_log.h"

#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "core/app_paths.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/platform/heap_settings.h"
#include "core/text.h"

namespace orvex::settings {

namespace bj = boost::json;

namespace {

// The newest CAP objects of `a`, in order, moved out of it (the list is
// never held twice).
bj::array newest_objects(bj::array&& a) {
    bj::array out;
    const std::size_t from = a.size() > DeathLog::CAP ? a.size() - DeathLog::CAP : 0;
    out.reserve(a.size() - from);
    for (std::size_t i = from; i < a.size(); ++i)
        if (a[i].is_object()) out.push_back(std::move(a[i]));
    return out;
}

// The text "char_name" of a record; empty when it has none.
std::string_view record_name(const bj::value& v) {
    const bj::value* name = v.is_object() ? v.as_object().if_contains("char_name") : nullptr;
    return name && name->is_string() ? std::string_view(name->as_string()) : std::string_view();
}

// The text "ts" of a record (its local time, "yyyy-MM-dd HH:mm:ss", which
// sorts as written); empty when it has none.
std::string_view record_time(const bj::value& v) {
    const bj::value* ts = v.is_object() ? v.as_object().if_contains("ts") : nullptr;
    return ts && ts->is_string() ? std::string_view(ts->as_string()) : std::string_view();
}

std::int64_t count_in(const bj::object& counts, std::string_view name) {
    const bj::value* v = counts.if_contains(name);
    return v && v->is_int64() && v->as_int64() > 0 ? v->as_int64() : 0;
}

// Each name's count of `counts` (entries that are not positive whole
// numbers dropped), raised to its records in `list` where the list has more.
bj::object counts_at_least_the_list(const bj::object& counts, const bj::array& list) {
    bj::object out;
    for (const auto& kv : counts)
        if (const std::int64_t n = count_in(counts, kv.key()); n > 0) out[kv.key()] = n;
    bj::object in_list;
    for (const bj::value& v : list)
        if (const std::string_view n = record_name(v); !n.empty()) in_list[n] = count_in(in_list, n) + 1;
    for (const auto& kv : in_list)
        if (kv.value().as_int64() > count_in(out, kv.key())) out[kv.key()] = kv.value();
    return out;
}

void cap(bj::array& a) {
    if (a.size() > DeathLog::CAP) a.erase(a.begin(), a.begin() + std::ptrdiff_t(a.size() - DeathLog::CAP));
}

}  // namespace

QString DeathLog::path() { return get_user_data_path("death_logs.json"); }

QString DeathLog::counts_path() { return get_user_data_path("death_counts.json"); }

std::size_t DeathLog::count_of(const QString& char_name) const {
    if (char_name.isEmpty()) return 0;
    const QByteArray want = char_name.toUtf8();
    const std::string_view key(want.constData(), std::size_t(want.size()));
    std::size_t n = 0;
    for (const boost::json::value& v : records_)
        if (record_name(v) == key) ++n;
    return std::max(n, std::size_t(count_in(counts_, key)));
}

namespace {

// The count file's object; empty when it is missing or damaged (the list's
// own counts then stand).
bj::object read_counts(const QString& file, const LogSink& log) {
    JsonFileRead r = read_json_file(file, bj::kind::object, log);
    return r.ok() ? std::move(r.value.get_object()) : bj::object();
}

}  // namespace

void DeathLog::load() {
    records_.clear();
    counts_.clear();
    holds_list_ = true;
    try {
        JsonFileRead r = read_json_file(path(), bj::kind::array, log_);
        if (r.ok()) records_ = newest_objects(std::move(r.value.get_array()));
        counts_ = counts_at_least_the_list(read_counts(counts_path(), log_), records_);
    } catch (...) {
        records_.clear();
        counts_.clear();
    }
}

void DeathLog::load_counts() {
    records_.clear();
    holds_list_ = false;
    counts_.clear();
    list_size_ = 0;
    try {
        counts_ = counts_at_least_the_list(read_counts(counts_path(), log_), {});
        if (counts_.empty()) {
            // Without its counts the list stands for them, and goes again.
            JsonFileRead r = read_json_file(path(), bj::kind::array, log_);
            if (!r.ok()) return;
            const bj::array list = newest_objects(std::move(r.value.get_array()));
            counts_ = counts_at_least_the_list({}, list);
            list_size_ = list.size();
            return;
        }
        std::int64_t sum = 0;
        for (const auto& kv : counts_) sum += count_in(counts_, kv.key());
        list_size_ = std::size_t(std::min<std::int64_t>(sum, std::int64_t(CAP)));
    } catch (...) {
        counts_.clear();
    }
}

std::size_t DeathLog::total() const { return holds_list_ ? records_.size() : list_size_; }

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

bool DeathLog::write_back() {
    writing_back_ = true;
    const bool written = write_locked(false);
    writing_back_ = false;
    return written;
}

bool DeathLog::clear() {
    records_.clear();
    pending_.clear();
    counts_.clear();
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
    const bool written = merge_locked(clearing);
    // The file's list was read and merged whole: a process that does not
    // show it (a bot the manager runs) keeps none of it, not even as free
    // heap that stays resident.
    if (!holds_list_) give_back_free_heap();
    return written;
}

bool DeathLog::merge_locked(bool clearing) {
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
    bj::object counts;
    if (!clearing) {
        if (cur.ok()) merged = newest_objects(std::move(cur.value.get_array()));
        const QString counts_file = counts_path();
        counts = counts_at_least_the_list(read_counts(counts_file, log_), merged);
        // Files gone from under this process (the data folder deleted, say)
        // take what it held back, at a write-back and at any save that
        // finds one missing, before its new records are counted.
        if (writing_back_ || cur.state == JsonFileRead::State::missing || !QFileInfo::exists(counts_file)) {
            // Its list (the pending records follow below, counted) and its
            // counts.
            bool joined = false;
            for (const bj::value& rec : records_) {
                if (std::find(pending_.begin(), pending_.end(), rec) != pending_.end()) continue;
                if (std::find(merged.begin(), merged.end(), rec) != merged.end()) continue;
                merged.push_back(rec);
                joined = true;
            }
            if (joined) std::stable_sort(merged.begin(), merged.end(), [](const bj::value& a, const bj::value& b) {
                return record_time(a) < record_time(b);
            });
            for (const auto& kv : counts_)
                if (const std::int64_t n = count_in(counts_, kv.key()); n > count_in(counts, kv.key())) counts[kv.key()] = n;
        }
        for (const bj::value& rec : pending_) {
            if (std::find(merged.begin(), merged.end(), rec) != merged.end()) continue;
            merged.push_back(rec);
            if (const std::string_view n = record_name(rec); !n.empty()) counts[n] = count_in(counts, n) + 1;
        }
        cap(merged);
    }
    QString err;
    if (!write_json_atomic(file, merged, &err)) {
        warn_write(file, err);
        return false;
    }
    list_size_ = merged.size();
    records_ = holds_list_ ? std::move(merged) : bj::array();
    pending_.clear();
    // The list is written: a count that fails to follow is told, and the
    // list's own counts stand for it at the next read.
    const QString counts_file = counts_path();
    if (!write_json_atomic(counts_file, counts, &err)) warn_write(counts_file, err);
    counts_ = std::move(counts);
    return true;
}

}  // namespace orvex::settings
