#pragma once

#include "support/ScriptedDialogs.h"
#include "support/WriterTest.h"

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
        command({.DatabasePath = database(), .Sql = sql, .Name = name});
    }
};
