#include "core/SettingsFile.h"

#include "core/Paths.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace SettingsFile {

ReadResult Read(const QString& path)
{
    ReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    // A pipe or a device would block the read or never end.
    if ((result.error = Paths::RequireRegularFile(path)))
        return result;
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = FileError::fromDevice(file);
        return result;
    }
    if (file.atEnd())
        return result;
    errno = 0;
    QByteArray line = file.readLine();
    if (file.error() != QFileDevice::NoError) {
        result.error = FileError::fromDevice(file);
        return result;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    // Stateless, so a UTF-8 sequence cut off at the end of the line is an error
    // instead of being held back for bytes that never come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError()) {
        text = QString::fromLatin1(line);
        result.error = FileError{QStringLiteral("the file is not UTF-8 text; its line was read as Latin-1"), EILSEQ};
    }
    result.firstLine = text.trimmed();
    return result;
}

Result<void> Write(const QString& path, const QString& text)
{
    if (auto error = Paths::RequireRegularFile(path))
        return *error;
    return WriteWholeFile(path, text.trimmed().toUtf8() + '\n');
}

}
