#include "tests/action_harness.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "core/json/json_read.h"
#include "core/client/item_definitions.h"
#include "core/async/task_wait.h"
#include "core/world/qjson.h"
#include "tests/test_support.h"

namespace orvex::test {

namespace bj = boost::json;

HeldHandshakePeer::HeldHandshakePeer() { server_.listen(QHostAddress::LocalHost, 0); }

QString HeldHandshakePeer::url() const { return QStringLiteral("ws://127.0.0.1:%1/ws").arg(server_.serverPort()); }

bool HeldHandshakePeer::holding() {
    while (QTcpSocket* s = server_.nextPendingConnection()) s->setParent(&server_);
    return !server_.findChildren<QTcpSocket*>().isEmpty();
}

ActionHarness::ActionHarness(bool do_connect) {
    net::WsSessionOptions opts;
    // Both sources follow `clock`, so the automation clock reads `clock`;
    // the keep-alive must not take a test's jumps for silence.
    opts.wall_now = [this] { return clock; };
    opts.monotonic_now = [this] { return clock; };
    opts.silence_timeout_s = 1e12;
    opts.logout_pause_ms = 0;
    ws = std::make_unique<VavUvoWsClient>(peer.url(), opts);
    ws->on_log = [this](const orvex::SourceText& logged) { const QString line = logged.turkish();
        if (!line.startsWith(QLatin1String("[TX]"))) logs.push_back(line);
    };
    if (do_connect) connect();
    logs.clear();
}

ActionHarness::~ActionHarness() {
    ws->on_log = nullptr;
    ws.reset();
}

bool ActionHarness::connect() {
    ws->start(QStringLiteral("ticket"), peer.url());
    return wait_until([this] { return ws->has_ws(); }, 10000);
}

bool ActionHarness::start_held(HeldHandshakePeer& held) {
    ws->start(QStringLiteral("ticket"), held.url());
    if (!wait_until([&] { return held.holding() && ws->state.load() == BotState::CONNECTING; }, 10000)) return false;
    if (!wait_until([this] { return !logs.empty(); })) return false;  // the connecting line
    logs.clear();
    return ws->connected_for_requests() && !ws->has_ws();
}

std::vector<SentFrame> ActionHarness::sent() {
    if (ws->has_ws()) {
        ws->_send_msg("test.mark");
        wait_until(
            [this] { return !peer.frames.empty() && peer.frames.back().type == QLatin1String("test.mark"); }, 10000);
    }
    std::vector<SentFrame> out;
    for (auto& f : peer.frames)
        if (f.type != QLatin1String("test.mark")) out.push_back(std::move(f));
    peer.frames.clear();
    return out;
}

namespace {

Task<> fake_pause(ActionHarness* h, double seconds) {
    h->clock += seconds;
    h->pauses.push_back(seconds);
    if (h->on_pause) h->on_pause(seconds);
    co_await delay(std::chrono::milliseconds(0));
}

}  // namespace

void ActionHarness::fake_pauses() {
    ws->action_pause = [this](double s) { return fake_pause(this, s); };
}

bool ActionHarness::tasks_done(int timeout_ms) {
    return wait_until([this] { return ws->session_tasks().active_count() == 0; }, timeout_ms);
}

std::vector<QString> ActionHarness::take_logs() { return std::exchange(logs, {}); }

ScopedItemDefinitions::ScopedItemDefinitions(const char* table_json)
    : table_(std::make_shared<bj::object>(json::parse(table_json).as_object())) {
    set_item_definition_source([t = table_](std::string_view id) -> std::optional<bj::object> {
        if (const bj::value* v = json::get(*t, id); v && v->is_object()) return v->get_object();
        return std::nullopt;
    });
}

ScopedItemDefinitions::~ScopedItemDefinitions() { set_item_definition_source({}); }

Entity zone_object(qint64 id, const char* type, const char* name, const char* model, double x, double z,
                   const char* code) {
    Entity e;
    e.entity_id = id;
    e.entity_type = QString::fromUtf8(type);
    e.name = QString::fromUtf8(name);
    e.model_key = QString::fromUtf8(model);
    if (code) e.code_name = QString::fromUtf8(code);
    e.position = Vector3{x, 0, z};
    return e;
}

bj::value js(const char* text) { return json::parse(text); }

Task<std::vector<std::pair<double, double>>> fixed_route(std::vector<std::pair<double, double>> route) {
    co_return route;
}

NpcAnswers::NpcAnswers(ActionHarness& h) : h_(h), before_(h.ws->send_tap) {
    h.ws->send_tap = [this](std::string_view type, const std::optional<boost::json::value>& d) {
        if (before_) before_(type, d);
        if (!h_.ws->requests_reach_server()) return;
        const bool storage = type.starts_with("bank.") ||
                             (type == "guild.bank" && d && json::text_of(json::get(*d, "op")) != "open");
        // The report's own line ("... Güncellendi") is the dispatcher's,
        // not the job's: it is taken out again.
        const std::size_t lines = h_.logs.size();
        if (storage) {
            ++answered;
            // The storage as the client holds it: the report answers, it
            // moves nothing in the test's world.
            const bool guild = type == "guild.bank";
            bj::array listed;
            if (const bj::object* kept = json::as_object(json::get(h_.ws->inventory, guild ? "guild_storage" : "storage")))
                for (const auto& kv : *kept) {
                    if (!kv.value().is_object()) continue;
                    bj::object r = kv.value().get_object();
                    r["slot"] = std::stoll(std::string(kv.key()));
                    listed.push_back(std::move(r));
                }
            h_.ws->_dispatch_msg(bj::object{{"t", guild ? "guild.bankState" : "bank.items"},
                                            {"d", bj::object{{"items", std::move(listed)}}}});
        } else if (type == "shop.sell" && d) {
            ++answered;
            const std::string slot = std::to_string(json::try_int(json::get(*d, "bagSlot")).value_or(-1));
            h_.ws->_dispatch_msg(js((R"({"t": "inv.update", "d": {"bag": {")" + slot + R"(": null}}})").c_str()));
        }
        if (h_.logs.size() > lines) h_.logs.resize(lines);
    };
}

NpcAnswers::~NpcAnswers() { h_.ws->send_tap = before_; }

}  // namespace orvex::test
