#pragma once

// The plain page shown for a page that is not built yet: its sidebar title
// and one line saying so. Nothing on it pretends to work.

#include <QWidget>

namespace orvex {

class UnavailablePage : public QWidget {
    Q_OBJECT
public:
    UnavailablePage(const QString& title, QWidget* parent = nullptr);
};

}  // namespace orvex
