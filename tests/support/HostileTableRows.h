#pragma once

#include "core/NoteStore.h"

#include <QString>
#include <QTest>

Q_DECLARE_METATYPE(NoteStore::LoadLimits)

namespace TestSupport {

// The load's limits lowered, so that a table without end stops soon.
inline NoteStore::LoadLimits HostileTableLimits()
{
    NoteStore::LoadLimits limits;
    limits.rows = 1000;
    limits.textChars = 1'000'000;
    limits.steps = 1'000'000;
    return limits;
}

// The tables Note without end (EndlessNoteView) a file of unknown origin can
// hold, and why a read stops each, its query failing: columns title (the SQL of
// each row's title), the reader's own column how, limits and reason. Each row
// reads as plain asks; the last one asks as neverARow does, so that no row
// ever comes and only the step bound stops it.
// clang-format off
template <typename How>
void AddHostileTableRows(const char* howColumn, const How& plain, const char* neverARowName, const How& neverARow)
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<How>(howColumn);
    QTest::addColumn<NoteStore::LoadLimits>("limits");
    QTest::addColumn<QString>("reason");
    const NoteStore::LoadLimits limits = HostileTableLimits();
    QTest::newRow("endless rows") << "x" << plain << limits << "table Note holds more than 1000 rows, too many to load";
    QTest::newRow("endless long texts")
        << "printf('%.*c', 100000, 'x')" << plain << limits
        << "table Note holds more than 1000000 characters of text, too much to load";
    QTest::newRow(neverARowName) << "x" << neverARow << limits << "the query ran too long and was stopped";
}
// clang-format on

}
