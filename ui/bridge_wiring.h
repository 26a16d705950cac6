#pragma once

// The bridge's wiring table: every handler of every bridge signal, in
// connection order, with its target (the window itself or a page reached by
// its attribute name, optionally a named child page) and the condition under
// which it is connected. Handlers are found by name through Qt's meta-object
// (a slot or Q_INVOKABLE with the bridge's argument types), so a page that
// does not offer a handler is simply not connected and a tab that lands
// later is wired without a change here.
//
// Delivery: queued by default (each handler its own event, after the
// dispatch that emitted it); `log_signal` automatic (a line logged on the
// interface thread is shown before the call returns); `stats_signal` and
// `entities_signal` coalesced (their handlers are collected and called by
// the window's one delivery per event-loop turn).

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/bound_method.h"

namespace orvex {

class BridgeSignals;

enum class BridgeWhen {
    Always,     // the page's handler is part of its contract
    PageHasIt,  // connected only when the page offers it
    GuildPage,  // only when the character page has its guild page
};

enum class BridgePhase {
    Window,  // before the pages exist: the window's own handlers
    Pages,   // after every page is built
};

struct BridgeRow {
    const char* signal;
    const char* page;    // "" = the window
    const char* child;   // "" = the page itself, else the named child page
    const char* method;
    BridgeWhen when;
    BridgePhase phase;
    bool ignore_args;    // the handler takes no arguments (the record is ignored)
};

// The whole table, in connection order.
const std::vector<BridgeRow>& bridge_rows();

// Finds a row's target: the window for page "", else the page (and its
// named child); null while the page is a placeholder.
using BridgeTargetLookup = std::function<QObject*(const BridgeRow&)>;

// One connected handler; `no_args` for a handler that ignores the record.
struct BridgeHandler {
    BoundMethod method;
    bool no_args = false;
};

// The handlers the wiring collected: per queued signal the list its one
// relay connection posts to (one copy of the arguments per emission, shared
// by the handlers' events), and the handlers of the coalesced signals.
struct BridgeHandlers {
    std::map<std::string, std::shared_ptr<std::vector<BridgeHandler>>> queued;
    std::vector<BoundMethod> stats;
    std::vector<BoundMethod> entities;
};

// Connects the rows of one phase whose target offers the handler. Returns
// the number of handlers connected or collected.
int connect_bridge_rows(BridgeSignals* signals, BridgePhase phase, const BridgeTargetLookup& target,
                        BridgeHandlers& handlers);

// Whether `target` offers the row's handler with the bridge's argument types.
bool bridge_row_offered(const BridgeRow& row, QObject* target);

// For every built page (target not null), the "always" rows it does not
// offer, as "page[.child].method".
QStringList missing_always_handlers(const BridgeTargetLookup& target);

}  // namespace orvex
