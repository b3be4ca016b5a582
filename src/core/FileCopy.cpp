#include "core/FileCopy.h"

#include "core/Sqlite.h"
#include "core/WorkProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<std::optional<FileError>(FileCopy::Step)>& currentHook()
{
    static std::function<std::optional<FileError>(FileCopy::Step)> installed;
    return installed;
}

std::optional<FileError> reach(FileCopy::Step step)
{
    return currentHook() ? currentHook()(step) : std::nullopt;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// Writes all of data, across short writes and interrupts; false with errno set.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void syncFolder(const QString& path)
{
    const Descriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0)
        ::fsync(folder.fd);
}

// A journal or a WAL beside the file may hold what its own bytes lack.
bool hasSideFiles(const QString& path)
{
    const QStringList sideFiles = SqliteDatabase::SideFiles(FileCopy::LinkTarget(path));
    return QFileInfo::exists(sideFiles[0]) || QFileInfo::exists(sideFiles[1]);
}

}

FileCopy::FileCopy(const QString& source, const QString& destination)
    : m_source(source), m_destination(LinkTarget(destination))
{
}

std::optional<FileError> FileCopy::Write(WorkProgress* progress)
{
    if (auto error = reach(Step::Open))
        return error;
    if (auto error = RequireRegularFile(m_source))
        return error;
    if (auto error = m_temporary.Create(m_destination)) {
        const QString folder = native(QFileInfo(m_destination).path());
        return FileError{QStringLiteral("cannot write in %1: %2").arg(folder, error->message), error->number};
    }
    if (auto error = hasSideFiles(m_source) ? copyThroughSqlite() : copyBytes(m_temporary.descriptor(), progress))
        return error;
    return m_temporary.Sync(m_destination);
}

std::optional<FileError> FileCopy::copyBytes(int out, WorkProgress* progress)
{
    const QString cannotRead = QStringLiteral("cannot read ") + native(m_source);
    // Never waits on a pipe put in the file's place after the check above.
    const Descriptor in(::open(QFile::encodeName(m_source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0)
        return FileError::fromErrno(cannotRead, errno);
    const QString cannotWrite = QStringLiteral("cannot write ") + native(m_destination);
    struct stat info {};
    const qint64 total = ::fstat(in.fd, &info) == 0 ? qint64(info.st_size) : 0;
    qint64 copied = 0;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        if (!KeepGoing(progress, copied, total))
            return FileError{QStringLiteral("cancelled"), ECANCELED};
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileError::fromErrno(cannotRead, errno);
        if (got == 0)
            return std::nullopt;
        if (!writeAll(out, buffer.data(), got))
            return FileError::fromErrno(cannotWrite, errno);
        copied += got;
    }
}

std::optional<FileError> FileCopy::copyThroughSqlite()
{
    SqliteDatabase source;
    SqliteDatabase copy;
    try {
        if (!source.open(m_source, SqliteDatabase::Mode::Existing))
            throw SqliteError(source.lastError());
        if (!copy.open(m_temporary.path(), SqliteDatabase::Mode::Create))
            throw SqliteError(copy.lastError());
        // A scratch file until it is renamed into place: no journal beside it.
        copy.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        source.backupTo(copy);
    } catch (const SqliteError& e) {
        return FileError{QStringLiteral("cannot copy %1: %2").arg(native(m_source), e.message()), EIO};
    }
    return std::nullopt;
}

std::optional<FileError> FileCopy::PutInPlace()
{
    if (auto error = reach(Step::Rename))
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(m_destination), error->message),
                         error->number};
    return m_temporary.PutInPlace(m_destination);
}

std::optional<FileError> FileCopy::Copy(const QString& source, const QString& destination, WorkProgress* progress)
{
    FileCopy copy(source, destination);
    if (auto error = copy.Write(progress))
        return error;
    if (!KeepGoing(progress, 0, 0))
        return FileError{QStringLiteral("cancelled"), ECANCELED};
    return copy.PutInPlace();
}

bool FileCopy::SameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::optional<FileError> FileCopy::RenameOver(const QString& from, const QString& to)
{
    for (const QString& sideFile : SqliteDatabase::SideFiles(to)) {
        if (::unlink(QFile::encodeName(sideFile).constData()) != 0 && errno != ENOENT)
            return FileError::fromErrno(QStringLiteral("cannot remove ") + native(sideFile), errno);
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return FileError::fromErrno(QString(), errno);
    syncFolder(to);
    return std::nullopt;
}

QString FileCopy::LinkTarget(const QString& path)
{
    QString target = path;
    // Bounded, as the system bounds it: a loop of links ends somewhere unopenable.
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

std::optional<FileError> FileCopy::RequireRegularFile(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return FileError{QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName()), EINVAL};
}

void FileCopy::SetHook(std::function<std::optional<FileError>(Step)> hook)
{
    currentHook() = std::move(hook);
}
