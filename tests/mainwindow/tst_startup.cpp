/*
 * Drives the whole program from start-up to shut-down against real files in a fresh data folder,
 * then checks what it leaves on disk and which messages it shows. Before each test, init resets
 * the data home, drops any main window, empties the data folder and the in-memory note list, and
 * installs scripted dialogs that record messages instead of showing them. Most tests seed the
 * database or the settings file, call Start or Opening on the App singleton, and edit Notes or the
 * name field. They then close the window so the program writes both files, and compare bytes, file
 * names and recorded messages. The last test runs the built program as a child process under a
 * file-size limit and drives it by keystrokes over a VNC display.
 */
#include "app/App.h"
#include "core/NoteStore.h"
#include "core/TemporaryFile.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "support/VncKeyboard.h"
#include "widgets/ListControl.h"
#include "widgets/TextField.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace TestSupport;

// Start-up and shut-down of the whole program against real files in the
// test's own data folder.
class tst_startup : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;

    // The App singleton is shared by every test, so its Notes list outlives a test; init clears it
    // for that reason.
    static App& app() { return App::Instance(); }

    // This is the folder one level above the data folder, where tests put lookalike, linked or
    // blocking entries.
    static QString companyFolder() { return QFileInfo(DataFolderPath()).absolutePath(); }

    // Makes the data folder first because tests begin without one. A failed QVERIFY here returns
    // only from this helper; the failure is still recorded and the calling test goes on.
    static void storeNotes(const NoteList& notes)
    {
        QDir().mkpath(DataFolderPath());
        QVERIFY(NoteStore::Rewrite(DatabasePath(), notes));
    }

    // Writes the bytes exactly as given, with no encoding or line ending added, so cases can test
    // exact file contents.
    static void writeSettings(const QByteArray& bytes)
    {
        QDir().mkpath(DataFolderPath());
        WriteBytes(SettingsPath(), bytes);
    }

    // Runs the event loop until the window's close ends it; the exit code.
    static int closeThroughEventLoop(bool viaExitItem)
    {
        // Queued with a zero delay, so the close runs inside the loop that exec starts and the
        // program's close handling can end that loop.
        QTimer::singleShot(0, [viaExitItem] {
            NotesWindow* window = NotesWindow::Existing();
            // Two routes to the same shutdown: the File > Exit action, or a plain close of the
            // window.
            if (viaExitItem)
                window->FileQuit()->trigger();
            else
                window->close();
        });
        // The code exec ends with; callers expect zero.
        return QCoreApplication::exec();
    }

private slots:
    // Each step undoes one kind of state an earlier test may leave behind: the data home, the main
    // window, the files, and the singleton's notes.
    void init()
    {
        UseDataHome(QString());
        DiscardMainWindow();
        ResetDataFolder();
        app().Notes.clear();
        // Install returns the recording dialogs; the pointer is kept for the assertions.
        dialogs = &ScriptedDialogs::Install();
    }

    // With no data folder at all, Start makes the folders but writes no database or settings file.
    void firstRun_createsFoldersButNoFiles()
    {
        QVERIFY(!QFileInfo::exists(companyFolder()));
        app().Start();
        QVERIFY(QFileInfo(DataFolderPath()).isDir());
        // The expected name is given as exact UTF-8 bytes, so any other spelling of the folder
        // name fails this compare.
        QCOMPARE(QFileInfo(companyFolder()).fileName(), QString::fromUtf8("Quorvane\xE2\x80\x91Software"));
        QCOMPARE(FilesIn(DataFolderPath()), QStringList{});
        NotesWindow* window = NotesWindow::Existing();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->NotesList()->RowCount(), 0);
        QCOMPARE(window->txtName()->text(), QString());
        QVERIFY(dialogs->messages.isEmpty());
    }

    void asciiHyphenFolder_isNotTheDataFolder()
    {
        // A folder named with a plain ASCII hyphen, laid out like the data folder and holding a
        // valid database of two notes.
        const QString lookalike = QFileInfo(companyFolder()).absolutePath() + "/Quorvane-Software/Pellomir";
        QDir().mkpath(lookalike);
        QVERIFY(NoteStore::Rewrite(lookalike + "/Notes.sqlite", MakeNotes(2)));
        app().Start();
        // No notes arrive, so Start did not read the lookalike folder.
        QVERIFY(app().Notes.isEmpty());
        QVERIFY(QFileInfo(DataFolderPath()).isDir());
        // The lookalike sits beside the company folder, so the test removes its tree itself to
        // keep it out of later tests.
        QDir(QFileInfo(lookalike).absolutePath()).removeRecursively();
    }

    // clang-format off
    void opening_settingsDecideWhoCreatesTheWindow_data()
    {
        // "pipe" is a second marker: a named pipe is made at the settings path instead of a file.
        QTest::addColumn<QByteArray>("settings"); // "-" for no file
        // False for no file, a zero-byte file and the pipe; any readable file with at least one
        // byte makes Opening create the window.
        QTest::addColumn<bool>("createdByOpening");
        // The first line of the file, trimmed of surrounding blanks and of the CR of a CRLF
        // ending.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QByteArray("-") << false << "" << "";
        QTest::newRow("zero bytes") << QByteArray() << false << "" << "";
        QTest::newRow("one line") << QByteArray("Weekly\n") << true << "Weekly" << "";
        QTest::newRow("no line ending") << QByteArray("Weekly") << true << "Weekly" << "";
        QTest::newRow("blanks only") << QByteArray("   \t \n") << true << "" << "";
        // "  Team A  \r\n" becomes "Team A": both the blanks and the CR go.
        QTest::newRow("padded, CRLF") << QByteArray("  Team A  \r\n") << true << "Team A" << "";
        // Only the first line counts; later lines are ignored.
        QTest::newRow("several lines") << QByteArray("first\nsecond\nthird\n") << true << "first" << "";
        QTest::newRow("UTF-8") << QByteArray("Größe ✓\n") << true << "Größe ✓" << "";
        // Not UTF-8: read as Latin-1, without a message.
        QTest::newRow("invalid UTF-8") << QByteArray("Caf\xE9 cr\xE8me\n") << true << "Café crème" << "";
        // A cut-off multi-byte sequence makes the line invalid UTF-8, so every byte maps to one
        // Latin-1 character: five bytes give five characters.
        QTest::newRow("UTF-8 cut off at the end") << QByteArray("abc\xE2\x82") << true << "abc\u00E2\u0082" << "";
        // A cut at the line end gives the same name, and "next" is dropped as a later line.
        QTest::newRow("UTF-8 cut off at the line end")
            << QByteArray("abc\xE2\x82\nnext") << true << "abc\u00E2\u0082" << "";
        // The pipe is not read: Opening makes no window, and one message names the file.
        QTest::newRow("pipe") << QByteArray("pipe") << false << ""
                              << "Error reading settings: PellomirSettings.txt is not a regular file (22)";
    }
    // clang-format on

    void opening_settingsDecideWhoCreatesTheWindow()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, createdByOpening);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Three stored notes let the test tell whether the window showed the list after it was
        // loaded.
        storeNotes(MakeNotes(3));
        // Neither marker reaches writeSettings; every other byte string is written as it is.
        if (settings == "pipe")
            MakePipe(SettingsPath());
        else if (settings != "-")
            writeSettings(settings);

        // Opening alone, without Start, so the test can see whether it created the window.
        app().Opening();
        NotesWindow* fromOpening = NotesWindow::Existing();
        QCOMPARE(fromOpening != nullptr, createdByOpening);
        // A window made inside Opening still shows every item: they were loaded first.
        if (fromOpening)
            QCOMPARE(fromOpening->NotesList()->RowCount(), 3);

        // Instance creates the window when Opening did not; either way, the window must show all
        // three notes and the expected name.
        NotesWindow* window = NotesWindow::Instance();
        // When Opening made a window, Instance must return that same window, not a second one.
        QVERIFY(!fromOpening || window == fromOpening);
        QCOMPARE(window->NotesList()->RowCount(), 3);
        QCOMPARE(window->txtName()->text(), name);
        // Only the pipe case expects a message; an empty expected string means none.
        QCOMPARE(dialogs->messages, message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void close_writesDatabaseAndSettings_exitsWithZero_data()
    {
        QTest::addColumn<bool>("viaExitItem");
        QTest::newRow("window closed") << false;
        QTest::newRow("File > Exit") << true;
    }

    void close_writesDatabaseAndSettings_exitsWithZero()
    {
        QFETCH(bool, viaExitItem);
        // The test starts from two notes and a two-line settings file, then removes a note and
        // sets a padded name.
        storeNotes(MakeNotes(2));
        writeSettings("first\nsecond\n");
        app().Start();
        // The first of the two notes goes, so MakeNote(1) alone must reach the file.
        app().Notes.removeFirst();
        // The name is trimmed on save and replaces both old lines, so the file ends as "Quarterly"
        // and one newline.
        NotesWindow::Existing()->txtName()->setText(QStringLiteral("  Quarterly  "));

        // Both files are written before exec returns, so the reads below see the saved state.
        QCOMPARE(closeThroughEventLoop(viaExitItem), 0);
        QVERIFY(SameNotes(NoteStore::Load(DatabasePath()).notes, {MakeNote(1)}));
        QCOMPARE(ReadBytes(SettingsPath()), QByteArray("Quarterly\n"));
        QVERIFY(dialogs->messages.isEmpty());
    }

    // A pipe where the settings file belongs is neither read nor replaced.
    void settingsPipe_isLeftInPlace()
    {
        // Start runs with only a pipe at the settings path and no database.
        QDir().mkpath(DataFolderPath());
        MakePipe(SettingsPath());
        app().Start();
        NotesWindow::Existing()->txtName()->setText("Weekly");
        // Closing tries to save. The pipe is reported twice: once for the read at start and once
        // for the save.
        NotesWindow::Existing()->close();
        const QString notRegular = "PellomirSettings.txt is not a regular file (22)";
        QCOMPARE(dialogs->messages,
                 QStringList({"Error reading settings: " + notRegular, "Error saving notes: " + notRegular}));
        // The path is not a file yet still exists: the pipe was neither replaced by a written file
        // nor removed.
        QVERIFY(!QFileInfo(SettingsPath()).isFile());
        QVERIFY(QFileInfo::exists(SettingsPath()));
    }

    // Another SQLite program stopped mid-way beside the database: every item
    // it committed arrives, and after a Remove and a restart the list holds
    // exactly what was saved, in a sound file with no side files.
    void sideFilesOfAnotherWriter_everyCommittedItemArrives_data() { AddSideFileCases(); }

    void sideFilesOfAnotherWriter_everyCommittedItemArrives()
    {
        QFETCH(NoteList, stored);
        QFETCH(QString, sql);
        QFETCH(NoteList, committed);
        storeNotes(stored);
        // Leaves the database with the side files that the case's SQL, run as another writer, left
        // behind.
        QVERIFY(LeaveSideFiles(DatabasePath(), sql));

        app().Start();
        QCOMPARE(dialogs->messages, QStringList());
        // Start must see every note the other writer committed, not only what the main file held.
        QVERIFY(SameNotes(app().Notes, committed));
        // removeAt needs at least eight notes in each case. The same index is dropped from the
        // expected list so both stay equal.
        app().Notes.removeAt(7);
        committed.removeAt(7);
        // Closing rewrites the database from the shortened list.
        NotesWindow::Existing()->close();

        // Drops the window and the notes so the second Start reads the files as a fresh run would.
        DiscardMainWindow();
        app().Notes.clear();
        app().Start();
        QCOMPARE(dialogs->messages, QStringList());
        QVERIFY(SameNotes(app().Notes, committed));
        // Only the database and the settings remain; no side file outlives the rewrite.
        QCOMPARE(FilesIn(DataFolderPath()), QStringList({"Notes.sqlite", "PellomirSettings.txt"}));
        // SQLite's own integrity check must answer exactly "ok".
        QCOMPARE(SqliteTool(DatabasePath(), "PRAGMA integrity_check"), QString("ok"));
    }

    // What killed rewrites left goes at start-up; a file that a running copy
    // of the program is writing stays.
    void startUp_removesLeftoverTemporaryFiles()
    {
        storeNotes(MakeNotes(2));
        // Two names shaped like rewrite temporaries and one unrelated file, each 100000 bytes
        // long.
        for (const char* name : {"Notes.sqlite.Ab12Cd.tmp", "Notes.sqlite.zzzzzz.tmp", "notes.txt"})
            WriteBytes(QDir(DataFolderPath()).filePath(QLatin1String(name)), QByteArray(100000, 'x'));
        // Created for the database path and kept alive for the whole test, as a running copy of
        // the program would keep its rewrite; it must survive Start.
        TemporaryFile held;
        QVERIFY(held.Create(DatabasePath()));

        app().Start();
        // Both leftover .tmp files are gone. The held file stays, and so does notes.txt, which
        // does not match their name pattern.
        QCOMPARE(FilesIn(DataFolderPath()),
                 QStringList({"Notes.sqlite", QFileInfo(held.Path()).fileName(), "notes.txt"}));
        QVERIFY(SameNotes(app().Notes, MakeNotes(2)));
        QCOMPARE(dialogs->messages, QStringList());
    }

    // A database reached through a link (to a synced folder, say) stays
    // linked, and the file it points to is replaced.
    void linkedDatabase_staysALink()
    {
        const QString folder = QDir(companyFolder()).filePath("synced");
        const QString target = QDir(folder).filePath("Notes.sqlite");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QDir().mkpath(DataFolderPath());
        QVERIFY(NoteStore::Rewrite(target, MakeNotes(3)));
        // The database path becomes a symbolic link to the file in the synced folder.
        QVERIFY(QFile::link(target, DatabasePath()));

        app().Start();
        QCOMPARE(dialogs->messages, QStringList());
        // Two notes replace the three that were loaded, so the rewrite is visible in the target.
        app().Notes = MakeNotes(2);
        NotesWindow::Existing()->close();

        QCOMPARE(dialogs->messages, QStringList());
        // After the rewrite, the path is still a link to the same target.
        QCOMPARE(QFileInfo(DatabasePath()).symLinkTarget(), target);
        QVERIFY(SameNotes(NoteStore::Load(target).notes, app().Notes));
        // The rewrite left no temporary file beside the target.
        QCOMPARE(FilesIn(folder), QStringList{"Notes.sqlite"});
        QDir(folder).removeRecursively();
    }

    // A link to what is no database file of ours: whatever it points to stays
    // where and what it is; the link itself is set aside in the data folder.
    void linkToNoFile_isSetAsideItself_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("loadMessage");
        // Folder, pipe and device share one message. A dangling link has its own message, whose %1
        // is filled below with the target path.
        const QString notRegular = "Could not open database: Notes.sqlite is not a regular file";
        QTest::newRow("folder") << "folder" << notRegular;
        QTest::newRow("pipe") << "pipe" << notRegular;
        QTest::newRow("device") << "device" << notRegular;
        QTest::newRow("nothing") << "nothing"
                                 << "Could not open database: Notes.sqlite links to %1, where no file was found";
    }

    void linkToNoFile_isSetAsideItself()
    {
        QFETCH(QString, kind);
        QFETCH(QString, loadMessage);
        const QString elsewhere = QDir(companyFolder()).filePath("elsewhere");
        const QString target = QDir(elsewhere).filePath("target");
        const auto cleanUp = qScopeGuard([&] { QDir(elsewhere).removeRecursively(); });
        QVERIFY(QDir().mkpath(elsewhere));
        QDir().mkpath(DataFolderPath());
        // When a device cannot be made, the test is skipped rather than failed.
        if (!MakeSpecialFile(kind, target))
            QSKIP("only root may make a device");
        // A file inside the folder shows that the folder's contents are left untouched.
        if (kind == "folder")
            WriteBytes(QDir(target).filePath("inside.txt"), "the user's");
        QVERIFY(QFile::link(target, DatabasePath()));

        app().Start();
        // The expected load message, with the target path put in place of %1.
        QCOMPARE(dialogs->messages, QStringList{QString(loadMessage).replace("%1", target)});
        app().Notes = {MakeNote(7)};
        NotesWindow::Existing()->close();

        QCOMPARE(KindOf(target), kind);
        // The listing holds "target" only for the pipe and the device; for the folder and the
        // missing target it is empty.
        QCOMPARE(FilesIn(elsewhere), kind == "pipe" || kind == "device" ? QStringList{"target"} : QStringList{});
        if (kind == "folder")
            QCOMPARE(FilesIn(target), QStringList{"inside.txt"});
        // System is included so the set-aside link is listed even when it points at a pipe, a
        // device or nothing.
        const QStringList kept =
            QDir(DataFolderPath())
                .entryList({"Notes (unreadable *).sqlite"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // Exactly one entry matches the unreadable pattern.
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir(DataFolderPath()).filePath(kept.first());
        // What was set aside is the link itself, still pointing at the same target.
        QCOMPARE(QFileInfo(keptPath).symLinkTarget(), target);
        // Two messages: the load failure at start, and the notice about the kept link.
        QCOMPARE(dialogs->messages.size(), 2);
        QCOMPARE(dialogs->messages.last(),
                 QStringLiteral("Notes.sqlite could not be read when Pellomir started, so it was kept as %1.")
                     .arg(keptPath));
        // The database path is now a regular file that holds the single saved note.
        QCOMPARE(KindOf(DatabasePath()), QString("file"));
        QVERIFY(SameNotes(NoteStore::Load(DatabasePath()).notes, {MakeNote(7)}));
    }

    // A file kept aside is named after the linked file, with no stray dot
    // where its name has no extension.
    void linkToUnreadableFileWithoutExtension_keptInItsFolder()
    {
        const QString elsewhere = QDir(companyFolder()).filePath("elsewhere");
        // A target with no extension, so the kept name must not gain a trailing dot.
        const QString target = QDir(elsewhere).filePath("my notes");
        const auto cleanUp = qScopeGuard([&] { QDir(elsewhere).removeRecursively(); });
        QVERIFY(QDir().mkpath(elsewhere));
        QDir().mkpath(DataFolderPath());
        WriteBytes(target, "not a database");
        QVERIFY(QFile::link(target, DatabasePath()));

        app().Start();
        app().Notes = {MakeNote(7)};
        NotesWindow::Existing()->close();

        // The target and its kept copy; the test takes the kept copy to be the last entry listed.
        const QStringList files = FilesIn(elsewhere);
        QCOMPARE(files.size(), 2);
        // Inside the parentheses, "unreadable" is followed by eight digits, a dash and six digits,
        // with nothing after the closing parenthesis.
        QVERIFY2(QRegularExpression("^my notes \\(unreadable \\d{8}-\\d{6}\\)$").match(files.last()).hasMatch(),
                 qPrintable(files.last()));
        // The kept copy holds the old unreadable bytes, while the link's target now holds the
        // saved note.
        QCOMPARE(ReadBytes(QDir(elsewhere).filePath(files.last())), QByteArray("not a database"));
        QCOMPARE(QFileInfo(DatabasePath()).symLinkTarget(), target);
        QVERIFY(SameNotes(NoteStore::Load(target).notes, {MakeNote(7)}));
    }

    void close_afterEveryItemRemoved_writesEmptyTable()
    {
        storeNotes(MakeNotes(2));
        app().Start();
        // Every note is removed, yet the close must still write a database.
        app().Notes.clear();
        NotesWindow::Existing()->close();
        const auto loaded = NoteStore::Load(DatabasePath());
        // Loaded, not an error, and with no notes: the file holds an empty table.
        QCOMPARE(loaded.status, NoteStore::LoadResult::Status::Loaded);
        QVERIFY(loaded.notes.isEmpty());
    }

    void close_dataFolderVanished_isMadeAgain()
    {
        storeNotes(MakeNotes(2));
        app().Start();
        // The data folder vanishes while the program runs; the close must make it again before
        // writing.
        ResetDataFolder();
        NotesWindow::Existing()->close();
        QVERIFY(SameNotes(NoteStore::Load(DatabasePath()).notes, MakeNotes(2)));
        // No settings were stored, so the name field is empty and the file holds only a newline.
        QCOMPARE(ReadBytes(SettingsPath()), QByteArray("\n"));
        QVERIFY(dialogs->messages.isEmpty());
    }

    // A regular file where the company folder belongs: nothing can be made,
    // each step says so, and the file in the way is left alone. A path that
    // holds "%1" shows as it is.
    void dataFolderBlocked_everyStepReportsIt_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::newRow("usual data home") << QString();
        // A data home whose name holds %1, %2 and a bare %, to show that paths in messages are not
        // treated as placeholders.
        QTest::newRow("data home named with %1 and %2") << QStringLiteral("data %1 %2 100%");
    }

    void dataFolderBlocked_everyStepReportsIt()
    {
        QFETCH(QString, dataHome);
        UseDataHome(dataHome);
        // Makes the parent, then puts a regular file where the company folder belongs.
        QDir().mkpath(QFileInfo(companyFolder()).absolutePath());
        WriteBytes(companyFolder(), "not a folder");
        // arg fills only the template's %1, so a % sign in the path stays as it is.
        const QString reason = QStringLiteral("Cannot create folder %1: Not a directory").arg(companyFolder());
        app().Start();
        NotesWindow::Existing()->close();
        // Four messages in this order: open at start, settings read at start, then a database
        // error and the settings save at close. Only the two settings messages end in an error
        // number.
        QCOMPARE(dialogs->messages,
                 (QStringList{"Could not open database: " + reason, "Error reading settings: " + reason + " (20)",
                              "Database error: " + reason, "Error saving notes: " + reason + " (20)"}));
        QCOMPARE(ReadBytes(companyFolder()), QByteArray("not a folder"));
        // Removes the blocking file so that later tests can make the company folder.
        QFile::remove(companyFolder());
    }

    // A data folder the user may not write, with a settings file they may not
    // read: each step says so, and both files stay as they were. The
    // permission bits bind root as well here, so this runs in CI too.
    void dataFolderReadOnly_everyStepReportsIt_oldFilesKept()
    {
        storeNotes(MakeNotes(2));
        writeSettings("Old\n");
        // The database bytes before the run, for a byte-for-byte compare at the end.
        const QByteArray stored = ReadBytes(DatabasePath());
        {
            // Restores owner access when the block ends, even after a failed check, so that later
            // tests can reset the folder.
            const auto restore = qScopeGuard([] {
                QFile::setPermissions(DataFolderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::WriteOwner);
            });
            // No permission bits at all on the settings file, so it cannot be read.
            QFile::setPermissions(SettingsPath(), QFile::Permissions());
            // Read and execute only: the folder's files can be listed and opened, but none can be
            // created.
            QFile::setPermissions(DataFolderPath(), QFile::ReadOwner | QFile::ExeOwner);
            // Kept alive through the run; the probe below first makes sure writes really are
            // refused.
            const PermissionBitsApply bits;
            QVERIFY2(!QFile(QDir(DataFolderPath()).filePath("probe")).open(QIODevice::WriteOnly),
                     "the data folder must refuse new files");
            app().Start();
            // If the write got through, clearing the notes would leave an empty database.
            app().Notes.clear();
            NotesWindow::Existing()->close();
        }

        // Built from the C library's text for EACCES, so it matches the platform's wording.
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        const QString number = QStringLiteral(" (%1)").arg(EACCES);
        // No message for the database load, which could read the file. The rewrite fails because
        // it cannot create its new file in the folder.
        QCOMPARE(dialogs->messages, (QStringList{"Error reading settings: " + denied + number,
                                                 "Could not overwrite Notes.sqlite: cannot create a file in "
                                                     + QDir::toNativeSeparators(DataFolderPath()) + ": " + denied,
                                                 "Error saving notes: " + denied + number}));
        QCOMPARE(ReadBytes(DatabasePath()), stored);
        QCOMPARE(ReadBytes(SettingsPath()), QByteArray("Old\n"));
        // No temporary or kept file could be made in the folder.
        QCOMPARE(FilesIn(DataFolderPath()), (QStringList{"Notes.sqlite", "PellomirSettings.txt"}));
    }

    // A database the start-up load could not read is never replaced by the
    // (empty) list: the first rewrite keeps it under a new name first.
    // clang-format off
    void unreadableDatabase_isKeptAsideBeforeTheFirstRewrite_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("loadMessage");
        // 2048 bytes that SQLite rejects as a database.
        QTest::newRow("not a database") << QStringList{} << QByteArray(2048, '\x01')
                                        << "Query failed: file is not a database";
        // A valid database without the Note table.
        QTest::newRow("no table Note") << QStringList{"CREATE TABLE Other (x)", "INSERT INTO Other VALUES (1)"}
                                       << QByteArray() << "Query failed: no such table: Note";
        // "damaged" is a marker: the test builds a real 500-note database and then spoils one page
        // of it.
        QTest::newRow("damaged rows") << QStringList{} << QByteArray("damaged") << "Query failed: database disk image is malformed";
        // A Note table that lacks the Category column the load asks for.
        QTest::newRow("column missing") << QStringList{"CREATE TABLE Note (Title, Priority)",
                                                       "INSERT INTO Note VALUES ('keep me', 1)"}
                                        << QByteArray() << "Query failed: no such column: Category";
        QTest::newRow("pipe") << QStringList{} << QByteArray("pipe")
                              << "Could not open database: Notes.sqlite is not a regular file";
        // The load must give up on this view's query and report it, rather than hang.
        QTest::newRow("endless view")
            << QStringList{EndlessNoteView("x", "WHERE x < 0")}
            << QByteArray() << "Query failed: the query ran too long and was stopped";
    }
    // clang-format on

    void unreadableDatabase_isKeptAsideBeforeTheFirstRewrite()
    {
        QFETCH(QStringList, sql);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, loadMessage);
        QDir().mkpath(DataFolderPath());
        if (bytes == "damaged") {
            // 500 notes make the file large enough that the page overwritten below lies inside it.
            storeNotes(MakeNotes(500));
            bytes = ReadBytes(DatabasePath());
            // Overwrites the 4096 bytes starting at 10 × 4096 = 40960 with 0xFF.
            bytes.replace(10 * 4096, 4096, QByteArray(4096, '\xFF'));
        }
        // Only the pipe marker becomes a pipe. Every other case, the empty one included, is
        // written as bytes, with any SQL run on top.
        if (bytes == "pipe")
            MakePipe(DatabasePath());
        else
            WriteBytes(DatabasePath(), bytes);
        if (!sql.isEmpty())
            RunSql(DatabasePath(), sql);
        // The bytes the kept copy must match.
        const QByteArray original = ReadBytes(DatabasePath());

        app().Start();
        QCOMPARE(dialogs->messages, QStringList{loadMessage});
        QVERIFY(app().Notes.isEmpty());
        app().Notes.append(MakeNote(7));
        // A direct rewrite, not a close, so the keep-aside step can be checked before any settings
        // file exists.
        NotesWindow::Existing()->ExportNotesToSQLite();

        const QStringList files = FilesIn(DataFolderPath());
        // The kept file and the new database; there is no settings file yet.
        QCOMPARE(files.size(), 2);
        // The kept file is whichever of the two entries is not Notes.sqlite.
        const QString kept =
            QDir(DataFolderPath()).filePath(files.first() == "Notes.sqlite" ? files.last() : files.first());
        QVERIFY2(QFileInfo(kept).fileName().startsWith("Notes (unreadable "), qPrintable(kept));
        QCOMPARE(ReadBytes(kept), original);
        // For the pipe, the kept entry is still a pipe and not a regular file.
        QCOMPARE(QFileInfo(kept).isFile(), bytes != "pipe");
        QCOMPARE(
            dialogs->messages.last(),
            QStringLiteral("Notes.sqlite could not be read when Pellomir started, so it was kept as %1.").arg(kept));
        QVERIFY(SameNotes(NoteStore::Load(DatabasePath()).notes, {MakeNote(7)}));

        // Only once: later rewrites replace the new file as usual.
        NotesWindow::Existing()->close();
        // The close rewrote the database without keeping it aside again.
        QCOMPARE(FilesIn(DataFolderPath()).size(), 3); // the kept file, the database, the settings
        // No new message beyond the load failure and the keep notice.
        QCOMPARE(dialogs->messages.size(), 2);
    }

    // The program itself under a file-size limit: the write past it fails
    // with its message instead of ending the program, and the store's rewrite
    // keeps the old file and leaves no temporary one.
    void program_underAFileSizeLimit_isNotEndedByAWrite()
    {
        // 64 KiB, smaller than the 2000-note database, so its rewrite must run past the limit.
        constexpr rlim_t Limit = 64 * 1024;
        storeNotes(MakeNotes(2000));
        const QByteArray stored = ReadBytes(DatabasePath());
        // Checks the premise that the stored file is larger than the limit.
        QVERIFY(stored.size() > qsizetype(Limit));

        // A random port from 20000 to 59999 for the child's VNC display, making a clash with a
        // port already in use less likely.
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 60000));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Runs the program on Qt's VNC platform plugin, so the test can send it keys.
        environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:port=%1").arg(port));
        QProcess program;
        program.setProcessEnvironment(environment);
        // Runs in the child between fork and exec, so the limit binds the program and not the
        // test.
        program.setChildProcessModifier([] {
            // Soft and hard limits are both 64 KiB. With SIGXFSZ at its default, a clean exit
            // shows that the program itself deals with the signal and the failed write.
            const rlimit limit{Limit, Limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // As a shell starts it, whatever this test process does with the signal.
            std::signal(SIGXFSZ, SIG_DFL);
        });
        // The program binary is looked for one folder above the test binary's folder.
        program.start(QDir(QCoreApplication::applicationDirPath()).filePath("../pellomir"), {});
        // Kills and reaps the child on every way out of the test, a failed check included.
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        VncKeyboard keyboard;
        // Connects to the child's display on the chosen port.
        QVERIFY(keyboard.Connect(port, 30000));
        // File > Exit, then Escape for the message of the failed rewrite. The
        // menu may open late; keys that come too early do no harm, so try again.
        for (int round = 0; round < 15 && program.state() != QProcess::NotRunning; ++round) {
            // A round takes at most about 1.8 s: 300 ms, 500 ms, then up to 1000 ms waiting for
            // the exit, so 15 rounds give at most about 27 s.
            keyboard.Type('f', VncKeyboard::Alt);
            QTest::qWait(300);
            keyboard.Type('x');
            QTest::qWait(500);
            keyboard.Type(VncKeyboard::Escape);
            program.waitForFinished(1000);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        // A normal exit with code zero: no signal ended the program at the failed write.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The rewrite that hit the limit left the stored database unchanged byte for byte.
        QCOMPARE(ReadBytes(DatabasePath()), stored);
        QCOMPARE(FilesIn(DataFolderPath()), (QStringList{"Notes.sqlite", "PellomirSettings.txt"}));
    }
};

PELLOMIR_TEST_MAIN(tst_startup)
#include "tst_startup.moc"
