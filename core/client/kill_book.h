#pragma once

// The kills already counted: a bounded set of monster ids (the newest 512).
// Every report of one death (a death message, a lethal hit, the experience
// of a kill, all booked by the client in the order the messages come; the
// engine's tick for a held target found dead) books the id here, and only
// the first booking counts, so each dead monster is counted once whichever
// report comes first. Monster ids belong to a session, and a server gives a used
// id to a new monster: the book is emptied where a session begins, and an
// id's booking ends when that id is seen alive again. Owner (interface)
// thread.

#include <QSet>
#include <QtGlobal>
#include <algorithm>
#include <deque>

namespace orvex {

class KillBook {
public:
    static constexpr int CAPACITY = 512;

    // True only the first time `id` is booked (while it is among the newest
    // CAPACITY ids).
    bool book(qint64 id) {
        if (ids_.contains(id)) return false;
        ids_.insert(id);
        order_.push_back(id);
        if (int(order_.size()) > CAPACITY) {
            ids_.remove(order_.front());
            order_.pop_front();
        }
        return true;
    }
    // `id` was seen alive: its next death is another monster's.
    void forget(qint64 id) {
        if (!ids_.remove(id)) return;
        order_.erase(std::find(order_.begin(), order_.end(), id));
    }
    void clear() {
        ids_.clear();
        order_.clear();
    }
    bool contains(qint64 id) const { return ids_.contains(id); }
    int size() const { return int(order_.size()); }

private:
    QSet<qint64> ids_;
    std::deque<qint64> order_;
};

}  // namespace orvex
