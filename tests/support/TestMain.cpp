/*
 * Keeps the test's temporary home and derives each data location from the environment.
 * PrepareEnvironment stores the root that UseDataHome joins names onto, so it must run first. It
 * also sets the default XDG_DATA_HOME. The folder and file paths read that variable on every call,
 * so switching the data home moves all later paths.
 */
#include "support/TestMain.h"

#include <QDir>

namespace TestSupport {

static QString& Root()
{
    static QString path;
    return path;
}

bool PrepareEnvironment(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    Root() = home.path();
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(".cache")));
    QDir(home.path()).mkpath(".runtime");
    // Owner-only bits, as the XDG runtime folder is expected to be private.
    QFile::setPermissions(home.filePath(".runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(".runtime")));
    // A platform already chosen from outside, such as vnc, is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseDataHome(QString());
    QDir(home.path()).mkpath("Desktop");
    return true;
}

static QString CompanyFolder()
{
    return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Quorvane\u2011Software"));
}

void UseDataHome(const QString& name)
{
    const QString path = QDir(Root()).filePath(name.isEmpty() ? QStringLiteral(".local/share") : name);
    QDir().mkpath(path);
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
}

QString DataFolderPath()
{
    return QDir(CompanyFolder()).filePath(QStringLiteral("Pellomir"));
}

QString DatabasePath()
{
    return QDir(DataFolderPath()).filePath(QStringLiteral("Notes.sqlite"));
}

QString SettingsPath()
{
    return QDir(DataFolderPath()).filePath(QStringLiteral("PellomirSettings.txt"));
}

void ResetDataFolder()
{
    QDir(CompanyFolder()).removeRecursively();
}

}
