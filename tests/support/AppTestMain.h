#pragma once

#include "app/App.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

#include <functional>

class NotesWindow;
class ScriptedDialogs;

namespace TestSupport {
// The program's own set-up: the main window plugged into the application.
void SetUpProgram(App& app);
// Closes and deletes the main window if one is open, without its closing step.
void DiscardMainWindow();

// A fresh main window on an empty data folder, its dialogs scripted, and an
// emptied folder for what the commands write.
struct MainWindowFixture {
    NotesWindow* window = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    QTemporaryDir out;

    void Reset();

    // Runs the menu command `item` from the event loop, which writes `file`
    // in `out` over an older one, holds its work once it writes and then asks
    // to close through `close`, as a user or the session would. Checks that
    // the work was cancelled, with the older file left as it was and nothing
    // beside it, and that the program then closed as usual, with exit code 0,
    // saving the items and the report name. The main window is gone after.
    void CheckCloseDuringWork(const QString& item, const QString& file, const std::function<void()>& close);
};

// The cases of CheckCloseDuringWork: an export and a backup.
void AddCloseDuringWorkCases();
}

// Tests of the whole program: a real App with the main window attached.
#define PELLOMIR_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<App>(argc, argv, &test, TestSupport::SetUpProgram);                                  \
    }
