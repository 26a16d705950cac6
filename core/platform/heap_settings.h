#pragma once

// The allocator's thresholds, fixed once at start-up, before any thread
// exists. glibc raises its mmap and trim thresholds each time a large
// block is freed (up to 32 and 64 MB): after one list message of 100,000
// rows every arena of the process, the socket thread's among them, kept
// tens of megabytes of freed memory at its top that even malloc_trim does
// not give back. Fixed values stop that: a block of at least
// HEAP_MMAP_THRESHOLD is mapped of its own and gone when freed, and an
// arena hands its free top back once it passes HEAP_TRIM_THRESHOLD.
// The bot's start-up and the benchmarks that measure its memory call it.

#include <cstddef>

namespace orvex {

inline constexpr std::size_t HEAP_MMAP_THRESHOLD = std::size_t(256) * 1024;
inline constexpr std::size_t HEAP_TRIM_THRESHOLD = std::size_t(2) * 1024 * 1024;

// Sets both; nothing where the allocator is not glibc's (or is replaced,
// as under the address sanitiser). True when the allocator took them.
bool fix_heap_thresholds();

// Hands the allocator's free pages back to the system: glibc's malloc_trim
// over every arena, pages amid a heap included, which no threshold reaches
// (freed blocks below HEAP_MMAP_THRESHOLD stay resident otherwise, and a
// free top below HEAP_TRIM_THRESHOLD too). Nothing where the allocator is
// not glibc's. For the places that free much at once and then live on: a
// flood's lists once read, a hidden window's style caches, a merge of the
// shared death list the process does not keep.
void give_back_free_heap();

// Regular expressions run in the matcher's interpreter, not as compiled
// machine code: compiled, they cost every bot executable pages (2.4 MB
// while the phrase table was one pattern of some 700 alternatives; it is
// an index now, core/i18n/i18n.cpp), more than the program's matching
// costs it in time. Call before the first
// expression is matched (the setting is read once); a value the user set
// in the environment (QT_ENABLE_REGEXP_JIT) is kept.
void interpret_regular_expressions();

}  // namespace orvex
