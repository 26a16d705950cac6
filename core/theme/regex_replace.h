#pragma once

#include <QRegularExpression>
#include <QString>

namespace orvex {

// Replaces every non-overlapping match of `re` in `text`, left to right, by
// what `rep(match, out)` appends to `out`; text between matches is kept.
// Returns `text` itself (no copy) when nothing matches.
template <typename Rep>
QString replace_matches(const QString& text, const QRegularExpression& re, Rep&& rep) {
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    if (!it.hasNext()) return text;
    QString out;
    out.reserve(text.size() + 16);
    qsizetype pos = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        rep(m, out);
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

}  // namespace orvex
