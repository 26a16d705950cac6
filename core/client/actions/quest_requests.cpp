// Quest requests: the catalogue and quest state, accept, claim, abandon.
// A quest id always goes out as text.

#include "core/client/actions/request_support.h"
#include "core/world/qjson.h"

namespace orvex {

namespace bj = boost::json;

namespace {

// The state is asked for this long after the catalogue.
constexpr double QUEST_STATE_DELAY_S = 0.12;

// One quest request; an id that is not set (null, false, 0, "") sends
// nothing, one of blanks is sent as the empty id.
void quest_request(VavUvoWsClient& c, std::string_view type, const VavUvoWsClient::Json& quest_id, const char* head,
                   const char* tail) {
    if (!json::truthy(&quest_id)) return;
    const QString id = qtext_of(&quest_id).trimmed();
    requests::request(c, type, bj::object{{"questId", to_json_string(id)}},
                      SourceText(QString::fromUtf8(head) + QStringLiteral("{1}") + QString::fromUtf8(tail), {plain(id)}));
}

}  // namespace

void VavUvoWsClient::request_quests() {
    if (!requests_reach_server()) return;
    session_tasks().spawn(_do_quest_refresh(), QStringLiteral("quest refresh"));
}

Task<> VavUvoWsClient::_do_quest_refresh() {
    if (!requests::send(*this, "quest.catalog", bj::object())) co_return;
    co_await pause_for(QUEST_STATE_DELAY_S);
    requests::send(*this, "quest.state", bj::object());
}

void VavUvoWsClient::accept_quest(const Json& quest_id) {
    quest_request(*this, "quest.accept", quest_id, "[📜 Görev] Görev kabul ediliyor: ", " (quest.accept)");
}

void VavUvoWsClient::claim_quest(const Json& quest_id) {
    quest_request(*this, "quest.claim", quest_id, "[🎁 Görev] Görev ödülü alınıyor: ", " (quest.claim)");
}

void VavUvoWsClient::abandon_quest(const Json& quest_id) {
    quest_request(*this, "quest.abandon", quest_id, "[📜 Görev] Görev iptal ediliyor: ", " (quest.abandon)");
}

}  // namespace orvex
