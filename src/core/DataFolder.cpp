/*
 * Builds the data folder path from Qt's generic data location, or from the program's folder when
 * that is empty, and creates the location if it is missing. Then it creates the company level and
 * the product level beneath it, each with mode 0700. Each failure ends the chain as a Failure
 * carrying errno.
 */
#include "core/DataFolder.h"

#include "core/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace DataFolder {

static Result<QString> ChildFolder(const Result<QString>& parent, const QString& name)
{
    // A failed parent passes through, so a failed company level becomes the product level's
    // result.
    if (!parent)
        return parent;
    const QString path = QDir(*parent).filePath(name);
    if (QFileInfo(path).isDir())
        return path;
    // EEXIST is allowed because the folder may appear between the checks; the recheck catches a
    // non-folder of that name and reports it as ENOTDIR.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return Failure::FromErrno(QStringLiteral("Cannot create folder %1").arg(path), errno);
    if (!QFileInfo(path).isDir())
        return Failure::FromErrno(QStringLiteral("Cannot create folder %1").arg(path), ENOTDIR);
    return path;
}

Result<QString> FileLocation(const QString& fileName)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    // ~/.local/share is missing on some fresh accounts, unlike its Windows twin.
    if (!QFileInfo(base).isDir() && !QDir().mkpath(base))
        return Failure::FromErrno(QStringLiteral("Cannot create folder %1").arg(base), errno ? errno : EACCES);
    const auto company = ChildFolder(base, QString::fromUtf16(CompanyFolderName));
    const auto product = ChildFolder(company, QString::fromLatin1(ProductName).replace(':', '_'));
    if (!product)
        return product;
    return QDir(*product).filePath(fileName);
}

}
