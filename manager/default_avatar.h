#pragma once

// The picture a character card shows until its bot names a portrait.

#include <QPixmap>
#include <QString>

namespace orvex {

// 40 x 40, transparent outside a rounded #1E293B square framed in #334155,
// holding the first character of `letter` upper-cased (locale-independent;
// "O" for an empty text) in #FACC15, bold, centred.
QPixmap _make_default_avatar(const QString& letter);

}  // namespace orvex
