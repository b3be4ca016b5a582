#pragma once

#include "core/FileTypes.h"

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

class QObject;

namespace TestSupport {
// Points HOME and the XDG folders into a new temporary folder and picks the
// offscreen platform; false when the folder can't be made.
bool PrepareEnvironment(const QTemporaryDir& home);

// Runs a Qt Test object inside a new application object of the given class,
// in its own temporary folders; setUp gets the application first.
template <class Application, class SetUp>
int RunIn(int argc, char** argv, QObject* test, SetUp setUp)
{
    QTemporaryDir home;
    if (!PrepareEnvironment(home))
        return 1;
    FileTypeGroups1::Create();
    Application app(argc, argv);
    setUp(app);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(test, argc, argv);
}

// Points the data home (XDG_DATA_HOME) at a folder of that name in the
// test's home; an empty name goes back to the usual one.
void UseDataHome(const QString& name);
// The data folder under the current data home, and the two files in it.
QString DataFolderPath();
QString DatabasePath();
QString SettingsPath();
// Empties the data folder (it is created again on the next lookup).
void ResetDataFolder();
}

// Tests of the floors without windows.
#define PELLOMIR_CORE_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<QCoreApplication>(argc, argv, &test, [](QCoreApplication&) {});                      \
    }

// Tests of the floors that draw without windows: fonts, pages, printers.
#define PELLOMIR_GUI_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestClass test;                                                                                                \
        return TestSupport::RunIn<QGuiApplication>(argc, argv, &test, [](QGuiApplication&) {});                        \
    }
