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

// "stall.open" and "stall.modify" share one record and one rule; `line`
// is the step's own line, its places the title and the item count.
bool send_stall_setup(VavUvoWsClient& c, std::string_view type, const char* line, const QString& title,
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
                             SourceText(QString::fromUtf8(line),
                                        {plain(text::plain_line(t)), plain(QString::number(items.size()))}));
}

}  // namespace

bool VavUvoWsClient::stall_open(const QString& title, const std::vector<StallItem>& items, const QString& notice,
                                qint64 color) {
    return send_stall_setup(*this, "stall.open", "[⛺ Tezgâh] '{1}' açılıyor ({2} eşya)...", title, items, notice, color);
}

bool VavUvoWsClient::stall_modify(const QString& title, const std::vector<StallItem>& items, const QString& notice,
                                  qint64 color) {
    return send_stall_setup(*this, "stall.modify", "[⛺ Tezgâh] '{1}' güncelleniyor ({2} eşya)...", title, items, notice, color);
}

bool VavUvoWsClient::stall_close() {
    return requests::request(*this, "stall.close", bj::object(),
                             QStringLiteral("[⛺ Tezgâh] Tezgâh kapatılıyor (stall.close)."));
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
                             SourceText(QStringLiteral("[⛺ Tezgâh] Oyuncu #{1} tezgâhından slot {2} (x{3}) alınıyor..."),
                                        {plain(qtext_of(&owner_id)), plain(QString::number(slot)), plain(QString::number(n))}));
}

}  // namespace orvex
