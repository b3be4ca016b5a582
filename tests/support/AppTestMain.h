#pragma once

#include "app/App.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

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
};
}

// Tests of the whole program: a real App with the main window attached.
#define PELLOMIR_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<App>(argc, argv, &test, TestSupport::SetUpProgram);                                  \
    }
