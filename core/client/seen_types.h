#pragma once

// The message types a session has already reported (the unknown types, the
// types whose handling failed), so that each is logged once. The texts come
// from the server, so both their number and their length are bounded: a
// type text is cut to MAX_TYPE_CHARS characters before it is logged or
// kept, and once MAX_TYPES types are kept no further one is kept or logged.
// Owner (interface) thread.

#include <QSet>
#include <QString>
#include <QStringView>

namespace orvex {

class SeenTypes {
public:
    static constexpr qsizetype MAX_TYPES = 256;
    static constexpr qsizetype MAX_TYPE_CHARS = 64;

    enum class Add {
        Added,     // new: report it
        Known,     // reported before
        FullNow,   // refused, the first refusal of the session: say the set is full
        Full,      // refused again
    };

    // `type` cut to MAX_TYPE_CHARS characters (never inside a surrogate pair).
    static QString cut(QStringView type);

    // Adds a type already cut by `cut`.
    Add add(const QString& type);

    bool contains(const QString& type) const { return types_.contains(type); }
    qsizetype size() const { return types_.size(); }
    bool empty() const { return types_.isEmpty(); }
    // A new session: nothing reported yet.
    void clear();

private:
    QSet<QString> types_;
    bool full_reported_ = false;
};

// The line that says a set is full, logged once per set and session.
QString seen_types_full_line();

}  // namespace orvex
