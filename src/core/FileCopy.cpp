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

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}

Result<void> Copy(const QString& source, const QString& destination, const QString& scratch, WorkProgress* progress,
                  const Hook& hook)
{
    const auto reach = [&hook](Step step) { return hook ? hook(step).failure() : std::nullopt; };
    if (auto error = reach(Step::Open))
        return error;
    if (auto notRegular = ForeignDatabase::NotRegular(source))
        return FileError{*notRegular, EINVAL};
    const QString target = Paths::LinkTarget(destination);
    if (auto error = Paths::RequireRegularFile(target))
        return error;
    WholeFile out;
    if (auto opened = out.Open(target, WholeFile::Replacing::Database); !opened) {
        const QString place =
            Paths::Exists(target) ? native(target) : QStringLiteral("in ") + native(QFileInfo(target).path());
        return FileError{QStringLiteral("cannot write %1: %2").arg(place, opened.error().message),
                         opened.error().number};
    }
    ByteCount count{progress, FileSize(source)};
    ForeignDatabase from;
    if (auto error = from.FindContent(source, scratch, count))
        return error;
    const auto writeFailure = [&target](int error) {
        return FileError::fromErrno(QStringLiteral("cannot write ") + native(target), error);
    };
    if (auto error = CopyBytes(from.contentPath(), out.descriptor(), count, writeFailure))
        return error;
    if (auto error = reach(Step::Sync))
        return error;
    if (auto error = reach(Step::Rename))
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(target), error->message), error->number};
    if (auto committed = out.Commit(progress); !committed) {
        const FileError& error = committed.error();
        if (error.number == ECANCELED)
            return committed;
        return FileError{QStringLiteral("cannot replace %1: %2").arg(native(target), error.message), error.number};
    }
    return {};
}

}
