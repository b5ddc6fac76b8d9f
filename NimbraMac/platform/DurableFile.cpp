#include "DurableFile.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimbra {
namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Some file systems cannot sync (EINVAL): there the data is as safe as the system makes it, which is no
// reason to refuse the save.
std::optional<QString> syncedToDisk(int descriptor) {
    int result = 0;
    do {
        result = ::fdatasync(descriptor);
    } while (result != 0 && errno == EINTR);
    if (result == 0 || errno == EINVAL || errno == EROFS)
        return std::nullopt;
    return systemError(errno);
}

// Makes the rename itself survive a power cut. The new file is in place already, so a failure is only logged.
void syncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0)
        qCInfo(cacheLog, "Could not sync the folder %s: %s", qUtf8Printable(folder),
               qUtf8Printable(systemError(errno)));
    if (descriptor >= 0)
        ::close(descriptor);
}

// Reads `descriptor` to its end, but no further than `limit` + 1 bytes: one more than allowed tells a file
// that grew past the limit. `expected` is the size the file had when opened.
std::optional<QByteArray> readToEnd(int descriptor, qint64 expected, qint64 limit) {
    QByteArray bytes(qsizetype(expected), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                break;
            // A file written meanwhile: read on in steps, never past the limit's next byte.
            bytes.resize(qsizetype(std::min(limit + 1, filled + std::max<qint64>(filled, 1 << 16))));
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(qsizetype(filled));
    return bytes;
}

// A replacement's copy is "<file name>.partial-" and six characters of these: a name no user's file takes by
// chance, so that a start can tell the copies a killed save left from every other file.
constexpr char copyMarker[] = ".partial-";
constexpr int copySuffixLength = 6;
constexpr char copyAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

mode_t modeOf(QFileDevice::Permissions permissions) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// Creates a copy of a name no file has beside `target`, for writing; its path goes to `copy`. -1 (errno set)
// when none could be made.
int createCopy(const QByteArray& target, QFileDevice::Permissions permissions, QByteArray& copy) {
    constexpr int attempts = 64;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        copy = target + copyMarker;
        for (int i = 0; i < copySuffixLength; ++i)
            copy += copyAlphabet[QRandomGenerator::global()->bounded(int(sizeof(copyAlphabet) - 1))];
        int descriptor = -1;
        do {
            descriptor =
                ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeOf(permissions));
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// Writes all of `bytes` unbuffered; the count written, short only when the system wrote nothing more
// without saying why, -1 (errno set) on a failure.
qint64 writeAll(int descriptor, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return -1;
        if (put == 0)
            break;
        written += put;
    }
    return written;
}

// `name` is of a copy that replaceFileDurably() writes before it replaces a file named `fileName`.
bool isReplacementCopyOf(const QString& name, const QString& fileName) {
    const QString prefix = fileName + QLatin1String(copyMarker);
    if (name.size() != prefix.size() + copySuffixLength || !name.startsWith(prefix))
        return false;
    const QStringView suffix = QStringView(name).sliced(prefix.size());
    return std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
        return c.unicode() < 0x80 && std::strchr(copyAlphabet, char(c.unicode())) != nullptr;
    });
}

} // namespace

FileContents readRegularFile(const QString& path, qint64 limit) {
    FileContents contents;
    const QByteArray name = QFile::encodeName(path);
    int descriptor = -1;
    do {
        // Not blocking: a FIFO's open() would wait for a writer that never comes.
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        contents.absent = errno == ENOENT;
        contents.problem = systemError(errno);
        return contents;
    }
    const auto closing = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0) {
        contents.problem = systemError(errno);
        return contents;
    }
    const auto tooLarge = [limit] {
        return QCoreApplication::translate("DurableFile", "the file is larger than %1 bytes").arg(limit);
    };
    if (!S_ISREG(info.st_mode)) {
        contents.problem = QCoreApplication::translate("DurableFile", "not a regular file");
        return contents;
    }
    if (info.st_size > limit) {
        contents.problem = tooLarge();
        return contents;
    }
    auto bytes = readToEnd(descriptor, info.st_size, limit);
    if (!bytes)
        contents.problem = systemError(errno);
    else if (bytes->size() > limit)
        contents.problem = tooLarge();
    else
        contents.bytes = std::move(bytes);
    return contents;
}

std::optional<QString> replaceFileDurably(const QString& path, const QByteArray& bytes,
                                          QFileDevice::Permissions permissions) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray copy;
    const int descriptor = createCopy(target, permissions, copy);
    if (descriptor < 0)
        return systemError(errno);
    const auto abandon = [&](const QString& reason) {
        ::close(descriptor);
        ::unlink(copy.constData());
        return std::optional(reason);
    };
    // The mode asked for, whatever the umask took from it.
    if (::fchmod(descriptor, modeOf(permissions)) != 0)
        return abandon(systemError(errno));
    const qint64 written = writeAll(descriptor, bytes);
    if (written < 0)
        return abandon(systemError(errno));
    if (written != bytes.size())
        return abandon(QCoreApplication::translate("DurableFile", "only %1 of %2 bytes could be written")
                           .arg(written)
                           .arg(bytes.size()));
    if (const auto problem = syncedToDisk(descriptor))
        return abandon(*problem);
    if (::close(descriptor) != 0 || ::rename(copy.constData(), target.constData()) != 0) {
        const QString reason = systemError(errno);
        ::unlink(copy.constData());
        return reason;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

void removeLeftoverCopies(const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    const QFileInfoList entries =
        file.dir().entryInfoList({fileName + QLatin1String(copyMarker) + QLatin1Char('*')},
                                 QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!isReplacementCopyOf(entry.fileName(), fileName))
            continue;
        const qint64 size = entry.size();
        if (QFile::remove(entry.filePath()))
            qCInfo(cacheLog, "Removed the copy an interrupted save left: %s (%lld bytes)",
                   qUtf8Printable(entry.filePath()), static_cast<long long>(size));
    }
}

} // namespace nimbra
