/*
 * Creates, locks and removes temporary files named "<destination>.XXXXXX.tmp". Create holds an
 * exclusive flock on its file for the object's life; RemoveLeftovers deletes only matching files
 * whose lock it can take and which are still the file of their name, together with SQLite's side
 * files. NameTemplate keeps the name within the folder's limit for both.
 */
#include "core/TemporaryFile.h"

#include "core/Sqlite.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Suffix = QStringLiteral(".XXXXXX.tmp");

void RemoveWithSideFiles(const QString& path)
{
    for (const QString& file : QStringList{path} + SqliteDatabase::SideFiles(path))
        ::unlink(QFile::encodeName(file).constData());
}

bool SameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.isEmpty())
        RemoveWithSideFiles(m_path);
    Release();
}

Result<void> TemporaryFile::Create(const QString& destination)
{
    // A clean-up may take the file between its creation and its lock; then make another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray name = QFile::encodeName(NameTemplate(destination));
        // mkostemps replaces the six X's and keeps the last 4 characters, ".tmp", as they are.
        const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
        if (fd < 0)
            return Failure::FromErrno(QString(), errno);
        struct stat held {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.constData());
            return Failure::FromErrno(QString(), error);
        }
        // A link count of 0 means a clean-up unlinked the file before the lock was taken; it is
        // closed and another one made.
        if (held.st_nlink > 0) {
            m_path = QFile::decodeName(name);
            m_fd = fd;
            return {};
        }
        ::close(fd);
    }
    return Failure::FromErrno(QString(), EAGAIN);
}

void TemporaryFile::TakePermissionsOf(int fd, const QString& destination)
{
    struct stat existing {};
    if (::stat(QFile::encodeName(destination).constData(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
        return;
    }
    // The umask can only be read by setting it, so it is set and at once put back; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

QString TemporaryFile::NameTemplate(const QString& destination)
{
    const QFileInfo info(destination);
    const long longest = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    // With NAME_MAX 255 and the 11 characters of the suffix, the name keeps at most 244 bytes.
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - Suffix.size();
    QString name = info.fileName();
    while (QFile::encodeName(name).size() > room)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return QDir(info.path()).filePath(name + Suffix);
}

void TemporaryFile::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

void TemporaryFile::RemoveLeftovers(const QString& destination)
{
    const QFileInfo info(destination);
    const QString pattern = info.fileName() + QString(Suffix).replace(QLatin1Char('X'), QLatin1Char('?'));
    const QDir folder = info.dir();
    const auto everyKind = QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive;
    for (const QString& name : folder.entryList({pattern}, everyKind)) {
        const QString path = folder.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        // O_NOFOLLOW skips symbolic links and O_NONBLOCK keeps a FIFO from blocking the open; an
        // entry that cannot be opened is skipped.
        const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Held by a live writer, or no longer the file of that name: leave it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(encoded.constData(), &named) == 0 && SameInode(opened, named))
            RemoveWithSideFiles(path);
        ::close(fd);
    }
}
