// orvex-datagen OUT_DIR [--full] [--pack PACK_FILE]
//   Writes the demo asset tree below OUT_DIR; --full writes the full-size
//   set; --pack also packs the tree into PACK_FILE.
// orvex-datagen --nav-seeds DIR
//   Writes the seeds of the navigation fuzz target into DIR.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

#include <QDir>
#include <QFile>

#include "tools/datagen/datagen.h"
#include "tools/datagen/demo_places.h"
#include "tools/datagen/nav_seeds.h"

// Returns 0 on success, 1 when writing or packing fails and 2 for a bad command line. Results go
// to stdout and errors to stderr, so the two can be redirected separately.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Seed mode needs exactly these two arguments; in any other combination the option loop below
    // does not know --nav-seeds and ends in the usage message.
    if (args.size() == 2 && args[0] == QLatin1String("--nav-seeds")) {
        QDir().mkpath(args[1]);
        int n = 0;
        for (const auto& [name, bytes] : orvex::datagen::nav_fuzz_seeds()) {
            QFile f(QDir(args[1]).filePath(name));
            // Comparing the byte count catches a short write too; the first failure stops the run
            // and leaves the seeds already written in place.
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "orvex-datagen: cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
            ++n;
        }
        std::printf("%d seeds\n", n);
        return 0;
    }
    orvex::datagen::Options opts;
    QString out, pack;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--full")) {
            opts.full = true;
        } else if (args[i] == QLatin1String("--pack") && i + 1 < args.size()) {
            pack = args[++i];
        } else if (out.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            out = args[i];
        } else {
            // An empty out doubles as the error signal, so an unknown option or a second directory
            // discards the one already accepted and leads to the usage text.
            out.clear();
            break;
        }
    }
    if (out.isEmpty()) {
        std::fputs("usage: orvex-datagen OUT_DIR [--full] [--pack PACK_FILE]\n", stderr);
        return 2;
    }
    try {
        const auto s = orvex::datagen::write_asset_tree(out, opts);
        std::printf("%d files, %d items, %d skills, %d icons\n", s.files, s.items, s.skills, s.icons);
        const orvex::demo::Circle& hg = orvex::demo::JANGAN_HUNTING_GROUND;
        std::printf("hunting ground: jangan (%d, %d), radius %d m, %d monsters\n", int(hg.x), int(hg.z), int(hg.r),
                    int(orvex::demo::HUNTING_GROUND_MONSTERS.size()));
        if (!pack.isEmpty()) {
            // Packing takes the directory written above, so it has to come after write_asset_tree.
            // If it throws, the tree stays on disk and the exit code is 1.
            const auto n = orvex::datagen::pack_asset_tree(out, pack);
            std::printf("packed %lld entries into %s\n", static_cast<long long>(n), pack.toUtf8().constData());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvex-datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
