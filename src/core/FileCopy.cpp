#include "core/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<std::optional<FileError>(FileCopy::Step)>& currentHook()
{
    static std::function<std::optional<FileError>(FileCopy::Step)> installed;
    return installed;
}

std::optional<FileError> reach(FileCopy::Step step)
{
    return currentHook() ? currentHook()(step) : std::nullopt;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// Writes all of data, across short writes and interrupts; false with errno set.
bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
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

void syncFolder(const QString& path)
{
    const Descriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0)
        ::fsync(folder.fd);
}

}

FileCopy::FileCopy(const QString& source, const QString& destination) : m_source(source), m_destination(destination)
{
}

FileCopy::~FileCopy()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

std::optional<FileError> FileCopy::Write()
{
    if (auto error = reach(Step::Open))
        return error;
    const QString cannotRead = QStringLiteral("cannot read ") + native(m_source);
    const Descriptor in(::open(QFile::encodeName(m_source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return FileError::fromErrno(cannotRead, errno);

    QByteArray temporary = QFile::encodeName(m_destination + QStringLiteral(".XXXXXX.tmp"));
    const Descriptor out(::mkstemps(temporary.data(), 4));
    if (out.fd < 0) {
        const int error = errno;
        return FileError::fromErrno(QStringLiteral("cannot write in ") + native(QFileInfo(m_destination).path()), error);
    }
    m_temporary = temporary;

    const QString cannotWrite = QStringLiteral("cannot write ") + native(m_destination);
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileError::fromErrno(cannotRead, errno);
        if (got == 0)
            break;
        if (!writeAll(out.fd, buffer.data(), got))
            return FileError::fromErrno(cannotWrite, errno);
    }
    // The rename may only ever expose a complete file, even after a crash.
    if (::fsync(out.fd) != 0)
        return FileError::fromErrno(cannotWrite, errno);
    return std::nullopt;
}

std::optional<FileError> FileCopy::PutInPlace()
{
    auto error = reach(Step::Rename);
    if (!error)
        error = RenameOver(QFile::decodeName(m_temporary), m_destination);
    if (error)
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(m_destination), error->message),
                         error->number};
    m_temporary.clear();
    return std::nullopt;
}

std::optional<FileError> FileCopy::Copy(const QString& source, const QString& destination)
{
    FileCopy copy(source, destination);
    if (auto error = copy.Write())
        return error;
    return copy.PutInPlace();
}

bool FileCopy::SameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::optional<FileError> FileCopy::RenameOver(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return FileError::fromErrno(QString(), errno);
    syncFolder(to);
    return std::nullopt;
}

void FileCopy::SetHook(std::function<std::optional<FileError>(Step)> hook)
{
    currentHook() = std::move(hook);
}
