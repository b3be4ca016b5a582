#pragma once

#include "support/ScriptedDialogs.h"
#include "support/WriterTest.h"

#include <optional>

// What the report commands' tests share: the writers' database and folder,
// and the scripted seam, all fresh for each test (call Reset from init).
class ReportTest : public WriterTest {
protected:
    ScriptedDialogs* dialogs = nullptr;

    void Reset()
    {
        dialogs = &ScriptedDialogs::Install();
        WriterTest::Reset();
    }

    // Runs a report command with its save dialog answered by `path`.
    void Run(void (*command)(const ReportInput&), const QString& path, const QString& name, const QString& sql)
    {
        dialogs->fileAnswers = {path};
        command({database(), sql, name});
    }

    // Runs a report command whose file cannot be written, with files limited
    // to sizeLimit bytes (0: no limit): it must say "Export failed: " and
    // why, and leave the existing file byte for byte and no other behind.
    void RunFailing(void (*command)(const ReportInput&), const QString& path, qint64 sizeLimit, const QString& reason,
                    const QString& existing)
    {
        const QByteArray old = TestSupport::ReadBytes(existing);
        const QStringList files = TestSupport::FilesIn(folder());
        {
            std::optional<TestSupport::FileSizeLimit> limit;
            if (sizeLimit)
                limit.emplace(sizeLimit);
            Run(command, path, QStringLiteral("R"), all());
        }
        QCOMPARE(dialogs->messages.size(), 1);
        const QString message = dialogs->messages.first();
        const QString prefix = QStringLiteral("Export failed: ");
        QVERIFY2(message.startsWith(prefix) && message.size() > prefix.size() && message.contains(reason),
                 qPrintable(message));
        QCOMPARE(TestSupport::ReadBytes(existing), old);
        QCOMPARE(TestSupport::FilesIn(folder()), files);
    }
};
