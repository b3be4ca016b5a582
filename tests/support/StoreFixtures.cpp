/*
 * Builds the fixtures that storage tests share: seeded notes with field-by-field comparison, raw
 * file reads and writes, databases filled through the app's SQLite wrapper or the sqlite3 tool,
 * and killed tool runs that leave journal or WAL side files behind. It also puts pipes, devices
 * and folders where a file is expected and names what a path holds. Two guards tie process state
 * to a scope, a file-size limit and dropped permission-override capabilities, each undone by its
 * destructor.
 */
#include "support/StoreFixtures.h"

#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace TestSupport {

NotePtr MakeNote(int seed)
{
    auto note = std::make_shared<Note>();
    // Fields cycle at different periods; seed 9 gives category 4, priority 9, stage 0, progress 9,
    // entry date 01/10/2025 and, being odd, a completion date.
    note->Category = seed % 5;
    note->Details = QStringLiteral("Details %1\nline two with 'quotes' and \"double\"; ünïcödé ✓").arg(seed);
    note->Title = QStringLiteral("Title %1").arg(seed);
    note->Priority = seed % 10;
    note->Stage = seed % 3;
    note->EntryDate = QStringLiteral("01/%1/2025").arg(seed % 28 + 1, 2, 10, QLatin1Char('0'));
    note->Progress = seed % 101;
    note->DueDate = QStringLiteral("02/01/2026");
    note->CompletionDate = seed % 2 ? QStringLiteral("03/04/2026") : QString();
    note->StartedDate = QStringLiteral("12/31/2025");
    return note;
}

NoteList MakeNotes(int count)
{
    NoteList notes;
    for (int i = 0; i < count; ++i)
        notes.append(MakeNote(i));
    return notes;
}

QVariantList Fields(const Note& note)
{
    return {note.Category,  note.Details,  note.Title,   note.Priority,       note.Stage,
            note.EntryDate, note.Progress, note.DueDate, note.CompletionDate, note.StartedDate};
}

bool SameFields(const Note& a, const Note& b)
{
    return Fields(a) == Fields(b);
}

// Notes are paired by position, so the same notes in another order do not match.
bool SameNotes(const NoteList& a, const NoteList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!SameFields(*a[i], *b[i]))
            return false;
    }
    return true;
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A folder, a missing path or an unreadable file yields an empty array, the same as an empty
    // file.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write stops the run just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void RunSql(const QString& path, const QStringList& statements)
{
    SqliteDatabase db;
    if (!db.Open(path, SqliteDatabase::Mode::Create))
        qFatal("cannot open %s", qPrintable(path));
    // Each statement runs whatever the previous one returned; no result is checked.
    for (const QString& sql : statements)
        db.Exec(sql);
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString SqliteTool(const QString& path, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path, sql});
    if (!tool.waitForFinished(60000))
        qFatal("sqlite3 did not finish");
    // Output and errors come back as one trimmed text, so a caller compares a single string either
    // way.
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).trimmed();
}

void KillSqliteToolAfter(const QString& path, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {path});
    // The trailing SELECT prints its marker only after every statement before it has run, which
    // the loop waits for.
    tool.write((sql + QStringLiteral("; SELECT 'ready';\n")).toUtf8());
    QByteArray output;
    while (!output.contains("ready")) {
        if (!tool.waitForReadyRead(20000))
            qFatal("sqlite3 stopped before its statements ran: %s", tool.readAllStandardError().constData());
        output += tool.readAllStandardOutput();
    }
    // Killed rather than closed, so sqlite3 gets no chance to finish or tidy its side files.
    tool.kill();
    tool.waitForFinished();
}

void AddSideFileCases()
{
    QTest::addColumn<NoteList>("stored");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<NoteList>("committed");
    // Each row's committed notes are the stored notes plus any row the interrupted statements
    // committed.
    QTest::newRow("hot journal") << MakeNotes(3000) << QString::fromLatin1(HotJournalSql) << MakeNotes(3000);
    auto inWal = std::make_shared<Note>();
    inWal->Title = QStringLiteral("committed in the WAL");
    QTest::newRow("WAL with committed rows")
        << MakeNotes(20) << "PRAGMA journal_mode=WAL; INSERT INTO Note (Title) VALUES ('committed in the WAL')"
        << MakeNotes(20) + NoteList{inWal};
}

bool LeaveSideFiles(const QString& path, const QString& sql)
{
    const QByteArray before = ReadBytes(path);
    KillSqliteToolAfter(path, sql);
    // With a journal left behind, the case holds only if the main file changed; otherwise it needs
    // a non-empty WAL.
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return ReadBytes(path) != before;
    return QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

void MakeWalDatabase(const QString& path, int count)
{
    // Starts from no file, so the CREATE TABLE never meets an older one.
    QFile::remove(path);
    {
        SqliteDatabase db;
        if (!db.Open(path, SqliteDatabase::Mode::Create))
            qFatal("cannot make %s", qPrintable(path));
        db.Exec(QString::fromLatin1(
            "CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, Stage INTEGER, "
            "Progress INTEGER, EntryDate TEXT, DueDate TEXT, StartedDate TEXT, CompletionDate TEXT)"));
        // Rows get Priority 1 through count and details of 200 'd' characters.
        db.Exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT %1) "
                               "INSERT INTO Note (Priority, Title, Details) SELECT x, 'Title ' || x, "
                               "printf('%.*c', 200, 'd') FROM c")
                    .arg(count));
    }
    // Runs after the block above has closed its connection; sqlite3 prints the resulting journal
    // mode, which must be wal.
    if (SqliteTool(path, QStringLiteral("PRAGMA journal_mode=WAL")) != QLatin1String("wal"))
        qFatal("sqlite3 did not put %s in WAL mode", qPrintable(path));
}

void PutForeignWalBeside(const QString& path)
{
    // A WAL built for a separate database is copied in as the path's -wal file, then that database
    // and its side files are deleted, leaving only the copy.
    const QString other = path + QStringLiteral(".other");
    RunSql(other, {QStringLiteral("CREATE TABLE Other (a, b, c)")});
    KillSqliteToolAfter(other, QStringLiteral("PRAGMA journal_mode=WAL; WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                              "SELECT x + 1 FROM c LIMIT 5000) INSERT INTO Other SELECT x, "
                                              "randomblob(100), x FROM c"));
    WriteBytes(path + QStringLiteral("-wal"), ReadBytes(other + QStringLiteral("-wal")));
    for (const QString& file : QStringList{other} + SqliteDatabase::SideFiles(other))
        QFile::remove(file);
}

QString EndlessNoteView(const QString& title, const QString& filter)
{
    // The recursive counter has no limit of its own; only the filter text, placed after FROM c,
    // can end it, and the title is spliced in as an SQL expression.
    return QStringLiteral("CREATE VIEW Note AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                          "SELECT x AS Priority, x AS Category, %1 AS Title, '' AS Details, 0 AS Stage, "
                          "0 AS Progress, '' AS EntryDate, '' AS DueDate, '' AS StartedDate, '' AS CompletionDate "
                          "FROM c %2")
        .arg(title, filter);
}

void MakePipe(const QString& path)
{
    QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("cannot make a pipe at %s", qPrintable(path));
}

bool MakeDevice(const QString& path)
{
    QFile::remove(path);
    // Makes a character device node; making one usually needs privilege, so failure is returned
    // rather than fatal.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

bool MakeSpecialFile(const QString& kind, const QString& path)
{
    if (kind == "folder")
        return QDir().mkpath(path);
    // A pipe falls through to true, since MakePipe stops the run on failure; an unknown kind makes
    // nothing and also returns true.
    if (kind == "pipe")
        MakePipe(path);
    if (kind == "device")
        return MakeDevice(path);
    return true;
}

QString KindOf(const QString& path)
{
    // lstat describes a symbolic link itself rather than its target.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISDIR(info.st_mode))
        return "folder";
    if (S_ISFIFO(info.st_mode))
        return "pipe";
    if (S_ISCHR(info.st_mode))
        return "device";
    if (S_ISLNK(info.st_mode))
        return "link";
    return S_ISREG(info.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // Past the limit the kernel sends SIGXFSZ; ignored, the write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes, and its old value is what the destructor puts back.
    m_saved = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_saved;
    setrlimit(RLIMIT_FSIZE, &limit);
    // SIGXFSZ goes back to its default action, not to whatever handler was set before.
    std::signal(SIGXFSZ, SIG_DFL);
}

namespace {

// The capabilities that let a process read, write or search past permission bits.
constexpr quint32 PermissionOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Both capabilities sit in the first word of the sets.
bool ChangeEffective(quint32 clear, quint32 set, quint32* before)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    if (before)
        *before = data[0].effective;
    // Clearing happens before setting, so a bit named in both ends up set.
    data[0].effective = (data[0].effective & ~clear) | set;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}

PermissionBitsApply::PermissionBitsApply()
{
    quint32 before = 0;
    if (ChangeEffective(PermissionOverrides, 0, &before))
        m_dropped = before & PermissionOverrides;
}

PermissionBitsApply::~PermissionBitsApply()
{
    if (m_dropped)
        ChangeEffective(0, m_dropped, nullptr);
}

}
