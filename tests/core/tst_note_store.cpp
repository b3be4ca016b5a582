#include "core/FileError.h"
#include "core/NoteStore.h"
#include "core/Sqlite.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace TestSupport;
using Step = NoteStore::RewriteStep;
using Status = NoteStore::LoadResult::Status;

Q_DECLARE_METATYPE(NoteList)

class tst_note_store : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init()
    {
        path = dir.filePath(QStringLiteral("Notes.sqlite"));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void cleanup() { NoteStore::SetRewriteHook({}); }

    void rewrite_createsExactSchema()
    {
        QVERIFY(!NoteStore::Rewrite(path, MakeNotes(2)));
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral(".schema")});
        QVERIFY(sqlite.waitForFinished());
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(),
                 QString::fromLatin1(NoteStore::CreateTableSql) + QLatin1Char(';'));
    }

    void rewriteThenLoad_roundTrip_data()
    {
        QTest::addColumn<NoteList>("notes");
        auto with = [](auto change) {
            NotePtr note = MakeNote(1);
            change(*note);
            return NoteList{note};
        };
        QTest::newRow("no items") << NoteList{};
        QTest::newRow("new note defaults") << NoteList{std::make_shared<Note>()};
        QTest::newRow("many, in order") << MakeNotes(500);
        QTest::newRow("equal contents") << NoteList{MakeNote(3), MakeNote(3)};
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
        QTest::newRow("codes out of range") << with([](Note& n) {
            n.Category = 7;
            n.Stage = -1;
            n.Progress = 150;
            n.Priority = -1;
        });
        QTest::newRow("64-bit extremes") << with([](Note& n) {
            n.Category = std::numeric_limits<qint64>::min();
            n.Progress = std::numeric_limits<qint64>::max();
        });
    }

    void rewriteThenLoad_roundTrip()
    {
        QFETCH(NoteList, notes);
        QVERIFY(!NoteStore::Rewrite(path, notes));
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::Loaded);
        QVERIFY(SameNotes(loaded.notes, notes));
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    void load_itemsAreSeparateAndOutliveTheLoad()
    {
        // Enough items to span several of the blocks a load allocates.
        const NoteList notes = MakeNotes(3000);
        QVERIFY(!NoteStore::Rewrite(path, notes));
        NoteStore::LoadResult loaded = NoteStore::Load(path);
        QCOMPARE(loaded.notes.size(), 3000);
        const NoteList kept{loaded.notes.first(), loaded.notes.at(1500), loaded.notes.last()};
        loaded = {};

        kept.at(1)->Title = QStringLiteral("changed after the load");
        QCOMPARE(kept.at(1)->Title, QStringLiteral("changed after the load"));
        QVERIFY(SameFields(*kept.at(0), *notes.first()));
        QVERIFY(SameFields(*kept.at(2), *notes.last()));
        QVERIFY(kept.at(0) != kept.at(2));
    }

    void load_missingFile_isNoFile()
    {
        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::NoFile);
        QVERIFY(loaded.message.isEmpty());
    }

    void load_foreignFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("message");
        const QString full = QStringLiteral(
            "CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, Stage INTEGER, "
            "Progress INTEGER, EntryDate TEXT, DueDate TEXT, StartedDate TEXT, CompletionDate TEXT)");
        QTest::newRow("not a database") << QByteArray(4096, 'x') << QStringList{}
                                        << "Query failed: file is not a database";
        QTest::newRow("text file") << QByteArray("Priority,Title\n1,hello\n") << QStringList{}
                                   << "Query failed: file is not a database";
        QTest::newRow("zero bytes") << QByteArray() << QStringList{} << "Query failed: no such table: Note";
        QTest::newRow("no table Note") << QByteArray() << QStringList{"CREATE TABLE Other (x)"}
                                       << "Query failed: no such table: Note";
        QTest::newRow("column missing")
            << QByteArray()
            << QStringList{"CREATE TABLE Note (Priority, Category, Title, Details, Stage, Progress, EntryDate, "
                           "StartedDate, CompletionDate)"}
            << "Query failed: no such column: DueDate";
        QTest::newRow("extra tables and columns")
            << QByteArray()
            << QStringList{"CREATE TABLE Extra (y)", "CREATE TABLE Note (Extra1, " + full.mid(19, full.size() - 20)
                                                          + ", Extra2 TEXT)",
                           "INSERT INTO Note (Title, Extra1) VALUES ('kept', 9)"}
            << QString();
    }

    void load_foreignFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, sql);
        QFETCH(QString, message);
        WriteBytes(path, bytes);
        if (!sql.isEmpty())
            RunSql(path, sql);
        const QByteArray before = ReadBytes(path);

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.message, message);
        QCOMPARE(loaded.status, message.isEmpty() ? Status::Loaded : Status::Failed);
        QCOMPARE(loaded.notes.isEmpty(), message.isEmpty() ? false : true);
        QCOMPARE(ReadBytes(path), before);
    }

    // Rows that break off half-way give no list at all, never a partial one.
    void load_damagedRows_failsWithoutItems()
    {
        QVERIFY(!NoteStore::Rewrite(path, MakeNotes(500)));
        QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.size() > 12 * 4096);
        bytes.replace(10 * 4096, 4096, QByteArray(4096, '\xFF'));
        WriteBytes(path, bytes);

        const auto loaded = NoteStore::Load(path);
        QCOMPARE(loaded.status, Status::Failed);
        QCOMPARE(loaded.message, QString("Query failed: database disk image is malformed"));
        QVERIFY(loaded.notes.isEmpty());
        QCOMPARE(ReadBytes(path), bytes);
    }

    void load_nullsAndForeignTypes_readAsZeroOrEmpty()
    {
        RunSql(path, {QString::fromLatin1(NoteStore::CreateTableSql),
                      "INSERT INTO Note (Priority) VALUES (NULL)",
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
        QCOMPARE(odd.Priority, 0);
        QCOMPARE(odd.Category, 7);
        QCOMPARE(odd.Stage, -1);
        QCOMPARE(odd.Progress, 150);
        QCOMPARE(odd.Title, QString("42"));
        QCOMPARE(odd.DueDate, QString("é"));
    }

    void rewrite_failingStep_leavesOldFile_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("message");
        // The old file stays where no new one can be made beside it.
        QTest::newRow("create") << Step::Create << "Could not overwrite Notes.sqlite: injected";
        QTest::newRow("connect") << Step::Connect << "Database error: injected";
        QTest::newRow("create table") << Step::CreateTable << "Database error: injected";
        QTest::newRow("begin") << Step::Begin << "Database error: injected";
        QTest::newRow("insert") << Step::Insert << "Export failed: injected";
        QTest::newRow("commit") << Step::Commit << "Export failed: injected";
        QTest::newRow("rename") << Step::Rename << "Could not overwrite Notes.sqlite: injected";
    }

    void rewrite_failingStep_leavesOldFile()
    {
        QFETCH(Step, step);
        QFETCH(QString, message);
        QVERIFY(!NoteStore::Rewrite(path, MakeNotes(3)));
        const QByteArray before = ReadBytes(path);
        NoteStore::SetRewriteHook([step](Step reached) {
            if (reached != step)
                return;
            if (step == Step::Rename)
                throw FileError{QStringLiteral("injected"), EIO};
            throw SqliteError(QStringLiteral("injected"));
        });

        QCOMPARE(NoteStore::Rewrite(path, MakeNotes(10)), std::optional<QString>(message));
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    void rewrite_realFailures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder missing") << "missing/Notes.sqlite" << "Database error: cannot create a file in";
        QTest::newRow("folder in the way") << "Notes.sqlite" << "Could not overwrite Notes.sqlite: Is a directory";
    }

    void rewrite_realFailures()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        if (target == QLatin1String("Notes.sqlite"))
            QDir(dir.path()).mkdir(target);
        const auto failure = NoteStore::Rewrite(dir.filePath(target), MakeNotes(2));
        QVERIFY(failure);
        QVERIFY2(failure->startsWith(message), qPrintable(*failure));
        QVERIFY(QFileInfo(dir.filePath("Notes.sqlite")).isDir() || !QFileInfo::exists(dir.filePath(target)));
        QCOMPARE(FilesIn(dir.path()), QStringList{});
    }

    // A disk that fills up mid-write: the file-size limit makes writes fail.
    void rewrite_diskFull_leavesOldFile()
    {
        QVERIFY(!NoteStore::Rewrite(path, MakeNotes(3)));
        const QByteArray before = ReadBytes(path);
        const auto failure = [&] {
            FileSizeLimit full(64 * 1024);
            return NoteStore::Rewrite(path, MakeNotes(3000));
        }();
        QVERIFY(failure);
        QVERIFY2(failure->startsWith("Export failed: ") || failure->startsWith("Database error: "),
                 qPrintable(*failure));
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    // Kill a process that rewrites without pause at random instants: what is
    // left must always be one complete list or the other.
    void rewrite_killedAtAnyInstant_leavesCompleteFile()
    {
        const QString child = QDir(QCoreApplication::applicationDirPath()).filePath("rewrite_child");
        const int count = 2000;
        NoteList first = MakeNotes(count);
        NoteList second = MakeNotes(count);
        for (const NotePtr& note : second)
            note->Title += QStringLiteral(" (second)");
        for (int round = 0; round < 8; ++round) {
            QProcess process;
            process.start(child, {path, QString::number(count)});
            QVERIFY(process.waitForReadyRead(20000));
            QTest::qWait(QRandomGenerator::global()->bounded(5, 120));
            process.kill();
            QVERIFY(process.waitForFinished());
            const auto loaded = NoteStore::Load(path);
            QCOMPARE(loaded.status, Status::Loaded);
            QVERIFY(SameNotes(loaded.notes, first) || SameNotes(loaded.notes, second));
        }
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_note_store)
#include "tst_note_store.moc"
