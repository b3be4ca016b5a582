#include "core/Note.h"

#include <QStringList>

namespace NoteCodes {

const QStringList& CategoryNames()
{
    static const QStringList names{"Idea", "Task", "Reminder", "Note", "Project"};
    return names;
}

const QStringList& StageNames()
{
    static const QStringList names{"Waiting", "In Progress", "Done"};
    return names;
}

static QString nameOf(const QStringList& names, qint64 code)
{
    return code >= 0 && code < names.size() ? names.at(static_cast<int>(code)) : QString();
}

QString CategoryName(qint64 code)
{
    return nameOf(CategoryNames(), code);
}
QString StageName(qint64 code)
{
    return nameOf(StageNames(), code);
}

}
