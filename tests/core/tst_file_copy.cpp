#include "core/NoteStore.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

// The copy that Backup and Restore make, killed at any instant.
class tst_file_copy : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void init()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath("data"));
        QDir().mkpath(dir.filePath("chosen"));
    }

    void copy_killedAtAnyInstant_leavesNothingBeside_data()
    {
        QTest::addColumn<QString>("sql"); // what another program left beside the database
        QTest::newRow("a database alone") << QString();
        QTest::newRow("a database with a WAL, recovered in the data folder")
            << "PRAGMA journal_mode=WAL; INSERT INTO Note (Title) VALUES ('in the WAL')";
    }

    // Each copy ends with the chosen file whole, and a kill leaves nothing
    // beside it; a recovered copy that a kill left in the data folder goes at
    // the next start.
    void copy_killedAtAnyInstant_leavesNothingBeside()
    {
        QFETCH(QString, sql);
        const QString database = dir.filePath("data/Notes.sqlite");
        const QString chosen = dir.filePath("chosen/Backup.sqlite");
        QVERIFY(NoteStore::Rewrite(database, MakeNotes(20000)));
        if (!sql.isEmpty())
            QVERIFY(LeaveSideFiles(database, sql));
        const QStringList dataFiles = FilesIn(dir.filePath("data"));
        const QByteArray databaseBytes = ReadBytes(database);
        const QString count = QString::number(20000 + (sql.isEmpty() ? 0 : 1));
        WriteBytes(chosen, "the backup made last week");
        const QString child = QDir(QCoreApplication::applicationDirPath()).filePath("copy_child");
        for (int round = 0; round < 6; ++round) {
            QProcess process;
            process.start(child, {database, chosen, database});
            QVERIFY(process.waitForReadyRead(60000));
            QTest::qWait(QRandomGenerator::global()->bounded(1, 200));
            process.kill();
            QVERIFY(process.waitForFinished());
            // Killed between naming the whole copy beside the backup and
            // renaming it over the backup, the copy stays there, whole.
            for (const QString& file : FilesIn(dir.filePath("chosen"))) {
                if (file == "Backup.sqlite")
                    continue;
                const QString left = dir.filePath("chosen/" + file);
                QVERIFY2(file.startsWith("Backup.sqlite.") && file.endsWith(".tmp"), qPrintable(file));
                QCOMPARE(SqliteTool(left, "PRAGMA integrity_check; SELECT count(*) FROM Note"), "ok\n" + count);
                QVERIFY(QFile::remove(left));
            }
            QCOMPARE(FilesIn(dir.filePath("chosen")), QStringList{"Backup.sqlite"});
            QCOMPARE(SqliteTool(chosen, "PRAGMA integrity_check; SELECT count(*) FROM Note"), "ok\n" + count);
            NoteStore::RemoveLeftovers(database);
            QCOMPARE(FilesIn(dir.filePath("data")), dataFiles);
            QCOMPARE(ReadBytes(database), databaseBytes);
        }
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_file_copy)
#include "tst_file_copy.moc"
