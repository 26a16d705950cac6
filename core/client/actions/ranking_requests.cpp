// Ranking boards and buff cancel. The guild panel's ranking request is the
// "guild" board of `request_rankings`: one "rank.list" sender for both.

#include "core/client/actions/request_support.h"
#include "core/text.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

void VavUvoWsClient::request_rankings(const QString& rank_type, const QString& job_type) {
    if (!requests_reach_server()) return;
    const QString type = (rank_type.isEmpty() ? QStringLiteral("player") : rank_type).trimmed().toLower();
    if (type == QLatin1String("unique")) {
        requests::send(*this, "unique.op", bj::object{{"op", "board"}, {"kind", "rank"}});
        return;
    }
    bj::object data;
    data["type"] = to_json_string(type);
    if (type.startsWith(QLatin1String("job_"))) {
        data["jobType"] = to_json_string(type.mid(type.indexOf(QLatin1Char('_')) + 1));
    } else if (type == QLatin1String("job") && !job_type.isEmpty()) {
        const QString kind = job_type.toLower();
        data["type"] = to_json_string(QStringLiteral("job_") + kind);
        data["jobType"] = to_json_string(kind);
    }
    requests::send(*this, "rank.list", std::move(data));
}

bool VavUvoWsClient::cancel_buff(const Json& group_id, const QString& buff_name) {
    if (!requests_reach_server()) return false;
    // Not set (empty, null, 0, false) is no buff at all.
    const QString id = json::truthy(&group_id) ? qtext_of(&group_id).trimmed() : QString();
    if (id.isEmpty()) return false;
    return requests::request(*this, "buff.cancel", bj::object{{"groupId", to_json_string(id)}},
                             SourceText(QStringLiteral("[❌ Buff İptal] '{1}' buff'ı iptal edildi (buff.cancel)."),
                                        {plain(buff_name.isEmpty() ? id : text::plain_line(buff_name))}));
}

}  // namespace orvex
