#pragma once

#include "support/TestMain.h"

#include <QGuiApplication>

// Tests that draw text or pages but show no window.
#define PELLOMIR_GUI_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<QGuiApplication>(argc, argv, &test, [](QGuiApplication&) {});                        \
    }
