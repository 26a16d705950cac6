#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/i18n/source_text.h"

namespace orvex {

// A failure whose text is meant for the user (shown in a box or the log).
// The program's own messages are given as a SourceText, so that the site
// showing one shows it in the user's language; what() is its Turkish form,
// for log files and crash reports. A plain string is outside text (a
// library's, the system's or a server's words) and is kept as given.
class OrvexError : public std::runtime_error {
public:
    explicit OrvexError(const SourceText& text);
    explicit OrvexError(const std::string& outside);
    explicit OrvexError(const char* outside);
    // A QString could be either: say which (SourceText(...) or as_given).
    explicit OrvexError(const QString&) = delete;

    const SourceText& text() const { return text_; }

private:
    SourceText text_;
};

// A value in a server message or a stored file did not have the kind a
// reader asked for (see json_read.h).
class ConversionError : public OrvexError {
public:
    using OrvexError::OrvexError;
};

// Damaged or unreadable stored data (asset pack, protected blob, ...).
class DataError : public OrvexError {
public:
    using OrvexError::OrvexError;
};

// How outside words are made fit to show: one line by default; a site that
// may quote secrets masks them too (net::redact_text first).
using OutsideMend = QString (*)(const QString&);
QString one_line(const QString& outside);

// The text of any failure as the user sees it: an OrvexError's own text
// (its plain arguments mended), else the exception's words as given,
// mended.
SourceText error_text(const std::exception& e, OutsideMend mend = &one_line);
// The same for what a catch (...) caught; "bilinmeyen hata" for what is
// no std::exception (or no error at all).
SourceText error_text(const std::exception_ptr& e, OutsideMend mend = &one_line);

}  // namespace orvex
