/*
 * Cuts a name at its last dot: "notes.tar.gz" gives "notes.tar", and ".x" gives an empty name.
 */
#include "about/ProgramName.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProgramName(const QString& displayName)
{
    const qsizetype dot = displayName.lastIndexOf(u'.');
    return dot < 0 ? displayName : displayName.left(dot);
}

QString ProgramName()
{
    return ProgramName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
