/*
 * A fixed-size dialog that edits one note. SetCurrentNote fills the controls from a note, or with
 * defaults for a new item when given none, and btnSave_Pressed writes them back into that note, or
 * into one CurrentNote creates. Long texts are shown shortened and made read-only, and ShownText
 * memos pair each stored text with what its field showed, which Saved receives at save time. The
 * four date fields share one calendar: a click records the field in DateField and btnSelectDate
 * writes the chosen day into it. Only Save and Cancel close the dialog.
 */
#include "editor/EditNoteWindow.h"

#include "core/Numbers.h"
#include "widgets/Appearance.h"
#include "widgets/CalendarControl.h"
#include "widgets/CustomButton.h"
#include "widgets/FixedLayout.h"
#include "widgets/SegmentedControl.h"
#include "widgets/TextField.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// The dialog's fixed size, handed to FixedLayout with every control rect given in these
// coordinates.
const QSize DesignSize(1086, 600);
const QColor Background(0xF0, 0xF0, 0xF0);
const QColor SaveColor(0x80, 0xFF, 0x80);
const QColor CancelColor(0xFF, 0x80, 0x80);

// Drop-down rows hold indexes 0 to count - 1; a stored value outside them
// is shown as the nearest row, so a row is always selected.
int NearestRow(qint64 value, const QComboBox* list)
{
    // With 10 rows a stored 12 shows row 9 and -3 row 0; Save then stores the row chosen, not the
    // old value.
    return int(std::clamp<qint64>(value, 0, list->count() - 1));
}

QString Today()
{
    // Month first with leading zeros, the same form btnSelectDate_Pressed writes.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

// The longest texts shown whole: in a one-line field, in a paragraph of the
// details and in all the details. Laying out more takes seconds.
constexpr qsizetype FieldLimit = 10'000;
constexpr qsizetype DetailsLineLimit = 10'000;
constexpr qsizetype DetailsLimit = 1'000'000;

// The details as the user sees and typed them. Plain text would turn no-break
// spaces into spaces and line separators into line feeds; only the breaks the
// area keeps between its paragraphs (and around pasted tables) become LF.
QString DetailsText(const QTextEdit& area)
{
    QString text = area.document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = u'\n';
    }
    return text;
}

}

EditNoteWindow::EditNoteWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditNoteWindow"));
    SetBackground(this, Background);
    setWindowTitle(QStringLiteral("Pellomir - Edit Item"));
    AskForTitleBarOnly(this, Qt::Dialog);
    // The window cannot be resized by the user, so the DesignSize coordinates are its real ones.
    setFixedSize(DesignSize);
    setFont(SystemFont(12));
    CreateControls();
}

EditNoteWindow::~EditNoteWindow() = default;

void EditNoteWindow::Place(QWidget* control, const char* name, QRect rect, FixedLayout::Locks locks)
{
    control->setObjectName(QLatin1String(name));
    // Placed at once as well, so a control can size its parts to its width.
    control->setGeometry(rect);
    m_layout->Place(control, rect, locks);
}

QLabel* EditNoteWindow::NewLabel(const char* name, const QString& text, QRect rect, Qt::Alignment alignment,
                                 FixedLayout::Locks locks)
{
    auto* label = new QLabel(text, this);
    SetColors(label, Qt::black);
    label->setFont(SystemFont(12, true));
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Fitted to the rect's width before Place; UseSmallestFontSize later evens out the labels
    // beside the fields.
    ShrinkFontToFit(label, text, rect.width());
    Place(label, name, rect, locks);
    return label;
}

TextField* EditNoteWindow::NewTextField(const char* name, QRect rect, Qt::Alignment alignment, bool readOnly)
{
    auto* field = new TextField(this);
    SetColors(field, Qt::black, Qt::white);
    field->setAlignment(alignment | Qt::AlignVCenter);
    field->setReadOnly(readOnly);
    Place(field, name, rect);
    return field;
}

QComboBox* EditNoteWindow::NewDropDown(const char* name, const QStringList& rows, QRect rect)
{
    auto* list = new QComboBox(this);
    // Drop-downs start from the application font, not the 12-point system font the labels use.
    list->setFont(QApplication::font());
    list->addItems(rows);
    list->setCurrentIndex(0);
    Place(list, name, rect);
    // Fitted after Place has set the list's geometry, unlike NewLabel, which passes a width.
    ShrinkFontToFit(list);
    return list;
}

void EditNoteWindow::CreateControls()
{
    // Every rect below is in DesignSize coordinates.
    m_layout = new FixedLayout(this, DesignSize);
    using L = FixedLayout;
    const auto left = Qt::AlignLeft;
    const auto right = Qt::AlignRight;

    m_lblTitle = NewLabel("lblTitle", QStringLiteral("Title:"), {31, 10, 100, 20}, left);
    m_NoteTitleField = NewTextField("NoteTitleField", {31, 30, 749, 24}, left, false);
    connect(m_NoteTitleField, &QLineEdit::textChanged, this, &EditNoteWindow::NoteTitleField_TextChanged);

    m_lblDetails = NewLabel("lblDetails", QStringLiteral("Details:"), {31, 66, 100, 20}, left);
    m_NoteDetailsArea = new QTextEdit(this);
    SetColors(m_NoteDetailsArea, Qt::black, Qt::white);
    m_NoteDetailsArea->setAlignment(Qt::AlignLeft);
    m_NoteDetailsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_NoteDetailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rich text may be pasted in; DetailsText reads the plain characters back.
    m_NoteDetailsArea->setAcceptRichText(true);
    // Tab is not text here; with no tab stops it does nothing at all.
    m_NoteDetailsArea->installEventFilter(this);
    HideInactiveSelection(m_NoteDetailsArea);
    Place(m_NoteDetailsArea, "NoteDetailsArea", {31, 87, 749, 434}, L::Left | L::Top | L::Bottom);

    m_lblCatagory = NewLabel("lblCatagory", QStringLiteral("Category:"), {31, 533, 100, 20}, left, L::Left | L::Bottom);
    m_NoteCategory = new SegmentedControl(this);
    Place(m_NoteCategory, "NoteCategory", {31, 556, 749, 24}, L::Left | L::Bottom);
    const QStringList categories = NoteCodes::CategoryNames();
    // Each segment is 145 wide; the third argument is true only for index 1, the segment a new
    // item selects.
    for (int i = 0; i < categories.size(); ++i)
        m_NoteCategory->AddSegment(categories.at(i), 145, i == 1);
    m_NoteCategory->SizeToFit();

    m_lblPriority = NewLabel("lblPriority", QStringLiteral("Priority:"), {803, 30, 99, 20}, right);
    m_lblStage = NewLabel("lblStage", QStringLiteral("Stage:"), {803, 66, 99, 20}, right);
    m_popNoteStageField = NewDropDown("popNoteStageField", NoteCodes::StageNames(), {914, 66, 80, 22});
    m_lblProgress = NewLabel("lblProgress", QStringLiteral("% Progress:"), {803, 100, 99, 20}, right);
    m_NoteProgressField = NewTextField("NoteProgressField", {914, 100, 80, 24}, Qt::AlignHCenter, false);
    connect(m_NoteProgressField, &QLineEdit::textChanged, this, &EditNoteWindow::NoteProgressField_TextChanged);

    m_lblEntryDate = NewLabel("lblEntryDate", QStringLiteral("Entry Date:"), {803, 136, 100, 20}, right);
    m_NoteEntryDateField = NewTextField("NoteEntryDateField", {914, 132, 131, 24}, Qt::AlignHCenter, true);
    // The date fields are read-only; a click on one only opens the calendar through its handler.
    m_NoteEntryDateField->SetMouseDownHandler([this](int x, int y) { return NoteEntryDateField_MouseDown(x, y); });
    m_lblDueDate = NewLabel("lblDueDate", QStringLiteral("Due Date:"), {803, 172, 100, 20}, right);
    m_NoteDueDateField = NewTextField("NoteDueDateField", {915, 172, 131, 24}, Qt::AlignHCenter, true);
    m_NoteDueDateField->SetMouseDownHandler([this](int x, int y) { return NoteDueDateField_MouseDown(x, y); });
    m_lblStartedDate = NewLabel("lblStartedDate", QStringLiteral("Started Date:"), {803, 208, 100, 20}, right);
    m_NoteStartedDateField = NewTextField("NoteStartedDateField", {915, 208, 131, 24}, Qt::AlignHCenter, true);
    m_NoteStartedDateField->SetMouseDownHandler([this](int x, int y) { return NoteStartedDateField_MouseDown(x, y); });
    m_lblCompletionDate = NewLabel("lblCompletionDate", QStringLiteral("Completion Date:"), {792, 244, 111, 20}, right);
    m_NoteCompletionDateField = NewTextField("NoteCompletionDateField", {915, 244, 131, 24}, Qt::AlignHCenter, true);
    m_NoteCompletionDateField->SetMouseDownHandler(
        [this](int x, int y) { return NoteCompletionDateField_MouseDown(x, y); });

    // Row i holds the text of i, so currentIndex is the priority itself.
    m_popNotePriorityField =
        NewDropDown("popNotePriorityField", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, {914, 30, 80, 22});
    m_lblProgress1 = NewLabel("lblProgress1", QStringLiteral("%"), {998, 100, 25, 20}, left);
    m_lblProgress1->setFont(SystemFont(14, true));
    // The "%" sign gets a larger font, then is fitted into its 25-wide slot.
    ShrinkFontToFit(m_lblProgress1, m_lblProgress1->text(), 25);

    m_CalendarControl1 = new CalendarControl(this);
    m_CalendarControl1->setFont(QApplication::font());
    // The calendar and its button stay hidden until a date field is clicked.
    m_CalendarControl1->hide();
    Place(m_CalendarControl1, "CalendarControl1", {803, 280, 263, 221});

    m_btnSelectDate = new QPushButton(QStringLiteral("Select Calendar Date"), this);
    SetColors(m_btnSelectDate, Qt::black);
    m_btnSelectDate->setFont(SystemFont(16, true));
    // Fitted to 167, the button's 179 width less 12.
    ShrinkFontToFit(m_btnSelectDate, m_btnSelectDate->text(), 179 - 12);
    // Enter in the editor must not press it.
    m_btnSelectDate->setAutoDefault(false);
    m_btnSelectDate->hide();
    Place(m_btnSelectDate, "btnSelectDate", {844, 503, 179, 30});
    connect(m_btnSelectDate, &QPushButton::clicked, this, &EditNoteWindow::btnSelectDate_Pressed);

    m_btnSave = new CustomButton(QStringLiteral("Save"), CustomButton::Filled(SaveColor), this);
    m_btnSave->setFont(SystemFont(12, true));
    // Disabled until the title holds text; NoteTitleField_TextChanged enables it.
    m_btnSave->setEnabled(false);
    Place(m_btnSave, "btnSave", {986, 556, 80, 30}, L::Right | L::Bottom);
    connect(m_btnSave, &CustomButton::Pressed, this, &EditNoteWindow::btnSave_Pressed);

    m_btnCancel = new CustomButton(QStringLiteral("Cancel"), CustomButton::Filled(CancelColor), this);
    m_btnCancel->setFont(SystemFont(12, true));
    Place(m_btnCancel, "btnCancel", {894, 556, 80, 30}, L::Right | L::Bottom);
    connect(m_btnCancel, &CustomButton::Pressed, this, &EditNoteWindow::btnCancel_Pressed);

    // The labels beside the fields share the size at which all of them fit,
    // and so do the two drop-downs.
    UseSmallestFontSize({m_lblPriority, m_lblStage, m_lblProgress, m_lblEntryDate, m_lblDueDate, m_lblStartedDate,
                         m_lblCompletionDate});
    UseSmallestFontSize({m_popNoteStageField, m_popNotePriorityField});

    RemoveFromTabChain(this);
}

NotePtr EditNoteWindow::CurrentNote()
{
    // Made on first use, so a new item's note exists only once Save or Cancel asks for it.
    if (!mNote)
        mNote = std::make_shared<Note>();
    return mNote;
}

void EditNoteWindow::SetCurrentNote(NotePtr note)
{
    if (note) {
        m_popNotePriorityField->setCurrentIndex(NearestRow(note->Priority, m_popNotePriorityField));
        ShowText(m_NoteTitleField, m_title, note->Title);
        // Shortened details can't be edited: saving them would cut the item's text.
        const QString details = ShortenedText(note->Details, DetailsLineLimit, DetailsLimit);
        m_NoteDetailsArea->setPlainText(details);
        m_NoteDetailsArea->setReadOnly(details != note->Details);
        // Keeps the full stored details with the area's text as DetailsText reads it, the same
        // form btnSave_Pressed hands to Saved.
        m_details = {note->Details, DetailsText(*m_NoteDetailsArea)};
        // Cleared first, since the earlier note's category may still be selected.
        ClearSegments();
        // A category without a segment leaves none selected; Save then keeps it.
        if (note->Category >= 0 && note->Category < m_NoteCategory->SegmentCount())
            m_NoteCategory->SelectSegment(int(note->Category));
        m_popNoteStageField->setCurrentIndex(NearestRow(note->Stage, m_popNoteStageField));
        // Setting the text fires NoteProgressField_TextChanged, which pulls a stored value outside
        // 0 to 100 into range.
        m_NoteProgressField->setText(QString::number(note->Progress));
        ShowText(m_NoteEntryDateField, m_entryDate, note->EntryDate);
        ShowText(m_NoteDueDateField, m_dueDate, note->DueDate);
        ShowText(m_NoteStartedDateField, m_startedDate, note->StartedDate);
        ShowText(m_NoteCompletionDateField, m_completionDate, note->CompletionDate);
        mIsNew = false;
    } else {
        // A new item has no stored texts, so every memo is emptied in one chained assignment.
        m_title = m_details = m_entryDate = m_dueDate = m_startedDate = m_completionDate = {};
        m_NoteTitleField->clear();
        m_NoteTitleField->setReadOnly(false);
        m_NoteDetailsArea->clear();
        m_NoteDetailsArea->setReadOnly(false);
        // A new item is dated today; its title starts empty, which leaves Save disabled.
        m_NoteEntryDateField->setText(Today());
        m_NoteCategory->SelectSegment(1);
        m_popNotePriorityField->setCurrentIndex(0);
        m_popNoteStageField->setCurrentIndex(0);
        m_NoteProgressField->setText(QStringLiteral("0"));
        m_NoteDueDateField->clear();
        m_NoteStartedDateField->clear();
        m_NoteCompletionDateField->clear();
        mIsNew = true;
    }
    // Moved last because the branch above reads note; a null note makes CurrentNote create one on
    // Save.
    mNote = std::move(note);
}

void EditNoteWindow::ShowText(TextField* field, ShownText& memo, const QString& text)
{
    const QString shown = ShortenedText(text, FieldLimit, FieldLimit);
    field->setText(shown);
    // Only the title is editable among these fields; the date fields stay read-only however long
    // their text.
    if (field == m_NoteTitleField)
        field->setReadOnly(shown != text);
    // field->text() is what the field holds after setText, kept beside the full text.
    memo = {text, field->text()};
}

void EditNoteWindow::ClearSegments()
{
    // Deselects every segment one by one, leaving none selected until SelectSegment.
    for (int i = 0; i < m_NoteCategory->SegmentCount(); ++i)
        m_NoteCategory->DeselectSegment(i);
}

void EditNoteWindow::NoteTitleField_TextChanged()
{
    // A title of blanks is still a title.
    m_btnSave->setEnabled(!m_NoteTitleField->text().isEmpty());
}

// Clamps the typed progress: "150" becomes "100" and "-5" becomes "0".
void EditNoteWindow::NoteProgressField_TextChanged()
{
    // setText below fires this handler again; that second call finds the text
    // in range and changes nothing.
    if (Numbers::ToInt64(m_NoteProgressField->text()) < 0)
        m_NoteProgressField->setText(QStringLiteral("0"));
    if (Numbers::ToInt64(m_NoteProgressField->text()) > 100)
        m_NoteProgressField->setText(QStringLiteral("100"));
}

// Each date field's handler passes its own number, 1 to 4, which DateFieldTarget maps back to the
// field.
bool EditNoteWindow::NoteEntryDateField_MouseDown(int, int)
{
    ShowCalendarFor(1);
    return false;
}

bool EditNoteWindow::NoteDueDateField_MouseDown(int, int)
{
    ShowCalendarFor(2);
    return false;
}

bool EditNoteWindow::NoteStartedDateField_MouseDown(int, int)
{
    ShowCalendarFor(3);
    return false;
}

bool EditNoteWindow::NoteCompletionDateField_MouseDown(int, int)
{
    ShowCalendarFor(4);
    return false;
}

void EditNoteWindow::ShowCalendarFor(qint64 field)
{
    // DateField stays set after the calendar closes; the next click on a date field replaces it.
    DateField = field;
    m_CalendarControl1->show();
    m_btnSelectDate->show();
}

TextField* EditNoteWindow::DateFieldTarget() const
{
    switch (DateField) {
    case 1:
        return m_NoteEntryDateField;
    case 2:
        return m_NoteDueDateField;
    case 3:
        return m_NoteStartedDateField;
    case 4:
        return m_NoteCompletionDateField;
    default:
        // Any other number selects no field, and the chosen day is then discarded.
        return nullptr;
    }
}

void EditNoteWindow::btnSelectDate_Pressed()
{
    TextField* target = DateFieldTarget();
    const std::optional<QDate> day = m_CalendarControl1->SelectedDate();
    if (target && day) {
        // Month, day and year padded to 2, 2 and 4 digits, the same MM/dd/yyyy form as Today.
        target->setText(Numbers::FormatDigits(day->month(), 2) + u'/' + Numbers::FormatDigits(day->day(), 2) + u'/'
                        + Numbers::FormatDigits(day->year(), 4));
    }
    // The calendar closes even when no day was selected or no field is the target.
    m_CalendarControl1->hide();
    m_btnSelectDate->hide();
}

void EditNoteWindow::btnSave_Pressed()
{
    // For an add the first read creates the item; the rest write into it.
    CurrentNote()->Priority = m_popNotePriorityField->currentIndex();
    CurrentNote()->Title = m_title.Saved(m_NoteTitleField->text());
    CurrentNote()->Details = m_details.Saved(DetailsText(*m_NoteDetailsArea));
    CurrentNote()->Stage = m_popNoteStageField->currentIndex();
    // Read back from the field, which NoteProgressField_TextChanged keeps within 0 to 100 for
    // numbers.
    CurrentNote()->Progress = Numbers::ToInt64(m_NoteProgressField->text());
    CurrentNote()->EntryDate = m_entryDate.Saved(m_NoteEntryDateField->text());
    CurrentNote()->DueDate = m_dueDate.Saved(m_NoteDueDateField->text());
    CurrentNote()->StartedDate = m_startedDate.Saved(m_NoteStartedDateField->text());
    CurrentNote()->CompletionDate = m_completionDate.Saved(m_NoteCompletionDateField->text());
    // With no segment selected the item keeps its category.
    if (const int selected = m_NoteCategory->SelectedSegment(); selected >= 0)
        CurrentNote()->Category = selected;
    CloseEditor(QDialog::Accepted);
}

void EditNoteWindow::btnCancel_Pressed()
{
    // For a new item CurrentNote creates a note here, left with an empty title.
    if (IsNew())
        CurrentNote()->Title.clear();
    CloseEditor(QDialog::Rejected);
}

void EditNoteWindow::CloseEditor(int result)
{
    // Set before done() so that closeEvent accepts any close that follows; only Save and Cancel
    // set it.
    m_closing = true;
    done(result);
}

void EditNoteWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close button or Alt+F4 must not end the editor.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

bool EditNoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the details area are handled here; the area was registered in
    // CreateControls.
    if (watched == m_NoteDetailsArea && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab are swallowed, so they neither insert text nor move focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return true;
        // Shift+Enter breaks the line as Enter does, so a line typed either
        // way is saved with a line feed.
        if (key->matches(QKeySequence::InsertLineSeparator)) {
            // insertBlock makes a paragraph break, which DetailsText turns into LF; the line
            // separator Shift+Enter would insert by default is kept as it is.
            m_NoteDetailsArea->textCursor().insertBlock();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EditNoteWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would end the editor on Escape and press a default button on
    // Enter; neither may happen here.
    QWidget::keyPressEvent(event);
}
