#pragma once

// The game's REST client: build version, login, game session, channels,
// characters, character creation and the world-entry ticket.
//
// Every operation blocks its caller and is meant for worker threads (one
// call, the character list after a creation, also runs on the interface
// thread). Several threads may call at the same time: each call runs its
// own HTTP exchange, the session fields are guarded, and renewals of the
// game session are serialised. Failures throw ApiError whose text is meant
// for the user; callers match substrings of it ("redirect", "err_trade",
// "name_taken", ...). The password is only ever held for the duration of
// the login call.
//
// Cancellation: the owner hands the client one token (`set_cancel_token`).
// Once it is stopped every call, running or new, ends promptly: the HTTP
// exchange in flight is abandoned, a retry wait is cut short, and the call
// throws ApiCancelled, which callers take as "end silently".

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "core/i18n/source_text.h"
#include "core/net/api_routes.h"
#include "core/net/game_endpoints.h"
#include "core/net/http_exchange.h"

namespace orvex::net {

// The arguments of a character creation (callers pass them by name).
struct CharacterCreateRequest {
    QString name;
    QString style;
    QString weapon;
    QString armor_class;
    qint64 ref_obj_id = 0;
    double height = 1.0;
    double body = 1.0;
    QString race;
    QString gender;
};

// Each request's whole deadline (milliseconds) and the cap of its reply
// body; tests shorten them.
struct ApiLimits {
    int login_timeout_ms = 15000;
    int session_timeout_ms = 15000;
    int enter_timeout_ms = 15000;
    int create_timeout_ms = 15000;
    int list_timeout_ms = 10000;
    int manifest_timeout_ms = 10000;
    qint64 max_reply_bytes = DEFAULT_MAX_REPLY_BYTES;
};

class VavUvoApiClient {
public:
    // Waits between retries; tests replace it to record the waits.
    using Sleeper = std::function<void(double seconds)>;

    using Limits = ApiLimits;

    // The game's default addresses (settings; see GameEndpoints). No I/O.
    VavUvoApiClient();
    explicit VavUvoApiClient(GameEndpoints endpoints, Limits limits = {});

    VavUvoApiClient(const VavUvoApiClient&) = delete;
    VavUvoApiClient& operator=(const VavUvoApiClient&) = delete;

    // Signs in, then opens a game session on the login's channel. Returns
    // the login reply merged with the session reply (the session's keys
    // win). Clears the previous tokens first.
    boost::json::object login(const QString& user_id, const QString& password,
                              const QString& device_name = QString::fromLatin1(DEFAULT_DEVICE_NAME.data(),
                                                                               qsizetype(DEFAULT_DEVICE_NAME.size())));

    // Opens a game session on `channel`; on success stores its token and the
    // channel. Waits and retries while the server is busy (HTTP 409).
    boost::json::object create_session(int channel, int max_retries = 4);

    // The account's characters.
    boost::json::array get_characters(int max_retries = 4);

    // The channel list for `channel_id` (else the current channel). Any
    // status but 200 gives an empty list; transport and JSON errors throw.
    boost::json::array get_channels(std::optional<int> channel_id = std::nullopt);

    // The world-entry ticket of a character on a channel. The reply's
    // "wsUrl" is defaulted and always carries the channel as "ch". Of two
    // entries under way the one asked last sets the current channel: an
    // earlier one answered after it (given up by its caller) does not.
    boost::json::object enter_character(const QString& char_id, int channel_id = 1, int max_retries = 10);

    // Creates a character; returns its record.
    boost::json::object create_character(const CharacterCreateRequest& request);

    // Session fields (safe to read and write from any thread).
    int current_channel() const { return current_channel_.load(); }
    void set_current_channel(int channel) { current_channel_.store(channel); }
    QString token() const;
    QString session_token() const;
    QString build_version() const;
    // Takes `build` when it is a plausible build text ([0-9A-Za-z._-],
    // 1 to 64 characters); returns whether it was taken.
    bool set_build_version(const QString& build);

    const GameEndpoints& endpoints() const { return endpoints_; }
    const Limits& limits() const { return limits_; }
    // Replaces the retry waits; the token is still checked after each one.
    void set_sleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

    // The token every call checks (any thread). Set it before handing the
    // client to workers; a stopped token cancels every call from then on.
    void set_cancel_token(std::stop_token token);
    std::stop_token cancel_token() const;

    // The wait of a rate-limited login, in whole seconds: "1 dk 30 sn", "5 sn".
    static SourceText format_wait(double retry_ms);

private:
    HttpReply send(const QByteArray& method, const QString& path_and_query, const QByteArray& body, int timeout_ms,
                   const QString& bearer) const;
    void fetch_manifest_build();
    void sleep(double seconds) const;
    QString ws_url_with_channel(const QString& ws_url, int channel) const;

    GameEndpoints endpoints_;
    Limits limits_;
    Sleeper sleeper_;

    mutable std::mutex fields_mutex_;
    QString token_;
    QString session_token_;
    QString build_version_;
    std::atomic<int> current_channel_{1};
    std::atomic<std::uint64_t> entries_asked_{0};
    std::stop_token cancel_;

    // One game-session renewal at a time.
    std::mutex session_mutex_;
};

}  // namespace orvex::net

namespace orvex {
using net::CharacterCreateRequest;
using net::VavUvoApiClient;
}  // namespace orvex
