/*
 * Writes an HTTP/1.1 request as bytes and parses the reply incrementally, in whatever pieces it
 * arrives. feed() loops over the input by `step_`: line steps gather text in `line_` through
 * take_line() and hand it to on_line(), while data steps go to append_body(). The end of the head
 * picks the framing, which decides whether a byte count, a last chunk or the closing of the
 * connection completes the body. `state_` tells callers where the reply stands, and `step_` what
 * the next byte means. Call end_of_stream() once the peer closes, since a reply framed by the
 * close cannot reach Done otherwise.
 */
#include "core/net/http_wire.h"

#include <algorithm>

namespace orvex::net {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale and bytes from 0x80 up are
// refused.
bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool is_token(QByteArrayView s) { return !s.isEmpty() && std::all_of(s.begin(), s.end(), is_token_char); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The values of every header called `name`, split at commas and trimmed
// (a list header may come as several lines or as one with commas).
QList<QByteArray> list_values(const HttpHeaders& headers, QByteArrayView name) {
    QList<QByteArray> out;
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Empty parts are kept: "5,,5" gives three values, and the Content-Length check then
        // refuses it because they differ.
        for (const QByteArray& part : v.split(',')) out.append(part.trimmed());
    }
    return out;
}

// A body longer than this is refused whatever cap a caller asks for, so
// that sizes read from the peer stay far from qint64's end.
constexpr qint64 MAX_CAP = qint64(1) << 40;

}  // namespace

bool is_sendable_header(const QByteArray& name, const QByteArray& value) {
    if (!is_token(name)) return false;
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Headers are written as given, without a check here, so the caller must have passed each one
// through is_sendable_header().
QByteArray http_request_bytes(const QByteArray& method, const QUrl& url, const HttpHeaders& headers,
                              const QByteArray& body) {
    // The fully encoded form is pure ASCII, so toLatin1() loses nothing.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without brackets; they are put back so that its colons are not taken
    // for the port separator.
    if (host.contains(':')) host = '[' + host + ']';
    const int default_port = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    // The port is named only when it differs from the scheme's own: https with 8443 adds ":8443",
    // with 443 nothing.
    if (url.port() != -1 && url.port() != default_port) host += ':' + QByteArray::number(url.port());

    QByteArray out;
    out.reserve(256 + body.size());
    out += method + ' ' + target + " HTTP/1.1\r\n";
    out += "Host: " + host + "\r\n";
    // A POST, PUT or PATCH with an empty body still sends "Content-Length: 0", telling the server
    // that no body follows.
    if (!body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH")
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

// A negative cap becomes 0, which refuses any body that is not empty.
HttpReplyReader::HttpReplyReader(qint64 max_body, bool head_only)
    : max_body_(std::clamp<qint64>(max_body, 0, MAX_CAP)), head_only_(head_only) {}

QByteArray HttpReplyReader::header(QByteArrayView name) const {
    for (const auto& [n, v] : headers_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// The first outcome stands: a later fault changes neither a failed nor a finished reply, so
// end_of_stream() may be called after Done. The partial body and headers are dropped, but
// `status_` keeps its value.
void HttpReplyReader::fail(Fault f) {
    if (state_ == State::Failed || state_ == State::Done) return;
    state_ = State::Failed;
    fault_ = f;
    line_.clear();
    body_.clear();
    headers_.clear();
}

// Without a newline the bytes stay in `line_` for the next feed() and the result is false; callers
// tell this from a failure by `state_`. On success the line end is already removed.
bool HttpReplyReader::take_line(QByteArrayView data, qsizetype& pos, bool counts_to_head) {
    const qsizetype nl = data.indexOf('\n', pos);
    const qsizetype end = nl < 0 ? data.size() : nl + 1;
    const qsizetype n = end - pos;
    if (counts_to_head) {
        head_bytes_ += n;
        if (head_bytes_ > MAX_HEAD) {
            fail(Fault::HeadTooBig);
            return false;
        }
    }
    // The line's bytes with its line end ("\r\n" or a bare "\n").
    if (line_.size() + n > MAX_LINE + 2) {
        fail(Fault::LineTooLong);
        return false;
    }
    line_.append(data.sliced(pos, n));
    pos = end;
    if (nl < 0) return false;
    line_.chop(1);
    if (line_.endsWith('\r')) line_.chop(1);
    // The first check allows two bytes for the line end. With a bare "\n", a line of 8193 bytes
    // totals 8194 and passes there, so the bare length is checked again.
    if (line_.size() > MAX_LINE) {
        fail(Fault::LineTooLong);
        return false;
    }
    return true;
}

void HttpReplyReader::feed(QByteArrayView data) {
    qsizetype pos = 0;
    // Each pass consumes input or leaves these two states, so the loop ends. Leaving them also
    // makes bytes after the reply's end ignored.
    while (pos < data.size() && (state_ == State::Head || state_ == State::Body)) {
        switch (step_) {
        case Step::StatusLine:
        case Step::HeaderLine:
        case Step::Trailer:
            if (take_line(data, pos, true)) on_line();
            break;
        case Step::ChunkSize:
        case Step::ChunkEnd:
            if (take_line(data, pos, false)) on_line();
            break;
        case Step::ChunkData:
        case Step::Data: {
            const qsizetype avail = data.size() - pos;
            // `left_` counts what is due across calls: with 5 due and 3 at hand, 3 are taken and 2
            // stay due. A body that runs to the close has no count and takes everything.
            const qsizetype n = framing_ == Framing::ToClose ? avail : qsizetype(std::min<qint64>(left_, avail));
            append_body(data.sliced(pos, n));
            pos += n;
            if (state_ == State::Failed || framing_ == Framing::ToClose) break;
            left_ -= n;
            if (left_ > 0) break;
            if (step_ == Step::ChunkData) {
                step_ = Step::ChunkEnd;
            } else {
                state_ = State::Done;
            }
            break;
        }
        }
    }
}

void HttpReplyReader::end_of_stream() {
    if (state_ == State::Body && framing_ == Framing::ToClose) {
        state_ = State::Done;
        return;
    }
    fail(Fault::Cut);
}

void HttpReplyReader::on_line() {
    switch (step_) {
    case Step::StatusLine: on_status_line(); break;
    case Step::HeaderLine: on_header_line(); break;
    case Step::ChunkSize: on_chunk_size_line(); break;
    case Step::ChunkEnd:
        // Chunk data must be followed directly by an empty line; anything else means that the
        // announced size did not match the data.
        if (!line_.isEmpty()) return fail(Fault::Malformed);
        step_ = Step::ChunkSize;
        break;
    case Step::Trailer:
        // Trailer fields are read past (bounded as the head is), not kept.
        if (line_.isEmpty()) state_ = State::Done;
        break;
    default: break;
    }
    // Cleared only after the handlers, which read `line_` in place. The early return above needs
    // no clearing, as fail() has done it.
    line_.clear();
}

void HttpReplyReader::on_status_line() {
    // "HTTP/1.x NNN[ reason]"
    const QByteArray& l = line_;
    // "HTTP/1.1 200" is the shortest form, 12 bytes: the minor version at index 7, a space at 8,
    // the code at 9 to 11. A leading 0 in the code is refused.
    if (l.size() < 12 || !l.startsWith("HTTP/1.") || !is_digit(l[7]) || l[8] != ' ' || !is_digit(l[9]) ||
        !is_digit(l[10]) || !is_digit(l[11]) || (l.size() > 12 && l[12] != ' ') || l[9] == '0')
        return fail(Fault::Malformed);
    status_ = (l[9] - '0') * 100 + (l[10] - '0') * 10 + (l[11] - '0');
    // Drops the headers of an interim reply, so that its fields cannot affect the framing of the
    // final one.
    headers_.clear();
    step_ = Step::HeaderLine;
}

void HttpReplyReader::on_header_line() {
    if (line_.isEmpty()) return on_head_end();
    if (line_[0] == ' ' || line_[0] == '\t') {
        // An old-style folded continuation of the header before.
        if (headers_.isEmpty()) return fail(Fault::Malformed);
        headers_.last().second += ' ' + line_.trimmed();
        return;
    }
    const qsizetype colon = line_.indexOf(':');
    // Refuses a missing colon, an empty name, and a blank before the colon, since a blank is no
    // token character.
    if (colon <= 0 || !is_token(QByteArrayView(line_).first(colon))) return fail(Fault::Malformed);
    headers_.append({line_.left(colon), line_.mid(colon + 1).trimmed()});
}

void HttpReplyReader::on_head_end() {
    if (status_ < 200 && status_ != 101) {
        // An interim reply ("100 Continue"): the final one follows, its head
        // counted into the same budget.
        step_ = Step::StatusLine;
        return;
    }
    state_ = State::Body;
    // These replies have no body whatever their headers announce, so they are done here; waiting
    // for an announced length would end in Cut. Status 101 falls under the second test.
    if (head_only_ || status_ < 200 || status_ == 204 || status_ == 304) {
        framing_ = Framing::None;
        state_ = State::Done;
        return;
    }
    const QList<QByteArray> codings = list_values(headers_, "Transfer-Encoding");
    if (!codings.isEmpty()) {
        // Chunked only as the last coding; any other coding runs to the end
        // of the connection. A length beside it is not read.
        framing_ = codings.last().compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::Chunked : Framing::ToClose;
        step_ = framing_ == Framing::Chunked ? Step::ChunkSize : Step::Data;
        return;
    }
    const QList<QByteArray> lengths = list_values(headers_, "Content-Length");
    if (lengths.isEmpty()) {
        framing_ = Framing::ToClose;
        step_ = Step::Data;
        return;
    }
    // Every value the same run of digits, and its figure within the cap.
    const QByteArray& first = lengths.first();
    // "5, 5" passes as 5, while "5, 6" and "5, 05" are refused, as the text is compared. Fifteen
    // digits always fit a qint64.
    if (first.isEmpty() || first.size() > 15 || !std::all_of(first.begin(), first.end(), is_digit) ||
        std::any_of(lengths.begin(), lengths.end(), [&](const QByteArray& v) { return v != first; }))
        return fail(Fault::Malformed);
    const qint64 length = first.toLongLong();
    if (length > max_body_) return fail(Fault::BodyTooBig);
    framing_ = Framing::Length;
    if (length == 0) {
        state_ = State::Done;
        return;
    }
    // Reserved only after the cap check, so the peer's figure cannot ask for more memory than the
    // caller allowed.
    body_.reserve(qsizetype(length));
    left_ = length;
    step_ = Step::Data;
}

void HttpReplyReader::on_chunk_size_line() {
    // "HEX[ ][;extension...]"
    qsizetype i = 0;
    qint64 size = 0;
    // Chunks share one cap: with a cap of 100 and 90 bytes held, room is 10, so a chunk size of
    // "b" (11) is refused.
    const qint64 room = max_body_ - body_.size();
    for (; i < line_.size(); ++i) {
        const int d = hex_value(line_[i]);
        if (d < 0) break;
        size = size * 16 + d;
        // Past the room left under the cap: refused before reading it (and
        // the figure never nears qint64's end).
        if (size > room) return fail(Fault::BodyTooBig);
    }
    if (i == 0) return fail(Fault::Malformed);
    while (i < line_.size() && (line_[i] == ' ' || line_[i] == '\t')) ++i;
    if (i < line_.size() && line_[i] != ';') return fail(Fault::Malformed);
    // A zero size marks the last chunk. The reply is not done yet: trailer lines may follow, and
    // an empty line ends them.
    if (size == 0) {
        step_ = Step::Trailer;
        return;
    }
    left_ = size;
    step_ = Step::ChunkData;
}

void HttpReplyReader::append_body(QByteArrayView bytes) {
    // Announced sizes were checked earlier; for a body that runs to the close this is the only cap
    // check. Subtracting avoids a sum that could overflow.
    if (bytes.size() > max_body_ - body_.size()) return fail(Fault::BodyTooBig);
    const qsizetype needed = body_.size() + bytes.size();
    if (body_.capacity() < needed) {
        // Growth by doubling, but never reserved past the cap.
        body_.reserve(qsizetype(std::min<qint64>(max_body_, std::max<qint64>({needed, 2 * body_.size(), 16 * 1024}))));
    }
    body_.append(bytes);
}

}  // namespace orvex::net
