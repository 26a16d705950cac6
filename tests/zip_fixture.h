#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace orvex::test {

// One entry of a test archive. Names are written byte for byte, so hostile
// names ("../x", "/abs", "C:\\x") can be built.
struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool dir = false;
    bool symlink = false;       // stored as a Unix symlink whose target is `data`
    unsigned unix_mode = 0;     // permission bits, 0: none recorded
};

// Writes the archive with libzip; false on failure.
bool write_zip(const QString& path, const std::vector<ZipEntry>& entries);

}  // namespace orvex::test
