#pragma once

#include "core/Note.h"
#include "widgets/FixedLayout.h"

#include <QDialog>

class CalendarControl;
class CustomButton;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class SegmentedControl;
class TextField;

// The modal editor of one item. The caller hands the item in through
// CurrentNote (none for a new one), shows the window modally and reads
// CurrentNote and IsNew back after Save or Cancel has closed it.
class EditNoteWindow : public QDialog {
    Q_OBJECT
public:
    explicit EditNoteWindow(QWidget* parent = nullptr);
    ~EditNoteWindow() override;

    // The item shown. Reading it while none is held creates one and keeps it.
    NotePtr CurrentNote();
    // Shows an item to change in place, or a new item's defaults for nullptr.
    void SetCurrentNote(NotePtr note);
    bool IsNew() const { return mIsNew; }

    // The date field the next calendar pick fills: 0 none, 1 entry, 2 due,
    // 3 started, 4 completion.
    qint64 DateField = 0;

    void ClearSegments();

    QLabel* lblTitle() const { return m_lblTitle; }
    TextField* NoteTitleField() const { return m_NoteTitleField; }
    QLabel* lblDetails() const { return m_lblDetails; }
    QTextEdit* NoteDetailsArea() const { return m_NoteDetailsArea; }
    QLabel* lblCatagory() const { return m_lblCatagory; }
    SegmentedControl* NoteCategory() const { return m_NoteCategory; }
    QLabel* lblPriority() const { return m_lblPriority; }
    QLabel* lblStage() const { return m_lblStage; }
    QComboBox* popNoteStageField() const { return m_popNoteStageField; }
    QLabel* lblProgress() const { return m_lblProgress; }
    TextField* NoteProgressField() const { return m_NoteProgressField; }
    QLabel* lblEntryDate() const { return m_lblEntryDate; }
    TextField* NoteEntryDateField() const { return m_NoteEntryDateField; }
    QLabel* lblDueDate() const { return m_lblDueDate; }
    TextField* NoteDueDateField() const { return m_NoteDueDateField; }
    QLabel* lblStartedDate() const { return m_lblStartedDate; }
    TextField* NoteStartedDateField() const { return m_NoteStartedDateField; }
    QLabel* lblCompletionDate() const { return m_lblCompletionDate; }
    TextField* NoteCompletionDateField() const { return m_NoteCompletionDateField; }
    QComboBox* popNotePriorityField() const { return m_popNotePriorityField; }
    QLabel* lblProgress1() const { return m_lblProgress1; }
    CalendarControl* CalendarControl1() const { return m_CalendarControl1; }
    QPushButton* btnSelectDate() const { return m_btnSelectDate; }
    CustomButton* btnSave() const { return m_btnSave; }
    CustomButton* btnCancel() const { return m_btnCancel; }

public slots:
    // Only Save and Cancel end the editor.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void Place(QWidget* control, const char* name, QRect rect, FixedLayout::Locks locks = FixedLayout::LeftTop);
    QLabel* NewLabel(const char* name, const QString& text, QRect rect, Qt::Alignment alignment,
                     FixedLayout::Locks locks = FixedLayout::LeftTop);
    TextField* NewTextField(const char* name, QRect rect, Qt::Alignment alignment, bool readOnly);
    QComboBox* NewDropDown(const char* name, const QStringList& rows, QRect rect);
    TextField* DateFieldTarget() const;

    void NoteTitleField_TextChanged();
    void NoteProgressField_TextChanged();
    bool NoteEntryDateField_MouseDown(int x, int y);
    bool NoteDueDateField_MouseDown(int x, int y);
    bool NoteStartedDateField_MouseDown(int x, int y);
    bool NoteCompletionDateField_MouseDown(int x, int y);
    void ShowCalendarFor(qint64 field);
    void btnSelectDate_Pressed();
    void btnSave_Pressed();
    void btnCancel_Pressed();
    void CloseEditor(int result);

    // A text as handed in and as its control gave it back when shown. While
    // the control still shows it unchanged, Save keeps the text handed in:
    // line breaks the text area would normalise, and the whole of a long
    // text shown shortened, stay as they were.
    struct ShownText {
        QString given;
        QString shown;
        QString Saved(const QString& now) const { return now == shown ? given : now; }
    };
    // Shows a text in a field, shortened when long; a shortened title is read-only.
    void ShowText(TextField* field, ShownText& memo, const QString& text);

    NotePtr mNote;
    bool mIsNew = false;
    bool m_closing = false;
    ShownText m_title, m_details, m_entryDate, m_dueDate, m_startedDate, m_completionDate;

    FixedLayout* m_layout = nullptr;
    QLabel* m_lblTitle = nullptr;
    TextField* m_NoteTitleField = nullptr;
    QLabel* m_lblDetails = nullptr;
    QTextEdit* m_NoteDetailsArea = nullptr;
    QLabel* m_lblCatagory = nullptr;
    SegmentedControl* m_NoteCategory = nullptr;
    QLabel* m_lblPriority = nullptr;
    QLabel* m_lblStage = nullptr;
    QComboBox* m_popNoteStageField = nullptr;
    QLabel* m_lblProgress = nullptr;
    TextField* m_NoteProgressField = nullptr;
    QLabel* m_lblEntryDate = nullptr;
    TextField* m_NoteEntryDateField = nullptr;
    QLabel* m_lblDueDate = nullptr;
    TextField* m_NoteDueDateField = nullptr;
    QLabel* m_lblStartedDate = nullptr;
    TextField* m_NoteStartedDateField = nullptr;
    QLabel* m_lblCompletionDate = nullptr;
    TextField* m_NoteCompletionDateField = nullptr;
    QComboBox* m_popNotePriorityField = nullptr;
    QLabel* m_lblProgress1 = nullptr;
    CalendarControl* m_CalendarControl1 = nullptr;
    QPushButton* m_btnSelectDate = nullptr;
    CustomButton* m_btnSave = nullptr;
    CustomButton* m_btnCancel = nullptr;
};
