#pragma once

#include <QString>

class QFileDevice;

// Why something failed: the message, and the system's error number where
// there is one (a file or folder operation; 0 for SQLite's or a printer's
// failures; ECANCELED for a cancel).
struct Failure {
    QString message;
    int number = 0;

    static Failure FromErrno(const QString& context, int errnum);
    // The device's error text, which gives the system's reason, with errno's
    // number (or Qt's error code when errno is not set).
    static Failure FromDevice(const QFileDevice& file);
};
