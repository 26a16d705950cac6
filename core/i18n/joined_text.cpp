#include "core/i18n/joined_text.h"

namespace orvex {

SourceText joined(std::vector<SourceText::Arg> parts, const QString& separator) {
    if (parts.size() > 9) parts.resize(9, plain(QString()));
    QString tmpl;
    tmpl.reserve(qsizetype(parts.size()) * (3 + separator.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) tmpl += separator;
        tmpl += u'{';
        tmpl += QChar(char16_t(u'1' + i));
        tmpl += u'}';
    }
    return SourceText(tmpl, std::move(parts));
}

}  // namespace orvex
