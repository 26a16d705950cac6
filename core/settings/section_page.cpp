#include "core/settings/section_page.h"

#include <cmath>
#include <limits>

#include "core/world/qjson.h"

namespace orvex::settings {

namespace bj = boost::json;

SourceText unreadable_setting_line(std::string_view section, std::string_view key) {
    return SourceText(QStringLiteral("[!] Ayar okunamadı, önceki değer kalıyor: {1}.{2}"),
                      {plain(to_qstring(section)), plain(to_qstring(key))});
}

SourceText unreadable_section_line(std::string_view section) {
    return SourceText(QStringLiteral("[!] Ayar bölümü okunamadı, varsayılanlar kullanılıyor: {1}"),
                      {plain(to_qstring(section))});
}

// ---- Reader -----------------------------------------------------------------

SectionReader::SectionReader(std::string_view section, const bj::object& record, const LogSink& log, OnceLog& once)
    : section_(section), record_(record), log_(log), once_(once) {}

const bj::value* SectionReader::find(std::string_view key) const {
    auto it = record_.find(key);
    return it == record_.end() ? nullptr : &it->value();
}

bool SectionReader::unreadable(std::string_view key) {
    const QString id = to_qstring(section_) + QLatin1Char('.') + to_qstring(key);
    if (log_ && once_.first(QStringLiteral("setting:") + id)) log_(unreadable_setting_line(section_, key));
    return false;
}

namespace {

std::optional<double> number_of(const bj::value& v) {
    double d = 0.0;
    if (v.is_int64())
        d = double(v.get_int64());
    else if (v.is_uint64())
        d = double(v.get_uint64());
    else if (v.is_double())
        d = v.get_double();
    else
        return std::nullopt;
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<int> whole_of(const bj::value& v) {
    if (v.is_int64()) {
        const auto n = v.get_int64();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return int(n);
    }
    if (v.is_uint64()) {
        const auto n = v.get_uint64();
        if (n > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return int(n);
    }
    if (v.is_double()) {
        const double d = v.get_double();
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> stored_switch(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::bool_: return v.get_bool();
    case bj::kind::int64:
        if (v.get_int64() == 0 || v.get_int64() == 1) return v.get_int64() == 1;
        return std::nullopt;
    case bj::kind::uint64:
        if (v.get_uint64() <= 1) return v.get_uint64() == 1;
        return std::nullopt;
    case bj::kind::double_:
        if (v.get_double() == 0.0 || v.get_double() == 1.0) return v.get_double() == 1.0;
        return std::nullopt;
    case bj::kind::string: {
        const QString t = QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

bool SectionReader::read(std::string_view key, bool& value) { return read_as(key, value, stored_switch); }

bool SectionReader::read(std::string_view key, int& value) { return read_as(key, value, whole_of); }

bool SectionReader::read(std::string_view key, double& value) { return read_as(key, value, number_of); }

bool SectionReader::read(std::string_view key, QString& value) {
    return read_as(key, value, [](const bj::value& v) -> std::optional<QString> {
        if (const bj::string* s = v.if_string()) return to_qstring(std::string_view(s->data(), s->size()));
        return std::nullopt;
    });
}

bool SectionReader::read(std::string_view key, QStringList& value) {
    return read_as(key, value, [](const bj::value& v) -> std::optional<QStringList> {
        const bj::array* a = v.if_array();
        if (!a) return std::nullopt;
        QStringList out;
        for (const bj::value& e : *a) {
            const bj::string* s = e.if_string();
            if (!s) return std::nullopt;
            out << to_qstring(std::string_view(s->data(), s->size()));
        }
        return out;
    });
}

bool SectionReader::read(std::string_view key, bj::value& value) {
    return read_as(key, value, [](const bj::value& v) -> std::optional<bj::value> { return v; });
}

// ---- Writer -----------------------------------------------------------------

void SectionWriter::put(std::string_view key, bool value) { record_[key] = value; }
void SectionWriter::put(std::string_view key, int value) { record_[key] = std::int64_t(value); }
void SectionWriter::put(std::string_view key, qint64 value) { record_[key] = std::int64_t(value); }
void SectionWriter::put(std::string_view key, double value) { record_[key] = value; }
void SectionWriter::put(std::string_view key, const QString& value) { record_[key] = to_json_string(value); }
void SectionWriter::put(std::string_view key, const QStringList& value) {
    bj::array a;
    a.reserve(std::size_t(value.size()));
    for (const QString& s : value) a.emplace_back(to_json_string(s));
    record_[key] = std::move(a);
}
void SectionWriter::put(std::string_view key, bj::value value) { record_[key] = std::move(value); }

void SectionWriter::drop(std::string_view key) { record_.erase(key); }

// ---- Page -------------------------------------------------------------------

SectionPage::~SectionPage() = default;

void SectionPage::attach_settings(std::string_view section, LogSink log, std::function<void()> on_change,
                                  std::function<void()> on_change_now) {
    section_ = std::string(section);
    log_ = std::move(log);
    on_change_ = std::move(on_change);
    on_change_now_ = std::move(on_change_now);
}

void SectionPage::apply_settings(const bj::value& stored) {
    QuietWrites quiet(*this);
    const bj::object* rec = stored.if_object();
    if (!rec) {
        // Nothing of it can be read: kept aside, and the page starts over.
        set_aside_ = stored;
        if (log_ && once_.first(QStringLiteral("section:") + to_qstring(section_)))
            log_(unreadable_section_line(section_));
        last_applied_ = bj::object();
        apply_defaults();
        return;
    }
    set_aside_.reset();
    last_applied_ = *rec;
    SectionReader r(section_, last_applied_, log_, once_);
    read_settings(r);
}

bj::value SectionPage::get_settings() const {
    bj::object out = last_applied_;
    SectionWriter w(out);
    write_settings(w);
    return out;
}

SettingsRegistry::Tab SectionPage::registry_tab() {
    SettingsRegistry::Tab t;
    t.get_settings = [this] { return get_settings(); };
    t.apply_settings = [this](const bj::value& v) { apply_settings(v); };
    t.reset = reset_operation();
    return t;
}

void SectionPage::settings_changed() {
    if (quiet_ > 0 || !on_change_) return;
    on_change_();
}

void SectionPage::settings_changed_now() {
    if (quiet_ > 0) return;
    if (on_change_now_) on_change_now_();
    else if (on_change_) on_change_();
}

}  // namespace orvex::settings
