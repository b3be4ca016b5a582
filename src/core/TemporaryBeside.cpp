/*
 * Makes a temporary file beside a destination under a random name, copies the destination's
 * permissions onto it, and after a sync renames it over the destination; the destructor removes it
 * unless PutInPlace succeeded.
 */
#include "core/TemporaryBeside.h"

#include "core/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TemporaryBeside::TemporaryBeside(const QString& destination) : m_destination(destination) {}

TemporaryBeside::~TemporaryBeside()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

std::optional<FileError> TemporaryBeside::Create()
{
    // Created with 0666 so the umask gives it a new file's usual permissions.
    for (;;) {
        // The destination's name plus a random 32-bit number in base 36 and ".tmp".
        const QString path = m_destination + QLatin1Char('.')
                             + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL fails on any existing name, so a clash retries with a new number and no file is
        // ever reused.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return FileError::fromErrno(
                QStringLiteral("cannot write in ") + QDir::toNativeSeparators(QFileInfo(m_destination).path()), errno);
        m_path = path;
        struct stat existing {};
        if (::stat(QFile::encodeName(m_destination).constData(), &existing) == 0)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return std::nullopt;
    }
}

std::optional<FileError> TemporaryBeside::PutInPlace()
{
    // The rename may only ever expose a complete file, even after a crash.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is kept before close can change it.
    const int syncError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return FileError::fromErrno(QStringLiteral("cannot write ") + QDir::toNativeSeparators(m_path), syncError);
    if (auto error = FileCopy::RenameOver(m_path, m_destination))
        return FileError{QStringLiteral("cannot replace %1: %2").arg(QDir::toNativeSeparators(m_destination),
                                                                     error->message),
                         error->number};
    // Cleared so the destructor does not remove the name that is now the destination.
    m_path.clear();
    return std::nullopt;
}
