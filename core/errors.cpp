#include "core/errors.h"

#include <vector>

#include "core/outside_words.h"
#include "core/text.h"

namespace orvex {

SourceText mended(const SourceText& t, OutsideMend mend) {
    if (!t.has_args()) return t;
    std::vector<SourceText::Arg> args;
    args.reserve(t.args().size());
    for (const SourceText::Arg& a : t.args()) {
        if (a.is_plain()) args.emplace_back(plain(mend(a.plain_text())));
        else args.emplace_back(mended(a.nested(), mend));
    }
    return SourceText(t.source(), std::move(args));
}

OrvexError::OrvexError(const SourceText& text) : std::runtime_error(text.turkish().toStdString()), text_(text) {}

OrvexError::OrvexError(const std::string& outside)
    : std::runtime_error(outside), text_(as_given(QString::fromStdString(outside))) {}

OrvexError::OrvexError(const char* outside) : OrvexError(std::string(outside ? outside : "")) {}

QString one_line(const QString& outside) { return text::plain_line(outside); }

SourceText error_text(const std::exception& e, OutsideMend mend) {
    if (const auto* own = dynamic_cast<const OrvexError*>(&e)) return mended(own->text(), mend);
    return as_given(mend(QString::fromUtf8(e.what())));
}

SourceText error_text(const std::exception_ptr& e, OutsideMend mend) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return error_text(ex, mend);
    } catch (...) {
    }
    return SourceText(QStringLiteral("bilinmeyen hata"));
}

}  // namespace orvex
