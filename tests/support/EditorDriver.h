#pragma once

// Drives the item editor through its real controls, as a user would.

#include "core/Note.h"
#include "editor/EditNoteWindow.h"
#include "support/ControlDriver.h"
#include "support/StoreFixtures.h"
#include "widgets/CalendarControl.h"
#include "widgets/CustomButton.h"
#include "widgets/SegmentedControl.h"
#include "widgets/TextField.h"

#include <QPushButton>

namespace EditorDriver {

using namespace ControlDriver;
using TestSupport::Fields;

// Clicks a date field, picks the day and presses "Select Calendar Date".
inline void PickDate(EditNoteWindow& editor, TextField* field, QDate day)
{
    Click(field);
    ClickDay(editor.CalendarControl1(), day);
    Click(editor.btnSelectDate());
}

inline void ChooseCategory(EditNoteWindow& editor, int index)
{
    Click(editor.NoteCategory(), editor.NoteCategory()->SegmentRect(index).center());
}

// The selected segment, or -1 when none is selected.
inline int SelectedCategory(const EditNoteWindow& editor)
{
    return editor.NoteCategory()->SelectedSegment();
}

inline void Save(EditNoteWindow& editor)
{
    QVERIFY(editor.btnSave()->isEnabled());
    Click(editor.btnSave());
}

inline void Cancel(EditNoteWindow& editor)
{
    Click(editor.btnCancel());
}

inline QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

inline NotePtr MakeNote(const QString& title, qint64 category = 1, qint64 priority = 0)
{
    auto note = std::make_shared<Note>();
    note->Title = title;
    note->Category = category;
    note->Priority = priority;
    return note;
}

}
