#include "core/WholeFile.h"

#include <QSaveFile>

#include <cerrno>

std::optional<FileError> WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileError::fromDevice(file);
    // A short write only says why on the next try.
    for (qint64 done = 0; done < bytes.size();) {
        errno = 0;
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return FileError::fromDevice(file);
        done += written;
    }
    errno = 0;
    if (!file.commit())
        return FileError::fromDevice(file);
    return std::nullopt;
}
