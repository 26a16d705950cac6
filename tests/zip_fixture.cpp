/*
 * Turns a list of entries into a zip archive through libzip, and writes the bare end record by
 * hand for an empty list. The loop only queues entries; zip_close does the writing. A failed entry
 * discards the whole queue.
 */
#include "tests/zip_fixture.h"

#include <QFile>
#include <sys/stat.h>
#include <zip.h>

namespace orvex::test {

bool write_zip(const QString& path, const std::vector<ZipEntry>& entries) {
    if (entries.empty()) {
        // libzip writes no file for an empty archive: the bare end record.
        QFile f(path);
        QByteArray eocd("PK\x05\x06", 4);
        eocd += QByteArray(18, '\0');
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(eocd) == eocd.size();
    }
    int err = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_int64_t idx = -1;
        if (e.dir) {
            idx = zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            // The final 0 leaves the bytes with the caller. libzip reads them at zip_close, so
            // `entries` must stay alive until then.
            zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
            if (!src) {
                ok = false;
                break;
            }
            idx = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (idx < 0) zip_source_free(src);
        }
        if (idx < 0) {
            ok = false;
            break;
        }
        if (e.symlink || e.unix_mode) {
            const zip_uint32_t type = e.symlink ? S_IFLNK : (e.dir ? S_IFDIR : S_IFREG);
            // The file type is joined with the permission bits, 0777 when none are given; the
            // shift moves both into the upper 16 bits, where Unix modes are kept.
            const zip_uint32_t mode = type | (e.unix_mode ? e.unix_mode : 0777u);
            zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
        }
    }
    if (!ok) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

}  // namespace orvex::test
