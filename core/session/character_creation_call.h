#pragma once

// One character creation request as a step of a task: the blocking REST
// call runs on a worker of `pool` with copies only (the shared client and
// the request); the task resumes on its own thread with the outcome. When
// the awaiting task is cancelled, the worker runs to its end and its
// result is dropped.

#include <QString>
#include <QThreadPool>
#include <boost/json/object.hpp>
#include <memory>

#include "core/async/task.h"
#include "core/i18n/source_text.h"
#include "core/net/vavuvo_api_client.h"

namespace orvex {

struct CreationOutcome {
    bool ok = false;
    boost::json::object created;  // on success: never empty (see creation_result_record)
    QString err;                  // on failure: the client's text ("name_taken: ..."), Turkish
    SourceText reason;            // the same as the user is told it
};

Task<CreationOutcome> create_character_on_worker(QThreadPool* pool, std::shared_ptr<VavUvoApiClient> api,
                                                 CharacterCreateRequest request);

}  // namespace orvex
