#pragma once

#include "core/Result.h"

#include <QString>

// The per-user data folder: <data location>/Quorvane‑Software/Pellomir.
namespace DataFolder {
inline constexpr char16_t CompanyFolderName[] = u"Quorvane\u2011Software";
inline constexpr char ProductName[] = "Pellomir";

// Location of a file in the data folder; creates missing folder levels on
// every call (never the file). Fails when a folder can't be made.
Result<QString> FileLocation(const QString& fileName);
}
