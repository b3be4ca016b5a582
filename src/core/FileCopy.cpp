/*
 * Replaces a destination with a copy of a database through a WholeFile. It first checks that the
 * source and the destination's link target are regular files, then opens the replacement.
 * ForeignDatabase picks the file that holds the committed content, and its bytes are copied and
 * committed. The ByteCount starts at the source's size, and FindContent may add to it. The hook is
 * asked at Open, Sync and Rename, in that order.
 */
#include "core/FileCopy.h"

#include "core/ByteCopy.h"
#include "core/ForeignDatabase.h"
#include "core/Paths.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace FileCopy {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}

Result<void> Copy(const QString& source, const QString& destination, const QString& scratch, WorkProgress* progress,
                  const Hook& hook)
{
    // With no hook, every step passes.
    const auto failureMadeAt = [&hook](Step step) { return hook ? hook(step) : Result<void>(); };
    if (auto passed = failureMadeAt(Step::Open); !passed)
        return passed;
    if (auto regular = ForeignDatabase::RequireRegular(source); !regular)
        return regular;
    // The link's target is replaced, so the link itself stays a link.
    const QString target = Paths::LinkTarget(destination);
    if (auto regular = Paths::RequireRegularFile(target); !regular)
        return regular;
    WholeFile out;
    if (auto opened = out.Open(target, WholeFile::Replacing::Database); !opened) {
        // When the target doesn't exist yet, the message names its folder, where creating the file
        // failed.
        const QString place =
            Paths::Exists(target) ? Native(target) : QStringLiteral("in ") + Native(QFileInfo(target).path());
        return Failure{QStringLiteral("cannot write %1: %2").arg(place, opened.error().message), opened.error().number};
    }
    ByteCount count{progress, FileSize(source)};
    ForeignDatabase from;
    if (auto found = from.FindContent(source, scratch, count); !found)
        return found;
    const auto writeFailure = [&target](int error) {
        return Failure::FromErrno(QStringLiteral("cannot write ") + Native(target), error);
    };
    if (auto copied = CopyBytes(from.ContentPath(), out.FileDescriptor(), count, writeFailure); !copied)
        return copied;
    if (auto passed = failureMadeAt(Step::Sync); !passed)
        return passed;
    // A hook failure at Rename is worded as a failed replacement, the same as a failed Commit.
    if (auto passed = failureMadeAt(Step::Rename); !passed)
        return Failure{QStringLiteral("cannot replace %1: %2").arg(Native(target), passed.error().message),
                       passed.error().number};
    if (auto committed = out.Commit(progress); !committed) {
        const Failure& error = committed.error();
        // A cancel is passed up unchanged, without the "cannot replace" prefix.
        if (error.number == ECANCELED)
            return committed;
        return Failure{QStringLiteral("cannot replace %1: %2").arg(Native(target), error.message), error.number};
    }
    return {};
}

}
