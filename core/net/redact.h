#pragma once

// Keeps secrets (tickets, tokens, passwords) out of log lines and error
// texts. Every payload, reply body or URL that reaches a log line or a
// user-facing text passes through one of these.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <boost/json/value.hpp>
#include <string_view>

namespace orvex::net {

// What a secret value is replaced with.
inline constexpr std::string_view REDACTED = "***";
// Reply bodies quoted in texts are cut after this many characters; only
// the head of a long body is read for it.
inline constexpr int MAX_QUOTED_BODY = 4096;

// True when a key names a secret: it contains "ticket", "token",
// "password" or "secret" (any letter case).
bool is_secret_key(std::string_view key);

// A copy of `v` with the value under every secret key masked, at any depth,
// and every other string value masked like free text (redact_text).
// `changed` (optional) tells whether anything was masked.
boost::json::value redacted(const boost::json::value& v, bool* changed = nullptr);

// Masks secrets in free text. A JSON text is masked member by member, its
// string values as free text in turn (so JSON text nested in a string is
// masked too), and re-written only when something was masked. Other text
// has the values of `key: value`, `"key": "value"` (quotes also escaped, as
// in JSON text quoted inside JSON text) and `key=value` pairs with a secret
// key masked, the word after "Bearer", and a credential-like word after a
// secret key and blanks ("ticket T-1 refused"; prose such as "token
// expired" stays). Cheap for the common line: a text naming no secret word
// returns at once.
QString redact_text(const QString& text);

// Free text as a log line or box may quote it: secrets masked, on one line.
QString redacted_line(const QString& text);

// A reply body as it may be quoted in an error text: secrets masked, cut
// after MAX_QUOTED_BODY characters.
QString quoted_body(const QByteArray& body);

// A URL as it may be logged: scheme, host, port and path, plus only the
// "ch" query item; every other query value is masked; user info and
// fragment are dropped.
QString loggable_url(const QUrl& url);
QString loggable_url(const QString& url);

}  // namespace orvex::net
