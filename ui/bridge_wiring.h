#pragma once

// The bridge's wiring table: every handler of every bridge signal, in
// connection order, with its target (the window itself or a page reached by
// its attribute name, optionally one of the page's own pages), the page
// contract and operation it calls (ui/page_contracts.h) and the condition
// under which it is connected. Each row holds its typed call: the target is
// cast to the contract once, when the row is connected, and a target that
// does not implement the contract is simply not connected.
//
// Delivery: queued by default (each handler its own event, after the
// dispatch that emitted it); `log_signal` automatic (a line logged on the
// interface thread is shown before the call returns); `stats_signal` and
// `entities_signal` coalesced (their handlers are collected and called by
// the window's one delivery per event-loop turn).

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/world/character_stats.h"
#include "core/world/entity_table.h"

class QObject;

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

// While the handlers of one emission of a run of chat lines (one event for
// a run of emissions, see connect_queued) are called: how many emissions
// of the run come after it; 0 otherwise. A page that keeps at most K lines
// need not file a line with K or more coming after it in the same run.
std::size_t delivery_run_after();

// A handler of a coalesced snapshot, called by the window's delivery.
template <class T>
struct SnapshotHandler {
    QPointer<QObject> target;
    std::function<void(const T&)> call;
};

// The handlers the wiring collected: per queued signal the list its one
// relay connection posts to (one copy of the arguments per emission, shared
// by the handlers' events; typed by the signal), and the handlers of the
// coalesced signals.
struct BridgeHandlers {
    std::map<std::string, std::shared_ptr<void>> queued;
    std::vector<SnapshotHandler<CharacterStats>> stats;
    std::vector<SnapshotHandler<EntityTable>> entities;
};

struct BridgeRow {
    const char* signal;
    const char* page;      // "" = the window
    const char* child;     // "" = the page itself, else the page's own page ("guild_tab", "taxi_tab")
    const char* contract;  // the interface the target implements
    const char* method;    // its operation
    BridgeWhen when;
    BridgePhase phase;
    bool ignore_args;      // the operation takes no arguments (the record is ignored)
    // Whether `target` implements the contract.
    bool (*offered)(QObject* target);
    // Casts `target` (which offers it) to the contract and connects or
    // collects the call.
    void (*attach)(const BridgeRow& row, BridgeSignals* signals, QObject* target, BridgeHandlers& handlers);
};

// The whole table, in connection order.
const std::vector<BridgeRow>& bridge_rows();

// Finds a row's target: the window for page "", else the page (and its
// own page); null while the page is a placeholder.
using BridgeTargetLookup = std::function<QObject*(const BridgeRow&)>;

// Connects the rows of one phase whose target offers the handler. Returns
// the number of handlers connected or collected.
int connect_bridge_rows(BridgeSignals* signals, BridgePhase phase, const BridgeTargetLookup& target,
                        BridgeHandlers& handlers);

// Whether `target` offers the row's handler.
bool bridge_row_offered(const BridgeRow& row, QObject* target);

}  // namespace orvex
