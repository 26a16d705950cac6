/*
 * Turns a finished activity line back into its template and arguments by matching it against
 * regular expressions built from the known rows. The patterns are built once, on first use, and
 * tried in table order, so the first row that fits wins. A line that fits none is returned as its
 * own source.
 */
#include "core/telemetry/activity_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <vector>

namespace orvex {

namespace {

struct Row {
    QString source;
    QRegularExpression pattern;  // the row's text, each place a group
    std::vector<int> places;     // the place each group fills, in the text's order
};

Row row_of(const char* utf8) {
    const QString source = QString::fromUtf8(utf8);
    static const QRegularExpression place(QStringLiteral("\\{[1-9]\\}"));
    QString pattern = QStringLiteral("^");
    std::vector<int> places;
    qsizetype from = 0;
    for (auto it = place.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The fixed text must be escaped, since rows such as "Lure ({1}/{2})" contain parentheses
        // that would otherwise act as groups.
        pattern += QRegularExpression::escape(source.mid(from, m.capturedStart() - from));
        pattern += QStringLiteral("(.+)");
        places.push_back(m.captured().at(1).digitValue());
        from = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(source.mid(from)) + QStringLiteral("$");
    return {source, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), places};
}

const std::array<Row, 5>& rows() {
    static const std::array<Row, 5> all{row_of(activity_rows::FARM_AT), row_of(activity_rows::NPC_WALK_TO),
                                        row_of(activity_rows::SHOP_WALK_TO), row_of(activity_rows::LURE_STEP),
                                        row_of(activity_rows::WALK_BACK_GAVE_UP)};
    return all;
}

}  // namespace

SourceText activity_source(const QString& composed) {
    for (const Row& r : rows()) {
        const QRegularExpressionMatch m = r.pattern.match(composed);
        if (!m.hasMatch()) continue;
        // Sized by the highest place number, so a row needs at least one place for max_element to
        // have a result. "Lure (3/12)" fills places 1 and 2 with "3" and "12"; a number skipped by
        // a row would stay an empty argument.
        std::vector<SourceText::Arg> args(*std::max_element(r.places.begin(), r.places.end()), plain(QString()));
        for (std::size_t i = 0; i < r.places.size(); ++i)
            args[std::size_t(r.places[i] - 1)] = plain(m.captured(int(i) + 1));
        return SourceText(r.source, std::move(args));
    }
    return SourceText(composed);
}

}  // namespace orvex
