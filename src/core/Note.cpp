/*
 * Maps category and stage codes to names by their position in two fixed lists, each made once on
 * first use.
 */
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

static QString NameOf(const QStringList& names, qint64 code)
{
    // Codes outside a list give an empty string: stage 3, or any negative code, gives "".
    return code >= 0 && code < names.size() ? names.at(static_cast<int>(code)) : QString();
}

QString CategoryName(qint64 code)
{
    return NameOf(CategoryNames(), code);
}
QString StageName(qint64 code)
{
    return NameOf(StageNames(), code);
}

}
