/*
 * Drives the notes window's Backup and Restore menu commands end to end against real SQLite files,
 * with file prompts answered from a scripted list and every message recorded instead of shown.
 * Before each test, init clears the window, the data folder, the desktop folder and the notes in
 * memory. Each test then calls start to write notes and launch the app, and calls run to trigger a
 * menu item. It compares the live database's bytes, the chosen file's bytes, the notes in memory,
 * the list rows and any files left behind. Copy faults are injected through NotesWindow::CopyHook
 * and a scoped file size limit.
 */
#include "app/App.h"
#include "core/FileCopy.h"
#include "core/NoteStore.h"
#include "core/Sqlite.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "widgets/ListControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace TestSupport;

namespace {

// Derives every field from category, so notes with different categories differ in every column.
// For example, category 2 gives Priority 5, Stage 2, Progress 20, EntryDate "05/03/2025" and a
// StartedDate, while category 0 leaves StartedDate empty.
NotePtr TitledNote(const QString& title, qint64 category, const QString& details = QString())
{
    auto note = std::make_shared<Note>();
    note->Title = title;
    note->Category = category;
    note->Details = details;
    note->Priority = category + 3;
    note->Stage = category % 3;
    note->Progress = 10 * category;
    note->EntryDate = QStringLiteral("05/0%1/2025").arg(category + 1);
    note->DueDate = QStringLiteral("06/01/2025");
    note->StartedDate = category ? QStringLiteral("05/09/2025") : QString();
    note->CompletionDate = QString();
    return note;
}

// Keeps list order, so comparisons against it also check that rows come back in the same order.
QStringList Titles(const NoteList& notes)
{
    QStringList result;
    for (const NotePtr& note : notes)
        result << note->Title;
    return result;
}

// Reads column 1 of every row the window shows, so it reflects what the user sees after a reload
// rather than what is held in memory.
QStringList ListTitles(const NotesWindow* window)
{
    QStringList result;
    for (int row = 0; row < window->NotesList()->RowCount(); ++row)
        result << window->NotesList()->CellTextAt(row, 1);
    return result;
}

// The folder the dialogs are expected to open in and where tests put backups and chosen files.
// init empties it, so isEmpty and FilesIn checks see only this test's files.
QString Desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Files a failed copy could leave behind.
QStringList Leftovers(const QString& folder)
{
    // Hidden is included so a dot-named temporary file is caught too; only files ending in .tmp
    // are listed.
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// Selects which menu item run triggers and how a data row's expectations are chosen.
enum class Command { Backup, Restore };
// Each value picks one way failedCopy_leavesBothFiles breaks a copy: a locked destination folder,
// a size limit, the source being moved away mid-copy, or a failing final rename.
enum class Fault { FolderUnwritable, DiskFull, DiskFullForARecoveredCopy, SourceVanishes, RenameFails };

}

// Registers these types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(FileRequest::Kind)

class tst_backup_restore : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and before every data row, so no window, file, note or
    // scripted answer carries over between rows.
    void init()
    {
        TestSupport::DiscardMainWindow();
        TestSupport::ResetDataFolder();
        // Removing and recreating the folder leaves it empty but present, so dialogs can be
        // pointed at it and nothing from an earlier row remains.
        QDir(Desktop()).removeRecursively();
        QDir().mkpath(Desktop());
        App::Instance().Notes.clear();
        // Each test reaches the dialogs only through this pointer; fileAnswers are consumed in
        // order by the prompts the command raises.
        dialogs = &ScriptedDialogs::Install();
    }

    // Backup asks with a save dialog that appends "sqlite" when the user types no extension;
    // Restore asks with an open dialog and no default suffix.
    void cancel_changesNothing_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<FileRequest::Kind>("kind");
        QTest::addColumn<QString>("defaultSuffix");
        QTest::newRow("backup") << Command::Backup << FileRequest::Kind::Save << "sqlite";
        QTest::newRow("restore") << Command::Restore << FileRequest::Kind::Open << "";
    }

    // A std::nullopt answer stands for the user cancelling the dialog. The command must ask
    // exactly once, show no message, and leave the database bytes, the notes in memory, the list
    // and the desktop folder untouched.
    void cancel_changesNothing()
    {
        QFETCH(Command, command);
        QFETCH(FileRequest::Kind, kind);
        QFETCH(QString, defaultSuffix);
        NotesWindow* window = start({TitledNote("one", 1), TitledNote("two", 2)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const NoteList before = App::Instance().Notes;

        dialogs->fileAnswers = {std::nullopt};
        QVERIFY(!run(command));

        // Checks the one prompt's fields: the dialog kind, the SQLite filter, the desktop folder
        // and the suggested name "Notes.sqlite".
        QCOMPARE(dialogs->fileRequests.size(), 1);
        const FileRequest asked = dialogs->fileRequests.first();
        QCOMPARE(asked.kind, kind);
        QCOMPARE(asked.filter, QString("Data/SQLite (*.sqlite)"));
        QCOMPARE(asked.folder, Desktop());
        QCOMPARE(asked.suggestedName, QString("Notes.sqlite"));
        QCOMPARE(asked.defaultSuffix, defaultSuffix);
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(App::Instance().Notes, before);
        QCOMPARE(ListTitles(window), QStringList({"one", "two"}));
        QVERIFY(QDir(Desktop()).isEmpty());
    }

    // start({}) skips Rewrite because the list is empty, so no database file exists yet. Backup
    // must report that and create nothing on the desktop.
    void backup_beforeFirstRewrite()
    {
        start({});
        const QString destination = QDir(Desktop()).filePath("Notes.sqlite");
        dialogs->fileAnswers = {destination};
        QVERIFY(!run(Command::Backup));
        QCOMPARE(dialogs->messages, QStringList({"The live database does not exist."}));
        QVERIFY(QDir(Desktop()).isEmpty());
    }

    void backup_copiesTheDatabase_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::newRow("new file") << QByteArray();
        QTest::newRow("over an existing file") << QByteArray(100000, 'x');
    }

    // The backup must equal the database file byte for byte, whether it is a new file or replaces
    // a larger existing one. With the 100000-byte row, a copy that only overwrote the start of the
    // file would keep trailing x's and fail the comparison.
    void backup_copiesTheDatabase()
    {
        QFETCH(QByteArray, existing);
        NotesWindow* window = start({TitledNote("one", 1), TitledNote("two", 4)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const QString destination = QDir(Desktop()).filePath("Notes.sqlite");
        if (!existing.isEmpty())
            WriteBytes(destination, existing);
        // An edit that has not reached the file yet is not part of the copy.
        App::Instance().Notes.first()->Title = "edited in memory";

        dialogs->fileAnswers = {destination};
        // Triggers the menu item directly so the message checks below cover this first backup on
        // its own.
        window->MenuItem("FileBackupData")->trigger();

        QCOMPARE(dialogs->messages, QStringList({"Your data has been copied."}));
        QCOMPARE(ReadBytes(destination), stored);
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        // Exactly one file on the desktop: no temporary or side file is left next to the backup.
        QCOMPARE(QDir(Desktop()).entryList(QDir::Files | QDir::Hidden), QStringList({"Notes.sqlite"}));

        // A second backup over the file the first one just wrote must also succeed.
        dialogs->fileAnswers = {destination};
        QVERIFY(run(Command::Backup));
    }

    void restore_fromBackup()
    {
        // Newlines, both kinds of quote and an accented title check that text survives the trip
        // through SQLite unchanged.
        const NoteList saved = {TitledNote("alpha", 0, "line\nbreak, 'quotes' \"too\""), TitledNote("beta", 3),
                                TitledNote("gamma \u00e9", 2)};
        NotesWindow* window = start(saved);
        const QString backup = QDir(Desktop()).filePath("Notes.sqlite");
        dialogs->fileAnswers = {backup};
        QVERIFY(run(Command::Backup));

        // Writes and reloads a different note set into the live database, so a working restore
        // must visibly undo it.
        App::Instance().Notes = {TitledNote("later", 1)};
        window->ExportNotesToSQLite();
        window->LoadNotes();
        // Cleared so the check below sees only the restore's own messages.
        dialogs->messages.clear();

        dialogs->fileAnswers = {backup};
        QVERIFY(run(Command::Restore));

        QCOMPARE(dialogs->messages, QStringList({"Your data has been restored."}));
        // Restore copies the chosen file whole rather than re-exporting the notes.
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), ReadBytes(backup));
        const NoteList& restored = App::Instance().Notes;
        QCOMPARE(restored.size(), saved.size());
        for (int i = 0; i < saved.size(); ++i)
            QVERIFY2(sameNote(*restored[i], *saved[i]), qPrintable(saved[i]->Title));
        QCOMPARE(ListTitles(window), Titles(saved));
        // Checks the text shown in column 2 of the second row after the reload.
        QCOMPARE(window->NotesList()->CellTextAt(1, 2), QString("Note"));
    }

    // The chosen file has an extra table, columns in a different order and unknown Owner and
    // Colour columns. Restore must read Note's columns by name, so Category is 4 and Priority is
    // 7, and the NULL StartedDate comes back as an empty string.
    void restore_foreignDatabase_extraColumnsIgnored()
    {
        NotesWindow* window = start({TitledNote("mine", 1)});
        const QString foreign = QDir(Desktop()).filePath("foreign.sqlite");
        RunSql(foreign, {"CREATE TABLE Extra (Anything TEXT)",
                         "CREATE TABLE Note (Owner TEXT, Title TEXT, Details TEXT, Category INTEGER, "
                         "Priority INTEGER, Stage INTEGER, Progress INTEGER, EntryDate TEXT, DueDate TEXT, "
                         "StartedDate TEXT, CompletionDate TEXT, Colour INTEGER)",
                         "INSERT INTO Note VALUES ('someone', 'theirs', 'd', 4, 7, 2, 100, '01/02/2024', "
                         "'01/03/2024', NULL, '01/04/2024', 255)"});

        dialogs->fileAnswers = {foreign};
        QVERIFY(run(Command::Restore));

        QCOMPARE(dialogs->messages, QStringList({"Your data has been restored."}));
        QCOMPARE(App::Instance().Notes.size(), 1);
        const Note& note = *App::Instance().Notes.first();
        QCOMPARE(note.Title, QString("theirs"));
        QCOMPARE(note.Category, 4);
        QCOMPARE(note.Priority, 7);
        QCOMPARE(note.StartedDate, QString());
        QCOMPARE(note.CompletionDate, QString("01/04/2024"));
        QCOMPARE(ListTitles(window), QStringList({"theirs"}));
        // The foreign file is still copied unaltered; its extra table and columns are not
        // stripped.
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), ReadBytes(foreign));
    }

    // clang-format off
    void restore_unloadableFile_changesNothing_data()
    {
        // Each row names a way to build an unloadable chosen file and the start of the single
        // message the failed reload must show.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text" << "Query failed: file is not a database";
        QTest::newRow("empty file") << "empty" << "Query failed: no such table: Note";
        QTest::newRow("no table Note") << "other table" << "Query failed: no such table: Note";
        QTest::newRow("missing column") << "missing column" << "Query failed: no such column: StartedDate";
        QTest::newRow("directory") << "directory" << "Could not open database: chosen.sqlite is not a regular file";
        QTest::newRow("pipe") << "pipe" << "Could not open database: chosen.sqlite is not a regular file";
        QTest::newRow("endless view") << "endless view" << "Query failed: the query ran too long and was stopped";
    }
    // clang-format on

    void restore_unloadableFile_changesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        NotesWindow* window = start({TitledNote("one", 1), TitledNote("two", 2)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const NoteList before = App::Instance().Notes;

        const QString source = QDir(Desktop()).filePath("chosen.sqlite");
        // Any kind not matched above, here "directory", falls to the last branch and becomes a
        // folder at the chosen path.
        if (kind == "text")
            WriteBytes(source, "These are not the items you are looking for.\n");
        else if (kind == "empty")
            WriteBytes(source, QByteArray());
        else if (kind == "other table")
            RunSql(source, {"CREATE TABLE Items (Title TEXT)", "INSERT INTO Items VALUES ('x')"});
        else if (kind == "missing column")
            RunSql(source, {"CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, "
                            "Stage INTEGER, Progress INTEGER, EntryDate TEXT, DueDate TEXT, "
                            "CompletionDate TEXT)"});
        else if (kind == "pipe")
            MakePipe(source);
        else if (kind == "endless view")
            RunSql(source, {EndlessNoteView("x", "WHERE x < 0")});
        else
            QVERIFY(QDir().mkpath(source));
        // Taken before the restore so the check after it shows that Restore never wrote to the
        // file it read.
        const QByteArray chosen = ReadBytes(source);

        dialogs->fileAnswers = {source};
        QVERIFY(!run(Command::Restore));

        // The reload's own message, in SQLite's words, and no success after it.
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.first().startsWith(message), qPrintable(dialogs->messages.first()));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(ReadBytes(source), chosen);
        QCOMPARE(App::Instance().Notes, before);
        QCOMPARE(ListTitles(window), QStringList({"one", "two"}));
        QCOMPARE(Leftovers(TestSupport::DataFolderPath()), QStringList());
    }

    // Names a path that was never created; only the "doesn't exist" message is shown and nothing
    // is copied.
    void restore_missingFile()
    {
        start({TitledNote("one", 1)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        dialogs->fileAnswers = {QDir(Desktop()).filePath("gone.sqlite")};
        QVERIFY(!run(Command::Restore));
        QCOMPARE(dialogs->messages, QStringList({"That file doesn\u2019t exist."}));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(Titles(App::Instance().Notes), QStringList({"one"}));
    }

    // The live database holds plain text, so the start-up load fails. A later restore must first
    // say the old file could not be read, keep its bytes under a "Notes (unreadable …).sqlite"
    // name, and then succeed.
    void restore_keepsAnUnreadableDatabaseAside()
    {
        QDir().mkpath(TestSupport::DataFolderPath());
        const QByteArray unreadable = "not a database, but maybe someone's only copy";
        WriteBytes(TestSupport::DatabasePath(), unreadable);
        NotesWindow* window = start();
        QCOMPARE(dialogs->messages, QStringList({"Query failed: file is not a database"}));
        dialogs->messages.clear();

        const QString source = QDir(Desktop()).filePath("Notes.sqlite");
        QVERIFY(NoteStore::Rewrite(source, {TitledNote("restored", 3)}));
        dialogs->fileAnswers = {source};
        QVERIFY(run(Command::Restore));

        QCOMPARE(dialogs->messages.size(), 2);
        QVERIFY2(dialogs->messages[0].startsWith("Notes.sqlite could not be read when Pellomir started"),
                 qPrintable(dialogs->messages[0]));
        QCOMPARE(dialogs->messages[1], QString("Your data has been restored."));
        // Exactly one kept file, matched by pattern because the part after "unreadable" is not
        // fixed.
        const QStringList kept =
            QDir(TestSupport::DataFolderPath()).entryList({"Notes (unreadable *).sqlite"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(ReadBytes(QDir(TestSupport::DataFolderPath()).filePath(kept.first())), unreadable);
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), ReadBytes(source));
        QCOMPARE(ListTitles(window), QStringList({"restored"}));
    }

    // The database is a link to what is no database file of ours: Restore
    // sets the link aside and puts a file of its own in the data folder; no
    // file is made beside, or in place of, what the link points to.
    void restore_overALinkToNoFile_setsTheLinkAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("device") << "device";
        QTest::newRow("nothing") << "nothing";
    }

    // The live database path is a symbolic link to a folder, a pipe, a device or nothing at all.
    // Restore must replace the link with a regular file of its own and leave the target and its
    // folder as they were.
    void restore_overALinkToNoFile_setsTheLinkAside()
    {
        QFETCH(QString, kind);
        const QString elsewhere = QDir(Desktop()).filePath("elsewhere");
        const QString target = QDir(elsewhere).filePath("target");
        QVERIFY(QDir().mkpath(elsewhere));
        // Making a device node needs root, so the "device" row is skipped for other users.
        if (!MakeSpecialFile(kind, target))
            QSKIP("only root may make a device");
        QDir().mkpath(TestSupport::DataFolderPath());
        QVERIFY(QFile::link(target, TestSupport::DatabasePath()));
        NotesWindow* window = start();
        QCOMPARE(dialogs->messages.size(), 1);
        dialogs->messages.clear();
        const QString backup = QDir(Desktop()).filePath("backup.sqlite");
        QVERIFY(NoteStore::Rewrite(backup, {TitledNote("restored", 2)}));

        dialogs->fileAnswers = {backup};
        QVERIFY(run(Command::Restore));
        QCOMPARE(dialogs->messages.size(), 2);
        QVERIFY2(dialogs->messages[0].startsWith("Notes.sqlite could not be read when Pellomir started"),
                 qPrintable(dialogs->messages[0]));
        QCOMPARE(dialogs->messages[1], QString("Your data has been restored."));
        QCOMPARE(KindOf(target), kind);
        // The folder holding the link target gains nothing. It lists "target" only where that pipe
        // or device was already there, and stays empty for the folder and dangling-link rows.
        QCOMPARE(FilesIn(elsewhere), kind == "pipe" || kind == "device" ? QStringList{"target"} : QStringList{});
        QCOMPARE(KindOf(TestSupport::DatabasePath()), QString("file"));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), ReadBytes(backup));
        QCOMPARE(ListTitles(window), QStringList({"restored"}));
    }

    // A pipe where SQLite looks for a side file would hold the copy for ever:
    // refused, and nothing changes or moves.
    void sideFileNotRegular_refusedChangingNothing_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("restore, journal") << Command::Restore << "-journal";
        QTest::newRow("restore, WAL") << Command::Restore << "-wal";
        QTest::newRow("backup, journal") << Command::Backup << "-journal";
    }

    // A pipe named like SQLite's journal or WAL beside the file being read would block the copy.
    // The command must refuse with a "not a regular file" message before anything is copied or
    // moved.
    void sideFileNotRegular_refusedChangingNothing()
    {
        QFETCH(Command, command);
        QFETCH(QString, suffix);
        // Writes the live database before start, so the app loads "one" at start-up unless the
        // pipe interferes.
        QVERIFY(NoteStore::Rewrite(App::Instance().SQLiteFile().value(), {TitledNote("one", 1)}));
        const QString chosen = QDir(Desktop()).filePath("Notes.sqlite");
        if (command == Command::Restore)
            QVERIFY(NoteStore::Rewrite(chosen, {TitledNote("chosen", 2)}));
        // For Restore the pipe sits beside the chosen file; for Backup it sits beside the live
        // database.
        const QString source = command == Command::Restore ? chosen : TestSupport::DatabasePath();
        MakePipe(source + suffix);
        NotesWindow* window = start();
        dialogs->messages.clear();
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const QStringList desktopFiles = FilesIn(Desktop());

        dialogs->fileAnswers = {chosen};
        QVERIFY(!run(command));
        const QString prefix = command == Command::Restore ? QStringLiteral("Could not open database: ")
                                                           : QStringLiteral("Backup failed: ");
        QCOMPARE(dialogs->messages, QStringList{prefix + "Notes.sqlite" + suffix + " is not a regular file"});
        QCOMPARE(KindOf(source + suffix), QString("pipe"));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(FilesIn(Desktop()), desktopFiles);
        // After Restore the data folder still holds only the database. After Backup it holds the
        // database and the pipe beside it.
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()).size(), command == Command::Restore ? 1 : 2);
        // In the Backup row the pipe sits beside the live database from start-up on, and the list
        // is expected to be empty.
        QCOMPARE(ListTitles(window), command == Command::Restore ? QStringList{"one"} : QStringList{});
    }

    // A database in WAL mode next to a WAL of another database: it fails to
    // load, so Restore refuses it, and neither it nor the database changes.
    void restore_fileWithForeignWal_refusedChangingNothing()
    {
        NotesWindow* window = start({TitledNote("one", 1)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const QString source = QDir(Desktop()).filePath("chosen.sqlite");
        MakeWalDatabase(source, 3000);
        PutForeignWalBeside(source);
        const QStringList desktopFiles = FilesIn(Desktop());
        // Joins the main file and its WAL so a single comparison shows neither was changed by the
        // refused restore.
        const QByteArray chosen = ReadBytes(source) + ReadBytes(source + "-wal");

        dialogs->fileAnswers = {source};
        QVERIFY(!run(Command::Restore));
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.first().startsWith("Query failed: "), qPrintable(dialogs->messages.first()));
        QCOMPARE(FilesIn(Desktop()), desktopFiles);
        QCOMPARE(ReadBytes(source) + ReadBytes(source + "-wal"), chosen);
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        // No copy, temporary file or side file reached the data folder.
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()), QStringList{"Notes.sqlite"});
        QCOMPARE(ListTitles(window), QStringList{"one"});
    }

    // A backup that SQLite would change as it opens it, made by another
    // program: in WAL mode, or with a WAL or a hot journal beside it.
    void restore_walModeBackup_leavesOwnJournalModeAndNothingBeside_data()
    {
        AddSideFileCases();
        QTest::newRow("WAL mode, nothing beside") << MakeNotes(30) << QString() << MakeNotes(30);
    }

    // The restored database is in our own journal mode and nothing stays
    // beside it, then or after; the backup and its side files stay as they were.
    void restore_walModeBackup_leavesOwnJournalModeAndNothingBeside()
    {
        // stored is written to the backup, sql is run to leave side files, and committed is what a
        // correct restore must load.
        QFETCH(NoteList, stored);
        QFETCH(QString, sql);
        QFETCH(NoteList, committed);
        NotesWindow* window = start({TitledNote("one", 1)});
        const QString backup = QDir(Desktop()).filePath("backup.sqlite");
        QVERIFY(NoteStore::Rewrite(backup, stored));
        // An empty sql switches the backup to WAL mode with the sqlite tool and expects it to
        // answer "wal".
        if (sql.isEmpty())
            QCOMPARE(SqliteTool(backup, "PRAGMA journal_mode=WAL"), QString("wal"));
        else
            QVERIFY(LeaveSideFiles(backup, sql));
        // Snapshots every desktop file and its bytes so the checks below show the backup and its
        // side files were left as found.
        const QStringList backupFiles = FilesIn(Desktop());
        QList<QByteArray> backupBytes;
        for (const QString& file : backupFiles)
            backupBytes << ReadBytes(QDir(Desktop()).filePath(file));

        dialogs->fileAnswers = {backup};
        QVERIFY(run(Command::Restore));
        QCOMPARE(dialogs->messages, QStringList({"Your data has been restored."}));
        QVERIFY(SameNotes(App::Instance().Notes, committed));
        QCOMPARE(ListTitles(window), Titles(committed));
        // Reads two header bytes of the restored file; together with the journal_mode query below,
        // this checks the file left in the data folder.
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()).mid(18, 2), QByteArray("\x01\x01"));
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()), QStringList{"Notes.sqlite"});
        // The restored file reports the "delete" journal mode and holds exactly the committed
        // rows.
        QCOMPARE(SqliteTool(TestSupport::DatabasePath(), "PRAGMA journal_mode; SELECT count(*) FROM Note"),
                 "delete\n" + QString::number(committed.size()));
        QCOMPARE(FilesIn(Desktop()), backupFiles);
        for (qsizetype i = 0; i < backupFiles.size(); ++i)
            QVERIFY2(ReadBytes(QDir(Desktop()).filePath(backupFiles[i])) == backupBytes[i], qPrintable(backupFiles[i]));
        // Closing the window writes the settings file; still no side file appears beside the
        // database, and the desktop stays unchanged.
        window->close();
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()), QStringList({"Notes.sqlite", "PellomirSettings.txt"}));
        QCOMPARE(FilesIn(Desktop()), backupFiles);
    }

    // A file that another SQLite program left mid-way: Restore brings every
    // item committed in it, and no side file stays beside the database.
    void restore_fileLeftByAnotherWriter_bringsCommittedItems_data() { AddSideFileCases(); }

    // Uses the same side-file rows as above. Whatever the other writer committed must be loaded,
    // no side file may remain in the data folder, and the result must pass SQLite's integrity
    // check.
    void restore_fileLeftByAnotherWriter_bringsCommittedItems()
    {
        QFETCH(NoteList, stored);
        QFETCH(QString, sql);
        QFETCH(NoteList, committed);
        NotesWindow* window = start({TitledNote("one", 1)});
        const QString source = QDir(Desktop()).filePath("Notes.sqlite");
        QVERIFY(NoteStore::Rewrite(source, stored));
        QVERIFY(LeaveSideFiles(source, sql));

        dialogs->fileAnswers = {source};
        QVERIFY(run(Command::Restore));
        QCOMPARE(dialogs->messages, QStringList({"Your data has been restored."}));
        QVERIFY(SameNotes(App::Instance().Notes, committed));
        QCOMPARE(ListTitles(window), Titles(committed));
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()), QStringList({"Notes.sqlite"}));
        QCOMPARE(SqliteTool(TestSupport::DatabasePath(), "PRAGMA integrity_check"), QString("ok"));
    }

    // Another program holds a database open in WAL mode with rows committed
    // in the WAL: the copy holds them too, not only the main file's bytes.
    void copyOfAFileWithALiveWal_holdsItsCommittedRows_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("backup") << Command::Backup;
        QTest::newRow("restore") << Command::Restore;
    }

    void copyOfAFileWithALiveWal_holdsItsCommittedRows()
    {
        QFETCH(Command, command);
        NotesWindow* window = start({TitledNote("one", 1), TitledNote("two", 2)});
        const QString other = QDir(Desktop()).filePath("Notes.sqlite");
        if (command == Command::Restore)
            QVERIFY(NoteStore::Rewrite(other, {TitledNote("chosen", 3)}));
        // The two commands swap roles: Backup reads the live database and writes the desktop file,
        // while Restore does the reverse.
        const QString source = command == Command::Backup ? TestSupport::DatabasePath() : other;
        const QString copy = command == Command::Backup ? other : TestSupport::DatabasePath();
        // The expected titles are those already in the source's main file followed by the row that
        // will exist only in the WAL.
        const QStringList expected = Titles(NoteStore::Load(source).notes) << "in the WAL";
        // This connection stays open through the command, so the inserted row is still only in the
        // WAL when the copy is made; the size check confirms the WAL holds data.
        SqliteDatabase writer;
        QVERIFY(writer.Open(source, SqliteDatabase::Mode::Existing));
        writer.Exec("PRAGMA journal_mode=WAL");
        writer.Exec("INSERT INTO Note (Title) VALUES ('in the WAL')");
        QVERIFY(QFileInfo(source + "-wal").size() > 0);

        dialogs->fileAnswers = {other};
        QVERIFY(run(command));
        // Closed only after the command has finished, so the copy had to pick up the WAL's
        // committed row itself.
        writer.Close();
        QCOMPARE(Titles(NoteStore::Load(copy).notes), expected);
        // The pattern matches any name that starts with Notes.sqlite and goes on, so any side file
        // left next to the copy fails the check.
        QCOMPARE(FilesIn(QFileInfo(copy).path()).filter(QRegularExpression("Notes\\.sqlite.")), QStringList());
        QCOMPARE(SqliteTool(copy, "PRAGMA integrity_check"), QString("ok"));
        if (command == Command::Restore)
            QCOMPARE(ListTitles(window), expected);
    }

    // A pipe as the live database must be refused before any read that could block, and nothing is
    // made on the desktop.
    void backup_ofAPipe_failsAtOnce()
    {
        QDir().mkpath(TestSupport::DataFolderPath());
        MakePipe(TestSupport::DatabasePath());
        start();
        dialogs->messages.clear();
        const QString destination = QDir(Desktop()).filePath("Notes.sqlite");
        dialogs->fileAnswers = {destination};
        QVERIFY(!run(Command::Backup));
        QCOMPARE(dialogs->messages, QStringList({"Backup failed: Notes.sqlite is not a regular file"}));
        QVERIFY(QDir(Desktop()).isEmpty());
    }

    // The database is a link to a file elsewhere: Restore replaces that file
    // and keeps the link.
    void restore_intoALinkedDatabase_keepsTheLink()
    {
        const QString folder = QDir(Desktop()).filePath("synced");
        const QString target = QDir(folder).filePath("Notes.sqlite");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(NoteStore::Rewrite(target, {TitledNote("linked", 1)}));
        QDir().mkpath(TestSupport::DataFolderPath());
        QVERIFY(QFile::link(target, TestSupport::DatabasePath()));
        NotesWindow* window = start();
        const QString backup = QDir(Desktop()).filePath("backup.sqlite");
        QVERIFY(NoteStore::Rewrite(backup, {TitledNote("restored", 2)}));

        dialogs->fileAnswers = {backup};
        QVERIFY(run(Command::Restore));
        QCOMPARE(QFileInfo(TestSupport::DatabasePath()).symLinkTarget(), target);
        QCOMPARE(ReadBytes(target), ReadBytes(backup));
        QCOMPARE(ListTitles(window), QStringList({"restored"}));
        QCOMPARE(FilesIn(folder), QStringList({"Notes.sqlite"}));
        QCOMPARE(FilesIn(TestSupport::DataFolderPath()), QStringList({"Notes.sqlite"}));
    }

    void theDatabaseItself_changesNothing_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("message");
        const QString backupFailed = "Backup failed: the chosen file is the database itself";
        const QString restoreFailed = "Restore failed: the chosen file is the database itself";
        QTest::newRow("backup onto it") << Command::Backup << false << backupFailed;
        QTest::newRow("backup onto a link to it") << Command::Backup << true << backupFailed;
        QTest::newRow("restore from it") << Command::Restore << false << restoreFailed;
        QTest::newRow("restore from a link to it") << Command::Restore << true << restoreFailed;
    }

    // Choosing the live database, directly or through a desktop link to it, must be refused with
    // the message for that command. The file, the notes and the list stay unchanged.
    void theDatabaseItself_changesNothing()
    {
        QFETCH(Command, command);
        QFETCH(bool, throughLink);
        QFETCH(QString, message);
        NotesWindow* window = start({TitledNote("one", 1), TitledNote("two", 2)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const NoteList before = App::Instance().Notes;
        QString chosen = TestSupport::DatabasePath();
        if (throughLink) {
            chosen = QDir(Desktop()).filePath("Notes.sqlite");
            QVERIFY(QFile::link(TestSupport::DatabasePath(), chosen));
        }

        dialogs->fileAnswers = {chosen};
        QVERIFY(!run(command));

        QCOMPARE(dialogs->messages, QStringList({message}));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(App::Instance().Notes, before);
        QCOMPARE(ListTitles(window), QStringList({"one", "two"}));
    }

    // Each row pairs a command and a fault with the start of the one failure message expected; the
    // rest of each message is not fixed.
    void failedCopy_leavesBothFiles_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup, folder unwritable")
            << Command::Backup << Fault::FolderUnwritable << "Backup failed: cannot write in ";
        QTest::newRow("backup, disk fills") << Command::Backup << Fault::DiskFull << "Backup failed: cannot write ";
        QTest::newRow("backup, database vanishes")
            << Command::Backup << Fault::SourceVanishes << "Backup failed: cannot read ";
        QTest::newRow("backup, rename fails")
            << Command::Backup << Fault::RenameFails << "Backup failed: cannot replace ";
        QTest::newRow("restore, disk fills") << Command::Restore << Fault::DiskFull << "Restore failed: cannot write ";
        // The chosen file is read from a recovered copy in the data folder.
        QTest::newRow("restore, disk fills with the chosen file's recovered copy")
            << Command::Restore << Fault::DiskFullForARecoveredCopy
            << "Could not open database: no room in the data folder to read Notes.sqlite safely: File too large";
        QTest::newRow("restore, chosen file vanishes")
            << Command::Restore << Fault::SourceVanishes << "Restore failed: cannot read ";
        QTest::newRow("restore, rename fails")
            << Command::Restore << Fault::RenameFails << "Restore failed: cannot replace ";
    }

    // Whatever fails, the live database and the other file keep their bytes, memory and the list
    // are unchanged, and no .tmp file is left in the data folder or on the desktop.
    void failedCopy_leavesBothFiles()
    {
        QFETCH(Command, command);
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        // Big enough to pass the file size limit of a full disk.
        const QString bulk(30000, QChar('z'));
        NotesWindow* window = start({TitledNote("one", 1, bulk), TitledNote("two", 2, bulk)});
        const QByteArray stored = ReadBytes(TestSupport::DatabasePath());
        const NoteList before = App::Instance().Notes;

        // For Backup this is a previous backup that must survive the failure; for Restore it is
        // the file chosen to restore from.
        QString other = QDir(Desktop()).filePath("Notes.sqlite");
        if (command == Command::Backup)
            WriteBytes(other, "the backup made last week");
        else
            QVERIFY(NoteStore::Rewrite(other, {TitledNote("chosen", 3, bulk), TitledNote("too", 4, bulk)}));
        if (fault == Fault::DiskFullForARecoveredCopy)
            QVERIFY(LeaveSideFiles(other, "PRAGMA journal_mode=WAL; INSERT INTO Note (Title) VALUES ('in the WAL')"));
        if (fault == Fault::FolderUnwritable) {
            const QString folder = QDir(Desktop()).filePath("locked");
            // Under root the mode bits below would not stop writing, so a regular file is put
            // where the folder would be.
            if (geteuid() == 0) {
                // Root writes through any mode bits; nothing can be made under a regular file.
                WriteBytes(folder, "a file, not a folder");
            } else {
                QVERIFY(QDir().mkpath(folder));
                // Read and search only: no file can be created inside.
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            }
            other = QDir(folder).filePath("Notes.sqlite");
        }
        const QByteArray otherBefore = ReadBytes(other);
        const QString source = command == Command::Backup ? TestSupport::DatabasePath() : other;
        // Clears the hook on every way out of this test, including a failed check, so later tests
        // copy without it.
        const auto plainCopies = qScopeGuard([] { NotesWindow::CopyHook = nullptr; });
        // Called at each FileCopy step. Returning {} lets the step go on. SourceVanishes moves the
        // source away as the copy opens it, and RenameFails makes the final rename fail with
        // EROFS.
        NotesWindow::CopyHook = [=](FileCopy::Step step) -> Result<void> {
            if (fault == Fault::SourceVanishes && step == FileCopy::Step::Open)
                QFile::rename(source, source + ".moved");
            if (fault == Fault::RenameFails && step == FileCopy::Step::Rename)
                return Failure{"Read-only file system", EROFS};
            return {};
        };

        dialogs->fileAnswers = {other};
        bool handled;
        {
            // Scoped to this block so the 20000 limit applies only while the command runs and not
            // to the reads that check the result.
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::DiskFull || fault == Fault::DiskFullForARecoveredCopy)
                limit.emplace(20000);
            handled = run(command);
        }
        // Puts the moved source back so the byte comparisons below read it at its own path.
        if (fault == Fault::SourceVanishes)
            QFile::rename(source + ".moved", source);

        QVERIFY(!handled);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages.first().startsWith(message), qPrintable(dialogs->messages.first()));
        QCOMPARE(ReadBytes(TestSupport::DatabasePath()), stored);
        QCOMPARE(ReadBytes(other), otherBefore);
        QCOMPARE(App::Instance().Notes, before);
        QCOMPARE(ListTitles(window), QStringList({"one", "two"}));
        QCOMPARE(Leftovers(TestSupport::DataFolderPath()), QStringList());
        QCOMPARE(Leftovers(Desktop()), QStringList());
        // Gives the owner write access back so the locked folder can be removed by the next init.
        if (fault == Fault::FolderUnwritable)
            QFile::setPermissions(QFileInfo(other).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    // Set by init for each test; holds the scripted answers and the recorded requests and
    // messages.
    ScriptedDialogs* dialogs = nullptr;

    // Stores the items, then starts as the program does.
    NotesWindow* start(const NoteList& notes)
    {
        // With an empty list no database file is written. If Rewrite fails, null is returned and
        // the app is not started.
        if (!notes.isEmpty() && !NoteStore::Rewrite(App::Instance().SQLiteFile().value(), notes))
            return nullptr;
        return start();
    }

    NotesWindow* start()
    {
        // Starts the app the way the program does, so loading and any start-up message happen
        // here.
        App::Instance().Start();
        return NotesWindow::Existing();
    }

    // Chooses the command's menu item as the user does. True when the command
    // ends telling the user it succeeded: only then does its handler report
    // the command handled.
    bool run(Command command)
    {
        const bool backup = command == Command::Backup;
        // Counts the messages already shown, so an earlier success message is not mistaken for
        // this command's.
        const qsizetype shown = dialogs->messages.size();
        NotesWindow::Existing()->MenuItem(QLatin1String(backup ? "FileBackupData" : "FileRestoreData"))->trigger();
        const QLatin1String succeeded(backup ? "Your data has been copied." : "Your data has been restored.");
        // Success needs a new message, and the last one must be the command's own success text;
        // any later message counts as failure.
        return dialogs->messages.size() > shown && dialogs->messages.last() == succeeded;
    }

    // Compares every field TitledNote sets, by value, because notes loaded from a file are new
    // objects.
    static bool sameNote(const Note& a, const Note& b)
    {
        return a.Category == b.Category && a.Details == b.Details && a.Title == b.Title && a.Priority == b.Priority
               && a.Stage == b.Stage && a.EntryDate == b.EntryDate && a.Progress == b.Progress && a.DueDate == b.DueDate
               && a.CompletionDate == b.CompletionDate && a.StartedDate == b.StartedDate;
    }
};

PELLOMIR_TEST_MAIN(tst_backup_restore)
#include "tst_backup_restore.moc"
