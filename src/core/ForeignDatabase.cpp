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

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Where SQLite looks for a database's side files: beside the file that any
// links in its path lead to.
QStringList SideFilesOf(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return SqliteDatabase::SideFiles(resolved.isEmpty() ? path : resolved);
}

// Bytes 18 and 19 of a database's header are 2 in WAL mode.
bool InWalMode(const QString& path)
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
// for ever.
Result<void> Connect(SqliteDatabase& db, const QString& path, SqliteDatabase::Mode mode)
{
    if (auto regular = ForeignDatabase::RequireRegular(path); !regular)
        return regular;
    if (auto opened = db.Open(path, mode); !opened)
        return opened;
    if (auto defended = db.Defend(); !defended) {
        db.Close();
        return defended;
    }
    constexpr int StepsPerCheck = 10'000;
    db.SetStopCheck(StepsPerCheck,
                    [checks = qint64(0), limit = StepLimit]() mutable { return ++checks * StepsPerCheck > limit; });
    return {};
}

// The one row of a pragma that answers with text.
QString PragmaText(SqliteDatabase& db, const QString& pragma)
{
    SqliteStatement statement(db.Handle(), pragma);
    return statement.Step() ? statement.ColumnText(0) : QString();
}

// Lets SQLite recover the file, and closes it.
Result<void> RecoverInPlace(const QString& path)
{
    SqliteDatabase db;
    if (auto connected = Connect(db, path, SqliteDatabase::Mode::Existing); !connected)
        return connected;
    // Reading rolls a journal back and reads the WAL; leaving WAL mode
    // writes the WAL's content into the file and removes it.
    const Result<QString> mode = SqliteSteps([&]() -> Result<QString> {
        db.Exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        return PragmaText(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    });
    if (!mode)
        return mode.error();
    if (mode->compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return Failure{QStringLiteral("cannot leave journal mode %1").arg(*mode)};
    return {};
}

}

Result<void> ForeignDatabase::RequireRegular(const QString& path)
{
    if (auto regular = Paths::RequireRegularFile(path); !regular)
        return regular;
    // SQLite looks for the side files beside the file a link leads to.
    QStringList sideFiles = SqliteDatabase::SideFiles(path);
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty() && resolved != path)
        sideFiles += SqliteDatabase::SideFiles(resolved);
    for (const QString& sideFile : sideFiles) {
        if (auto regular = Paths::RequireRegularFile(sideFile, Paths::Links::NotFollowed); !regular)
            return regular;
    }
    return {};
}

bool ForeignDatabase::NeedsRecovery(const QString& path)
{
    const QStringList sideFiles = SideFilesOf(path);
    return Paths::Exists(sideFiles[0]) || Paths::Exists(sideFiles[1]) || InWalMode(path);
}

Result<void> ForeignDatabase::FindContent(const QString& path, const QString& scratch, ByteCount& count)
{
    m_path = path;
    m_readFrom = path;
    if (!NeedsRecovery(path))
        return {};
    const QStringList sideFiles = SideFilesOf(path);
    count.total += FileSize(sideFiles[0]) + FileSize(sideFiles[1]);
    m_copy.emplace();
    if (auto created = m_copy->Create(scratch); !created)
        return CannotWrite()(created.error().number);
    if (auto written = WriteCopy(count); !written)
        return written;
    m_readFrom = m_copy->Path();
    count.total += FileSize(m_readFrom);
    return {};
}

Result<void> ForeignDatabase::WriteCopy(ByteCount& count)
{
    if (auto copied = CopyBytes(m_path, m_copy->FileDescriptor(), count, CannotWrite()); !copied)
        return copied;
    if (auto copied = CopySideFiles(count); !copied)
        return copied;
    return RecoverCopy();
}

// The scratch copy is ours, not the file the user knows: its failure says so.
WriteFailure ForeignDatabase::CannotWrite() const
{
    return [name = QFileInfo(m_path).fileName()](int error) {
        const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        const QString what = full ? QStringLiteral("no room in the data folder to read %1 safely")
                                  : QStringLiteral("cannot write in the data folder to read %1 safely");
        return Failure::FromErrno(what.arg(name), error);
    };
}

Result<void> ForeignDatabase::CopySideFiles(ByteCount& count)
{
    const QStringList from = SideFilesOf(m_path);
    const QStringList to = SqliteDatabase::SideFiles(m_copy->Path());
    // The shared memory is only an index that SQLite makes anew from the WAL.
    for (qsizetype i = 0; i < 2; ++i) {
        if (!Paths::Exists(from[i]))
            continue;
        const Descriptor out(
            ::open(QFile::encodeName(to[i]).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0) {
            const int error = errno;
            return CannotWrite()(error);
        }
        if (auto copied = CopyBytes(from[i], out.fd, count, CannotWrite()); !copied)
            return copied;
    }
    return {};
}

Result<void> ForeignDatabase::RecoverCopy()
{
    if (auto recovered = RecoverInPlace(m_copy->Path()); !recovered)
        return Failure{QStringLiteral("cannot copy %1: %2").arg(Native(m_path), recovered.error().message), EIO};
    // What is left beside the copy is spent: a journal that was not hot.
    for (const QString& sideFile : SqliteDatabase::SideFiles(m_copy->Path()))
        ::unlink(QFile::encodeName(sideFile).constData());
    return {};
}

Result<void> ForeignDatabase::Open(const QString& path, const QString& scratch)
{
    m_path = path;
    if (auto regular = RequireRegular(path); !regular)
        return regular;
    ByteCount count;
    if (auto found = FindContent(path, scratch, count); !found)
        return found;
    return Connect(m_db, m_readFrom, SqliteDatabase::Mode::ReadOnly);
}

void ForeignDatabase::RecoverOriginal()
{
    if (!m_copy)
        return;
    // A failure leaves it as it was: it was read from its copy, and SQLite
    // recovers it when it next opens it.
    SqliteDatabase original;
    if (Connect(original, m_path, SqliteDatabase::Mode::Existing))
        static_cast<void>(SqliteSteps([&]() -> Result<void> {
            original.Exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            return {};
        }));
}
