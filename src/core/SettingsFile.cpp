#include "core/SettingsFile.h"

#include "core/Paths.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace SettingsFile {

Result<std::optional<QString>> Read(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::optional<QString>();
    // A pipe or a device would block the read or never end.
    if (auto regular = Paths::RequireRegularFile(path); !regular)
        return regular.error();
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Failure::FromDevice(file);
    if (file.atEnd())
        return std::optional<QString>();
    errno = 0;
    QByteArray line = file.readLine();
    if (file.error() != QFileDevice::NoError)
        return Failure::FromDevice(file);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    // Stateless, so a UTF-8 sequence cut off at the end of the line is an error
    // instead of being held back for bytes that never come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (utf8.hasError())
        text = QString::fromLatin1(line);
    return std::optional<QString>(text.trimmed());
}

Result<void> Write(const QString& path, const QString& text)
{
    if (auto regular = Paths::RequireRegularFile(path); !regular)
        return regular;
    return WriteWholeFile(path, text.trimmed().toUtf8() + '\n');
}

}
