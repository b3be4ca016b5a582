/*
 * Writes a file that replaces a destination only once complete. Open resolves a link, checks that
 * what is there may be replaced and opens an unnamed O_TMPFILE in the folder, or a TemporaryFile
 * where the file system has none. Write gathers bytes in m_buffer and WriteOut keeps the first
 * error. Commit flushes, syncs, checks for a cancel, names an unnamed file through Link and
 * renames it over the destination.
 */
#include "core/WholeFile.h"

#include "core/Paths.h"
#include "core/WorkProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Hands what is written to its file, which keeps the first failure.
class Device : public QIODevice {
public:
    explicit Device(WholeFile& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports every byte as written even after a failure, so a writer goes on and Commit returns
    // the kept error.
    qint64 writeData(const char* data, qint64 size) override
    {
        m_file.Write(QByteArrayView(data, size));
        return size;
    }

private:
    WholeFile& m_file;
};

// What is at target may be replaced: nothing, or a regular file we may write.
Result<void> CheckReplaceable(const QString& target)
{
    if (auto regular = Paths::RequireRegularFile(target); !regular)
        return regular;
    // Access is checked with the effective ids; ENOENT passes, since a destination that does not
    // exist yet may be created.
    if (::faccessat(AT_FDCWD, Encoded(target).constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return Failure::FromErrno(QString(), errno);
    return {};
}

}

WholeFile::WholeFile() = default;

WholeFile::~WholeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<void> WholeFile::Open(const QString& destination, Replacing replacing)
{
    m_destination = Paths::LinkTarget(destination);
    m_replacing = replacing;
    if (auto replaceable = CheckReplaceable(m_destination); !replaceable)
        return replaceable;
    const QByteArray folder = Encoded(QFileInfo(m_destination).absolutePath());
    // The unnamed file is created 0600 and takes the destination's permissions only in Commit.
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        return {};
    // The file system has no files without a name.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        return m_named.Create(m_destination);
    return Failure::FromErrno(QString(), errno);
}

int WholeFile::FileDescriptor() const
{
    return m_fd >= 0 ? m_fd : m_named.FileDescriptor();
}

QString WholeFile::Path() const
{
    // The /proc link reopens the unnamed file through its descriptor.
    return m_fd >= 0 ? QStringLiteral("/proc/self/fd/%1").arg(m_fd) : m_named.Path();
}

void WholeFile::Write(QByteArrayView bytes)
{
    // Writers hand over small pieces: gather them into fewer system calls.
    constexpr qsizetype Gathered = 64 * 1024;
    // With 60 KiB gathered and 10 KiB arriving, 70 KiB exceeds 64 KiB: the 60 go out and the 10
    // are gathered; a piece of 64 KiB or more is written directly.
    if (m_buffer.size() + bytes.size() > Gathered) {
        WriteOut(m_buffer);
        m_buffer.clear();
    }
    if (bytes.size() >= Gathered)
        WriteOut(bytes);
    else
        m_buffer.append(bytes);
}

void WholeFile::WriteOut(QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size() && !m_writeError;) {
        const ssize_t written = ::write(FileDescriptor(), bytes.data() + done, size_t(bytes.size() - done));
        // A short write continues where it stopped and EINTR retries; after the first error
        // nothing more is written.
        if (written < 0 && errno != EINTR)
            m_writeError = Failure::FromErrno(QString(), errno);
        else if (written > 0)
            done += written;
    }
}

QIODevice& WholeFile::OutputDevice()
{
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return *m_device;
}

Result<void> WholeFile::CanGrow() const
{
    struct stat info {};
    if (::fstat(FileDescriptor(), &info) != 0)
        return Failure::FromErrno(QString(), errno);
    // posix_fallocate returns its error rather than setting errno; the 64 KiB reserved past the
    // end are cut off again with ftruncate.
    if (const int error = ::posix_fallocate(FileDescriptor(), info.st_size, 64 * 1024))
        return Failure::FromErrno(QString(), error);
    ::ftruncate(FileDescriptor(), info.st_size);
    return {};
}

Result<void> WholeFile::Commit(WorkProgress* progress)
{
    WriteOut(m_buffer);
    m_buffer.clear();
    if (m_writeError)
        return *m_writeError;
    if (::fsync(FileDescriptor()) != 0)
        return Failure::FromErrno(QString(), errno);
    if (progress && progress->Cancelled())
        return CancelledFailure();
    TemporaryFile::TakePermissionsOf(FileDescriptor(), m_destination);
    // For a named temporary file this is its path; for an unnamed one it is empty until Link fills
    // in the new name.
    QByteArray name = Encoded(m_named.Path());
    if (m_fd >= 0) {
        if (auto linked = Link(name); !linked)
            return linked;
    }
    if (auto renamed = RenameOverDestination(name); !renamed) {
        // Only the name Link added is removed here; a named temporary file is removed by m_named's
        // destructor.
        if (m_fd >= 0)
            ::unlink(name.constData());
        return renamed;
    }
    // Release keeps the destructor from removing the name that is now the destination.
    m_named.Release();
    return {};
}

// Renames the complete file at name over the destination, durably.
Result<void> WholeFile::RenameOverDestination(const QByteArray& name) const
{
    if (m_replacing == Replacing::Database)
        return Paths::RenameOver(QFile::decodeName(name), m_destination);
    // A plain rename: what else lies beside the destination is not ours.
    if (std::rename(name.constData(), Encoded(m_destination).constData()) != 0)
        return Failure::FromErrno(QString(), errno);
    Paths::SyncFolder(m_destination);
    return {};
}

// Gives the file a free temporary name beside the destination.
Result<void> WholeFile::Link(QByteArray& name) const
{
    // 62 letters; sizeof also counts the terminator, so bounded(sizeof Letters - 1) picks only
    // indexes 0 to 61.
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray source = Encoded(Path());
    const QByteArray pattern = Encoded(TemporaryFile::NameTemplate(m_destination));
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = pattern;
        // The last "XXXXXX" is the suffix's, even when the destination's own name holds X's.
        for (qsizetype at = name.lastIndexOf("XXXXXX"), end = at + 6; at < end; ++at)
            name[at] = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        // AT_SYMLINK_FOLLOW makes linkat follow the /proc/self/fd link to the unnamed file itself;
        // EEXIST retries with other letters, up to 100 times.
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return {};
        if (errno != EEXIST)
            return Failure::FromErrno(QString(), errno);
    }
    return Failure::FromErrno(QString(), EEXIST);
}

Result<void> WriteWholeFile(const QString& path, const QByteArray& bytes, WorkProgress* progress)
{
    WholeFile file;
    if (auto opened = file.Open(path); !opened)
        return opened;
    file.Write(bytes);
    return file.Commit(progress);
}
