/*
 * Walks the channels WorldEntryAttempts offers and asks for a world ticket on each until one is
 * granted, the entry goes stale, or the channels run out. A granted ticket carries the job's
 * my_seq, which start_world_session compares with the live entry number before it starts the
 * client. Each hook is tested before its call, so an empty one just skips its step.
 */
#include "core/session/world_entry_worker.h"

#include <boost/json.hpp>
#include <exception>

#include "core/errors.h"
#include "core/net/api_error.h"
#include "core/net/vavuvo_api_client.h"
#include "core/session/login_rules.h"
#include "core/session/world_entry_rules.h"

namespace orvex::session {

namespace bj = boost::json;

void run_world_entry(const WorldEntryJob& job, const WorldEntryHooks& hooks) {
    const auto current = [&job] {
        // With a null enter_seq only the stop token can make the entry stale.
        return !job.cancel.stop_requested() && (!job.enter_seq || job.enter_seq->load() == job.my_seq);
    };
    const auto log = [&hooks](const SourceText& line) {
        if (hooks.log && !line.is_empty()) hooks.log(line);
    };

    WorldEntryAttempts attempts(job.channel, job.trade_channel);
    SourceText last_err;
    bool session_ended = false;
    while (attempts.has_current()) {
        const int try_ch = attempts.current();
        if (!current()) return;
        // The flag is set before the blocking hook runs, so the old session is ended once per job,
        // not once per channel.
        if (!session_ended) {
            session_ended = true;
            if (hooks.end_running_session) hooks.end_running_session();
            if (!current()) return;
        }
        SourceText error;
        QByteArray raw_body;
        try {
            const bj::object reply = job.api->enter_character(job.char_id, try_ch, attempts.retry_budget());
            if (!current()) return;
            const bj::value record(reply);
            if (const auto ticket = ticket_of(record)) {
                if (hooks.granted)
                    hooks.granted(WorldTicket{*ticket, world_ws_address(record, try_ch, job.api->endpoints().ws_default),
                                              job.api->build_version(), try_ch, job.my_seq});
                return;
            }
            // A reply without a ticket bypasses on_failure; its error reaches the final line only
            // if no later channel replaces it.
            last_err = missing_ticket_error(record);
            attempts.advance();
            continue;
        } catch (const net::ApiCancelled&) {
            return;  // the owner is going away: no line, no next channel
        } catch (const net::ApiError& e) {
            error = error_text(e, &loggable_error);
            raw_body = e.body();
        } catch (const std::exception& e) {
            error = error_text(e, &loggable_error);
        } catch (...) {
            error = SourceText(QStringLiteral("Bilinmeyen hata"));
        }
        if (!current()) return;
        last_err = error;
        // Runs before advance(), while attempts still stands on the failed channel; raw_body is
        // empty unless an ApiError supplied it.
        log(attempts.on_failure(error, raw_body, true));
        attempts.advance();
    }
    if (!current() || last_err.is_empty()) return;
    log(final_failure_line(last_err));
    if (hooks.failed) hooks.failed(last_err);
}

bool start_world_session(const WorldTicket& ticket, const std::atomic<int>& enter_seq, const WorldStartHooks& hooks) {
    // A ticket with seq 4 is dropped once enter_seq reads 5, before any hook runs.
    if (enter_seq.load() != ticket.seq) return false;
    if (hooks.log) hooks.log(ticket_line(ticket.channel, ticket.ws_url));
    if (hooks.start) hooks.start(ticket.ticket, ticket.ws_url, ticket.build_version);
    if (hooks.show_channel) hooks.show_channel(ticket.channel);
    return true;
}

}  // namespace orvex::session
