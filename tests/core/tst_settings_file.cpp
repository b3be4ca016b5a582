/*
 * Writes a name with SettingsFile::Write and reads it back with SettingsFile::Read, using a file
 * inside a QTemporaryDir. The directory is a member, so every slot shares one directory and one
 * file path, and the directory goes away with the test object.
 */
#include "core/SettingsFile.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace TestSupport;

class tst_settings_file : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path() const { return dir.filePath(QStringLiteral("PellomirSettings.txt")); }

private slots:
    void write_thenRead_givesTheTrimmedName()
    {
        // Write trims the blanks around the name and ends the file with a line feed. Read gives
        // the name back without that line feed.
        QVERIFY(SettingsFile::Write(path(), QStringLiteral("  Team \u00e9 ")));
        QCOMPARE(ReadBytes(path()), QByteArray("Team \xc3\xa9\n"));
        const auto read = SettingsFile::Read(path());
        QVERIFY(read);
        QCOMPARE(read->value_or(QString()), QStringLiteral("Team \u00e9"));
    }

    // A disk that fills part way through must fail the write, not leave a
    // cut-off line in place of the old one.
    void write_onFullDisk_failsAndKeepsTheOldFile()
    {
        WriteBytes(path(), "Old\n");
        Result<void> written;
        {
            // The FileSizeLimit lives only inside this block, so the checks after it run without
            // the limit.
            const FileSizeLimit full(4);
            written = SettingsFile::Write(path(), QString(20000, QLatin1Char('x')));
        }
        QVERIFY(!written);
        QCOMPARE(written.error().number, EFBIG);
        QCOMPARE(ReadBytes(path()), QByteArray("Old\n"));
        // Only the settings file is left in the directory, with no partial or extra file beside
        // it.
        QCOMPARE(FilesIn(dir.path()), QStringList{"PellomirSettings.txt"});
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_settings_file)
#include "tst_settings_file.moc"
