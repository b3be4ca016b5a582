#pragma once

#include "core/Result.h"

#include <QString>

// What a path names on disk, and the one rename that replaces a file.
namespace Paths {

// True when both paths name one existing file, however they are spelt.
bool SameFile(const QString& a, const QString& b);
// Makes the entries of the folder that holds path durable.
void SyncFolder(const QString& path);
// True when anything is at path, even a link that leads nowhere.
bool Exists(const QString& path);
// Atomically replaces `to` with `from`. SQLite's side files beside `to`
// belong to the old file and would be read into the new one, so they go
// first. The error carries the system's words only.
Result<void> RenameOver(const QString& from, const QString& to);
// The file a chain of symbolic links ends at; the path itself when it is no link.
QString LinkTarget(const QString& path);
enum class Links { Followed, NotFollowed };
// Fails when something other than a regular file, or a link to one when
// links are followed, is at path: "<name> is not a regular file".
Result<void> RequireRegularFile(const QString& path, Links links = Links::Followed);

}
