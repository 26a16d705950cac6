#pragma once

// Moving texts between server JSON (UTF-8) and Qt strings.

#include <QString>
#include <boost/json.hpp>
#include <string_view>

#include "core/json/json_read.h"
#include "core/json/json_writer.h"

namespace orvex {

inline QString to_qstring(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline boost::json::string to_json_string(const QString& s) {
    const QByteArray u = s.toUtf8();
    return boost::json::string(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
}
// Text form of a server value (see json::text_of) as a QString.
inline QString qtext_of(const boost::json::value* v, std::string_view dflt = {}) {
    if (const boost::json::string* s = v ? v->if_string() : nullptr) return to_qstring(std::string_view(s->data(), s->size()));
    return to_qstring(json::text_of(v, dflt));
}

// A server value for a log line, cut short: a fault must not flood the log.
inline QString log_value(const boost::json::value* v) {
    if (!v) return QStringLiteral("-");
    QString s = to_qstring(json::dump_compact(*v));
    if (s.size() > 120) s = s.left(117) + QStringLiteral("...");
    return s;
}

}  // namespace orvex
