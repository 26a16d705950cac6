#include "core/platform/protected_storage.h"

#include "core/errors.h"

#if defined(_WIN32)

// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

#include <vector>

namespace orvex {

namespace {

// One call of CryptProtectData / CryptUnprotectData on a private copy of
// `in`; the system's output buffer is copied, then released exactly once.
bool dpapi_call(const QByteArray& in, bool protect, QByteArray* out) {
    if (in.size() > qsizetype(MAXDWORD)) return false;
    std::vector<BYTE> copy(in.begin(), in.end());
    DATA_BLOB blob_in{DWORD(copy.size()), copy.empty() ? nullptr : copy.data()};
    DATA_BLOB blob_out{0, nullptr};
    const BOOL ok = protect
        ? CryptProtectData(&blob_in, nullptr, nullptr, nullptr, nullptr, 0, &blob_out)
        : CryptUnprotectData(&blob_in, nullptr, nullptr, nullptr, nullptr, 0, &blob_out);
    if (!ok) return false;
    bool copied = false;
    try {
        *out = QByteArray(reinterpret_cast<const char*>(blob_out.pbData), qsizetype(blob_out.cbData));
        copied = true;
    } catch (...) {
    }
    LocalFree(blob_out.pbData);
    return copied;
}

}  // namespace

QByteArray _dpapi_protect(const QByteArray& raw) {
    QByteArray out;
    if (!dpapi_call(raw, true, &out))
        throw OrvexError(SourceText(QStringLiteral("korumalı depolama: sistem veriyi korumayı reddetti")));
    return out;
}

QByteArray _dpapi_unprotect(const QByteArray& enc) {
    QByteArray out;
    return dpapi_call(enc, false, &out) ? out : enc;
}

QString protected_storage_key_path() { return {}; }

}  // namespace orvex

#else  // the per-user key file provider

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/crypto.h"
#include "core/file_errors.h"

namespace orvex {

namespace {

constexpr char MAGIC[] = "\x89OPS";
constexpr int MAGIC_LEN = 4;
constexpr char VERSION = 1;
constexpr int HEADER_LEN = MAGIC_LEN + 1;
constexpr int NONCE_LEN = 12;
constexpr int TAG_LEN = 16;
constexpr int KEY_LEN = 32;

QByteArray header() { return QByteArray(MAGIC, MAGIC_LEN) + VERSION; }

// Every failure names its reason; paths and the system's words are plain.
[[noreturn]] void fail(const SourceText& why) {
    throw OrvexError(SourceText(QStringLiteral("korumalı depolama kullanılamıyor: {1}"), {why}));
}

QString path_text(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// A reason of file_errors.h for the last call: errno is read before
// anything else may change it.
SourceText with_errno(SourceText (*reason)(const QString&, const QString&), const std::string& path) {
    const int e = errno;
    return reason(path_text(path), QString::fromLocal8Bit(std::strerror(e)));
}

SourceText key_not_private(const QString& path, const QString& why) {
    return SourceText(QStringLiteral("anahtar dosyası yalnız kullanıcısına açık yapılamadı: {1}: {2}"),
                      {plain(path), plain(why)});
}

// "{path}: ..." reasons of the key file and its folder.
SourceText about(const char* source, const std::string& path) {
    return SourceText(QString::fromUtf8(source), {plain(path_text(path))});
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString data_home() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = QString::fromLocal8Bit(pw->pw_dir);
    }
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

// Creates every missing folder of `dir` with mode 0700 (private to the user,
// as the data home should be).
void make_private_dirs(const std::string& dir) {
    std::string::size_type pos = 1;
    while (true) {
        pos = dir.find('/', pos);
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) fail(with_errno(&cannot_create, part));
        if (pos == std::string::npos) break;
        ++pos;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) fail(about("bir klasör değil: {1}", dir));
}

enum class Read { ok, missing };

// Reads the key of an existing key file. Throws when the file is there but
// unusable (another owner, not a regular file, wrong size).
Read read_key(const std::string& path, QByteArray* key) {
    // Never waiting on a FIFO standing there: what is no regular file is
    // refused below.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return Read::missing;
        if (errno == ENXIO) fail(about("normal bir dosya değil: {1}", path));
        fail(with_errno(&cannot_read, path));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(with_errno(&cannot_read, path));
    if (!S_ISREG(st.st_mode)) fail(about("normal bir dosya değil: {1}", path));
    if (st.st_uid != ::geteuid()) fail(about("anahtar dosyası başka bir kullanıcının: {1}", path));
    if (st.st_size != KEY_LEN) fail(about("anahtar dosyası bozuk: {1}", path));
    // The key must stay private to its user; narrow a widened mode.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0)
        fail(with_errno(&key_not_private, path));
    QByteArray buf(KEY_LEN, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < KEY_LEN) {
        const ssize_t n = ::read(fd.get(), buf.data() + got, size_t(KEY_LEN - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(with_errno(&cannot_read, path));
        got += n;
    }
    *key = buf;
    return Read::ok;
}

bool write_all_fd(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Writes a fresh key to a private temporary file and links it to `path`;
// the link fails when another process got there first, and then its key is
// the one everybody uses. A reader never sees a partial key file.
void create_key(const std::string& dir, const std::string& path) {
    const QByteArray key = crypto::random_bytes(KEY_LEN);
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                            crypto::random_bytes(6).toHex().toStdString();
    {
        Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) fail(with_errno(&cannot_create, tmp));
        const bool ok = ::fchmod(fd.get(), 0600) == 0 && write_all_fd(fd.get(), key) && ::fsync(fd.get()) == 0;
        if (!ok) {
            const SourceText why = with_errno(&cannot_write, tmp);
            ::unlink(tmp.c_str());
            fail(why);
        }
    }
    int linked = ::link(tmp.c_str(), path.c_str());
    int link_errno = errno;
#ifdef RENAME_NOREPLACE
    // File systems without hard links: a rename that never replaces.
    if (linked != 0 && (link_errno == EPERM || link_errno == EOPNOTSUPP || link_errno == ENOSYS)) {
        linked = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        link_errno = errno;
    }
#endif
    ::unlink(tmp.c_str());
    if (linked != 0 && link_errno != EEXIST) {
        errno = link_errno;
        fail(with_errno(&cannot_create, path));
    }
    if (linked == 0) {
        Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (d.get() >= 0) ::fsync(d.get());
    }
}

// The user's key; with `create` a missing key file is made first. Throws
// when there is no usable key.
QByteArray user_key(bool create) {
    const QString file = protected_storage_key_path();
    if (file.isEmpty()) fail(SourceText(QStringLiteral("ev klasörü bilinmiyor")));
    const std::string path = QFile::encodeName(file).toStdString();
    const std::string dir = QFile::encodeName(QFileInfo(file).absolutePath()).toStdString();
    QByteArray key;
    if (read_key(path, &key) == Read::ok) return key;
    if (!create) fail(about("anahtar dosyası yok: {1}", path));
    make_private_dirs(dir);
    create_key(dir, path);
    if (read_key(path, &key) != Read::ok) fail(about("anahtar dosyası kayboldu: {1}", path));
    return key;
}

}  // namespace

QString protected_storage_key_path() {
    const QString home = data_home();
    if (home.isEmpty()) return {};
    return home + QStringLiteral("/orvex/protect.key");
}

QByteArray _dpapi_protect(const QByteArray& raw) {
    const QByteArray key = user_key(true);
    const QByteArray head = header();
    const crypto::GcmSealed sealed = crypto::aes256gcm_seal(key, raw, head);
    QByteArray out;
    out.reserve(HEADER_LEN + NONCE_LEN + raw.size() + TAG_LEN);
    out += head;
    out += sealed.nonce;
    out += sealed.ciphertext;
    out += sealed.tag;
    return out;
}

QByteArray _dpapi_unprotect(const QByteArray& enc) {
    if (enc.size() < HEADER_LEN + NONCE_LEN + TAG_LEN || !enc.startsWith(header())) return enc;
    try {
        const QByteArray key = user_key(false);
        crypto::GcmSealed sealed;
        sealed.nonce = enc.mid(HEADER_LEN, NONCE_LEN);
        sealed.ciphertext = enc.mid(HEADER_LEN + NONCE_LEN, enc.size() - HEADER_LEN - NONCE_LEN - TAG_LEN);
        sealed.tag = enc.right(TAG_LEN);
        if (auto plain = crypto::aes256gcm_open(key, sealed, enc.left(HEADER_LEN))) return *plain;
    } catch (...) {
    }
    return enc;
}

}  // namespace orvex

#endif
