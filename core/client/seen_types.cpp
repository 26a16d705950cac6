/*
 * Bounds the length and the number of the kept type texts, with a flag that tells the first
 * refusal of a full set from later ones.
 */
#include "core/client/seen_types.h"

namespace orvex {

QString SeenTypes::cut(QStringView type) {
    if (type.size() <= MAX_TYPE_CHARS) return type.toString();
    qsizetype n = MAX_TYPE_CHARS;
    // A pair across characters 64 and 65 leaves 63.
    if (type.at(n - 1).isHighSurrogate()) --n;
    return type.left(n).toString();
}

SeenTypes::Add SeenTypes::add(const QString& type) {
    // Checked before the bound, so kept types stay Known in a full set.
    if (types_.contains(type)) return Add::Known;
    if (types_.size() >= MAX_TYPES) {
        if (full_reported_) return Add::Full;
        full_reported_ = true;
        return Add::FullNow;
    }
    types_.insert(type);
    return Add::Added;
}

void SeenTypes::clear() {
    types_.clear();
    full_reported_ = false;
}

QString seen_types_full_line() {
    static_assert(SeenTypes::MAX_TYPES == 256, "the line names the bound");
    return QStringLiteral("[!] Görülen mesaj türleri listesi doldu (256); yeni türler kaydedilmeyecek.");
}

}  // namespace orvex
