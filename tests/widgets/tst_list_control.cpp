/*
 * Tests ListControl, whose rows are either Notes with texts from a callback set by SetCellText, or
 * rows added with fixed texts. The Fixture counts every callback call, which lets tests show that
 * texts are fetched only when read or painted. Rows carry a NotePtr tag that can be replaced:
 * replacing it emits dataChanged and the row then shows the new item, while a fixed row keeps its
 * texts whatever its tag holds. Selection, clearing, double clicks and the model's consistency
 * under QAbstractItemModelTester are checked as well.
 */
#include "support/StoreFixtures.h"
#include "support/WidgetsTestMain.h"
#include "widgets/ListControl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using TestSupport::MakeNote;
using TestSupport::MakeNotes;

class tst_list_control : public QObject {
    Q_OBJECT

    // A list of three columns showing an item's title, priority and a count
    // of how often it was asked for a text.
    struct Fixture {
        ListControl list;
        // Counts each call of the cell-text callback.
        int asked = 0;

        Fixture()
        {
            list.SetColumns({"Title", "Priority", "Third"}, QStringLiteral("100,*,50"));
            list.SetCellText([this](const Note& note, int column) {
                ++asked;
                // Column 0 gives the title, column 1 the priority, and every other column an empty
                // string.
                return column == 0 ? note.Title : column == 1 ? QString::number(note.Priority) : QString();
            });
            list.resize(400, 300);
        }

        // Reads the three columns of one row back through CellTextAt.
        QStringList row(int index) const
        {
            QStringList texts;
            for (int column = 0; column < 3; ++column)
                texts << list.CellTextAt(index, column);
            return texts;
        }
    };

private slots:
    void addRows_tagsEachRowWithItsItem()
    {
        Fixture f;
        const NoteList notes = MakeNotes(4);
        f.list.AddRows(notes);
        QCOMPARE(f.list.RowCount(), 4);
        QCOMPARE(f.list.LastAddedRowIndex(), 3);
        // Adding rows asks for no text; texts are fetched only when CellTextAt reads them.
        QCOMPARE(f.asked, 0);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(f.list.RowTagAt(row), notes.at(row));
            QCOMPARE(f.row(row), (QStringList{notes.at(row)->Title, QString::number(notes.at(row)->Priority), ""}));
        }
        QVERIFY(f.asked > 0);

        // Rows added later go after the others.
        f.list.AddRows({MakeNote(9)});
        QCOMPARE(f.list.LastAddedRowIndex(), 4);
        QCOMPARE(f.list.CellTextAt(4, 0), MakeNote(9)->Title);
    }

    void addRows_keepsThePictureOfTheFill()
    {
        Fixture f;
        NoteList notes = MakeNotes(3);
        f.list.AddRows(notes);
        // Changing the caller's list after AddRows leaves the rows as they were filled: row 0
        // still holds note 0.
        notes.removeFirst();
        notes.append(MakeNote(7));
        QCOMPARE(f.list.RowCount(), 3);
        QCOMPARE(f.list.RowTagAt(0)->Title, MakeNote(0)->Title);
    }

    void addRow_keepsItsTextsWhateverItsTagHolds()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(2));
        const NotePtr item = MakeNote(5);
        f.list.AddRow({item->Title, "5", "fixed"});
        QCOMPARE(f.list.LastAddedRowIndex(), 2);
        // A row added from texts has no tag.
        QVERIFY(!f.list.RowTagAt(2));
        f.list.SetRowTagAt(2, item);
        // Changing the tagged item's title after the fact does not change the row's fixed texts.
        item->Title = QStringLiteral("changed later");
        QCOMPARE(f.list.RowTagAt(2), item);
        QCOMPARE(f.row(2), (QStringList{MakeNote(5)->Title, "5", "fixed"}));
        // A column the row has no text for is empty.
        QCOMPARE(f.list.CellTextAt(2, 7), QString());
    }

    void setRowTag_showsTheNewItem()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(2));
        QSignalSpy changed(f.list.model(), &QAbstractItemModel::dataChanged);
        const NotePtr other = MakeNote(8);
        f.list.SetRowTagAt(1, other);
        // Replacing the tag emits dataChanged once, and the row then reads its text from the new
        // item.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.list.RowTagAt(1), other);
        QCOMPARE(f.list.CellTextAt(1, 0), other->Title);
    }

    void removeAllRows_dropsRowsAndSelection()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(3));
        f.list.AddRow({"a", "b", "c"});
        f.list.SetSelectedRowIndex(1);
        QCOMPARE(f.list.SelectedRowIndex(), 1);
        QSignalSpy selection(&f.list, &ListControl::SelectionChanged);
        f.list.RemoveAllRows();
        QCOMPARE(f.list.RowCount(), 0);
        QCOMPARE(f.list.LastAddedRowIndex(), -1);
        QCOMPARE(f.list.SelectedRowIndex(), -1);
        // Clearing emits SelectionChanged once, because row 1 was selected.
        QCOMPARE(selection.size(), 1);

        // A fixed row's texts go with it.
        f.list.AddRows(MakeNotes(4));
        // Row 3 used to be the fixed row a, b, c; it now reads note 3's title through the
        // callback.
        QCOMPARE(f.list.CellTextAt(3, 0), MakeNote(3)->Title);
    }

    void selection_followsTheRowIndex()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(3));
        QCOMPARE(f.list.SelectedRowIndex(), -1);
        f.list.SetSelectedRowIndex(2);
        QCOMPARE(f.list.SelectedRowIndex(), 2);
        f.list.SetSelectedRowIndex(3);
        // Index 3 is past the last row, so nothing is selected.
        QCOMPARE(f.list.SelectedRowIndex(), -1);
    }

    void doubleClick_raisesDoublePressed()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(2));
        f.list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        QSignalSpy pressed(&f.list, &ListControl::DoublePressed);
        // visualRect is in viewport coordinates, so the double click is sent to the viewport.
        const QPoint cell = f.list.visualRect(f.list.model()->index(1, 0)).center();
        QTest::mouseDClick(f.list.viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(f.list.SelectedRowIndex(), 1);
    }

    void painting_asksOnlyForTheRowsInView()
    {
        Fixture f;
        f.list.AddRows(MakeNotes(5000));
        f.list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        f.list.viewport()->grab();
        QVERIFY(f.asked > 0);
        // 5000 rows in a view 300 pixels tall: fewer than 600 calls, that is 3 columns times 200
        // rows, shows only rows near the view were asked for.
        QVERIFY2(f.asked < 3 * 200, qPrintable(QString::number(f.asked)));
    }

    void model_staysConsistent()
    {
        Fixture f;
        // The tester checks the model after each change and reports any broken rule as a QtTest
        // failure.
        QAbstractItemModelTester tester(f.list.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.list.AddRows(MakeNotes(20));
        // An empty AddRows must leave the model consistent too.
        f.list.AddRows({});
        f.list.AddRow({"a", "b", "c"});
        f.list.SetRowTagAt(3, MakeNote(30));
        f.list.RemoveAllRows();
        f.list.AddRows(MakeNotes(5));
        // Changing to two columns after rows exist is the last change checked.
        f.list.SetColumns({"One", "Two"}, QStringLiteral("*,40"));
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_list_control)
#include "tst_list_control.moc"
