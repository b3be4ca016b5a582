#include "core/FileCopy.h"

#include "core/Paths.h"
#include "core/Sqlite.h"
#include "core/WholeFile.h"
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

FileCopy::FileCopy(const QString& source, const QString& scratch) : m_source(source), m_scratch(scratch) {}

// The bytes copied so far out of all that is to be copied.
struct FileCopy::ByteCount {
    WorkProgress* progress;
    qint64 total;
    qint64 done = 0;
};

// Copies all of the file at `from` to `out`.
std::optional<FileError> FileCopy::copyBytes(const QString& from, int out, ByteCount& count,
                                             const WriteFailure& writeFailure)
{
    const QString cannotRead = QStringLiteral("cannot read ") + native(from);
    // Never waits on a pipe put in the file's place after the checks.
    const Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0)
        return FileError::fromErrno(cannotRead, errno);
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
            return writeFailure(errno);
        count.done += got;
    }
}

std::optional<FileError> FileCopy::Write()
{
    ByteCount count{nullptr, 0};
    return write(count);
}

std::optional<FileError> FileCopy::write(ByteCount& count)
{
    if (auto error = m_copy.Create(m_scratch))
        return cannotWrite()(error->number);
    if (auto error = copyBytes(m_source, m_copy.descriptor(), count, cannotWrite()))
        return error;
    if (auto error = copySideFiles(count))
        return error;
    return recover();
}

// The scratch copy is ours, not the file the user knows: its failure says so.
FileCopy::WriteFailure FileCopy::cannotWrite() const
{
    return [name = QFileInfo(m_source).fileName()](int error) {
        const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        const QString what = full ? QStringLiteral("no room in the data folder to read %1 safely")
                                  : QStringLiteral("cannot write in the data folder to read %1 safely");
        return FileError::fromErrno(what.arg(name), error);
    };
}

std::optional<FileError> FileCopy::copySideFiles(ByteCount& count)
{
    const QStringList from = sideFilesOf(m_source);
    const QStringList to = SqliteDatabase::SideFiles(m_copy.path());
    // The shared memory is only an index that SQLite makes anew from the WAL.
    for (qsizetype i = 0; i < 2; ++i) {
        if (!Paths::Exists(from[i]))
            continue;
        const Descriptor out(
            ::open(QFile::encodeName(to[i]).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) {
            const int error = errno;
            return cannotWrite()(error);
        }
        if (auto error = copyBytes(from[i], out.fd, count, cannotWrite()))
            return error;
    }
    return std::nullopt;
}

std::optional<FileError> FileCopy::recover()
{
    if (auto reason = recoverInPlace(m_copy.path()))
        return FileError{QStringLiteral("cannot copy %1: %2").arg(native(m_source), *reason), EIO};
    // What is left beside the copy is spent: a journal that was not hot.
    for (const QString& sideFile : SqliteDatabase::SideFiles(m_copy.path()))
        ::unlink(QFile::encodeName(sideFile).constData());
    return std::nullopt;
}

bool FileCopy::NeedsRecovery(const QString& path)
{
    const QStringList sideFiles = sideFilesOf(path);
    return Paths::Exists(sideFiles[0]) || Paths::Exists(sideFiles[1]) || inWalMode(path);
}

Result<void> FileCopy::Copy(const QString& source, const QString& destination, const QString& scratch,
                            WorkProgress* progress, const Hook& hook)
{
    const auto reach = [&hook](Step step) { return hook ? hook(step).failure() : std::nullopt; };
    if (auto error = reach(Step::Open))
        return error;
    if (auto notRegular = SqliteDatabase::NotRegular(source))
        return FileError{*notRegular, EINVAL};
    const QString target = Paths::LinkTarget(destination);
    if (auto error = Paths::RequireRegularFile(target))
        return error;
    WholeFile out;
    if (auto opened = out.Open(target, WholeFile::Replacing::Database); !opened) {
        const QString place =
            Paths::Exists(target) ? native(target) : QStringLiteral("in ") + native(QFileInfo(target).path());
        return FileError{QStringLiteral("cannot write %1: %2").arg(place, opened.error().message),
                         opened.error().number};
    }
    ByteCount count{progress, fileSize(source)};
    QString from = source;
    std::optional<FileCopy> recovered;
    if (NeedsRecovery(source)) {
        const QStringList sideFiles = sideFilesOf(source);
        count.total += fileSize(sideFiles[0]) + fileSize(sideFiles[1]);
        recovered.emplace(source, scratch);
        if (auto error = recovered->write(count))
            return error;
        from = recovered->path();
        count.total += fileSize(from);
    }
    const auto writeFailure = [&target](int error) {
        return FileError::fromErrno(QStringLiteral("cannot write ") + native(target), error);
    };
    if (auto error = copyBytes(from, out.descriptor(), count, writeFailure))
        return error;
    if (auto error = reach(Step::Sync))
        return error;
    if (auto error = reach(Step::Rename))
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(target), error->message), error->number};
    if (auto committed = out.Commit(progress); !committed) {
        const FileError& error = committed.error();
        if (error.number == ECANCELED)
            return committed;
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(target), error.message), error.number};
    }
    return {};
}
