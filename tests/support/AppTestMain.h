#pragma once

#include "app/App.h"
#include "support/TestMain.h"

namespace TestSupport {
// The program's own set-up: the main window plugged into the application.
void SetUpProgram(App& app);
// Closes and deletes the main window if one is open, without its closing step.
void DiscardMainWindow();
}

// Tests of the whole program: a real App with the main window attached.
#define PELLOMIR_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<App>(argc, argv, &test, TestSupport::SetUpProgram);                                  \
    }
