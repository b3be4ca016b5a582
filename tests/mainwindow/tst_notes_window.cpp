/*
 * Qt Test cases for what NotesWindow shows. They cover the cell text for each note field and the
 * names given to category and stage codes, long and emoji titles, row tags, and model consistency
 * across refills. They also check header captions, widths and colour, row striping, buttons
 * enabled by selection, design values, and how the controls move when the window grows. openWith()
 * assigns App::Notes directly and opens the window, which fills the list from it without reading
 * the database. Pixel checks grab a widget, then multiply logical points by devicePixelRatio to
 * address the image in device pixels.
 */
#include "app/App.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "widgets/CustomButton.h"
#include "widgets/ListControl.h"
#include "widgets/TextField.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

using namespace TestSupport;

// Lets NotePtr be a QTest data column, as used in loadNotes_cells_data.
Q_DECLARE_METATYPE(NotePtr)

class tst_notes_window : public QObject {
    Q_OBJECT

    NotesWindow* window = nullptr;

    static NoteList& notes() { return App::Instance().Notes; }

    NotesWindow* openWith(const NoteList& items)
    {
        // The list must be set before the window is built, since opening fills the rows from
        // App::Notes.
        notes() = items;
        window = NotesWindow::Instance();
        // A window that is never exposed only gives a warning; later checks then fail on their
        // own.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("main window not exposed");
        return window;
    }

    // The colour painted behind an empty cell of a row (the completion date
    // column is empty for even seeds of MakeNote).
    QColor rowBackground(int row)
    {
        ListControl* list = window->NotesList();
        // Column 8 is the completion date, empty for even seeds, so the pixel shows only the row
        // background.
        const QRect cell = list->visualRect(list->model()->index(row, 8));
        const QImage image = list->viewport()->grab().toImage();
        return image.pixelColor(cell.center() * image.devicePixelRatio());
    }

private slots:
    void init()
    {
        // Clears the window, data folder and notes so each test builds its own state.
        DiscardMainWindow();
        ResetDataFolder();
        notes().clear();
        ScriptedDialogs::Install();
    }

    // clang-format off
    void loadNotes_cells_data()
    {
        QTest::addColumn<NotePtr>("note");
        QTest::addColumn<QStringList>("cells");
        auto make = [](qint64 priority, qint64 category, qint64 stage, qint64 progress) {
            auto note = std::make_shared<Note>();
            note->Title = QStringLiteral("T");
            note->Priority = priority;
            note->Category = category;
            note->Stage = stage;
            note->Progress = progress;
            return note;
        };
        // Category codes 0 to 4 map to Idea, Task, Reminder, Note, Project, and stage codes 0 to 2
        // to Waiting, In Progress, Done.
        QTest::newRow("zero priority, full progress, no dates")
            << make(0, 0, 0, 100) << QStringList{"0", "T", "Idea", "Waiting", "100", "", "", "", ""};
        QTest::newRow("task in progress") << make(9, 1, 1, 5) << QStringList{"9", "T", "Task", "In Progress", "5", "", "", "", ""};
        QTest::newRow("reminder done") << make(3, 2, 2, 0) << QStringList{"3", "T", "Reminder", "Done", "0", "", "", "", ""};
        QTest::newRow("note") << make(1, 3, 0, 1) << QStringList{"1", "T", "Note", "Waiting", "1", "", "", "", ""};
        QTest::newRow("project") << make(1, 4, 0, 1) << QStringList{"1", "T", "Project", "Waiting", "1", "", "", "", ""};
        // Codes outside those ranges show an empty cell, while priority and progress are shown as
        // plain numbers even at -1 or 150.
        QTest::newRow("codes out of range")
            << make(-1, 7, -1, 150) << QStringList{"-1", "T", "", "", "150", "", "", "", ""};
        NotePtr dated = make(2, 1, 0, 50);
        dated->EntryDate = "01/02/2025";
        dated->DueDate = "03/04/2025";
        dated->StartedDate = "05/06/2025";
        dated->CompletionDate = "07/08/2025";
        dated->Details = "never shown";
        // Details appear in none of the nine columns.
        QTest::newRow("dates in their columns")
            << dated << QStringList{"2", "T", "Task", "Waiting", "50", "01/02/2025", "03/04/2025", "05/06/2025", "07/08/2025"};
    }
    // clang-format on

    void loadNotes_cells()
    {
        QFETCH(NotePtr, note);
        QFETCH(QStringList, cells);
        // The tested note sits at row 1, after a plain first note.
        openWith({MakeNote(0), note});
        ListControl* list = window->NotesList();
        QCOMPARE(list->RowCount(), 2);
        QStringList shown;
        for (int column = 0; column < 9; ++column)
            shown << list->CellTextAt(1, column);
        QCOMPARE(shown, cells);
    }

    // A title of megabytes: the cell shows it shortened, so painting and
    // closing stay quick, and the item and the file keep it whole.
    void longTitle_cellShowsItShortened_fileKeepsItWhole()
    {
        NotePtr note = MakeNote(1);
        // 10,000,000 characters plus "end".
        note->Title = QString(10'000'000, u't') + "end";
        openWith({MakeNote(0), note});
        ListControl* list = window->NotesList();
        const QString shown = list->model()->index(1, 1).data().toString();
        // The display text keeps at most 1000 characters of the title plus the ellipsis U+2026,
        // and that prefix matches the title's start.
        QVERIFY(shown.size() <= 1001 && shown.endsWith(u'\u2026'));
        QVERIFY(note->Title.startsWith(shown.chopped(1)));
        // CellTextAt still returns the whole title, unlike the model's display data.
        QCOMPARE(list->CellTextAt(1, 1), note->Title);
        list->viewport()->grab();

        // Closing the window writes the notes, so the reloaded file must hold the full
        // 10,000,003-character title.
        window->close();
        QCOMPARE(NoteStore::Load(DatabasePath()).notes.value(1)->Title, note->Title);
    }

    // Emoji in the list keep their colours, though an outline emoji font is
    // installed for the printed pages.
    void emojiTitle_shownInColour()
    {
        NotePtr note = MakeNote(1);
        note->Title = QStringLiteral("🚀🚀🚀");
        openWith({note});
        ListControl* list = window->NotesList();
        const QImage image = list->viewport()->grab().toImage();
        const QRect cell = list->visualRect(list->model()->index(0, 1));
        int coloured = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor colour = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                // Counts pixels that are clearly coloured (saturation above 80, value above 60);
                // more than 20 in the cell means the glyphs were drawn in colour.
                coloured += colour.saturation() > 80 && colour.value() > 60;
            }
        QVERIFY2(coloured > 20, qPrintable(QString::number(coloured)));
    }

    void loadNotes_tagsAreTheItemsThemselves()
    {
        NotePtr twin = MakeNote(4);
        // MakeNote(4) twice gives equal contents; the row tags must be the distinct objects, with
        // row 1 tagged with twin itself.
        openWith({MakeNote(4), twin, MakeNote(5)});
        ListControl* list = window->NotesList();
        QCOMPARE(list->RowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->RowTagAt(row), notes().at(row));
        QCOMPARE(list->RowTagAt(1), twin);

        // The list is a picture of the last refill.
        notes().removeFirst();
        // Removing from App::Notes changes nothing until LoadNotes refills the list.
        QCOMPARE(list->RowCount(), 3);
        window->LoadNotes();
        QCOMPARE(list->RowCount(), 2);
        QCOMPARE(list->RowTagAt(0), twin);
    }

    void list_modelIsConsistent()
    {
        openWith(MakeNotes(20));
        // The tester watches the model's signals through a refill and a refill to empty, failing
        // the test on any inconsistency.
        QAbstractItemModelTester tester(window->NotesList()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        window->LoadNotes();
        notes().clear();
        window->LoadNotes();
    }

    void header_textsAndColour()
    {
        openWith({});
        QHeaderView* header = window->NotesList()->horizontalHeader();
        QStringList texts;
        for (int column = 0; column < 9; ++column)
            texts << window->NotesList()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(texts, (QStringList{"Priority", "Title", "Category", "Stage", "% Progress", "Entry Date", "Due Date",
                                     "Started Date", "Completion Date"}));
        QCOMPARE(header->sectionSize(0), 65);
        QCOMPARE(header->sectionSize(4), 91);
        QCOMPARE(header->sectionSize(8), 130);
        const QImage image = header->grab().toImage();
        // The header background, sampled at (2,2), must be #E0E0E0.
        QCOMPARE(image.pixelColor(QPoint(2, 2) * image.devicePixelRatio()), QColor(0xE0, 0xE0, 0xE0));
    }

    // Every column of the header ends in a divider, and its bold caption keeps
    // clear of it: whole where it fits, cut short only where it can't.
    void header_captionsStayInsideTheirColumns_data()
    {
        // The narrowed column is set to 40 pixels, too narrow for its whole caption.
        QTest::addColumn<int>("narrowed"); // a column the user made 40 wide, or -1
        QTest::newRow("as laid out") << -1;
        QTest::newRow("started date narrowed") << 7;
        QTest::newRow("completion date narrowed") << 8;
    }

    void header_captionsStayInsideTheirColumns()
    {
        QFETCH(int, narrowed);
        openWith({});
        QHeaderView* header = window->NotesList()->horizontalHeader();
        if (narrowed >= 0)
            header->resizeSection(narrowed, 40);
        const QImage image = header->grab().toImage();
        const auto darkness = [&](int x, int y) {
            // Darkness is 255 minus the grey level, so 0 is white and larger means darker ink.
            return 255 - qGray(image.pixel(QPoint(x, y) * image.devicePixelRatio()));
        };
        QFont bold = header->font();
        bold.setBold(true);
        for (int column = 0; column < 9; ++column) {
            const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column) - 1;
            for (int y = 0; y < header->height(); ++y)
                QVERIFY2(darkness(right, y) > 0x30, qPrintable(caption + ": no divider"));
            int first = -1;
            int last = -1;
            for (int x = left; x < right; ++x) {
                for (int y = 0; y < header->height(); ++y) {
                    // Ink darker than 0x50 marks the caption; its first and last columns bound the
                    // drawn text.
                    if (darkness(x, y) > 0x50) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
                }
            }
            // The caption must not reach the section's left edge or the two pixels before the
            // divider.
            QVERIFY2(first > left && last < right - 1, qPrintable(caption + ": touches its edges"));
            const int whole = QFontMetrics(bold).boundingRect(caption).width();
            if (column == narrowed)
                QVERIFY2(last - first + 1 < whole / 2, qPrintable(caption + ": not cut short"));
            else
                QVERIFY2(last - first + 1 >= whole - 2, qPrintable(caption + ": cut short"));
        }
    }

    void rows_stripedByPosition()
    {
        openWith({MakeNote(0), MakeNote(2), MakeNote(4), MakeNote(6), MakeNote(8)});
        // Rows at even positions are painted #CAFFCA and the odd ones are not.
        const QColor stripe(0xCA, 0xFF, 0xCA);
        for (int row = 0; row < 5; ++row)
            QCOMPARE(rowBackground(row) == stripe, row % 2 == 0);

        // After removing row 1 the rows below it swap colours.
        const QColor plain = rowBackground(1);
        notes().removeAt(1);
        // After the refill the old row 2 is row 1 and takes the plain colour, so striping follows
        // position, not the note.
        window->LoadNotes();
        QCOMPARE(rowBackground(1), plain);
        QCOMPARE(rowBackground(2), stripe);
        QCOMPARE(rowBackground(1) == stripe, false);
    }

    void selection_switchesEditAndRemove()
    {
        openWith(MakeNotes(3));
        ListControl* list = window->NotesList();
        QVERIFY(window->AddNoteButton()->isEnabled());
        QVERIFY(!window->EditNoteButton()->isEnabled());
        QVERIFY(!window->RemoveNoteButton()->isEnabled());

        // Clicking the title cell of row 1 selects that row, which enables Edit and Remove.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        QCOMPARE(list->SelectedRowIndex(), 1);
        QVERIFY(window->EditNoteButton()->isEnabled());
        QVERIFY(window->RemoveNoteButton()->isEnabled());

        // A refill leaves no row selected, and the buttons follow.
        window->LoadNotes();
        QCOMPARE(list->SelectedRowIndex(), -1);
        QVERIFY(!window->EditNoteButton()->isEnabled());
        QVERIFY(!window->RemoveNoteButton()->isEnabled());
        QVERIFY(window->AddNoteButton()->isEnabled());
    }

    void window_designValues()
    {
        openWith({});
        QCOMPARE(window->windowTitle(), QString("Pellomir"));
        QCOMPARE(window->centralWidget()->size(), QSize(1220, 600));
        QCOMPARE(window->minimumSize(), QSize(64, 64));
        QCOMPARE(window->maximumSize(), QSize(32000, 32000));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(window->lblName()->text(), QString("Name:"));
        QVERIFY(window->txtName()->text().isEmpty());
        QCOMPARE(window->AddNoteButton()->text(), QString("Add"));
        QCOMPARE(window->EditNoteButton()->text(), QString("Edit"));
        QCOMPARE(window->RemoveNoteButton()->text(), QString("Remove"));
        QCOMPARE(window->txtName()->font().pixelSize(), 14);
        QVERIFY(window->txtName()->font().bold());
        QCOMPARE(window->AddNoteButton()->font().pixelSize(), 12);
        // No direct child of the central widget takes focus by Tab.
        for (QWidget* control : window->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), qPrintable(control->objectName()));
    }

    void window_resize_controlsFollowTheirLockedEdges_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("designed");
        // The list grows in both directions with the window. The label, name field and Add button
        // move down only, while Edit and Remove move both right and down.
        QTest::addColumn<QRect>("grown"); // after +200 wide, +100 high
        QTest::newRow("list") << "NotesList" << QRect(10, -2, 1200, 550) << QRect(10, -2, 1400, 650);
        QTest::newRow("label") << "lblName" << QRect(154, 560, 58, 30) << QRect(154, 660, 58, 30);
        QTest::newRow("name") << "txtName" << QRect(224, 560, 452, 30) << QRect(224, 660, 452, 30);
        QTest::newRow("remove") << "RemoveNoteButton" << QRect(1115, 560, 85, 30) << QRect(1315, 660, 85, 30);
        QTest::newRow("edit") << "EditNoteButton" << QRect(1018, 562, 85, 30) << QRect(1218, 662, 85, 30);
        QTest::newRow("add") << "AddNoteButton" << QRect(10, 560, 85, 30) << QRect(10, 660, 85, 30);
    }

    void window_resize_controlsFollowTheirLockedEdges()
    {
        QFETCH(QString, control);
        QFETCH(QRect, designed);
        QFETCH(QRect, grown);
        openWith({});
        auto* widget = window->centralWidget()->findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), designed);
        window->resize(window->size() + QSize(200, 100));
        // Polls until the geometry matches or the timeout passes.
        QTRY_COMPARE(widget->geometry(), grown);
    }
};

PELLOMIR_TEST_MAIN(tst_notes_window)
#include "tst_notes_window.moc"
