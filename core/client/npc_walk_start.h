#pragma once

// What became of a start of a walk to a town NPC (a storage operation or a
// shop sale), as the call itself knows it when it returns: the job's first
// steps run inside the call, so an open of the storage, which needs no
// walk, is done before the call returns.

namespace orvex {

enum class NpcWalkStart {
    Queued,       // under way, or waiting behind the walk under way
    Done,         // ended inside the call; its own lines say how
    Steered,      // refused: another owner holds the steering claim (the client logged whose)
    // Nothing went out, or a frame was refused on the way: the send gate
    // is closed (or the call came off the owner thread, whose line says so).
    Unreachable,
};

}  // namespace orvex
