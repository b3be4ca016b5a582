#pragma once

#include <QString>

class QObject;

namespace TestSupport {
// Runs a Qt Test object inside a real App, with HOME and XDG_DATA_HOME in a
// temporary folder of their own and the offscreen platform.
int Run(int argc, char** argv, QObject* test);

// The data folder of this test run, and the two files in it.
QString DataFolderPath();
QString DatabasePath();
QString SettingsPath();
// Empties the data folder (it is created again on the next lookup).
void ResetDataFolder();
// Closes and deletes the main window if one is open, without its closing step.
void DiscardMainWindow();
}

#define PELLOMIR_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv)                                                                                  \
    {                                                                                                                \
        TestClass test;                                                                                              \
        return TestSupport::Run(argc, argv, &test);                                                                  \
    }
