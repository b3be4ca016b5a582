/*
 * Tests NoteStore's handling of the notes file. Rewrite writes a new file beside the old one and
 * renames it over it, Load reads the Note table into items or gives a status and a reason,
 * KeepAside moves a file and its side files away, and RemoveLeftovers clears scratch files a
 * killed writer left. Each test starts from an emptied temporary folder; fixtures make items,
 * leave journals or WALs behind and run the sqlite3 tool. A failing step is checked to leave the
 * old file's bytes and the folder's listing as they were.
 */
#include "core/Failure.h"
#include "core/NoteStore.h"
#include "core/Sqlite.h"
#include "core/TemporaryFile.h"
#include "support/HostileTableRows.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace TestSupport;
using Step = NoteStore::RewriteStep;
using Status = NoteStore::LoadResult::Status;
using Part = NoteStore::RewriteFailure::Part;

// One temporary folder serves the whole run; init empties it before each test.
class tst_note_store : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The notes file each test works on, Notes.sqlite inside dir.
    QString path;

    // Reads stored and sql from the current data row, so it only works in tests fed by
    // AddSideFileCases. It writes the items and then has another writer leave its journal or WAL
    // beside them.
    void leaveSideFiles()
    {
        QFETCH(NoteList, stored);
        QFETCH(QString, sql);
        QVERIFY(NoteStore::Rewrite(path, stored));
        QVERIFY(LeaveSideFiles(path, sql));
    }

private slots:
    // Removing and recreating the folder means FilesIn sees only what this test made.
    void init()
    {
        path = dir.filePath(QStringLiteral("Notes.sqlite"));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    // sqlite3 .schema prints the table's CREATE statement followed by a semicolon, which must
    // match CreateTableSql exactly; the sqlite3 tool must be on the path.
    void rewrite_createsExactSchema()
    {
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(2)));
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral(".schema")});
        QVERIFY(sqlite.waitForFinished());
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(),
                 QString::fromLatin1(NoteStore::CreateTableSql) + QLatin1Char(';'));
    }

    // clang-format off
    void rewriteThenLoad_roundTrip_data()
    {
        QTest::addColumn<NoteList>("notes");
        // Starts from MakeNote(1), applies one change and gives a one-item list.
        auto with = [](auto change) {
            NotePtr note = MakeNote(1);
            change(*note);
            return NoteList{note};
        };
        QTest::newRow("no items") << NoteList{};
        QTest::newRow("new note defaults") << NoteList{std::make_shared<Note>()};
        QTest::newRow("many, in order") << MakeNotes(500);
        QTest::newRow("equal contents") << NoteList{MakeNote(3), MakeNote(3)};
        // The note is reset to a default Note, and then its title is emptied.
        QTest::newRow("empty texts") << with([](Note& n) { n = Note{}; n.Title.clear(); });
        QTest::newRow("quotes and SQL") << with([](Note& n) {
            n.Title = QStringLiteral("it's \"x\"; DROP TABLE Note; --");
            n.Details = QStringLiteral("'); DELETE FROM Note; --");
        });
        QTest::newRow("line breaks") << with([](Note& n) {
            n.Title = QStringLiteral("a\nb\r\nc\rd");
            n.EntryDate = QStringLiteral("\n");
        });
        QTest::newRow("non-ASCII") << with([](Note& n) {
            n.Title = QStringLiteral("Größe ✓ 日本語 😀");
            n.StartedDate = QStringLiteral("é");
        });
        QTest::newRow("awkward text in every text column") << with([](Note& n) {
            const QString awkward = QStringLiteral("l'été \"quoted\";\r\nnext line ✓ %1");
            n.Title = awkward.arg(1);
            n.Details = awkward.arg(2);
            n.EntryDate = awkward.arg(3);
            n.DueDate = awkward.arg(4);
            n.StartedDate = awkward.arg(5);
            n.CompletionDate = awkward.arg(6);
        });
        QTest::newRow("very long text") << with([](Note& n) {
            n.Details = QString(300000, QChar(0x263A));
            n.Title = QString(5000, QLatin1Char('t'));
        });
        // Values beyond what each field is normally set to are stored and read back unchanged.
        QTest::newRow("codes out of range") << with([](Note& n) {
            n.Category = 7;
            n.Stage = -1;
            n.Progress = 150;
            n.Priority = -1;
        });
        // The qint64 minimum and maximum must survive, so these fields go through the file as
        // 64-bit integers.
        QTest::newRow("64-bit extremes") << with([](Note& n) {
            n.Category = std::numeric_limits<qint64>::min();
            n.Progress = std::numeric_limits<qint64>::max();
        });
    }
    // clang-format on

    void rewriteThenLoad_roundTrip()
    {
        QFETCH(NoteList, notes);
        QVERIFY(NoteStore::Rewrite(path, notes));
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::Loaded);
        QVERIFY(SameNotes(loaded.notes, notes));
        // A round trip leaves only the database: no journal and no scratch file.
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    void load_itemsAreSeparateAndOutliveTheLoad()
    {
        // Enough items to span several of the blocks a load allocates.
        const NoteList notes = MakeNotes(3000);
        QVERIFY(NoteStore::Rewrite(path, notes));
        NoteStore::LoadResult loaded = NoteStore::Load(path);
        QCOMPARE(loaded.notes.size(), 3000);
        const NoteList kept{loaded.notes.first(), loaded.notes.at(1500), loaded.notes.last()};
        // Dropping the load result must not free or share the items that were kept.
        loaded = {};

        kept.at(1)->Title = QStringLiteral("changed after the load");
        QCOMPARE(kept.at(1)->Title, QStringLiteral("changed after the load"));
        QVERIFY(SameFields(*kept.at(0), *notes.first()));
        QVERIFY(SameFields(*kept.at(2), *notes.last()));
        // The first and last items are distinct objects, not one shared item.
        QVERIFY(kept.at(0) != kept.at(2));
    }

    void load_missingFile_isNoFile()
    {
        // A missing file is NoFile with no reason, told apart from a file that fails to open or
        // read.
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::NoFile);
        QVERIFY(loaded.reason.isEmpty());
    }

    // clang-format off
    void load_foreignFile_data()
    {
        // reason is SQLite's own message; an empty reason means the file must load.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("reason");
        const QString full = QStringLiteral(
            "CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, Stage INTEGER, "
            "Progress INTEGER, EntryDate TEXT, DueDate TEXT, StartedDate TEXT, CompletionDate TEXT)");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringList{}
                                        << "file is not a database";
        QTest::newRow("text file") << QByteArray("Priority,Title\n1,hello\n") << QStringList{}
                                   << "file is not a database";
        // SQLite takes a zero-byte file as an empty database, so it fails on the missing table and
        // not as "not a database".
        QTest::newRow("zero bytes") << QByteArray() << QStringList{} << "no such table: Note";
        QTest::newRow("no table Note") << QByteArray() << QStringList{"CREATE TABLE Other (x)"}
                                       << "no such table: Note";
        QTest::newRow("column missing")
            << QByteArray()
            << QStringList{"CREATE TABLE Note (Priority, Category, Title, Details, Stage, Progress, EntryDate, "
                           "StartedDate, CompletionDate)"}
            << "no such column: DueDate";
        // A view named Note reads like the table, one row from Items.
        QTest::newRow("Note is a view")
            << QByteArray()
            << QStringList{"CREATE TABLE Items (Title TEXT, Rank INTEGER)", "INSERT INTO Items VALUES ('seen', 3)",
                           "CREATE VIEW Note AS SELECT Rank AS Priority, 1 AS Category, Title, '' AS Details, "
                           "0 AS Stage, 0 AS Progress, '' AS EntryDate, '' AS DueDate, '' AS StartedDate, "
                           "'' AS CompletionDate FROM Items"}
            << QString();
        // chopped(1) drops the closing parenthesis, INTEGER becomes INT, and ") STRICT" closes the
        // statement again.
        QTest::newRow("STRICT table")
            << QByteArray()
            << QStringList{full.chopped(1).replace("INTEGER", "INT") + ") STRICT",
                           "INSERT INTO Note (Title, Priority) VALUES ('strict', 2)"}
            << QString();
        // "CREATE TABLE Note (" is 19 characters, so mid(19, size - 20) keeps only the column
        // list, without the closing parenthesis; Extra1 and Extra2 are wrapped around it.
        QTest::newRow("extra tables and columns")
            << QByteArray()
            << QStringList{"CREATE TABLE Extra (y)", "CREATE TABLE Note (Extra1, " + full.mid(19, full.size() - 20)
                                                          + ", Extra2 TEXT)",
                           "INSERT INTO Note (Title, Extra1) VALUES ('kept', 9)"}
            << QString();
    }
    // clang-format on

    void load_foreignFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, sql);
        QFETCH(QString, reason);
        WriteBytes(path, bytes);
        if (!sql.isEmpty())
            RunSql(path, sql);
        const QByteArray before = ReadBytes(path);

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.reason, reason);
        // A failure here must be QueryFailed; an empty reason must load.
        QCOMPARE(loaded.status, reason.isEmpty() ? Status::Loaded : Status::QueryFailed);
        // Each case that loads holds one row, so an empty list means the load failed.
        QCOMPARE(loaded.notes.isEmpty(), reason.isEmpty() ? false : true);
        // Loading never writes to the file, whether it succeeds or fails.
        QCOMPARE(ReadBytes(path), before);
    }

    // Rows that break off half-way give no list at all, never a partial one.
    void load_damagedRows_failsWithoutItems()
    {
        // 500 items take more than 12 pages of 4096 bytes, so page 10 (bytes 40960 to 45055) lies
        // inside the table's data and is filled with 0xFF bytes.
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(500)));
        QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.size() > 12 * 4096);
        bytes.replace(10 * 4096, 4096, QByteArray(4096, '\xFF'));
        WriteBytes(path, bytes);

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::QueryFailed);
        QCOMPARE(loaded.reason, QString("database disk image is malformed"));
        QVERIFY(loaded.notes.isEmpty());
        // The damaged file is left exactly as it was.
        QCOMPARE(ReadBytes(path), bytes);
    }

    // Opened as SQLite recovers a database: the journal's pages are rolled
    // back and the WAL's rows read, and neither side file stays behind.
    void load_sideFilesOfAnotherWriter_everyCommittedItemArrives_data() { AddSideFileCases(); }

    void load_sideFilesOfAnotherWriter_everyCommittedItemArrives()
    {
        QFETCH(NoteList, committed);
        leaveSideFiles();
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.reason, QString());
        QVERIFY(SameNotes(loaded.notes, committed));
        // After the load only the database remains: its journal or WAL is gone and the file passes
        // SQLite's integrity check.
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
        QCOMPARE(SqliteTool(path, "PRAGMA integrity_check"), QString("ok"));
    }

    // Where the folder can't be written the journal can't be finished with:
    // the file can't be read, and no committed item is lost.
    void load_hotJournalInReadOnlyFolder_cannotBeRead()
    {
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(3000)));
        QVERIFY(LeaveSideFiles(path, QString::fromLatin1(HotJournalSql)));
        {
            // The guard gives the folder its write permission back even when a check returns
            // early, so the final count and the folder's removal can run.
            const auto restore = qScopeGuard(
                [this] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            const PermissionBitsApply bits;
            // Makes sure the permission change took effect before the load is judged.
            QVERIFY2(!QFile(dir.filePath("probe")).open(QIODevice::WriteOnly), "the folder must refuse new files");
            const auto loaded = NoteStore::Load(path);
            QCOMPARE(loaded.status, Status::OpenFailed);
            QVERIFY2(!loaded.reason.isEmpty(), "the load must say why");
            QVERIFY(loaded.notes.isEmpty());
        }
        // With the folder writable again, sqlite3 rolls the journal back and all 3000 items are
        // there.
        QCOMPARE(SqliteTool(path, "PRAGMA integrity_check; SELECT count(*) FROM Note"), QString("ok\n3000"));
    }

    // Side files beside the old file belong to it: none may be read into the new one.
    void rewrite_overSideFilesOfAnotherWriter_leavesNoneBeside_data() { AddSideFileCases(); }

    void rewrite_overSideFilesOfAnotherWriter_leavesNoneBeside()
    {
        leaveSideFiles();
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(5)));
        // The old file's journal or WAL is gone, and the new file holds exactly the 5 items.
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
        QVERIFY(SameNotes(NoteStore::Load(path).notes, MakeNotes(5)));
        QCOMPARE(SqliteTool(path, "PRAGMA integrity_check; SELECT count(*) FROM Note"), QString("ok\n5"));
    }

    void keepAside_takesSideFilesAlong_data() { AddSideFileCases(); }

    void keepAside_takesSideFilesAlong()
    {
        QFETCH(NoteList, committed);
        leaveSideFiles();
        // The side files, such as "Notes.sqlite-wal", are listed before the move.
        const QStringList sideFiles = FilesIn(dir.path()).filter("Notes.sqlite-");
        const auto kept = NoteStore::KeepAside(path);
        QVERIFY2(kept, qPrintable(kept ? QString() : kept.error().message));

        QStringList expected{QFileInfo(*kept).fileName()};
        for (const QString& sideFile : sideFiles)
            expected << QFileInfo(*kept).fileName() + sideFile.mid(QString("Notes.sqlite").size());
        expected.sort();
        QCOMPARE(FilesIn(dir.path()), expected);
        // The kept file holds every committed item, so the side files went with it and still apply
        // to it.
        QCOMPARE(SqliteTool(*kept, "PRAGMA integrity_check; SELECT count(*) FROM Note"),
                 "ok\n" + QString::number(committed.size()));
        QVERIFY(SameNotes(NoteStore::Load(*kept).notes, committed));
    }

    // Anything but a regular file, or a link to one, is a file that cannot be
    // read, and the load says so at once instead of waiting on it.
    // clang-format off
    void load_specialFile_failsAtOnce_data()
    {
        // reason is the exact message; "%1" stands for the link's target path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notRegular = "Notes.sqlite is not a regular file";
        QTest::newRow("pipe") << "pipe" << notRegular;
        QTest::newRow("folder") << "folder" << notRegular;
        QTest::newRow("link to a pipe") << "link to a pipe" << notRegular;
        QTest::newRow("link to a device") << "link to a device" << notRegular;
        QTest::newRow("link to nothing") << "link to nothing" << "Notes.sqlite links to %1, where no file was found";
    }
    // clang-format on

    void load_specialFile_failsAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString elsewhere = dir.filePath("elsewhere");
        // A link row makes its target at elsewhere first, except "link to nothing", whose link has
        // no target.
        if (kind == "pipe")
            MakePipe(path);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "link to a pipe")
            MakePipe(elsewhere);
        else if (kind == "link to a device" && !MakeDevice(elsewhere))
            QSKIP("only root may make a device");
        if (kind.startsWith("link"))
            QVERIFY(QFile::link(elsewhere, path));

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::OpenFailed);
        // Rows without "%1" are unchanged by the replace.
        QCOMPARE(loaded.reason, reason.replace("%1", elsewhere));
        QVERIFY(loaded.notes.isEmpty());
    }

    // A pipe where SQLite looks for a side file would hold the load for ever
    // in its check for a journal to roll back: refused, and nothing moves.
    void load_sideFileNotRegular_refusedChangingNothing_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("journal") << "-journal";
        QTest::newRow("WAL") << "-wal";
        QTest::newRow("shared memory") << "-shm";
    }

    void load_sideFileNotRegular_refusedChangingNothing()
    {
        QFETCH(QString, suffix);
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(20)));
        // A pipe takes the side file's name beside a good database.
        MakePipe(path + suffix);
        const QByteArray before = ReadBytes(path);

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::OpenFailed);
        QCOMPARE(loaded.reason, "Notes.sqlite" + suffix + " is not a regular file");
        // The refusal must leave the pipe as a pipe, where it was, and the database's bytes
        // untouched.
        QCOMPARE(FilesIn(dir.path()), QStringList({"Notes.sqlite", "Notes.sqlite" + suffix}));
        QCOMPARE(KindOf(path + suffix), QString("pipe"));
        QCOMPARE(ReadBytes(path), before);
    }

    // SQLite would write a WAL into its file on closing, even one that came
    // from another database and made the read fail (its tables are not
    // ours, or its pages don't fit ours): a file that fails to load
    // keeps its bytes and its side files exactly.
    void load_foreignWal_failsAndChangesNothing()
    {
        // A database of 3000 items in WAL mode, with another database's WAL put beside it.
        MakeWalDatabase(path, 3000);
        PutForeignWalBeside(path);
        const QStringList files = FilesIn(dir.path());
        const QByteArray database = ReadBytes(path);
        const QByteArray wal = ReadBytes(path + "-wal");

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::QueryFailed);
        QVERIFY(!loaded.reason.isEmpty());
        // The folder, the file and the foreign WAL keep their bytes, since a closing connection
        // would otherwise write the WAL into the file.
        QCOMPARE(FilesIn(dir.path()), files);
        QCOMPARE(ReadBytes(path), database);
        QCOMPARE(ReadBytes(path + "-wal"), wal);
    }

    // A file of unknown origin cannot make the load grow or run without end.
    void load_hostileDatabase_stopsWithMessage_data()
    {
        // The extra row filters out every row, so the load must end on its bounds without a single
        // row arriving.
        AddHostileTableRows<QString>("filter", QString(), "endless, no row ever", QStringLiteral("WHERE x < 0"));
    }

    void load_hostileDatabase_stopsWithMessage()
    {
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(NoteStore::LoadLimits, limits);
        QFETCH(QString, reason);
        // The file holds only the view EndlessNoteView makes, under the name Note.
        RunSql(path, {EndlessNoteView(title, filter)});
        const QByteArray before = ReadBytes(path);
        // Empty arguments fill the parameters before the limits, so only the limits are set here.
        const auto loaded = NoteStore::Load(path, {}, nullptr, limits);
        QCOMPARE(loaded.status, Status::QueryFailed);
        QCOMPARE(loaded.reason, reason);
        QVERIFY(loaded.notes.isEmpty());
        QCOMPARE(ReadBytes(path), before);
    }

    // The read's step bound goes with it: a later statement on the same
    // connection is neither stopped by it nor calls into it once it is gone.
    void readItems_leavesTheConnectionItsOwnStepBound()
    {
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(3)));
        SqliteDatabase db;
        QVERIFY(db.Open(path, SqliteDatabase::Mode::ReadOnly));
        NoteStore::LoadLimits limits;
        // The read may take 20,000 steps in all.
        limits.steps = 20'000;
        limits.stepsPerRow = 0;
        qint64 rows = 0;
        // The row callback only counts the rows, so three rows must arrive whole within the bound.
        const auto read = NoteStore::ReadItems(db, QString::fromLatin1(NoteStore::SelectSql), limits, nullptr,
                                               NoteStore::Sorting::AsSQLiteDoes,
                                               [&](const SqliteStatement&, const NoteStore::ItemColumns&) {
                                                   ++rows;
                                                   return qint64(0);
                                               });
        QVERIFY(read && *read == NoteStore::Reading::Whole);
        QCOMPARE(rows, 3);
        // Counting to 100,000 takes far more than 20,000 steps, so it finishes only if the read's
        // bound left the connection with it.
        SqliteStatement count(db.Handle(), QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                          "FROM c WHERE x < 100000) SELECT count(*) FROM c"));
        QVERIFY(count.Step());
        QCOMPARE(count.ColumnInt64(0), 100000);
    }

    // A link to a synced folder, say: the file it points to is replaced and
    // the link stays, also when an unreadable file is kept aside.
    void linkedDatabase_staysALink()
    {
        const QString folder = dir.filePath("synced");
        const QString target = QDir(folder).filePath("Notes.sqlite");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(NoteStore::Rewrite(target, MakeNotes(2)));
        // The link holds a relative target, resolved from the link's own folder.
        QVERIFY(QFile::link("synced/Notes.sqlite", path));

        QVERIFY(NoteStore::Rewrite(path, MakeNotes(3)));
        // The rewrite replaced the target and left the link in place, still pointing at the file
        // in the synced folder.
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        QVERIFY(SameNotes(NoteStore::Load(path).notes, MakeNotes(3)));
        // No scratch file is left in the synced folder.
        QCOMPARE(FilesIn(folder), QStringList{"Notes.sqlite"});

        const auto kept = NoteStore::KeepAside(path);
        QVERIFY2(kept, qPrintable(kept ? QString() : kept.error().message));
        // The kept file lies beside the target in the synced folder, not beside the link.
        QCOMPARE(QFileInfo(*kept).path(), folder);
        QVERIFY(SameNotes(NoteStore::Load(*kept).notes, MakeNotes(3)));
        // With the target moved away the link dangles, and the load names where it points.
        const auto dangling = NoteStore::Load(path);
        QCOMPARE(dangling.status, Status::OpenFailed);
        QCOMPARE(dangling.reason, QString("Notes.sqlite links to %1, where no file was found").arg(target));

        // Writing through a dangling link creates the target again and keeps the link.
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(4)));
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        QVERIFY(SameNotes(NoteStore::Load(target).notes, MakeNotes(4)));
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    // Only unheld files of our own pattern go; a running writer's stays.
    void removeLeftovers_takesOnlyUnheldFilesOfOurPattern()
    {
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(2)));
        // Names with six characters between "Notes.sqlite." and ".tmp", and their side files,
        // count as leftovers.
        const QStringList orphans{"Notes.sqlite.a1B2c3.tmp", "Notes.sqlite.a1B2c3.tmp-journal",
                                  "Notes.sqlite.zzzzzz.tmp"};
        // Each of these differs from that pattern in one way: no middle part, seven characters,
        // another base name, an extra suffix, a side file's name, or letters in a different case.
        const QStringList others{"Notes.sqlite.tmp",
                                 "Notes.sqlite.abcdefg.tmp",
                                 "Other.sqlite.abcdef.tmp",
                                 "Notes.sqlite.abcdef.tmp.bak",
                                 "Notes.sqlite-journal.abcdef.tmp",
                                 "NOTES.SQLITE.abcdef.TMP"};
        for (const QString& name : orphans + others)
            WriteBytes(dir.filePath(name), "left over");
        QVERIFY(QDir().mkpath(dir.filePath("kept")));
        WriteBytes(dir.filePath("kept/target"), "a file a link points to");
        // A link and a pipe fit the name pattern but are not regular files, so they stay, and the
        // link's target is left alone.
        QVERIFY(QFile::link(dir.filePath("kept/target"), dir.filePath("Notes.sqlite.link01.tmp")));
        MakePipe(dir.filePath("Notes.sqlite.pipe01.tmp"));
        // A scratch file that is still held open must survive the clean-up.
        TemporaryFile held;
        QVERIFY(held.Create(path));

        NoteStore::RemoveLeftovers(path);

        QStringList expected = others
                               + QStringList{"Notes.sqlite", "Notes.sqlite.link01.tmp", "Notes.sqlite.pipe01.tmp",
                                             QFileInfo(held.Path()).fileName()};
        expected.sort();
        QCOMPARE(FilesIn(dir.path()), expected);
        QCOMPARE(ReadBytes(dir.filePath("kept/target")), QByteArray("a file a link points to"));
    }

    // A clean-up while another copy rewrites without pause never takes the
    // file that copy is writing.
    void removeLeftovers_whileAWriterRuns_leavesItsFileAlone()
    {
        QProcess writer;
        // The child writes 300 items over and over and prints once it has started, which
        // waitForReadyRead waits for.
        writer.start(QDir(QCoreApplication::applicationDirPath()).filePath("rewrite_child"), {path, "300"});
        QVERIFY(writer.waitForReadyRead(20000));
        for (int round = 0; round < 300 && writer.state() == QProcess::Running; ++round)
            NoteStore::RemoveLeftovers(path);
        // The writer still running shows none of its files were taken from under it.
        QCOMPARE(writer.state(), QProcess::Running);
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // Any rewrite of the child has 300 items, so the file must hold that many.
        QCOMPARE(NoteStore::Load(path).notes.size(), 300);
    }

    void load_nullsAndForeignTypes_readAsZeroOrEmpty()
    {
        // One row is all NULL; the other puts text in an integer column, an integer in a text
        // column, and a blob holding UTF-8 bytes in a text column.
        RunSql(path, {QString::fromLatin1(NoteStore::CreateTableSql), "INSERT INTO Note (Priority) VALUES (NULL)",
                      "INSERT INTO Note (Priority, Category, Stage, Progress, Title, DueDate) "
                      "VALUES ('high', 7, -1, 150, 42, X'C3A9')"});
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::Loaded);
        QCOMPARE(loaded.notes.size(), 2);
        const Note& nulls = *loaded.notes[0];
        QCOMPARE(nulls.Priority, 0);
        QCOMPARE(nulls.Title, QString()); // not "Untitled": every field comes from the row
        QCOMPARE(nulls.DueDate, QString());
        const Note& odd = *loaded.notes[1];
        // The text 'high' in an integer column reads as 0, and the integer 42 in a text column
        // reads as "42".
        QCOMPARE(odd.Priority, 0);
        QCOMPARE(odd.Category, 7);
        QCOMPARE(odd.Stage, -1);
        QCOMPARE(odd.Progress, 150);
        QCOMPARE(odd.Title, QString("42"));
        // The blob's two bytes are read as UTF-8 text, giving one character.
        QCOMPARE(odd.DueDate, QString("é"));
    }

    void rewrite_failingStep_leavesOldFile_data()
    {
        // step is where the failure is injected; part is the stage the returned error must name.
        QTest::addColumn<Step>("step");
        QTest::addColumn<Part>("part");
        // The old file stays where no new one can be made beside it.
        QTest::newRow("create") << Step::Create << Part::Replace;
        QTest::newRow("connect") << Step::Connect << Part::Make;
        QTest::newRow("create table") << Step::CreateTable << Part::Make;
        QTest::newRow("begin") << Step::Begin << Part::Make;
        QTest::newRow("insert") << Step::Insert << Part::Fill;
        QTest::newRow("commit") << Step::Commit << Part::Fill;
        QTest::newRow("rename") << Step::Rename << Part::Replace;
    }

    void rewrite_failingStep_leavesOldFile()
    {
        QFETCH(Step, step);
        QFETCH(Part, part);
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(3)));
        const QByteArray before = ReadBytes(path);
        // Fails with EIO only at the chosen step, and lets every other step pass.
        const auto fail = [step](Step reached) -> Result<void> {
            if (reached == step)
                return Failure{QStringLiteral("injected"), EIO};
            return {};
        };

        const auto written = NoteStore::Rewrite(path, MakeNotes(10), fail);
        QVERIFY(!written);
        QCOMPARE(written.error().part, part);
        QCOMPARE(written.error().message, QString("injected"));
        // The old bytes stay and the scratch file is removed, whichever step failed.
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    // The scratch file is written without a journal: until the rename it protects nothing.
    void rewrite_writesNoJournalBesideItsScratchFile()
    {
        QStringList atCommit;
        // Records the folder's listing when Commit is reached.
        const auto watch = [&](Step reached) {
            if (reached == Step::Commit)
                atCommit = FilesIn(dir.path());
            return Result<void>();
        };
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(500), watch));
        // The folder started empty, so the single .tmp file shows that no journal was written
        // beside it.
        QCOMPARE(atCommit.size(), 1);
        QVERIFY2(atCommit.first().endsWith(".tmp"), qPrintable(atCommit.first()));
    }

    // clang-format off
    void rewrite_realFailures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Part>("part");
        QTest::addColumn<QString>("reason");
        // A missing folder fails while the new file is being made; a folder at the file's place
        // fails only at replacing it.
        QTest::newRow("folder missing") << "missing/Notes.sqlite" << Part::Make << "cannot create a file in";
        QTest::newRow("folder in the way") << "Notes.sqlite" << Part::Replace << "Notes.sqlite is not a regular file";
    }
    // clang-format on

    void rewrite_realFailures()
    {
        QFETCH(QString, target);
        QFETCH(Part, part);
        QFETCH(QString, reason);
        if (target == QLatin1String("Notes.sqlite"))
            QDir(dir.path()).mkdir(target);
        const auto written = NoteStore::Rewrite(dir.filePath(target), MakeNotes(2));
        QVERIFY(!written);
        QCOMPARE(written.error().part, part);
        QVERIFY2(written.error().message.startsWith(reason), qPrintable(written.error().message));
        QVERIFY(QFileInfo(dir.filePath("Notes.sqlite")).isDir() || !QFileInfo::exists(dir.filePath(target)));
        // FilesIn lists files only, so the folder left at Notes.sqlite does not show here.
        QCOMPARE(FilesIn(dir.path()), QStringList{});
    }

    // A disk that fills up mid-write: the file-size limit makes writes fail.
    void rewrite_diskFull_leavesOldFile()
    {
        QVERIFY(NoteStore::Rewrite(path, MakeNotes(3)));
        const QByteArray before = ReadBytes(path);
        const auto written = [&] {
            // Writes beyond 64 KiB fail, and the 3000 items need more; the limit is lifted when
            // the lambda returns, before the checks.
            FileSizeLimit full(64 * 1024);
            return NoteStore::Rewrite(path, MakeNotes(3000));
        }();
        QVERIFY(!written);
        const Part part = written.error().part;
        // Depending on where the limit is hit, the failure is reported as making or filling the
        // new file.
        QVERIFY2(part == Part::Fill || part == Part::Make, qPrintable(written.error().message));
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    // Kill a process that rewrites without pause at random instants: what is
    // left must always be one complete list or the other.
    void rewrite_killedAtAnyInstant_leavesCompleteFile()
    {
        const QString child = QDir(QCoreApplication::applicationDirPath()).filePath("rewrite_child");
        const int count = 2000;
        // Two lists of equal size, told apart by the suffix on each title in the second.
        NoteList first = MakeNotes(count);
        NoteList second = MakeNotes(count);
        for (const NotePtr& note : second)
            note->Title += QStringLiteral(" (second)");
        for (int round = 0; round < 8; ++round) {
            QProcess process;
            process.start(child, {path, QString::number(count)});
            QVERIFY(process.waitForReadyRead(20000));
            // Waits from 5 to 119 milliseconds, so the kill lands at a different point of the
            // write each round.
            QTest::qWait(QRandomGenerator::global()->bounded(5, 120));
            process.kill();
            QVERIFY(process.waitForFinished());
            const auto loaded = NoteStore::Load(path);
            QCOMPARE(loaded.status, Status::Loaded);
            // The file must load as one whole list, never a mix of the two or a part of one.
            QVERIFY(SameNotes(loaded.notes, first) || SameNotes(loaded.notes, second));
            // What the kill left is gone at the next start.
            NoteStore::RemoveLeftovers(path);
            QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
        }
    }
};

// Runs the core tests of this class.
PELLOMIR_CORE_TEST_MAIN(tst_note_store)
#include "tst_note_store.moc"
