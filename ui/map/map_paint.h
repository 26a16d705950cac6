#pragma once

// Small painting helpers shared by the map's drawing files.

#include <QColor>
#include <QFont>
#include <QString>

namespace orvex::map_paint {

inline QColor rgba(int r, int g, int b, int a) { return QColor(r, g, b, a); }
inline QColor hex(const char* s) { return QColor(QString::fromLatin1(s)); }
inline QFont bold_font(const char* family, int points) {
    QFont f(QString::fromLatin1(family), points);
    f.setBold(true);
    return f;
}

}  // namespace orvex::map_paint
