#pragma once

// The bytes of one HTTP/1.1 exchange: the request as written on the wire,
// and a reader of the reply as it arrives from the connection. Widget-free
// and socket-free, so the reader can be fed any bytes in any pieces.
//
// The reader is bounded everywhere: a line of the head (status line, a
// header, a chunk size line, a trailer) may hold at most MAX_LINE bytes,
// the whole head (with the heads of interim 1xx replies and the trailers)
// at most MAX_HEAD, and the body at most the cap given. A length announced
// beyond the cap (Content-Length, or a chunk size) is refused before any
// of that body is read. What it holds never passes those figures, whatever
// the peer sends.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QUrl>

namespace orvex::net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The request's bytes: request line, Host, Content-Length (when a body is
// sent or the method carries one), the given headers, "Connection: close",
// then the body. Names and values were checked with `is_sendable_header`.
QByteArray http_request_bytes(const QByteArray& method, const QUrl& url, const HttpHeaders& headers,
                              const QByteArray& body);

// False for a name that is not an HTTP token or a value with CR, LF or
// NUL: either would end the header early and let the rest be read as
// another header or request.
bool is_sendable_header(const QByteArray& name, const QByteArray& value);

class HttpReplyReader {
public:
    static constexpr qsizetype MAX_LINE = 8 * 1024;
    static constexpr qsizetype MAX_HEAD = 64 * 1024;

    enum class State { Head, Body, Done, Failed };
    enum class Fault {
        None,
        BodyTooBig,   // the body, announced or sent, passes the cap
        HeadTooBig,   // the head passes MAX_HEAD
        LineTooLong,  // one line passes MAX_LINE
        Malformed,    // not HTTP/1.x, or a length or chunk that cannot be read
        Cut,          // the connection ended before the reply did
    };

    // `head_only`: the request was HEAD, so no body follows whatever the
    // headers announce.
    explicit HttpReplyReader(qint64 max_body, bool head_only = false);

    // Takes the next bytes of the connection. Bytes after the end of the
    // reply are ignored (the connection is closed after one exchange).
    void feed(QByteArrayView data);
    // The peer ended the connection: a body read to the end is complete,
    // any other unfinished reply is Cut.
    void end_of_stream();

    State state() const { return state_; }
    Fault fault() const { return fault_; }
    bool done() const { return state_ == State::Done; }
    bool failed() const { return state_ == State::Failed; }

    // Once the head is read (state Body or Done): the final status and its
    // headers (names as sent; interim 1xx heads are dropped).
    int status() const { return status_; }
    const HttpHeaders& headers() const { return headers_; }
    // The first value of a header, its name matched without case; empty
    // when absent.
    QByteArray header(QByteArrayView name) const;
    const QByteArray& body() const { return body_; }
    QByteArray take_body() { return std::move(body_); }

private:
    enum class Framing { None, Length, Chunked, ToClose };
    enum class Step { StatusLine, HeaderLine, ChunkSize, ChunkData, ChunkEnd, Trailer, Data };

    void fail(Fault f);
    // Takes one line from `data` at `pos` into line_; true once it is whole.
    bool take_line(QByteArrayView data, qsizetype& pos, bool counts_to_head);
    void on_line();
    void on_status_line();
    void on_header_line();
    void on_head_end();
    void on_chunk_size_line();
    void append_body(QByteArrayView bytes);

    qint64 max_body_;
    bool head_only_;
    State state_ = State::Head;
    Fault fault_ = Fault::None;
    Step step_ = Step::StatusLine;
    Framing framing_ = Framing::None;
    QByteArray line_;
    qsizetype head_bytes_ = 0;
    int status_ = 0;
    HttpHeaders headers_;
    qint64 left_ = 0;  // bytes still to come of the body (Length) or this chunk
    QByteArray body_;
};

}  // namespace orvex::net
