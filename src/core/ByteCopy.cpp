/*
 * Copies a file's bytes to an open descriptor in 64 KB chunks. It checks for a cancel before each
 * read and adds each chunk to a shared ByteCount, so several copies report against one total.
 * Descriptor closes its fd on every return path.
 */
#include "core/ByteCopy.h"

#include "core/WorkProgress.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of data, across short writes and interrupts; false with errno set.
bool WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // A short write moves data on by what was written, and the loop writes the rest.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

}

Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

Result<void> CopyBytes(const QString& from, int out, ByteCount& count, const WriteFailure& writeFailure)
{
    const QString cannotRead = QStringLiteral("cannot read ") + QDir::toNativeSeparators(from);
    // Never waits on a pipe put in the file's place after the checks.
    const Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0)
        return Failure::FromErrno(cannotRead, errno);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        // The check comes before each read, so a cancel takes effect within one chunk.
        if (!KeepGoing(count.progress, count.done, count.total))
            return CancelledFailure();
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure::FromErrno(cannotRead, errno);
        if (got == 0)
            return {};
        if (!WriteAll(out, buffer.data(), got))
            return writeFailure(errno);
        count.done += got;
    }
}

qint64 FileSize(const QString& path)
{
    struct stat info {};
    // Any stat failure counts as 0, so a missing file adds nothing to a total.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}
