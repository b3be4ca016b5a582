/*
 * Drives an EditNoteWindow through QTest. init() gives every slot a freshly shown window and
 * cleanup() destroys it, so no state carries from one slot to the next. Slots check the fixed
 * layout of the named child widgets, the window's flags and colours, and the defaults shown for a
 * new item. They also check how SetCurrentNote displays a Note and how Save and Cancel write back
 * to that Note or leave it unchanged. Clicks, typing and date picks go through the EditorDriver
 * helpers. Data-driven slots pair a _data table with a body that fetches one row at a time.
 */
#include "editor/EditNoteWindow.h"
#include "support/EditorDriver.h"
#include "support/WidgetsTestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace EditorDriver;

Q_DECLARE_METATYPE(QRect)

class tst_edit_note_window : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function. Waiting until the window is exposed makes the
    // geometry, focus and visibility checks see a mapped window.
    void init()
    {
        editor = std::make_unique<EditNoteWindow>();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }

    // Runs after each test function. The next init() then builds a new window, so a test that hid
    // or saved the editor cannot affect the next one.
    void cleanup() { editor.reset(); }

    // clang-format off
    void layout_data()
    {
        // Each row gives a child's objectName, its class name, its caption, its exact geometry
        // relative to the editor and whether its font is bold. Visible and enabled default to
        // true. CalendarControl1 and btnSelectDate are passed hidden, and btnSave is passed
        // disabled.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // The name serves as both the row tag and the name column, so a failing row reports the
        // widget at fault.
        auto row = [](const char* name, const char* kind, const char* text, QRect rect, bool bold,
                      bool visible = true, bool enabled = true) {
            QTest::newRow(name) << name << kind << text << rect << bold << visible << enabled;
        };
        row("lblTitle", "QLabel", "Title:", {31, 10, 100, 20}, true);
        row("NoteTitleField", "TextField", "", {31, 30, 749, 24}, false);
        row("lblDetails", "QLabel", "Details:", {31, 66, 100, 20}, true);
        row("NoteDetailsArea", "QTextEdit", "", {31, 87, 749, 434}, false);
        row("lblCatagory", "QLabel", "Category:", {31, 533, 100, 20}, true);
        row("NoteCategory", "SegmentedControl", "", {31, 556, 749, 24}, false);
        row("lblPriority", "QLabel", "Priority:", {803, 30, 99, 20}, true);
        row("lblStage", "QLabel", "Stage:", {803, 66, 99, 20}, true);
        row("popNoteStageField", "QComboBox", "Waiting", {914, 66, 80, 22}, false);
        row("lblProgress", "QLabel", "% Progress:", {803, 100, 99, 20}, true);
        row("NoteProgressField", "TextField", "", {914, 100, 80, 24}, false);
        row("lblEntryDate", "QLabel", "Entry Date:", {803, 136, 100, 20}, true);
        row("NoteEntryDateField", "TextField", "", {914, 132, 131, 24}, false);
        row("lblDueDate", "QLabel", "Due Date:", {803, 172, 100, 20}, true);
        row("NoteDueDateField", "TextField", "", {915, 172, 131, 24}, false);
        row("lblStartedDate", "QLabel", "Started Date:", {803, 208, 100, 20}, true);
        row("NoteStartedDateField", "TextField", "", {915, 208, 131, 24}, false);
        row("lblCompletionDate", "QLabel", "Completion Date:", {792, 244, 111, 20}, true);
        row("NoteCompletionDateField", "TextField", "", {915, 244, 131, 24}, false);
        row("popNotePriorityField", "QComboBox", "0", {914, 30, 80, 22}, false);
        row("lblProgress1", "QLabel", "%", {998, 100, 25, 20}, true);
        row("CalendarControl1", "CalendarControl", "", {803, 280, 263, 221}, false, false);
        row("btnSelectDate", "QPushButton", "Select Calendar Date", {844, 503, 179, 30}, true, false);
        row("btnSave", "CustomButton", "Save", {986, 556, 80, 30}, true, true, false);
        row("btnCancel", "CustomButton", "Cancel", {894, 556, 80, 30}, true);
    }
    // clang-format on

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(bool, bold);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        // The lookup is by objectName, so each widget's objectName must match the row name
        // exactly.
        auto* control = editor->findChild<QWidget*>(name);
        QVERIFY(control);
        // inherits() walks the meta-object chain, so the row's kind may be the widget's own class
        // or any base class of it.
        QVERIFY(control->inherits(kind.toLatin1()));
        QCOMPARE(control->geometry(), rect);
        // isVisibleTo(editor) asks whether the widget would show whenever the editor shows. This
        // keeps the check independent of the window's own state.
        QCOMPARE(control->isVisibleTo(editor.get()), visible);
        QCOMPARE(control->isEnabled(), enabled);
        QCOMPARE(control->font().bold(), bold);
        // No control takes focus from the Tab key. tabKey_doesNotMoveTheFocus relies on this.
        QVERIFY(!(control->focusPolicy() & Qt::TabFocus));
        // A control matching none of these casts leaves shown empty, so its row must give an empty
        // text. QLabel is tried first, then buttons, then drop-downs, then line edits.
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            shown = button->text();
        else if (auto* list = qobject_cast<QComboBox*>(control))
            shown = list->currentText();
        else if (auto* field = qobject_cast<QLineEdit*>(control))
            shown = field->text();
        QCOMPARE(shown, text);
        // Captions are never cut off, whatever the width of the System font.
        if (qobject_cast<QLabel*>(control) || qobject_cast<QPushButton*>(control))
            QVERIFY(control->fontMetrics().horizontalAdvance(text) <= rect.width());
    }

    // Every row shows whole in the text field of its drop-down ("In Progress"
    // too), and both drop-downs share one size, like the labels beside them.
    void dropDowns_everyRowFits()
    {
        // SC_ComboBoxEditField is the part of the drop-down where the current row's text is drawn.
        // Each row must fit in it with 2 pixels to spare. QVERIFY2 reports the text that failed.
        for (QComboBox* list : {editor->popNoteStageField(), editor->popNotePriorityField()}) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            const QRect field =
                list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
            for (int row = 0; row < list->count(); ++row) {
                const QString text = list->itemText(row);
                QVERIFY2(list->fontMetrics().horizontalAdvance(text) <= field.width() - 2, qPrintable(text));
            }
        }
        QCOMPARE(QFontInfo(editor->popNotePriorityField()->font()).pixelSize(),
                 QFontInfo(editor->popNoteStageField()->font()).pixelSize());
    }

    void layout_accessorsAndOrder()
    {
        // children() holds the editor's child objects in the order they were parented. Comparing
        // it with this list checks that each accessor returns the right widget and that the window
        // makes exactly these 25 widgets in this order.
        const QList<QWidget*> accessors = {editor->lblTitle(),
                                           editor->NoteTitleField(),
                                           editor->lblDetails(),
                                           editor->NoteDetailsArea(),
                                           editor->lblCatagory(),
                                           editor->NoteCategory(),
                                           editor->lblPriority(),
                                           editor->lblStage(),
                                           editor->popNoteStageField(),
                                           editor->lblProgress(),
                                           editor->NoteProgressField(),
                                           editor->lblEntryDate(),
                                           editor->NoteEntryDateField(),
                                           editor->lblDueDate(),
                                           editor->NoteDueDateField(),
                                           editor->lblStartedDate(),
                                           editor->NoteStartedDateField(),
                                           editor->lblCompletionDate(),
                                           editor->NoteCompletionDateField(),
                                           editor->popNotePriorityField(),
                                           editor->lblProgress1(),
                                           editor->CalendarControl1(),
                                           editor->btnSelectDate(),
                                           editor->btnSave(),
                                           editor->btnCancel()};
        QList<QWidget*> created;
        for (QObject* child : editor->children()) {
            if (child->isWidgetType())
                created.append(static_cast<QWidget*>(child));
        }
        QCOMPARE(created, accessors);
        // The priority rows are the digits "0" to "9", so a row's index equals its number.
        QCOMPARE(editor->popNotePriorityField()->count(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(editor->popNotePriorityField()->itemText(i), QString::number(i));
        // There are three stages with "In Progress" in the middle. existingItem_showsItsFields
        // shows stage 2 as "Done", and layout_data shows index 0 as "Waiting".
        QCOMPARE(editor->popNoteStageField()->count(), 3);
        QCOMPARE(editor->popNoteStageField()->itemText(1), QString("In Progress"));
        QCOMPARE(editor->NoteCategory()->SegmentCount(), 5);
        const QStringList captions = {"Idea", "Task", "Reminder", "Note", "Project"};
        // The segment widths add up to 749, the selector's width in layout_data.
        int right = 0;
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(editor->NoteCategory()->SegmentAt(i).Caption, captions.at(i));
            right += editor->NoteCategory()->SegmentAt(i).Width;
        }
        // Sized to fit: the segments fill the selector's width.
        QCOMPARE(right, 749);
        // "Task" (segment 1) is selected when the window is made.
        QCOMPARE(SelectedCategory(*editor), 1);
    }

    void window()
    {
        // Size, minimum and maximum are all equal, so the window cannot be resized. It has no
        // close, minimise, maximise or full-screen buttons.
        QCOMPARE(editor->windowTitle(), QString("Pellomir - Edit Item"));
        QCOMPARE(editor->size(), QSize(1086, 600));
        QCOMPARE(editor->minimumSize(), QSize(1086, 600));
        QCOMPARE(editor->maximumSize(), QSize(1086, 600));
        const Qt::WindowFlags flags = editor->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
        // autoFillBackground makes the editor paint this palette colour behind its children.
        QCOMPARE(editor->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
        QVERIFY(editor->autoFillBackground());
        // The window has had no note set yet, so btnSave is still disabled, as layout_data
        // expects. These are its colours in that state.
        QCOMPARE(editor->btnSave()->CurrentFillColor(), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(editor->btnSave()->CurrentTextColor(), QColor(0x8C, 0x8C, 0x8C));
        QCOMPARE(editor->btnCancel()->CurrentFillColor(), QColor(0xFF, 0x80, 0x80));
        // DateField 0 means no date field is the calendar's target. datePick sets it to 1 to 4 for
        // the four date fields.
        QCOMPARE(editor->DateField, qint64(0));
    }

    void window_opensOverItsParent()
    {
        // The parent is declared before the child, so the child is destroyed first. Destroying the
        // parent first would make it delete the child it owns, and the child's own destructor
        // would then run on a deleted object.
        QWidget parent;
        parent.setGeometry(200, 150, 1220, 640);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        EditNoteWindow child(&parent);
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        // Transient for the main window: window managers keep it over it.
        QCOMPARE(child.windowHandle()->transientParent(), parent.windowHandle());
        QVERIFY(child.geometry().intersects(parent.geometry()));
    }

    // Tab neither moves the focus nor enters a tab character, so the details area stays empty.
    void tabKey_doesNotMoveTheFocus()
    {
        Click(editor->NoteTitleField());
        QCOMPARE(editor->focusWidget(), editor->NoteTitleField());
        QTest::keyClick(editor->NoteTitleField(), Qt::Key_Tab);
        QCOMPARE(editor->focusWidget(), editor->NoteTitleField());
        Click(editor->NoteDetailsArea()->viewport());
        QTest::keyClick(editor->NoteDetailsArea(), Qt::Key_Tab);
        QCOMPARE(editor->focusWidget(), editor->NoteDetailsArea());
        QCOMPARE(editor->NoteDetailsArea()->toPlainText(), QString());
    }

    // Escape on the window or in a field, Return in the title field, close() (which returns false)
    // and reject() all leave the editor open. Only Cancel hides it.
    void onlySaveOrCancelEndTheEditor()
    {
        editor->SetCurrentNote(nullptr);
        QTest::keyClick(editor.get(), Qt::Key_Escape);
        Click(editor->NoteTitleField());
        QTest::keyClick(editor->NoteTitleField(), Qt::Key_Escape);
        QTest::keyClick(editor->NoteTitleField(), Qt::Key_Return);
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->close());
        editor->reject();
        QVERIFY(editor->isVisible());
        Cancel(*editor);
        QVERIFY(!editor->isVisible());
    }

    void newItem_showsDefaults()
    {
        // The entry date is read after this, so a day change in between is allowed by accepting
        // either Today() value.
        const QString before = Today();
        editor->SetCurrentNote(nullptr);
        QVERIFY(editor->IsNew());
        QCOMPARE(editor->NoteTitleField()->text(), QString());
        QCOMPARE(editor->NoteDetailsArea()->toPlainText(), QString());
        QCOMPARE(SelectedCategory(*editor), 1);
        QCOMPARE(editor->popNotePriorityField()->currentIndex(), 0);
        QCOMPARE(editor->popNoteStageField()->currentIndex(), 0);
        QCOMPARE(editor->NoteProgressField()->text(), QString("0"));
        QVERIFY(editor->NoteEntryDateField()->text() == before || editor->NoteEntryDateField()->text() == Today());
        QCOMPARE(editor->NoteDueDateField()->text(), QString());
        QCOMPARE(editor->NoteStartedDateField()->text(), QString());
        QCOMPARE(editor->NoteCompletionDateField()->text(), QString());
        // Save stays disabled until the title holds at least one character. A single typed "x"
        // enables it.
        QVERIFY(!editor->btnSave()->isEnabled());
        QVERIFY(!editor->CalendarControl1()->isVisible());
        QVERIFY(!editor->btnSelectDate()->isVisible());
        QTest::keyClicks(editor->NoteTitleField(), "x");
        QVERIFY(editor->btnSave()->isEnabled());
    }

    void existingItem_showsItsFields()
    {
        // Stage 2 should show "Done" and priority 7 should show row "7". Category 3 should select
        // segment 3 alone, replacing the default "Task".
        auto note = std::make_shared<Note>();
        note->Category = 3;
        note->Details = "first line\nsecond line";
        note->Title = "Pay rent";
        note->Priority = 7;
        note->Stage = 2;
        note->EntryDate = "01/02/2025";
        note->Progress = 55;
        note->DueDate = "02/03/2025";
        note->CompletionDate = "04/05/2025";
        note->StartedDate = "03/04/2025";
        editor->SetCurrentNote(note);
        QVERIFY(!editor->IsNew());
        QCOMPARE(editor->CurrentNote(), note);
        QCOMPARE(editor->NoteTitleField()->text(), QString("Pay rent"));
        QCOMPARE(editor->NoteDetailsArea()->toPlainText(), note->Details);
        // "Task" was selected when the window was made; only "Note" is now.
        QCOMPARE(SelectedCategory(*editor), 3);
        QVERIFY(!editor->NoteCategory()->SegmentAt(1).Selected);
        QCOMPARE(editor->popNotePriorityField()->currentText(), QString("7"));
        QCOMPARE(editor->popNoteStageField()->currentText(), QString("Done"));
        QCOMPARE(editor->NoteProgressField()->text(), QString("55"));
        QCOMPARE(editor->NoteEntryDateField()->text(), note->EntryDate);
        QCOMPARE(editor->NoteDueDateField()->text(), note->DueDate);
        QCOMPARE(editor->NoteStartedDateField()->text(), note->StartedDate);
        QCOMPARE(editor->NoteCompletionDateField()->text(), note->CompletionDate);
        // Shown with a title, so Save is ready at once.
        QVERIFY(editor->btnSave()->isEnabled());
    }

    // Items from a foreign database may hold values the controls have no
    // place for. Drop-down lists show the nearest row (they always hold
    // one); a category without a segment shows none selected and is kept.
    // clang-format off
    void outOfRangeValues_data()
    {
        // The columns give the values stored in the note, then the segment, rows and progress text
        // the editor shows, then the category Save writes. Priority 12 shows row 9 and priority -4
        // shows row 0. Stage 9 shows row 2 and stage -1 shows row 0. Progress 150 shows "100".
        // Category 7 selects no segment (-1) and is saved back as 7.
        QTest::addColumn<qint64>("category");
        QTest::addColumn<qint64>("priority");
        QTest::addColumn<qint64>("stage");
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<int>("shownSegment");
        QTest::addColumn<int>("shownPriority");
        QTest::addColumn<int>("shownStage");
        QTest::addColumn<QString>("shownProgress");
        QTest::addColumn<qint64>("savedCategory");
        QTest::newRow("category 7") << qint64(7) << qint64(0) << qint64(0) << qint64(0) << -1 << 0 << 0 << "0"
                                    << qint64(7);
        QTest::newRow("category -1") << qint64(-1) << qint64(0) << qint64(0) << qint64(0) << -1 << 0 << 0 << "0"
                                     << qint64(-1);
        QTest::newRow("priority 12") << qint64(2) << qint64(12) << qint64(0) << qint64(0) << 2 << 9 << 0 << "0"
                                     << qint64(2);
        QTest::newRow("priority -4") << qint64(2) << qint64(-4) << qint64(0) << qint64(0) << 2 << 0 << 0 << "0"
                                     << qint64(2);
        QTest::newRow("stage -1") << qint64(0) << qint64(5) << qint64(-1) << qint64(0) << 0 << 5 << 0 << "0"
                                  << qint64(0);
        QTest::newRow("stage 9") << qint64(0) << qint64(5) << qint64(9) << qint64(0) << 0 << 5 << 2 << "0"
                                 << qint64(0);
        QTest::newRow("progress 150") << qint64(4) << qint64(1) << qint64(1) << qint64(150) << 4 << 1 << 1 << "100"
                                      << qint64(4);
        QTest::newRow("progress -5") << qint64(4) << qint64(1) << qint64(1) << qint64(-5) << 4 << 1 << 1 << "0"
                                     << qint64(4);
        // Extreme values clamp the same way. The maximum category selects no segment, the maximum
        // priority shows row 9, and the minimum stage and progress show row 0 and "0".
        QTest::newRow("huge values") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max()
                                     << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::min()
                                     << -1 << 9 << 0 << "0" << std::numeric_limits<qint64>::max();
    }
    // clang-format on

    void outOfRangeValues()
    {
        QFETCH(qint64, category);
        QFETCH(qint64, priority);
        QFETCH(qint64, stage);
        QFETCH(qint64, progress);
        QFETCH(int, shownSegment);
        QFETCH(int, shownPriority);
        QFETCH(int, shownStage);
        QFETCH(QString, shownProgress);
        QFETCH(qint64, savedCategory);
        auto note = MakeNote("foreign", category, priority);
        note->Stage = stage;
        note->Progress = progress;
        editor->SetCurrentNote(note);
        QCOMPARE(SelectedCategory(*editor), shownSegment);
        QCOMPARE(editor->popNotePriorityField()->currentIndex(), shownPriority);
        QCOMPARE(editor->popNoteStageField()->currentIndex(), shownStage);
        QCOMPARE(editor->NoteProgressField()->text(), shownProgress);
        // Save writes the shown, clamped priority, stage and progress back into the note. The
        // category stays as it was given.
        Save(*editor);
        QCOMPARE(note->Category, savedCategory);
        QCOMPARE(note->Priority, qint64(shownPriority));
        QCOMPARE(note->Stage, qint64(shownStage));
        QCOMPARE(note->Progress, shownProgress.toLongLong());
    }

    // Four backspaces from the end of "Plan" empty the title, which disables Save. A click on the
    // disabled button leaves the window open. A single space then counts as a title and is saved
    // as typed, not trimmed.
    void titleRule()
    {
        auto note = MakeNote("Plan");
        editor->SetCurrentNote(note);
        QVERIFY(editor->btnSave()->isEnabled());
        Click(editor->NoteTitleField());
        QTest::keyClick(editor->NoteTitleField(), Qt::Key_End);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(editor->NoteTitleField(), Qt::Key_Backspace);
        QVERIFY(!editor->btnSave()->isEnabled());
        Click(editor->btnSave());
        QVERIFY(editor->isVisible());
        QTest::keyClick(editor->NoteTitleField(), Qt::Key_Space);
        QVERIFY(editor->btnSave()->isEnabled());
        Save(*editor);
        QCOMPARE(note->Title, QString(" "));
    }

    void titleRule_programWrites()
    {
        // An item without a title leaves Save disabled; one with a title enables it.
        editor->SetCurrentNote(MakeNote(""));
        QVERIFY(!editor->btnSave()->isEnabled());
        editor->SetCurrentNote(MakeNote("x"));
        QVERIFY(editor->btnSave()->isEnabled());
        editor->SetCurrentNote(nullptr);
        QVERIFY(!editor->btnSave()->isEnabled());
    }

    // clang-format off
    void progressRule_data()
    {
        // "shown" is the field text after typing and "saved" is the progress Save writes. In-range
        // text stays as typed: "007" is shown unchanged and saved as 7. Text that parses outside 0
        // to 100 is replaced by the limit: "250" shows "100" and "-3" shows "0". Parsing follows
        // the ToInt64 rows: "abc" saves 0, "12ab" saves 12, and a number past 64 bits saturates
        // and then clamps to 100.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("negative") << "-3" << "0" << qint64(0);
        QTest::newRow("above 100") << "250" << "100" << qint64(100);
        QTest::newRow("zero") << "0" << "0" << qint64(0);
        QTest::newRow("hundred") << "100" << "100" << qint64(100);
        QTest::newRow("leading zeros") << "007" << "007" << qint64(7);
        QTest::newRow("101") << "101" << "100" << qint64(100);
        QTest::newRow("letters") << "abc" << "abc" << qint64(0);
        QTest::newRow("digits then letters") << "12ab" << "12ab" << qint64(12);
        QTest::newRow("lone minus") << "-" << "-" << qint64(0);
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << "100" << qint64(100);
        QTest::newRow("empty") << "" << "" << qint64(0);
    }
    // clang-format on

    void progressRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(qint64, saved);
        auto note = MakeNote("p");
        // The note starts at 42, so every saved value must come from the typed text.
        note->Progress = 42;
        editor->SetCurrentNote(note);
        Type(editor->NoteProgressField(), typed);
        QCOMPARE(editor->NoteProgressField()->text(), shown);
        Save(*editor);
        QCOMPARE(note->Progress, saved);
    }

    void save_editChangesTheVeryObject()
    {
        auto note = MakeNote("Old title", 1, 2);
        note->Details = "old details";
        note->EntryDate = "01/01/2024";
        // Keeping the raw pointer lets the test check that Save writes into this same object and
        // does not put a new one in its place.
        Note* const identity = note.get();
        editor->SetCurrentNote(note);
        Type(editor->NoteTitleField(), "New title");
        Type(editor->NoteDetailsArea(), "new details");
        ChooseCategory(*editor, 4);
        ChooseRow(editor->popNotePriorityField(), 8);
        ChooseRow(editor->popNoteStageField(), 1);
        Type(editor->NoteProgressField(), "30");
        // Picked dates are written as month/day/year with two-digit month and day: 9 March 2025
        // becomes "03/09/2025".
        PickDate(*editor, editor->NoteDueDateField(), QDate(2025, 3, 9));
        PickDate(*editor, editor->NoteStartedDateField(), QDate(2025, 12, 25));
        Save(*editor);
        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->CurrentNote().get(), identity);
        QVERIFY(!editor->IsNew());
        Note expected;
        expected.Category = 4;
        expected.Details = "new details";
        expected.Title = "New title";
        expected.Priority = 8;
        expected.Stage = 1;
        // The entry date was never edited, so it keeps its old text. The completion date was never
        // picked, so it stays empty.
        expected.EntryDate = "01/01/2024";
        expected.Progress = 30;
        expected.DueDate = "03/09/2025";
        expected.CompletionDate = "";
        expected.StartedDate = "12/25/2025";
        QCOMPARE(Fields(*note), Fields(expected));
    }

    void save_addCreatesANewItem()
    {
        // With no note, Save makes a new Note holding the typed title, the default category 1 and
        // the shown entry date. Every other field matches a default Note, and IsNew stays true.
        editor->SetCurrentNote(nullptr);
        QTest::keyClicks(editor->NoteTitleField(), "Buy milk");
        Save(*editor);
        const NotePtr note = editor->CurrentNote();
        QVERIFY(note);
        QVERIFY(editor->IsNew());
        Note expected;
        expected.Category = 1;
        expected.Title = "Buy milk";
        expected.EntryDate = editor->NoteEntryDateField()->text();
        QCOMPARE(Fields(*note), Fields(expected));
        QCOMPARE(editor->CurrentNote(), note);
    }

    void cancel_editLeavesTheItemAlone()
    {
        auto note = MakeNote("Keep me", 2, 3);
        note->Details = "keep";
        note->Progress = 10;
        // Fields() snapshots the note before any edit. Cancel must leave every field, including
        // the picked date, exactly as it was.
        const QVariantList before = Fields(*note);
        editor->SetCurrentNote(note);
        Type(editor->NoteTitleField(), "Changed");
        Type(editor->NoteDetailsArea(), "changed");
        ChooseCategory(*editor, 0);
        ChooseRow(editor->popNotePriorityField(), 9);
        Type(editor->NoteProgressField(), "90");
        PickDate(*editor, editor->NoteCompletionDateField(), QDate(2025, 6, 1));
        Cancel(*editor);
        QVERIFY(!editor->isVisible());
        QCOMPARE(Fields(*note), before);
        QCOMPARE(editor->CurrentNote(), note);
        QVERIFY(!editor->IsNew());
    }

    void cancel_addLeavesAnEmptyTitle()
    {
        // Cancelling a new item still leaves a CurrentNote. Its fields equal a default Note with
        // an empty title, not the typed "Never mind".
        editor->SetCurrentNote(nullptr);
        QTest::keyClicks(editor->NoteTitleField(), "Never mind");
        Cancel(*editor);
        const NotePtr note = editor->CurrentNote();
        QVERIFY(note);
        QVERIFY(editor->IsNew());
        Note expected;
        expected.Title = "";
        QCOMPARE(Fields(*note), Fields(expected));
    }

    void currentNote_readWithoutItemCreatesOne()
    {
        // This window never had SetCurrentNote called. Its first CurrentNote() read makes a Note
        // titled "Untitled", later reads return that same Note, and IsNew stays false.
        EditNoteWindow fresh;
        QVERIFY(!fresh.IsNew());
        const NotePtr first = fresh.CurrentNote();
        QVERIFY(first);
        QCOMPARE(first->Title, QString("Untitled"));
        QCOMPARE(fresh.CurrentNote(), first);
        QVERIFY(!fresh.IsNew());
    }

    void datePick_data()
    {
        // The field column is 1 to 4 for the entry, due, started and completion fields. It is the
        // same number DateField takes. A year below 1000 is padded to four digits, as "0987"
        // shows.
        QTest::addColumn<int>("field");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("entry") << 1 << QDate(2025, 12, 25) << "12/25/2025";
        QTest::newRow("due") << 2 << QDate(2025, 3, 9) << "03/09/2025";
        QTest::newRow("started") << 3 << QDate(2024, 2, 29) << "02/29/2024";
        QTest::newRow("completion") << 4 << QDate(987, 10, 1) << "10/01/0987";
    }

    void datePick()
    {
        QFETCH(int, field);
        QFETCH(QDate, day);
        QFETCH(QString, text);
        auto note = MakeNote("dates");
        note->EntryDate = "01/01/2020";
        editor->SetCurrentNote(note);
        TextField* fields[] = {editor->NoteEntryDateField(), editor->NoteDueDateField(), editor->NoteStartedDateField(),
                               editor->NoteCompletionDateField()};
        TextField* target = fields[field - 1];
        Click(target);
        // Clicking a date field makes it the calendar's target and shows the calendar and its
        // Select button.
        QCOMPARE(editor->DateField, qint64(field));
        QVERIFY(editor->CalendarControl1()->isVisible());
        QVERIFY(editor->btnSelectDate()->isVisible());
        // The field keeps its text until a day is taken; it can't be typed into.
        QTest::keyClicks(target, "12");
        QCOMPARE(target->text(), field == 1 ? QString("01/01/2020") : QString());
        ClickDay(editor->CalendarControl1(), day);
        QCOMPARE(editor->CalendarControl1()->SelectedDate(), std::optional<QDate>(day));
        // Select writes the day into the target field only and hides the calendar again. DateField
        // keeps the last target.
        Click(editor->btnSelectDate());
        QVERIFY(!editor->CalendarControl1()->isVisible());
        QVERIFY(!editor->btnSelectDate()->isVisible());
        QCOMPARE(editor->DateField, qint64(field));
        for (TextField* other : fields) {
            if (other == target)
                QCOMPARE(other->text(), text);
            else
                QCOMPARE(other->text(), other == fields[0] ? QString("01/01/2020") : QString());
        }
        Save(*editor);
        const QStringList saved = {note->EntryDate, note->DueDate, note->StartedDate, note->CompletionDate};
        QCOMPARE(saved.at(field - 1), text);
    }

    void datePick_calendarKeepsItsDay()
    {
        editor->SetCurrentNote(nullptr);
        PickDate(*editor, editor->NoteDueDateField(), QDate(2025, 3, 9));
        // A second pick without choosing a day writes the day chosen before.
        Click(editor->NoteStartedDateField());
        Click(editor->btnSelectDate());
        QCOMPARE(editor->NoteStartedDateField()->text(), QString("03/09/2025"));
        // A click on another field while the calendar shows only moves the target.
        Click(editor->NoteCompletionDateField());
        Click(editor->NoteEntryDateField());
        // DateField follows the last date field clicked. Select therefore writes to the entry
        // field, and the completion field stays empty.
        QCOMPARE(editor->DateField, qint64(1));
        QCOMPARE(editor->NoteCompletionDateField()->text(), QString());
        Click(editor->btnSelectDate());
        QCOMPARE(editor->NoteEntryDateField()->text(), QString("03/09/2025"));
        QCOMPARE(editor->NoteCompletionDateField()->text(), QString());
    }

    void datePick_buttonBeforeAnyDayWritesNothing()
    {
        editor->SetCurrentNote(nullptr);
        const QString entry = editor->NoteEntryDateField()->text();
        Click(editor->NoteEntryDateField());
        // Turning the pages is no pick.
        Click(editor->CalendarControl1()->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")));
        QCOMPARE(editor->CalendarControl1()->SelectedDate(), std::nullopt);
        Click(editor->btnSelectDate());
        QCOMPARE(editor->NoteEntryDateField()->text(), entry);
        QVERIFY(!editor->CalendarControl1()->isVisible());
        QVERIFY(!editor->btnSelectDate()->isVisible());
    }

    void datePick_saveWithoutSelectKeepsTheField()
    {
        auto note = MakeNote("no pick");
        note->DueDate = "07/04/2025";
        editor->SetCurrentNote(note);
        Click(editor->NoteDueDateField());
        // A day clicked in the calendar but never confirmed with Select is not written to the
        // field, so Save keeps the old due date.
        ClickDay(editor->CalendarControl1(), QDate(2025, 8, 15));
        Save(*editor);
        QCOMPARE(note->DueDate, QString("07/04/2025"));
    }

    // clang-format off
    void textsSurviveSave_data()
    {
        // Each title and details text is saved back unchanged when nothing is typed. This covers
        // very long texts, non-ASCII text, every line-break form, surrounding blanks and line or
        // paragraph separators.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("details");
        QTest::newRow("long") << QString(100000, u'T') << QString(300000, u'd');
        QTest::newRow("non-ASCII") << QString::fromUtf8("Ärger über Öl – 日本語 🙂") << QString::fromUtf8("Ωμέγα\n🙂 ✓");
        QTest::newRow("line breaks") << QString("one\ntwo") << QString("a\nb\r\nc\rd\n\n");
        QTest::newRow("blanks") << QString("  padded  ") << QString(" \t lead and trail \u00A0");
        QTest::newRow("line separators") << QString("x") << QString("p\u2029q\u2028r");
    }
    // clang-format on

    void textsSurviveSave()
    {
        QFETCH(QString, title);
        QFETCH(QString, details);
        auto note = MakeNote(title);
        note->Details = details;
        editor->SetCurrentNote(note);
        Save(*editor);
        QCOMPARE(note->Title, title);
        QCOMPARE(note->Details, details);
    }

    // Texts of megabytes are shown shortened, so the editor stays quick; a
    // shortened title or details cannot be edited, and Save keeps every text whole.
    void longTexts_shownShortened_savedWhole()
    {
        // The title has 10,000,003 characters and the details about two million. The editor shows
        // each shortened to at most 10,001 characters or fewer than 20,000, ending in an ellipsis.
        // The details keep the first line and the last line. The due date is shortened the same
        // way.
        auto note = MakeNote(QString(10'000'000, u'T') + "end");
        note->Details = "first line\n" + QString(2'000'000, u'd') + "\nlast line";
        note->DueDate = QString(50'000, u'1');
        const Note given = *note;
        editor->SetCurrentNote(note);

        const QString title = editor->NoteTitleField()->text();
        QVERIFY(title.size() <= 10'001 && title.endsWith(u'\u2026'));
        QVERIFY(given.Title.startsWith(title.chopped(1)));
        QVERIFY(editor->NoteTitleField()->isReadOnly());
        const QString details = editor->NoteDetailsArea()->toPlainText();
        QVERIFY(details.size() < 20'000);
        QVERIFY(details.startsWith("first line\nddd") && details.endsWith(u"\u2026\nlast line"));
        QVERIFY(editor->NoteDetailsArea()->isReadOnly());
        QVERIFY(editor->NoteDueDateField()->text().size() <= 10'001);
        // grab() paints the whole window once, so painting the shortened texts also runs.
        editor->grab();

        // Typing into the read-only title and details changes nothing. Only the new category is
        // saved, and every text is written back whole.
        Type(editor->NoteTitleField(), "typed");
        KeyClicks(editor->NoteDetailsArea(), "typed");
        ChooseCategory(*editor, 3);
        Save(*editor);
        QCOMPARE(Fields(*note), Fields([&] {
                     Note saved = given;
                     saved.Category = 3;
                     return saved;
                 }()));
    }

    void textsTyped_areSavedAsTyped()
    {
        auto note = MakeNote("t");
        editor->SetCurrentNote(note);
        Type(editor->NoteTitleField(), QString::fromUtf8("Grüße 🙂"));
        Save(*editor);
        QCOMPARE(note->Title, QString::fromUtf8("Grüße 🙂"));
    }

    // Typing anywhere in the details keeps every character the user sees and
    // typed; only the breaks between lines come back as line feeds.
    void detailsTyped_areSavedAsTyped_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("keys"); // text, or "Enter" / "Shift+Enter"
        QTest::addColumn<QString>("saved");
        // Rows contrast with textsSurviveSave. Once the details have been edited, any given "\r\n"
        // or paragraph separator comes back as "\n", while other characters such as no-break
        // spaces, soft hyphens and line separators are kept. Enter and Shift+Enter both give "\n".
        QTest::newRow("no-break space and line separator kept")
            << QString("a\u00A0b\u2028c") << QStringList{"d"} << QString("a\u00A0b\u2028cd");
        QTest::newRow("typed no-break space and soft hyphen")
            << QString() << QStringList{"x\u00A0y\u00ADz"} << QString("x\u00A0y\u00ADz");
        QTest::newRow("Enter and Shift+Enter give line feeds")
            << QString() << QStringList{"p", "Enter", "q", "Shift+Enter", "r"} << QString("p\nq\nr");
        QTest::newRow("line breaks come back as line feeds")
            << QString("a\r\nb") << QStringList{QString::fromUtf8("ç"), "Enter", "z"} << QString::fromUtf8("a\nbç\nz");
        QTest::newRow("paragraph separator comes back as a line feed")
            << QString("a\u2029b") << QStringList{"c"} << QString("a\nbc");
    }

    void detailsTyped_areSavedAsTyped()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, keys);
        QFETCH(QString, saved);
        auto note = MakeNote("t");
        note->Details = given;
        editor->SetCurrentNote(note);
        QTextEdit* area = editor->NoteDetailsArea();
        Click(area->viewport());
        // Ctrl+End puts the cursor at the end of the document, so the keys are appended to the
        // given text.
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        for (const QString& key : keys) {
            if (key == "Enter")
                QTest::keyClick(area, Qt::Key_Return);
            else if (key == "Shift+Enter")
                QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
            else
                KeyClicks(area, key);
        }
        Save(*editor);
        QCOMPARE(note->Details, saved);
    }

    void typingDetails_changesNothingElse()
    {
        editor->SetCurrentNote(nullptr);
        // Text in the details alone leaves the title empty, so Save stays disabled. Progress and
        // category keep their defaults.
        Type(editor->NoteDetailsArea(), "details only");
        QVERIFY(!editor->btnSave()->isEnabled());
        QCOMPARE(editor->NoteProgressField()->text(), QString("0"));
        QCOMPARE(SelectedCategory(*editor), 1);
    }

private:
    // Owned here, created in init() and destroyed in cleanup(). A test that needs a second window
    // makes its own on the stack.
    std::unique_ptr<EditNoteWindow> editor;
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_edit_note_window)
#include "tst_edit_note_window.moc"
