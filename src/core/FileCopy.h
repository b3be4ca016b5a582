#pragma once

#include "core/Result.h"

#include <QString>

#include <functional>

class WorkProgress;

// The copy that Backup and Restore make of a database file; the source never
// changes, and is read through ForeignDatabase.
namespace FileCopy {

// Tests fail a chosen step through a hook, or act just before it.
enum class Step { Open, Sync, Rename };
using Hook = std::function<Result<void>(Step)>;

// Replaces destination with a copy of source through a WholeFile, so a
// failure, a cancel or a kill leaves it as it was and nothing beside it.
// A source that needs recovery is read from its recovered copy beside
// `scratch`; any other source is copied byte for byte. A destination that
// is a symbolic link stays one: the file it points to is replaced. Counts
// the bytes copied into progress, when given, and fails when it is
// cancelled before the copy is put in place.
Result<void> Copy(const QString& source, const QString& destination, const QString& scratch,
                  WorkProgress* progress = nullptr, const Hook& hook = {});

}
