#include "core/i18n/units.h"

#include <cmath>

#include "core/text.h"

namespace orvex::units {

namespace {

const QString& dash() {
    static const QString d = QStringLiteral("—");
    return d;
}

SourceText one(const char* tmpl, const QString& figure) { return SourceText(QString::fromUtf8(tmpl), {plain(figure)}); }

QString two_digits(std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

SourceText duration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return SourceText(QStringLiteral("{1}"), {plain(dash())});
    // Above about 31,700 years a double no longer holds whole seconds.
    const auto total = static_cast<std::int64_t>(std::floor(std::min(seconds, 1e12)));
    const std::int64_t d = total / 86400;
    const std::int64_t h = total % 86400 / 3600;
    const std::int64_t m = total % 3600 / 60;
    const std::int64_t s = total % 60;
    struct Part {
        std::int64_t value;
        const char* tmpl;
    };
    const Part parts[] = {{d, "{1} g"}, {h, "{1} sa"}, {m, "{1} dk"}, {s, "{1} sn"}};
    int first = 0;
    while (first < 3 && parts[first].value == 0) ++first;
    const SourceText big = one(parts[first].tmpl, QString::number(parts[first].value));
    if (first == 3 || parts[first + 1].value == 0) return big;
    const SourceText small = one(parts[first + 1].tmpl, QString::number(parts[first + 1].value));
    return SourceText(QStringLiteral("{1} {2}"), {big, small});
}

SourceText countdown(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return SourceText(QStringLiteral("{1}"), {plain(dash())});
    const auto total = static_cast<std::int64_t>(std::floor(std::min(seconds, 1e12)));
    const std::int64_t h = total / 3600;
    const std::int64_t m = total % 3600 / 60;
    const std::int64_t s = total % 60;
    const QString shown = h > 0 ? QString::number(h) + u':' + two_digits(m) + u':' + two_digits(s)
                                : two_digits(m) + u':' + two_digits(s);
    return SourceText(QStringLiteral("{1}"), {plain(shown)});
}

SourceText seconds(double value, int decimals) { return one("{1} sn", text::fixed(value, decimals)); }
SourceText minutes(double value, int decimals) { return one("{1} dk", text::fixed(value, decimals)); }
SourceText hours(double value, int decimals) { return one("{1} sa", text::fixed(value, decimals)); }
SourceText metres(double value, int decimals) { return one("{1} m", text::fixed(value, decimals)); }

SourceText per_hour(const QString& figure) { return one("{1}/sa", figure); }
SourceText per_second(const QString& figure) { return one("{1}/sn", figure); }

SourceText percent(const QString& figure) { return one("%{1}", figure); }
SourceText percent(double value, int decimals) { return percent(text::fixed(value, decimals)); }

SourceText pieces(std::int64_t count) { return one("{1} adet", text::grouped(count)); }

SourceText gold(const QString& figure) { return one("{1} Gold", figure); }
SourceText gold(std::int64_t amount) { return gold(text::grouped(amount)); }

SourceText suffix(Unit unit) {
    switch (unit) {
        case Unit::Seconds: return SourceText(QStringLiteral(" sn"));
        case Unit::Minutes: return SourceText(QStringLiteral(" dk"));
        case Unit::Hours: return SourceText(QStringLiteral(" sa"));
        case Unit::Milliseconds: return SourceText(QStringLiteral(" ms"));
        case Unit::Metres: return SourceText(QStringLiteral(" m"));
        case Unit::Percent: return SourceText(QStringLiteral(" %"));
        case Unit::Pieces: return SourceText(QStringLiteral(" adet"));
        case Unit::Gold: return SourceText(QStringLiteral(" Gold"));
    }
    return {};
}

SourceText race(const QString& key) {
    const QString k = key.trimmed().toLower();
    if (k == u"chinese") return SourceText(QStringLiteral("Çin"));
    if (k == u"european") return SourceText(QStringLiteral("Avrupa"));
    return as_given(key);
}

}  // namespace orvex::units
