#pragma once

#include <QObject>

namespace orvex {

// Application-wide event filter: while the light look is on, schedules one
// deferred restyle (_safe_restyle on a 0 ms timer) for each widget polished
// for the first time that the engine has not recorded yet. Never consumes
// an event.
class DynamicThemeFilter : public QObject {
    Q_OBJECT
public:
    explicit DynamicThemeFilter(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace orvex
