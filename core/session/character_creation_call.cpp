#include "core/session/character_creation_call.h"

#include <exception>

#include "core/async/task_wait.h"
#include "core/errors.h"
#include "core/session/char_create_catalog.h"

namespace orvex {

Task<CreationOutcome> create_character_on_worker(QThreadPool* pool, std::shared_ptr<VavUvoApiClient> api,
                                                 CharacterCreateRequest request) {
    auto job = on_worker(*pool, [client = api, request] { return client->create_character(request); });
    CreationOutcome out;
    try {
        out.created = creation_result_record(co_await job, request.name);
        out.ok = true;
    } catch (const std::exception& e) {
        out.err = QString::fromUtf8(e.what());
        out.reason = error_text(e);
    }
    co_return out;
}

}  // namespace orvex
