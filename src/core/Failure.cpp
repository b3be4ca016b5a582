/*
 * Builds a Failure from errno's text, prefixed by the context and ": " when there is one, or from
 * a file device's error.
 */
#include "core/Failure.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

Failure Failure::FromErrno(const QString& context, int errnum)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errnum));
    return {context.isEmpty() ? reason : context + QStringLiteral(": ") + reason, errnum};
}

Failure Failure::FromDevice(const QFileDevice& file)
{
    return {file.errorString(), errno ? errno : int(file.error())};
}
