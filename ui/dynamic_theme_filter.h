#pragma once

#include <QObject>

namespace orvex {

// Application-wide event filter: keeps each field (line edit, text edit,
// combo box) at the look's place-holder colour whenever its palette
// changes, has the cells of each table and tree converted when written in
// the light look (watch_cells), converts a sheet an owner sets while the
// light look is on (_restyle_sheet_later), and, while the light look is on, schedules one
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
