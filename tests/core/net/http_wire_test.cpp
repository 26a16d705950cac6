#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "core/net/http_wire.h"

namespace orvex {
namespace {

using net::HttpReplyReader;
using Fault = HttpReplyReader::Fault;

// What a reader made of a reply: "done <status> <body>" or "failed <fault>".
std::string outcome(const HttpReplyReader& r) {
    if (r.done()) return "done " + std::to_string(r.status()) + ' ' + r.body().toStdString();
    if (!r.failed()) return "open";
    switch (r.fault()) {
    case Fault::BodyTooBig: return "failed body too big";
    case Fault::HeadTooBig: return "failed head too big";
    case Fault::LineTooLong: return "failed line too long";
    case Fault::Malformed: return "failed malformed";
    case Fault::Cut: return "failed cut";
    case Fault::None: break;
    }
    return "failed";
}

// Feeds `reply` in pieces of `piece` bytes (0: whole), then, when `closed`,
// the end of the connection.
std::string read_in_pieces(const QByteArray& reply, qsizetype piece, bool closed, qint64 cap, bool head_only) {
    HttpReplyReader r(cap, head_only);
    if (piece <= 0) piece = reply.size() + 1;
    for (qsizetype i = 0; i < reply.size(); i += piece) r.feed(QByteArrayView(reply).sliced(i, std::min(piece, reply.size() - i)));
    if (closed) r.end_of_stream();
    return outcome(r);
}

const QByteArray LONG_LINE = "X-Long: " + QByteArray(HttpReplyReader::MAX_LINE, 'v') + "\r\n";

QByteArray many_headers(qsizetype total) {
    QByteArray out;
    for (int i = 0; out.size() < total; ++i) out += "X-H" + QByteArray::number(i) + ": " + QByteArray(1000, 'h') + "\r\n";
    return out;
}

// Every case read whole, a byte at a time and in pieces of seven bytes: the
// outcome does not depend on how the connection cut the bytes.
TEST(HttpReplyReader, ReadsEveryFramingAndRefusesWhatPassesItsBounds) {
    struct Case {
        const char* name;
        QByteArray reply;
        bool closed;  // the peer ends the connection after these bytes
        std::string expected;
        qint64 cap = 64;
        bool head_only = false;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, "done 200 hello"},
        {"length, extra bytes ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", false, "done 200 he"},
        {"length equal twice", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\ncontent-length: 2\r\n\r\nhi", false,
         "done 200 hi"},
        {"length differing", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nhi!", false,
         "failed malformed"},
        {"length not digits", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, "failed malformed"},
        {"length huge", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false, "failed malformed"},
        {"length over cap, refused before the body", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", false,
         "failed body too big"},
        {"length at cap", "HTTP/1.1 200 OK\r\nContent-Length: 64\r\n\r\n" + QByteArray(64, 'a'), false,
         "done 200 " + std::string(64, 'a')},
        {"length cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, "failed cut"},
        {"empty length", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, "done 404 "},
        {"to close", "HTTP/1.1 500 Oops\r\n\r\nall of it", true, "done 500 all of it"},
        {"to close, still open", "HTTP/1.1 200 OK\r\n\r\nmore to come", false, "open"},
        {"to close over cap", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(65, 'f'), false, "failed body too big"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\n\r\n",
         false, "done 200 hello world"},
        {"chunked with trailers and upper-case hex",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n", false,
         "done 200 0123456789"},
        {"chunked wins over length",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
         "done 200 ok"},
        {"chunked bare line ends", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n", false, "done 200 ok"},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nok\r\n0\r\n\r\n", false,
         "failed malformed"},
        {"chunk size empty", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", false, "failed malformed"},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX\r\n0\r\n\r\n",
         false, "failed malformed"},
        {"chunk size past the cap, refused before the chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\n", false,
         "failed body too big"},
        {"chunks adding up past the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n" + QByteArray(32, 'a') + "\r\n21\r\n", false,
         "failed body too big"},
        {"chunked cut before the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n", true,
         "failed cut"},
        {"other coding runs to close", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\nraw", true,
         "done 200 raw"},
        {"interim reply skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\n!",
         false, "done 201 !"},
        {"no body for 204", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", false, "done 204 "},
        {"no body for HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", false, "done 200 ", 64, true},
        {"status without reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", false, "done 200 ok"},
        {"folded header", "HTTP/1.1 200 OK\r\nX-A: 1\r\n  2\r\nContent-Length: 2\r\n\r\nok", false, "done 200 ok"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, "failed malformed"},
        {"HTTP/2 status line", "HTTP/2 200\r\n\r\n", false, "failed malformed"},
        {"status not three digits", "HTTP/1.1 20 OK\r\n\r\n", false, "failed malformed"},
        {"header without colon", "HTTP/1.1 200 OK\r\nBroken\r\n\r\n", false, "failed malformed"},
        {"space before colon", "HTTP/1.1 200 OK\r\nContent-Length : 2\r\n\r\nok", false, "failed malformed"},
        {"head cut", "HTTP/1.1 200 OK\r\nContent-Le", true, "failed cut"},
        {"nothing at all", "", true, "failed cut"},
        {"line at its bound", "HTTP/1.1 200 OK\r\nX: " + QByteArray(HttpReplyReader::MAX_LINE - 3, 'v') +
                                  "\r\nContent-Length: 2\r\n\r\nok",
         false, "done 200 ok"},
        {"line past its bound", "HTTP/1.1 200 OK\r\n" + LONG_LINE + "\r\n", false, "failed line too long"},
        {"endless line", "HTTP/1.1 200 OK\r\nX: " + QByteArray(3 * HttpReplyReader::MAX_LINE, 'v'), false,
         "failed line too long"},
        {"endless chunk size line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + QByteArray(2 * HttpReplyReader::MAX_LINE, 'e'),
         false, "failed line too long"},
        {"head past its bound", "HTTP/1.1 200 OK\r\n" + many_headers(HttpReplyReader::MAX_HEAD) + "\r\n", false,
         "failed head too big"},
        {"interim heads share the head's bound",
         ("HTTP/1.1 100 Continue\r\n" + many_headers(HttpReplyReader::MAX_HEAD / 2) + "\r\n").repeated(3), false,
         "failed head too big"},
        {"trailers share the head's bound",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" + many_headers(HttpReplyReader::MAX_HEAD), false,
         "failed head too big"},
    };
    for (const Case& c : cases) {
        for (qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            EXPECT_EQ(read_in_pieces(c.reply, piece, c.closed, c.cap, c.head_only), c.expected)
                << c.name << ", pieces of " << piece;
        }
    }
}

TEST(HttpReplyReader, KeepsTheFinalHeadsHeadersAndNeverHoldsPastItsBounds) {
    HttpReplyReader r(1024);
    r.feed("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 302 Found\r\nlocation: /next\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.status(), 302);
    EXPECT_EQ(r.header("Location"), "/next");
    EXPECT_TRUE(r.header("X-Interim").isEmpty());

    // A flood without a length: refused at the cap, nothing of it kept.
    HttpReplyReader flood(4096);
    flood.feed("HTTP/1.1 200 OK\r\n\r\n");
    const QByteArray block(1000, 'f');
    for (int i = 0; i < 100 && !flood.failed(); ++i) {
        flood.feed(block);
        EXPECT_LE(flood.body().capacity(), 4096);
    }
    EXPECT_EQ(flood.fault(), Fault::BodyTooBig);
    EXPECT_TRUE(flood.body().isEmpty());
}

TEST(HttpRequestBytes, WritesTheRequestLineHostLengthAndHeaders) {
    struct Case {
        const char* method;
        const char* url;
        QByteArray body;
        QByteArray expected;
    };
    const Case cases[] = {
        {"GET", "http://127.0.0.1:8080/api/v1/chars?channel=2&x=%20y", {},
         "GET /api/v1/chars?channel=2&x=%20y HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nAccept: a/b\r\nConnection: "
         "close\r\n\r\n"},
        {"POST", "https://api.example/login", "{}",
         "POST /login HTTP/1.1\r\nHost: api.example\r\nContent-Length: 2\r\nAccept: a/b\r\nConnection: close\r\n\r\n{}"},
        // A POST without a body still says its length; the default port is left out.
        {"POST", "https://api.example:443", {},
         "POST / HTTP/1.1\r\nHost: api.example\r\nContent-Length: 0\r\nAccept: a/b\r\nConnection: close\r\n\r\n"},
        {"DELETE", "http://[::1]:9/x", {}, "DELETE /x HTTP/1.1\r\nHost: [::1]:9\r\nAccept: a/b\r\nConnection: close\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(net::http_request_bytes(c.method, QUrl(QString::fromLatin1(c.url)), {{"Accept", "a/b"}}, c.body), c.expected)
            << c.url;

    EXPECT_TRUE(net::is_sendable_header("Authorization", "Bearer abc.def"));
    for (const auto& [name, value] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
             {"Authorization", "Bearer a\r\nX-Evil: 1"}, {"X", QByteArray("a\0b", 3)}, {"Bad Name", "v"}, {"", "v"},
             {"X:Y", "v"}, {"X", "line\nfeed"}})
        EXPECT_FALSE(net::is_sendable_header(name, value)) << name.toStdString();
}

}  // namespace
}  // namespace orvex
