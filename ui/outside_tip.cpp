#include "ui/outside_tip.h"

namespace orvex {

// Written as rich text of its own (a paragraph of the escaped line): a tip
// is read as markup when it merely looks like it, and only a paragraph
// wraps.
QString plain_tip(const QString& line) { return QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>"); }

SourceText plain_tip_text(const QString& line) {
    return SourceText(QStringLiteral("{1}{2}{3}"), {markup(QStringLiteral("<p>")), plain(line), markup(QStringLiteral("</p>"))});
}

QString notification_text(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'<') out += QStringLiteral("&lt;");
        else if (c == u'>') out += QStringLiteral("&gt;");
        else if (c == u'&') out += QStringLiteral("&amp;");
        else out += c;
    }
    return out;
}

}  // namespace orvex
