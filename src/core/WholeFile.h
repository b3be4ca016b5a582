#pragma once

#include "core/FileError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces the file at path with bytes: they go to a temporary file beside it
// that is renamed into place only once whole, so a failure leaves the old
// file as it was. Unbuffered, so a short write (a full disk) fails here
// instead of in a buffer that QSaveFile::commit() would report as written.
std::optional<FileError> WriteWholeFile(const QString& path, const QByteArray& bytes);
