#include "core/i18n/joined_text.h"

#include <algorithm>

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

SourceText concat(std::vector<SourceText::Arg> parts) {
    while (parts.size() > 9) {
        std::vector<SourceText::Arg> groups;
        for (std::size_t i = 0; i < parts.size(); i += 9) {
            std::vector<SourceText::Arg> chunk(parts.begin() + std::ptrdiff_t(i),
                                               parts.begin() + std::ptrdiff_t(std::min(parts.size(), i + 9)));
            groups.emplace_back(joined(std::move(chunk), QString()));
        }
        parts = std::move(groups);
    }
    return joined(std::move(parts), QString());
}

}  // namespace orvex
