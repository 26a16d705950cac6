// Replays the dispatcher's fuzz seeds and every input the fuzzer once
// found a fault with (fuzz/regressions/dispatcher/) through the same
// harness as the fuzz target, under this build's sanitizers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuzz/dispatcher_harness.h"

namespace orvex {
namespace {

QString source_dir() {
    const QByteArray env = qgetenv("ORVEX_SOURCE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // This file lies in tests/core/client/dispatch below the source root.
    QDir d = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir();
    d.cd(QStringLiteral("../../../.."));
    return d.absolutePath();
}

int replay_dir(const QString& rel) {
    QDir dir(source_dir() + QLatin1Char('/') + rel);
    int n = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        SCOPED_TRACE(name.toStdString());
        fuzz::run_dispatcher_input(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        ++n;
    }
    return n;
}

TEST(DispatchCorpus, EverySeedRuns) { EXPECT_GE(replay_dir(QStringLiteral("fuzz/corpus/dispatcher")), 200); }

TEST(DispatchCorpus, EveryFormerFindingRuns) { replay_dir(QStringLiteral("fuzz/regressions/dispatcher")); }

}  // namespace
}  // namespace orvex
