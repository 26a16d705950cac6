// Stall requests: open, change and close the own stall, view and buy from
// another player's. The replies ("stall.*") go to `on_stall_event`
// unchanged; the client keeps no stall state.

#include <algorithm>

#include "core/client/actions/request_support.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

constexpr qsizetype kTitleMax = 48;    // characters of the stall title
constexpr qsizetype kNoticeMax = 120;  // characters of the stall notice

QString stall_line(const QString& body) { return QStringLiteral("[⛺ Tezgâh] ") + body; }

// "stall.open" and "stall.modify" share one record and one rule; `verb`
// names the step in the line.
bool send_stall_setup(VavUvoWsClient& c, std::string_view type, const char* verb, const QString& title,
                      const std::vector<VavUvoWsClient::StallItem>& items, const QString& notice, qint64 color) {
    if (!c.requests_reach_server()) return false;
    // An item at 0 would be given away to the first buyer.
    if (std::any_of(items.begin(), items.end(), [](const auto& it) { return it.price < 1; })) {
        c.log(QStringLiteral("[-] Tezgâh: fiyatı 1'den düşük eşya var, tezgâh gönderilmedi."));
        return false;
    }
    // The default comes before the trim: a title of blanks stays empty.
    const QString t =
        text::first_code_points((title.isEmpty() ? QStringLiteral("ORVEX Stall") : title).trimmed(), kTitleMax);
    bj::array list;
    list.reserve(items.size());
    for (const auto& it : items) list.push_back(bj::object{{"bagSlot", it.bag_slot}, {"qty", it.qty}, {"price", it.price}});
    bj::object data;
    data["title"] = to_json_string(t);
    data["notice"] = to_json_string(text::first_code_points(notice.trimmed(), kNoticeMax));
    data["color"] = color;
    data["items"] = std::move(list);
    return requests::request(c, type, std::move(data),
                             stall_line(QLatin1Char('\'') + t + QStringLiteral("' ") + QString::fromUtf8(verb) +
                                        QStringLiteral(" (") + QString::number(items.size()) +
                                        QStringLiteral(" eşya)...")));
}

}  // namespace

bool VavUvoWsClient::stall_open(const QString& title, const std::vector<StallItem>& items, const QString& notice,
                                qint64 color) {
    return send_stall_setup(*this, "stall.open", "açılıyor", title, items, notice, color);
}

bool VavUvoWsClient::stall_modify(const QString& title, const std::vector<StallItem>& items, const QString& notice,
                                  qint64 color) {
    return send_stall_setup(*this, "stall.modify", "güncelleniyor", title, items, notice, color);
}

bool VavUvoWsClient::stall_close() {
    return requests::request(*this, "stall.close", bj::object(),
                             stall_line(QStringLiteral("Tezgâh kapatılıyor (stall.close).")));
}

bool VavUvoWsClient::stall_view(const Json& owner_id) {
    return requests::send(*this, "stall.view", bj::object{{"ownerId", owner_id}});
}

bool VavUvoWsClient::stall_buy(const Json& owner_id, qint64 slot, qint64 qty) {
    const qint64 n = std::max<qint64>(1, qty);
    bj::object data;
    data["ownerId"] = owner_id;
    data["slot"] = slot;
    data["qty"] = n;
    return requests::request(*this, "stall.buy", std::move(data),
                             stall_line(QStringLiteral("Oyuncu #") + qtext_of(&owner_id) +
                                        QStringLiteral(" tezgâhından slot ") + QString::number(slot) +
                                        QStringLiteral(" (x") + QString::number(n) + QStringLiteral(") alınıyor...")));
}

}  // namespace orvex
