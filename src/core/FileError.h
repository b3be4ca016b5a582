#pragma once

#include <QString>

// A failed file or folder operation: the system's message and error number.
struct FileError {
    QString message;
    int number = 0;

    static FileError fromErrno(const QString& context, int errnum);
};
