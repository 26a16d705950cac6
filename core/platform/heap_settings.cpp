#include "core/platform/heap_settings.h"

#include <QByteArray>
#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvex {

bool fix_heap_thresholds() {
#if defined(__GLIBC__)
    // Setting either by hand turns glibc's dynamic adjustment off.
    const bool mmap_set = mallopt(M_MMAP_THRESHOLD, int(HEAP_MMAP_THRESHOLD)) == 1;
    const bool trim_set = mallopt(M_TRIM_THRESHOLD, int(HEAP_TRIM_THRESHOLD)) == 1;
    return mmap_set && trim_set;
#else
    return false;
#endif
}

void give_back_free_heap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void interpret_regular_expressions() {
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_REGEXP_JIT")) qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
}

}  // namespace orvex
