/*
 * Turns a command line into one of three jobs on an asset pack: build it, list it or write out one
 * entry. The first argument picks the job, and its handler gets the rest and checks the number
 * itself. Results go to `out` and messages to `err`, so piped output holds no error text. The
 * handlers return the exit code; exceptions from the pack classes are left to the dispatcher,
 * which turns them into code 1.
 */
#include "tools/orvex_pack/pack_tool.h"

#include <QFileInfo>

#include "core/assets/asset_pack.h"
#include "core/assets/asset_pack_writer.h"
#include "core/errors.h"

namespace orvex {

namespace {

constexpr const char* USAGE =
    "usage: orvex-pack build STAGE_DIR OUT.pack [--level N]\n"
    "       orvex-pack list PACK\n"
    "       orvex-pack cat PACK PATH\n";

int usage(std::ostream& err) {
    err << USAGE;
    return 2;
}

std::string text(const QString& s) { return s.toStdString(); }

int do_build(const QStringList& args, std::ostream& out, std::ostream& err) {
    QStringList positional;
    int level = 6;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--level")) {
            bool ok = false;
            // The comma expression converts only when a next argument exists, then tests `ok`.
            // "--level 9" sets level to 9; "--level x" and a trailing "--level" both end with code
            // 2.
            if (i + 1 >= args.size() || (level = args[i + 1].toInt(&ok), !ok)) {
                err << "orvex-pack: --level needs a whole number\n";
                return 2;
            }
            // Steps over the value, which would otherwise count as a third positional argument.
            ++i;
        } else {
            // An unknown option lands here too, so "build s o.pack --fast" has three positionals
            // and gets the usage text.
            positional << args[i];
        }
    }
    if (positional.size() != 2) return usage(err);
    const QString& stage = positional[0];
    if (!QFileInfo(stage).isDir()) {
        err << "orvex-pack: not a folder: " << text(stage) << "\n";
        return 1;
    }
    const PackBuildResult r = build_asset_pack(stage, positional[1], level);
    out << "packed " << r.count << " files, " << r.total_raw << " bytes into " << r.pack_size << " bytes: "
        << text(positional[1]) << "\n";
    return 0;
}

// The pack at `path`, or nothing (told on `err`) when it is not a usable one.
std::unique_ptr<AssetPack> open_pack(const QString& path, std::ostream& err) {
    // Checked before opening, so that a missing file and a damaged one get different messages.
    if (!QFileInfo(path).isFile()) {
        err << "orvex-pack: no such file: " << text(path) << "\n";
        return nullptr;
    }
    auto ap = std::make_unique<AssetPack>(path, QString());  // no loose root: never reads other files
    if (!ap->has_pack_file()) {
        err << "orvex-pack: not a usable asset pack: " << text(path) << "\n";
        return nullptr;
    }
    return ap;
}

int do_list(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usage(err);
    const auto ap = open_pack(args[0], err);
    if (!ap) return 1;
    for (const auto& e : ap->entries())
        out << e.plain_size << '\t' << e.stored_size << '\t' << text(e.name) << '\n';
    return 0;
}

int do_cat(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return usage(err);
    const auto ap = open_pack(args[0], err);
    if (!ap) return 1;
    const auto bytes = ap->read_bytes(args[1]);
    if (!bytes) {
        err << "orvex-pack: not in the pack: " << text(args[1]) << "\n";
        return 1;
    }
    // Written by length, not as text: zero bytes inside the entry survive and no newline is added.
    out.write(bytes->constData(), std::streamsize(bytes->size()));
    // This sees only the failures so far; bytes still in the buffer are checked by the caller's
    // flush.
    return out ? 0 : 1;
}

}  // namespace

int run_pack_tool(const QStringList& args, std::ostream& out, std::ostream& err) {
    if (args.isEmpty()) return usage(err);
    const QString cmd = args[0];
    const QStringList rest = args.mid(1);
    try {
        if (cmd == QLatin1String("build")) return do_build(rest, out, err);
        if (cmd == QLatin1String("list")) return do_list(rest, out, err);
        if (cmd == QLatin1String("cat")) return do_cat(rest, out, err);
    } catch (const std::exception& e) {
        err << "orvex-pack: " << e.what() << "\n";
        return 1;
    }
    return usage(err);
}

}  // namespace orvex
