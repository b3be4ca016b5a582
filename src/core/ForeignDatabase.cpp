#include "core/ForeignDatabase.h"

#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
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

// Far beyond what reading or sorting ten million rows takes.
constexpr qint64 StepLimit = 1'000'000'000;

// Opens a connection to a file of unknown origin with SQLite's defences, and
// a stop once a billion steps have run in all, so that no view keeps us busy
// for ever; false with the reason in error.
bool connect(SqliteDatabase& db, const QString& path, SqliteDatabase::Mode mode, QString& error)
{
    if (auto notRegular = ForeignDatabase::NotRegular(path)) {
        error = *notRegular;
        return false;
    }
    if (!db.open(path, mode) || !db.Defend()) {
        error = db.lastError();
        db.close();
        return false;
    }
    constexpr int StepsPerCheck = 10'000;
    db.setStopCheck(StepsPerCheck,
                    [checks = qint64(0), limit = StepLimit]() mutable { return ++checks * StepsPerCheck > limit; });
    return true;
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
    QString error;
    if (!connect(db, path, SqliteDatabase::Mode::Existing, error))
        return error;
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

std::optional<QString> ForeignDatabase::NotRegular(const QString& path)
{
    if (auto error = Paths::RequireRegularFile(path))
        return error->message;
    // SQLite looks for the side files beside the file a link leads to.
    QStringList sideFiles = SqliteDatabase::SideFiles(path);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty() && resolved != path)
        sideFiles += SqliteDatabase::SideFiles(resolved);
    for (const QString& sideFile : sideFiles) {
        if (auto error = Paths::RequireRegularFile(sideFile, Paths::Links::NotFollowed))
            return error->message;
    }
    return std::nullopt;
}

bool ForeignDatabase::NeedsRecovery(const QString& path)
{
    const QStringList sideFiles = sideFilesOf(path);
    return Paths::Exists(sideFiles[0]) || Paths::Exists(sideFiles[1]) || inWalMode(path);
}

std::optional<FileError> ForeignDatabase::FindContent(const QString& path, const QString& scratch, ByteCount& count)
{
    m_path = path;
    m_readFrom = path;
    if (!NeedsRecovery(path))
        return std::nullopt;
    const QStringList sideFiles = sideFilesOf(path);
    count.total += FileSize(sideFiles[0]) + FileSize(sideFiles[1]);
    m_copy.emplace();
    if (auto error = m_copy->Create(scratch))
        return cannotWrite()(error->number);
    if (auto error = writeCopy(count))
        return error;
    m_readFrom = m_copy->path();
    count.total += FileSize(m_readFrom);
    return std::nullopt;
}

std::optional<FileError> ForeignDatabase::writeCopy(ByteCount& count)
{
    if (auto error = CopyBytes(m_path, m_copy->descriptor(), count, cannotWrite()))
        return error;
    if (auto error = copySideFiles(count))
        return error;
    return recoverCopy();
}

// The scratch copy is ours, not the file the user knows: its failure says so.
WriteFailure ForeignDatabase::cannotWrite() const
{
    return [name = QFileInfo(m_path).fileName()](int error) {
        const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        const QString what = full ? QStringLiteral("no room in the data folder to read %1 safely")
                                  : QStringLiteral("cannot write in the data folder to read %1 safely");
        return FileError::fromErrno(what.arg(name), error);
    };
}

std::optional<FileError> ForeignDatabase::copySideFiles(ByteCount& count)
{
    const QStringList from = sideFilesOf(m_path);
    const QStringList to = SqliteDatabase::SideFiles(m_copy->path());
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
        if (auto error = CopyBytes(from[i], out.fd, count, cannotWrite()))
            return error;
    }
    return std::nullopt;
}

std::optional<FileError> ForeignDatabase::recoverCopy()
{
    if (auto reason = recoverInPlace(m_copy->path()))
        return FileError{QStringLiteral("cannot copy %1: %2").arg(native(m_path), *reason), EIO};
    // What is left beside the copy is spent: a journal that was not hot.
    for (const QString& sideFile : SqliteDatabase::SideFiles(m_copy->path()))
        ::unlink(QFile::encodeName(sideFile).constData());
    return std::nullopt;
}

bool ForeignDatabase::Open(const QString& path, const QString& scratch)
{
    m_path = path;
    if (auto notRegular = NotRegular(path)) {
        m_error = *notRegular;
        return false;
    }
    ByteCount count;
    if (auto error = FindContent(path, scratch, count)) {
        m_error = error->message;
        return false;
    }
    return connect(m_db, m_readFrom, SqliteDatabase::Mode::ReadOnly, m_error);
}

void ForeignDatabase::RecoverOriginal()
{
    if (!m_copy)
        return;
    SqliteDatabase original;
    QString error;
    try {
        if (connect(original, m_path, SqliteDatabase::Mode::Existing, error))
            original.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    } catch (const SqliteError&) {
        // It was read from its copy; SQLite recovers it when it next opens it.
    }
}
