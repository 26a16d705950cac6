#pragma once

// The event AI's settings as the events panel hands them to the engine: a
// plain record, one field per setting, each initialised to the value a new
// panel shows. The engine's tick reads only `enabled` and passes the whole
// record on to the event AI.

namespace orvex {

struct EventAIConfig {
    // The panel's master switch.
    bool enabled = true;
};

}  // namespace orvex
