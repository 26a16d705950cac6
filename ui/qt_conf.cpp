#include "ui/qt_conf.h"

#include <QtCore/qglobal.h>
#include <QResource>

// A static library's resources are registered by hand, from the global
// namespace.
static void init_qt_conf_resource() { Q_INIT_RESOURCE(qt_conf); }

namespace orvex {

void use_compiled_qt_conf() { init_qt_conf_resource(); }

}  // namespace orvex
