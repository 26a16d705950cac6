#pragma once

// The lines of a job behind an NPC walk (storage operations, shop sales):
// what it moves, and how its request was refused or went unanswered.
// Widget-free; any thread.

#include <QString>

#include "core/client/item_identity.h"
#include "core/i18n/source_text.h"

namespace orvex::actions {

// "<item name> (x<qty>)": the piece's name from the reference data (its id
// when the data has none), "Slot <n>" for a job that knows only the slot.
SourceText piece_text(const items::PieceRef& piece, qint64 qty);

// "[!] <request> reddedildi (<code or key>); hiçbir şey taşınmadı." with
// what the user can do: for a refusal of reach, stand beside the NPC.
// `refusal` is the server's code or key, shown as one plain line and cut.
SourceText npc_refusal_line(const SourceText& request, const QString& refusal);

// No answer within the bound: the result is to be checked before a retry.
SourceText npc_silence_line(const SourceText& request);

// The job's item is no longer in `where` (the bag, a storage) when it is
// looked for again: the job is dropped and nothing moved.
SourceText npc_gone_line(const SourceText& request, const SourceText& moved, const SourceText& where);

// The longest code or key a refusal line quotes.
inline constexpr qsizetype MAX_QUOTED_REFUSAL = 120;

}  // namespace orvex::actions
