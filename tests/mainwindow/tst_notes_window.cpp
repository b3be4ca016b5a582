#include "core/App.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "platform/ListControl.h"
#include "platform/CustomButton.h"
#include "support/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QTest>

class tst_notes_window : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::DiscardMainWindow();
        TestSupport::ResetDataFolder();
        App::Instance().Notes.clear();
        dialogs = &ScriptedDialogs::Install();
    }

    void startup_showsStoredItems()
    {
        auto a = std::make_shared<Note>();
        a->Title = "first";
        auto b = std::make_shared<Note>();
        b->Title = "second";
        b->Category = 4;
        QVERIFY(!NoteStore::Rewrite(App::Instance().SQLiteFile(), {a, b}));
        App::Instance().Start();
        NotesWindow* window = NotesWindow::Existing();
        QVERIFY(window);
        QCOMPARE(window->NotesList()->RowCount(), 2);
        QCOMPARE(window->NotesList()->CellTextAt(1, 1), QString("second"));
        QCOMPARE(window->NotesList()->CellTextAt(1, 2), QString("Project"));
        QVERIFY(!window->EditNoteButton()->isEnabled());
        window->NotesList()->SetSelectedRowIndex(0);
        QVERIFY(window->EditNoteButton()->isEnabled());
        QVERIFY(dialogs->messages.isEmpty());
    }

private:
    ScriptedDialogs* dialogs = nullptr;
};

PELLOMIR_TEST_MAIN(tst_notes_window)
#include "tst_notes_window.moc"
