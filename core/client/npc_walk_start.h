#pragma once

// What became of a start of a walk to a town NPC (a storage operation or a
// shop sale), as the call itself knows it when it returns: the job's first
// steps run inside the call, so an open of the storage, which needs no
// walk, is done before the call returns. And how the job ended, for the
// page that asked it: the job logs its line and hands the same line to the
// page's report, so the page never keeps saying "under way" for a job that
// moved nothing.

#include <functional>

#include "core/i18n/source_text.h"

namespace orvex {

enum class NpcWalkStart {
    Queued,       // under way, or waiting behind the walk under way
    Done,         // ended inside the call; its own lines say how
    Steered,      // refused: another owner holds the steering claim (the client logged whose)
    // Nothing went out, or a frame was refused on the way: the send gate
    // is closed (or the call came off the owner thread, whose line says so).
    Unreachable,
};

enum class NpcJobEnd {
    Served,        // the server's report of the storage (or the bag) answered the request
    Refused,       // the server refused the request; nothing was moved
    NothingMoved,  // dropped before its request: the item is gone, or the NPC was not reached
    NoAnswer,      // the request went out and no answer came within the bound
    CutShort,      // the session ended first
};

struct NpcJobOutcome {
    NpcJobEnd end = NpcJobEnd::Served;
    SourceText line;  // as logged
};

// Told once, on the owner thread, when the job ends (however it ends).
using NpcJobReport = std::function<void(const NpcJobOutcome&)>;

}  // namespace orvex
