/*
 * Turns received bytes into a request and a reply into bytes to send; it does no socket work and
 * keeps no request state between calls. The caller hands parse its whole buffer again as more data
 * comes in, until a request results. is_websocket_upgrade works on the same raw bytes and needs no
 * parsed request.
 */
#include "tools/vavuvo_sim/sim_http.h"

#include <QUrl>
#include <QUrlQuery>

namespace orvex::sim {

QString SimHttpRequest::bearer() const {
    const QByteArray auth = header("authorization").trimmed();
    if (!auth.startsWith("Bearer ")) return {};
    return QString::fromUtf8(auth.mid(7)).trimmed();
}

QString SimHttpRequest::query_item(const QString& key) const {
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

// `consumed` is written only when a request is returned. With the blank line found at offset 40
// and a body of 5 bytes it becomes 40 + 4 + 5 = 49.
std::optional<SimHttpRequest> SimHttp::parse(const QByteArray& data, qsizetype* consumed) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    const QList<QByteArray> lines = data.left(end).split('\n');
    if (lines.isEmpty()) return std::nullopt;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    if (first.size() < 3) return std::nullopt;
    SimHttpRequest req;
    req.method = first[0];
    req.raw_target = first[1];
    const qsizetype q = req.raw_target.indexOf('?');
    const QByteArray raw_path = q < 0 ? req.raw_target : req.raw_target.left(q);
    req.path = QUrl::fromPercentEncoding(raw_path);
    if (q >= 0) req.query = QString::fromUtf8(req.raw_target.mid(q + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        // Names are stored in lower case because header() looks them up exactly; a repeated header
        // replaces the earlier one. Only the first colon splits, so "Host: a:80" keeps "a:80".
        req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing or non-numeric length reads as 0, which gives an empty body.
    const qsizetype length = req.header("content-length").toLongLong();
    const qsizetype body_start = end + 4;
    if (data.size() - body_start < length) return std::nullopt;
    req.body = data.mid(body_start, length);
    if (consumed) *consumed = body_start + length;
    return req;
}

bool SimHttp::is_websocket_upgrade(const QByteArray& head) {
    return head.toLower().contains("upgrade: websocket");
}

QByteArray SimHttp::format(const SimHttpReply& reply) {
    static const QHash<int, QByteArray> reasons = {
        {200, "OK"},           {201, "Created"},         {302, "Found"},        {307, "Temporary Redirect"},
        {400, "Bad Request"},  {401, "Unauthorized"},    {404, "Not Found"},    {409, "Conflict"},
        {426, "Upgrade Required"}, {429, "Too Many Requests"}, {500, "Internal Server Error"},
        {503, "Service Unavailable"},
    };
    // A status outside the table still gets a phrase, as in "HTTP/1.1 418 Status".
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasons.value(reply.status, "Status") + "\r\n";
    out += "Content-Type: " + reply.content_type + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

}  // namespace orvex::sim
