#include "core/FileError.h"

#include <cstring>

FileError FileError::fromErrno(const QString& context, int errnum)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errnum));
    return {context.isEmpty() ? reason : context + QStringLiteral(": ") + reason, errnum};
}
