// The tools suite's sanitizer defaults: freed memory is filled. A node of a
// standard container stepped over after it was erased is read inside the
// uninstrumented standard library, where stale but intact pointers would
// carry the walk on as if nothing happened; filled, they fail at once (the
// simulator's connection list is walked so while a socket closes).
// Harmless in a build without the sanitizer, which never calls it.

extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096"; }
