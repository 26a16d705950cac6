// Qt's own settings come from the programs' resources: Qt never looks for a
// settings file beside the program (a FIFO there held the start), and runs
// on its built-in paths as it did without one (its plugins found where
// they were installed).

#include "ui/qt_conf.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

TEST(QtConf, QtsSettingsAreCompiledInAndKeepItsBuiltInPaths) {
    orvex::use_compiled_qt_conf();
    EXPECT_TRUE(QFileInfo(QStringLiteral(":/qt/etc/qt.conf")).isFile());
    // Not under the program's folder, as an empty file would have put them.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    EXPECT_TRUE(QDir(plugins).exists(QStringLiteral("platforms"))) << plugins.toStdString();
    EXPECT_FALSE(plugins.startsWith(QCoreApplication::applicationDirPath())) << plugins.toStdString();
}
