#pragma once

#include <QString>

class QFileDevice;

// A failed file or folder operation: the system's message and error number.
struct FileError {
    QString message;
    int number = 0;

    static FileError fromErrno(const QString& context, int errnum);
    // The device's error text, which gives the system's reason, with errno's
    // number (or Qt's error code when errno is not set).
    static FileError fromDevice(const QFileDevice& file);
};
