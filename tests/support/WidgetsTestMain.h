#pragma once

#include "support/TestMain.h"

#include <QApplication>

// Tests of windows and controls that need no application object of ours.
#define PELLOMIR_WIDGETS_TEST_MAIN(TestClass)                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<QApplication>(argc, argv, &test,                                                     \
                                                [](QApplication& app) { app.setQuitOnLastWindowClosed(false); });      \
    }
