/*
 * Qt Test cases that drive the Add, Edit and Remove commands of the main window from end to end.
 * Open() writes the given notes to the database with NoteStore::Rewrite and starts the app. Each
 * test then presses a button or double-clicks a row, and answers the editor dialog with an action
 * queued on ScriptedDialogs. Results are checked in three places: App::Notes in memory, the rows
 * of the notes list, and the database reloaded by Stored(). Several tests delete the database file
 * before a command to show that the command writes it again even when nothing changed. cleanup()
 * requires every queued dialog action to have been used and no message to have been recorded, so a
 * test that expects no dialog queues none.
 */
#include "app/App.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/EditorDriver.h"
#include "support/ScriptedDialogs.h"
#include "widgets/ListControl.h"

#include <QApplication>
#include <QFile>
#include <QTest>

using namespace EditorDriver;

class tst_note_commands : public QObject {
    Q_OBJECT
private slots:
    // Each test begins with no main window, a fresh data folder and an empty in-memory list; the
    // installed dialog script is kept in dialogs for cleanup() to inspect.
    void init()
    {
        TestSupport::DiscardMainWindow();
        TestSupport::ResetDataFolder();
        App::Instance().Notes.clear();
        dialogs = &ScriptedDialogs::Install();
    }

    void cleanup()
    {
        // A leftover action means an editor the test expected never opened.
        QVERIFY(dialogs->modalActions.isEmpty());
        QCOMPARE(dialogs->messages, QStringList());
    }

    void add_saved()
    {
        NotesWindow* window = Open({MakeNote("first"), MakeNote("second")});
        QString entryDate;
        // The queued action runs once the editor is opened modally; it fills the fields and saves,
        // and records the entry date it was shown.
        dialogs->modalActions.append([&](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            // Modal, and placed over the main window.
            QCOMPARE(QApplication::activeModalWidget(), &editor);
            QCOMPARE(editor.parentWidget(), window);
            QVERIFY(editor.IsNew());
            Type(editor.NoteTitleField(), "Renew passport");
            Type(editor.NoteDetailsArea(), "Photos first");
            PickDate(editor, editor.NoteDueDateField(), QDate(2025, 3, 9));
            entryDate = editor.NoteEntryDateField()->text();
            Save(editor);
        });
        Click(window->AddNoteButton());
        // A new note's entry date is filled with today's date by the editor.
        QCOMPARE(entryDate, Today());
        const NoteList& notes = App::Instance().Notes;
        QCOMPARE(notes.size(), 3);
        Note expected;
        // Category 1 is shown as "Task" in column 2; columns 5 and 6 hold the entry and due dates.
        expected.Category = 1;
        expected.Title = "Renew passport";
        expected.Details = "Photos first";
        expected.EntryDate = entryDate;
        expected.DueDate = "03/09/2025";
        QCOMPARE(Fields(*notes.last()), Fields(expected));
        QCOMPARE(window->NotesList()->RowCount(), 3);
        QCOMPARE(window->NotesList()->CellTextAt(2, 1), QString("Renew passport"));
        QCOMPARE(window->NotesList()->CellTextAt(2, 2), QString("Task"));
        QCOMPARE(window->NotesList()->CellTextAt(2, 5), entryDate);
        QCOMPARE(window->NotesList()->CellTextAt(2, 6), QString("03/09/2025"));
        // The new row's tag is the very object appended to App::Notes, and no row is left selected
        // after the add.
        QCOMPARE(window->NotesList()->RowTagAt(2), notes.last());
        QCOMPARE(window->NotesList()->SelectedRowIndex(), -1);
        const NoteList stored = Stored();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(Fields(*stored.last()), Fields(expected));
    }

    void add_cancelledStillRewrites()
    {
        NotesWindow* window = Open({MakeNote("only")});
        // With the file deleted, a readable database after the cancelled add proves the command
        // rewrote it from the one note in memory.
        QVERIFY(QFile::remove(TestSupport::DatabasePath()));
        dialogs->modalActions.append([](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            Type(editor.NoteTitleField(), "abandoned");
            Cancel(editor);
        });
        Click(window->AddNoteButton());
        QCOMPARE(App::Instance().Notes.size(), 1);
        QCOMPARE(window->NotesList()->RowCount(), 1);
        const NoteList stored = Stored();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first()->Title, QString("only"));
    }

    void edit_byButton_saved()
    {
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b", 0, 3), MakeNote("c")});
        // The selected note is kept by pointer to show that the edit changes that object in place
        // rather than replacing it.
        const NotePtr target = App::Instance().Notes.at(1);
        window->NotesList()->SetSelectedRowIndex(1);
        dialogs->modalActions.append([&](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            QVERIFY(!editor.IsNew());
            QCOMPARE(editor.NoteTitleField()->text(), QString("b"));
            QCOMPARE(editor.popNotePriorityField()->currentIndex(), 3);
            Type(editor.NoteTitleField(), "b changed");
            // Category 2 is shown as "Reminder"; the completion date appears in column 8.
            ChooseCategory(editor, 2);
            PickDate(editor, editor.NoteCompletionDateField(), QDate(2025, 12, 25));
            Save(editor);
        });
        Click(window->EditNoteButton());
        const NoteList& notes = App::Instance().Notes;
        QCOMPARE(notes.size(), 3);
        // Changed in place: the same object, at the same place.
        QCOMPARE(notes.at(1), target);
        QCOMPARE(target->Title, QString("b changed"));
        QCOMPARE(target->Category, qint64(2));
        QCOMPARE(window->NotesList()->CellTextAt(1, 1), QString("b changed"));
        QCOMPARE(window->NotesList()->CellTextAt(1, 2), QString("Reminder"));
        QCOMPARE(window->NotesList()->CellTextAt(1, 8), QString("12/25/2025"));
        // After the save the list is refilled, so the selection is cleared and Edit is disabled
        // again.
        QCOMPARE(window->NotesList()->SelectedRowIndex(), -1);
        QVERIFY(!window->EditNoteButton()->isEnabled());
        const NoteList stored = Stored();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(Fields(*stored.at(1)), Fields(*target));
        QCOMPARE(stored.at(0)->Title, QString("a"));
    }

    void edit_byButton_cancelledStillRewrites()
    {
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b")});
        const QVariantList before = Fields(*App::Instance().Notes.at(0));
        // Deleting the file shows that a cancelled edit still writes the unchanged notes back.
        QVERIFY(QFile::remove(TestSupport::DatabasePath()));
        window->NotesList()->SetSelectedRowIndex(0);
        dialogs->modalActions.append([](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            Type(editor.NoteTitleField(), "not kept");
            // The typed title and stage choice must not reach the note, because the editor was
            // cancelled.
            ChooseRow(editor.popNoteStageField(), 2);
            Cancel(editor);
        });
        Click(window->EditNoteButton());
        QCOMPARE(Fields(*App::Instance().Notes.at(0)), before);
        QCOMPARE(window->NotesList()->CellTextAt(0, 1), QString("a"));
        // Refilled, so the selection is gone.
        QCOMPARE(window->NotesList()->SelectedRowIndex(), -1);
        const NoteList stored = Stored();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(Fields(*stored.at(0)), before);
    }

    // A double-click edit changes the note and the row at once, but leaves the database untouched
    // until some later command rewrites it.
    void edit_byDoubleClick_reachesTheDatabaseAtTheNextRewrite()
    {
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b")});
        dialogs->modalActions.append([](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            QCOMPARE(editor.NoteTitleField()->text(), QString("b"));
            Type(editor.NoteTitleField(), "b renamed");
            Save(editor);
        });
        DoubleClickRow(window, 1);
        QCOMPARE(App::Instance().Notes.at(1)->Title, QString("b renamed"));
        QCOMPARE(window->NotesList()->CellTextAt(1, 1), QString("b renamed"));
        // The file still holds the old title at this point.
        QCOMPARE(Stored().at(1)->Title, QString("b"));
        // The next rewrite (here a cancelled add) takes the edit along.
        dialogs->modalActions.append([](QDialog& dialog) { Cancel(static_cast<EditNoteWindow&>(dialog)); });
        Click(window->AddNoteButton());
        QCOMPARE(Stored().at(1)->Title, QString("b renamed"));
    }

    void doubleClick_withoutARowDoesNothing()
    {
        NotesWindow* window = Open({MakeNote("a")});
        ListControl* list = window->NotesList();
        // Five pixels above the viewport's bottom lies below the single row, assuming the viewport
        // is taller than one row.
        const QPoint belowRows(list->viewport()->width() / 2, list->viewport()->height() - 5);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, belowRows);
        QCOMPARE(list->SelectedRowIndex(), -1);
        QCOMPARE(App::Instance().Notes.first()->Title, QString("a"));
        // No editor ran: cleanup() would have seen a missing script fail.
    }

    void remove_selected()
    {
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b"), MakeNote("c")});
        const NotePtr a = App::Instance().Notes.at(0);
        const NotePtr c = App::Instance().Notes.at(2);
        window->NotesList()->SetSelectedRowIndex(1);
        Click(window->RemoveNoteButton());
        // The remaining entries are the same objects a and c, in their order.
        QCOMPARE(App::Instance().Notes, (NoteList{a, c}));
        QCOMPARE(window->NotesList()->RowCount(), 2);
        QCOMPARE(window->NotesList()->CellTextAt(1, 1), QString("c"));
        QVERIFY(!window->RemoveNoteButton()->isEnabled());
        const NoteList stored = Stored();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0)->Title, QString("a"));
        QCOMPARE(stored.at(1)->Title, QString("c"));
    }

    void remove_equalContentsRemovesTheSelectedObject()
    {
        // The two notes have equal contents; removing row 1 must remove that object, not the first
        // one that compares equal, so removal goes by identity.
        NotesWindow* window = Open({MakeNote("same"), MakeNote("same")});
        const NotePtr first = App::Instance().Notes.at(0);
        window->NotesList()->SetSelectedRowIndex(1);
        Click(window->RemoveNoteButton());
        // The survivor is the first object, and the refilled row 0 is tagged with it.
        QCOMPARE(App::Instance().Notes, NoteList{first});
        window->NotesList()->SetSelectedRowIndex(0);
        QCOMPARE(window->NotesList()->RowTagAt(0), first);
        QCOMPARE(Stored().size(), 1);
    }

    void edit_equalContentsChangesOnlyTheSelectedObject()
    {
        // Same identity rule for edits: only the selected twin gets the new title, in memory and
        // in the file.
        NotesWindow* window = Open({MakeNote("twin"), MakeNote("twin")});
        window->NotesList()->SetSelectedRowIndex(1);
        dialogs->modalActions.append([](QDialog& dialog) {
            auto& editor = static_cast<EditNoteWindow&>(dialog);
            Type(editor.NoteTitleField(), "second twin");
            Save(editor);
        });
        Click(window->EditNoteButton());
        QCOMPARE(App::Instance().Notes.at(0)->Title, QString("twin"));
        QCOMPARE(App::Instance().Notes.at(1)->Title, QString("second twin"));
        QCOMPARE(Stored().at(0)->Title, QString("twin"));
        QCOMPARE(Stored().at(1)->Title, QString("second twin"));
    }

    // The buttons are disabled without a selection; a press that reaches the
    // handler anyway changes nothing and still rewrites the database.
    void pressedWithoutSelection_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("remove") << true;
        QTest::newRow("edit") << false;
    }

    void pressedWithoutSelection()
    {
        QFETCH(bool, remove);
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b")});
        // A click on the disabled Remove button does nothing.
        QVERIFY(!window->RemoveNoteButton()->isEnabled());
        Click(window->RemoveNoteButton());
        QCOMPARE(App::Instance().Notes.size(), 2);
        QVERIFY(QFile::remove(TestSupport::DatabasePath()));
        // Emitting Pressed directly reaches the handler past the disabled button, with no row
        // selected.
        if (remove)
            emit window->RemoveNoteButton()->Pressed();
        else
            emit window->EditNoteButton()->Pressed();
        QCOMPARE(App::Instance().Notes.size(), 2);
        QCOMPARE(window->NotesList()->RowCount(), 2);
        QCOMPARE(Stored().size(), 2);
    }

    void remove_foreignRowRemovesNothing()
    {
        // A row whose item has left App::Notes (the list shows an old picture).
        NotesWindow* window = Open({MakeNote("a"), MakeNote("b")});
        // The note leaves App::Notes without a refill, so row 1 still shows it and carries its
        // tag.
        App::Instance().Notes.removeAt(1);
        window->NotesList()->SetSelectedRowIndex(1);
        Click(window->RemoveNoteButton());
        QCOMPARE(App::Instance().Notes.size(), 1);
        // The list is not refilled here; only the database, written from the one note left in
        // memory, reflects the state.
        QCOMPARE(window->NotesList()->RowCount(), 2);
        QCOMPARE(Stored().size(), 1);
    }

private:
    NotesWindow* Open(const NoteList& notes)
    {
        // SQLiteFile() is read with value(), so it must hold a path before the app starts; a
        // failed write stops the run with its message, since no test can go on without the data.
        const auto written = NoteStore::Rewrite(App::Instance().SQLiteFile().value(), notes);
        if (!written)
            qFatal("%s", qPrintable(written.error().message));
        // Start() loads the database and shows the main window, which Existing() then returns
        // without creating a new one.
        App::Instance().Start();
        NotesWindow* window = NotesWindow::Existing();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("main window not shown");
        return window;
    }

    static NoteList Stored()
    {
        // Reloads fresh objects from the file, so tests compare stored notes by Fields() or by
        // title, never by pointer.
        const NoteStore::LoadResult result = NoteStore::Load(TestSupport::DatabasePath());
        if (result.status != NoteStore::LoadResult::Status::Loaded)
            QTest::qFail("database not readable", __FILE__, __LINE__);
        return result.notes;
    }

    static void DoubleClickRow(NotesWindow* window, int row)
    {
        ListControl* list = window->NotesList();
        // Aims at the centre of the title cell (column 1) of the given row.
        const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Set in init() and checked in cleanup().
    ScriptedDialogs* dialogs = nullptr;
};

PELLOMIR_TEST_MAIN(tst_note_commands)
#include "tst_note_commands.moc"
