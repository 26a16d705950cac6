#pragma once

// Times until which something is blocked, by key (`ws.skill_cooldowns`:
// skill group -> ready again; `ws._direction_blocked_skills`: skill group
// -> blocked until). Keys come from the server, so entries past their time
// are swept, at most once a minute, when an entry is stored. Times are
// seconds of the automation clock. Owner (interface) thread.

#include <QHash>
#include <QString>

namespace orvex {

class ExpiryTable {
public:
    static constexpr double SWEEP_INTERVAL_S = 60.0;
    using const_iterator = QHash<QString, double>::const_iterator;

    // Stores `until` under `key`; first, when the last sweep lies a minute
    // or more before `now`, removes every entry whose time is before `now`.
    void set(const QString& key, double until, double now);

    // The stored time, or `dflt` when none.
    double value(const QString& key, double dflt = 0.0) const { return until_.value(key, dflt); }
    bool contains(const QString& key) const { return until_.contains(key); }
    bool remove(const QString& key) { return until_.remove(key); }
    void clear() { until_.clear(); }
    qsizetype size() const { return until_.size(); }
    bool empty() const { return until_.isEmpty(); }
    const_iterator begin() const { return until_.cbegin(); }
    const_iterator end() const { return until_.cend(); }

private:
    QHash<QString, double> until_;
    double last_sweep_ = 0.0;
};

}  // namespace orvex
