#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace orvex {

// Where the programs find their shipped files and write their own.
//
//  - bundle dir: root of the read-only shipped files (the executable's folder);
//  - user dir:   writable root, the folder of the running executable as the
//                system reports it (never taken from argv[0]);
//  - data dir:   "data" inside the user dir; nearly every file we write.
//
// Nothing is cached; every call computes afresh.

// True for the built program (always, for a native build).
bool is_compiled();

// The real path of the running executable as the system reports it (links
// resolved); empty when it cannot be told.
QString executable_path();

QString get_bundle_dir();
QString get_user_dir();

// data dir joined with `parts`; creates the data dir (never the parts) on
// every call. Throws OrvexError when the data dir cannot be created.
QString get_user_data_path(const QStringList& parts = {});
inline QString get_user_data_path(std::initializer_list<QString> parts) {
    return get_user_data_path(QStringList(parts));
}
inline QString get_user_data_path(const QString& part) { return get_user_data_path(QStringList{part}); }
inline QString get_user_data_path(const char* part) { return get_user_data_path(QStringList{QString::fromUtf8(part)}); }

// The same path as get_user_data_path, with nothing made (a look at what
// stands there, while the data folder may be gone).
QString user_data_path_as_is(const QStringList& parts);

// Joins a root with parts using the platform separator.
QString join_path(const QString& root, const QStringList& parts);

// Tests (and tools) point both roots somewhere else; an empty text restores
// the executable's folder.
void set_user_dir_override(const QString& dir);

}  // namespace orvex
