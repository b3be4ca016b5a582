#pragma once

#include "core/Failure.h"
#include "core/Result.h"
#include "core/TemporaryFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

class WorkProgress;

// A whole file on its way to replace a destination. It is written in the
// destination's folder as a file without a name, which gets one only once it
// is complete, so a failure or a kill leaves nothing beside the destination
// (a file system without such files gets a named temporary file instead,
// removed on failure). A destination that is a symbolic link stays one: the
// file it ends at is replaced. Only a regular file that may be written is
// ever replaced.
class WholeFile {
public:
    WholeFile();
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // What the file replaces: any file, or a database, whose journal, WAL and
    // shared memory belong to the old file and go with it, so that SQLite
    // never reads them into the new one.
    enum class Replacing { AnyFile, Database };
    // The errors carry the system's words, or name what is in the way.
    Result<void> Open(const QString& destination, Replacing replacing = Replacing::AnyFile);
    int FileDescriptor() const;
    // A name that opens this same file, for writers that want a file name.
    QString Path() const;
    // Writes bytes, gathered into larger writes; the first failure is kept
    // for Commit.
    void Write(QByteArrayView bytes);
    // A device that writes through Write, for writers that want one.
    QIODevice& OutputDevice();
    // Fails with why the file cannot grow any further (a full disk, a size
    // limit).
    Result<void> CanGrow() const;
    // Fails with the first write error, or makes the file durable, gives it
    // the destination's permissions and renames it over the destination.
    // Making it durable may take long: a cancel of progress until then still
    // leaves the destination as it was.
    Result<void> Commit(WorkProgress* progress = nullptr);

private:
    void WriteOut(QByteArrayView bytes);
    Result<void> Link(QByteArray& name) const;
    Result<void> RenameOverDestination(const QByteArray& name) const;

    QString m_destination;
    Replacing m_replacing = Replacing::AnyFile;
    int m_fd = -1;
    TemporaryFile m_named;
    QByteArray m_buffer;
    std::optional<Failure> m_writeError;
    std::unique_ptr<QIODevice> m_device;
};

// Replaces the file at path with bytes through a WholeFile.
Result<void> WriteWholeFile(const QString& path, const QByteArray& bytes, WorkProgress* progress = nullptr);
