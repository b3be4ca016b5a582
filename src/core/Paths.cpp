/*
 * Answers questions about what is on disk at a path and replaces a database file by rename.
 * RenameOver first clears the side files of the target, then renames and syncs the folder, so the
 * replacement survives a crash. The other functions only inspect paths with stat or lstat and
 * change nothing.
 */
#include "core/Paths.h"

#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

void SyncFolder(const QString& path)
{
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped silently, and the fsync result is not checked.
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

bool Exists(const QString& path)
{
    struct stat info {};
    // lstat does not follow a link, so a dangling link still counts as present.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool SameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    // Both paths are resolved through links, and one file is identified by device and inode.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

Result<void> RenameOver(const QString& from, const QString& to)
{
    for (const QString& sideFile : SqliteDatabase::SideFiles(to)) {
        // A side file that is already absent is not an error.
        if (::unlink(QFile::encodeName(sideFile).constData()) != 0 && errno != ENOENT)
            return Failure::FromErrno(QStringLiteral("cannot remove ") + QDir::toNativeSeparators(sideFile), errno);
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Failure::FromErrno(QString(), errno);
    SyncFolder(to);
    return {};
}

QString LinkTarget(const QString& path)
{
    QString target = path;
    // At most 40 links, as many as Linux follows when it opens a path. In a loop
    // of links this returns a link, which then fails to open (ELOOP).
    for (int depth = 0; depth < 40 && QFileInfo(target).isSymLink(); ++depth)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

Result<void> RequireRegularFile(const QString& path, Links links)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if ((links == Links::Followed ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0
        || S_ISREG(info.st_mode))
        return {};
    // A path that stat cannot reach passes, so only something other than a regular file that is
    // present fails.
    return Failure{QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName()), EINVAL};
}

}
