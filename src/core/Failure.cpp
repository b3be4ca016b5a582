#include "core/Failure.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

Failure Failure::fromErrno(const QString& context, int errnum)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errnum));
    return {context.isEmpty() ? reason : context + QStringLiteral(": ") + reason, errnum};
}

Failure Failure::fromDevice(const QFileDevice& file)
{
    return {file.errorString(), errno ? errno : int(file.error())};
}
