#pragma once

// The session's kill count while no item log page exists: the shell books
// kills into it and the status tick and the manager telemetry read it as
// they read the page's; another character's starts from 0, as the page's
// run does. No widget, no drop list.

#include <QString>

#include "ui/page_contracts.h"

namespace orvex {

class SessionKillCount final : public DropLogView, public CharacterChange {
public:
    qint64 total_kills() const override { return kills_; }
    void set_total_kills(qint64 n) override { kills_ = n; }
    void update_tick() override {}
    void add_drop(const QString&, const SourceText&, const SourceText&, const SourceText&) override {}
    void start_for_another_character() override { kills_ = 0; }

private:
    qint64 kills_ = 0;
};

}  // namespace orvex
