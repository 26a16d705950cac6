#include "core/i18n/text_direction.h"

#include "core/i18n/i18n.h"

namespace orvex {

bool is_right_to_left(const QString& lang) {
    const QString code = lang.isEmpty() ? get_language() : lang.trimmed().toLower();
    return code == u"ar";
}

}  // namespace orvex
