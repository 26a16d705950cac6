#include "core/i18n/text_direction.h"

#include "core/i18n/i18n.h"

namespace orvex {

bool is_right_to_left(const QString& lang) {
    const QString code = lang.isEmpty() ? get_language() : lang.trimmed().toLower();
    return code == u"ar";
}

QString held_left_to_right(const QString& text) {
    bool latin = false;
    for (const char32_t c : text.toUcs4()) {  // whole code points: a picture is two units
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirL) {
            latin = true;
            break;
        }
        if (d == QChar::DirR || d == QChar::DirAL) break;
    }
    if (!latin) return text;
    return QChar(0x200E) + text + QChar(0x200E);
}

}  // namespace orvex
