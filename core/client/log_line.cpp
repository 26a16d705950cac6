/*
 * Masks secrets and bounds length in two passes: on the template and arguments of a text, then on
 * the line rendered from them.
 */
#include "core/client/log_line.h"

#include <vector>

#include "core/net/redact.h"

namespace orvex {

QString capped_log_text(QString s) {
    if (s.size() <= MAX_LOG_LINE) return s;
    qsizetype cut = MAX_LOG_LINE - 1;
    // The cut leaves room for the ellipsis: 4001 characters become 3999 plus one. If the last kept
    // unit opens a surrogate pair, it goes too.
    if (s.at(cut - 1).isHighSurrogate()) --cut;
    s.truncate(cut);
    s += QChar(0x2026);
    return s;
}

namespace {

// Masking runs before the cut, so the masker sees the whole text.
QString safe_piece(const QString& s) { return capped_log_text(net::redact_text(s)); }

}  // namespace

SourceText safe_log_text(const SourceText& text) {
    // A legacy line (a QString composed with outside text) is all template:
    // masking the template covers it.
    const QString source = safe_piece(text.source());
    if (!text.has_args()) return source == text.source() ? text : SourceText(source);
    std::vector<SourceText::Arg> args;
    args.reserve(text.args().size());
    for (const SourceText::Arg& a : text.args()) {
        if (a.is_plain())
            args.emplace_back(plain(safe_piece(a.plain_text())));
        else
            args.emplace_back(safe_log_text(a.nested()));
    }
    return SourceText(source, std::move(args));
}

QString shown_log_line(const LogLine& line, const QString& lang) {
    // The stamp is added after the cut and does not count towards the limit.
    return line.stamp + safe_piece(render(line.text, lang));
}

}  // namespace orvex
