#pragma once

// Gives the memory of a flood back to the system once it is over. A list
// message of 100,000 rows is parsed on the socket thread and released once
// read (the pages keep the row cap's worth), but the allocator keeps the
// freed pages mapped: a round of floods left some 300 MB resident. When the
// readers have cut rows (core/row_cap.h) and no more were cut for a second,
// the window has the allocator hand its free pages back, once per flood.
// Interface thread only.

class QObject;

namespace orvex {

// Watches on a timer owned by `owner`.
void watch_flood_memory(QObject* owner);

}  // namespace orvex
