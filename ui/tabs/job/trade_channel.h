#pragma once

// The trader channel and the trade-pet gate over the window's hooks: the
// channel the character is on (0 when unknown), the trader channel (2 when
// none is marked), and whether the trade pet may be used now (trader
// channel, trader job, suit worn). Nothing is kept: every call reads the
// hooks anew. No widgets.

#include <QVariant>
#include <optional>

#include "ui/tabs/job/job_hooks.h"

namespace orvex {

struct CharacterStats;

namespace job {

// A whole number as it is, a fraction cut toward zero, a text holding a
// whole decimal number (sign and blanks allowed); anything else none.
std::optional<qint64> channel_number(const QVariant& v);

qint64 current_channel(const JobHooks& h);
qint64 trade_channel(const JobHooks& h);
bool caravan_pet_unlocked(const CharacterStats* st, const JobHooks& h);

// The trader job by its display text ("Tüccar (Trader)"), any letter case.
bool is_trader_job(const QString& job_type);

}  // namespace job
}  // namespace orvex
