#include "core/FileCopy.h"

#include "core/Paths.h"
#include "core/Sqlite.h"
#include "core/WorkProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

class Descriptor {
public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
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

// Where SQLite looks for a database's side files: beside the file that any
// links in its path lead to.
QStringList sideFilesOf(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return SqliteDatabase::SideFiles(resolved.isEmpty() ? path : resolved);
}

// Bytes 18 and 19 of a database's header are 2 in WAL mode.
bool inWalMode(const QString& path)
{
    const Descriptor in(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::array<char, 20> header{};
    return in.fd >= 0 && ::read(in.fd, header.data(), header.size()) == ssize_t(header.size())
           && std::string_view(header.data(), 16) == std::string_view("SQLite format 3\0", 16)
           && (header[18] == 2 || header[19] == 2);
}

qint64 fileSize(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

// The one row of a pragma that answers with text.
QString pragmaText(SqliteDatabase& db, const QString& pragma)
{
    SqliteStatement statement(db.handle(), pragma);
    return statement.step() ? statement.columnText(0) : QString();
}

// Lets SQLite recover the file, and closes it; why it could not, if it could not.
std::optional<QString> recoverInPlace(const QString& path)
{
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Mode::Existing))
        return db.lastError();
    QString mode;
    try {
        // Reading rolls a journal back and reads the WAL; leaving WAL mode
        // writes the WAL's content into the file and removes it.
        db.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        mode = pragmaText(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const SqliteError& e) {
        return e.message();
    }
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("cannot leave journal mode %1").arg(mode);
    return std::nullopt;
}

}

FileCopy::FileCopy(const QString& source, const QString& destination, Beside beside, Hook hook)
    : m_source(source), m_destination(beside == Beside::LinkTarget ? Paths::LinkTarget(destination) : destination),
      m_hook(std::move(hook))
{
}

// The bytes copied so far out of all that is to be copied.
struct FileCopy::ByteCount {
    WorkProgress* progress;
    qint64 total;
    qint64 done = 0;
};

// Copies all of the file at `from` to `out`.
std::optional<FileError> FileCopy::copyBytes(const QString& from, int out, const QString& destination, ByteCount& count)
{
    const QString cannotRead = QStringLiteral("cannot read ") + native(from);
    // Never waits on a pipe put in the file's place after the checks.
    const Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0)
        return FileError::fromErrno(cannotRead, errno);
    const QString cannotWrite = QStringLiteral("cannot write ") + native(destination);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        if (!KeepGoing(count.progress, count.done, count.total))
            return CancelledFailure();
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileError::fromErrno(cannotRead, errno);
        if (got == 0)
            return std::nullopt;
        if (!writeAll(out, buffer.data(), got))
            return FileError::fromErrno(cannotWrite, errno);
        count.done += got;
    }
}

std::optional<FileError> FileCopy::Write(WorkProgress* progress)
{
    if (auto error = reach(Step::Open))
        return error;
    if (auto notRegular = SqliteDatabase::NotRegular(m_source))
        return FileError{*notRegular, EINVAL};
    if (auto error = Paths::RequireRegularFile(m_destination))
        return error;
    if (auto error = m_temporary.Create(m_destination)) {
        const QString folder = native(QFileInfo(m_destination).path());
        return FileError{QStringLiteral("cannot write in %1: %2").arg(folder, error->message), error->number};
    }
    const bool recover = NeedsRecovery(m_source);
    ByteCount count{progress, fileSize(m_source)};
    if (recover) {
        const QStringList sideFiles = sideFilesOf(m_source);
        count.total += fileSize(sideFiles[0]) + fileSize(sideFiles[1]);
    }
    if (auto error = copyBytes(m_source, m_temporary.descriptor(), m_destination, count))
        return error;
    if (!recover)
        return std::nullopt;
    if (auto error = copySideFiles(count))
        return error;
    return recoverCopy();
}

std::optional<FileError> FileCopy::copySideFiles(ByteCount& count)
{
    const QStringList from = sideFilesOf(m_source);
    const QStringList to = SqliteDatabase::SideFiles(m_temporary.path());
    // The shared memory is only an index that SQLite makes anew from the WAL.
    for (qsizetype i = 0; i < 2; ++i) {
        if (!Paths::Exists(from[i]))
            continue;
        const Descriptor out(
            ::open(QFile::encodeName(to[i]).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0)
            return FileError::fromErrno(QStringLiteral("cannot write ") + native(to[i]), errno);
        if (auto error = copyBytes(from[i], out.fd, to[i], count))
            return error;
    }
    return std::nullopt;
}

std::optional<FileError> FileCopy::recoverCopy()
{
    if (auto reason = recoverInPlace(m_temporary.path()))
        return FileError{QStringLiteral("cannot copy %1: %2").arg(native(m_source), *reason), EIO};
    // What is left beside the copy is spent: a journal that was not hot.
    for (const QString& sideFile : SqliteDatabase::SideFiles(m_temporary.path()))
        ::unlink(QFile::encodeName(sideFile).constData());
    return std::nullopt;
}

bool FileCopy::NeedsRecovery(const QString& path)
{
    const QStringList sideFiles = sideFilesOf(path);
    return Paths::Exists(sideFiles[0]) || Paths::Exists(sideFiles[1]) || inWalMode(path);
}

std::optional<FileError> FileCopy::PutInPlace()
{
    if (auto error = reach(Step::Rename))
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(m_destination), error->message),
                         error->number};
    if (auto error = m_temporary.Sync(m_destination))
        return error;
    return m_temporary.PutInPlace(m_destination);
}

Result<void> FileCopy::Copy(const QString& source, const QString& destination, WorkProgress* progress, Hook hook)
{
    FileCopy copy(source, destination, Beside::LinkTarget, std::move(hook));
    if (auto error = copy.Write(progress))
        return *error;
    if (!KeepGoing(progress, 0, 0))
        return CancelledFailure();
    return copy.PutInPlace();
}
