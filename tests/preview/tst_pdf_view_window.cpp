/*
 * Writes a five-page Letter PDF once into a temporary folder, then before each test loads it into
 * the preview window, shows it and waits until it is active, and deletes that window after each
 * test. The keys test types a key sequence at whichever widget has focus, which must be the
 * preview's PDF view, and then checks the page navigator's current page and, where the row asks
 * for it, the vertical scroll bar's position.
 */
#include "preview/window_PDFView.h"
#include "support/WidgetsTestMain.h"

#include <QKeySequence>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// The writer and init's page-count check both use this, so the rows in keys_data count pages 0 to
// 4.
constexpr int Pages = 5;

// A Letter document of five pages, each named by its number.
bool WritePages(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one device unit is one point, so drawText at (72, 72) puts each label
    // one inch in from the top-left corner.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= Pages; ++page) {
        // The writer starts on a page, so newPage runs only before pages 2 to 5; if it fails,
        // writing stops with false.
        if (page > 1 && !writer.newPage())
            return false;
        painter.drawText(72, 72, QStringLiteral("Page %1").arg(page));
    }
    // The result of end() is the function's result, so a file that could not be finished fails
    // initTestCase.
    return painter.end();
}

}

// The preview answers the keys of a document view.
class tst_pdf_view_window : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString pdf;
    window_PDFView* window = nullptr;

    QPdfView* view() const { return window->WinPreviewControl1(); }

private slots:
    void initTestCase()
    {
        pdf = dir.filePath("pages.pdf");
        QVERIFY(WritePages(pdf));
    }

    void init()
    {
        window = window_PDFView::Instance();
        window->LoadPDF(pdf);
        window->Show();
        // Every key is typed only after the window is active and all five pages are confirmed
        // loaded.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(view()->document()->pageCount(), Pages);
    }

    void cleanup() { delete window_PDFView::Existing(); }

    void keys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<int>("page");
        // Where the view stands afterwards: "start", "end", a scroll
        // position, or "page" when only the page counts.
        QTest::addColumn<QString>("scrolled");
        // Each PgDown moves on one page from page 0, so three give page 3 and four reach the last
        // page, 4.
        QTest::newRow("PageDown") << QKeySequence("PgDown") << 1 << "page";
        QTest::newRow("PageDown three times") << QKeySequence("PgDown, PgDown, PgDown") << 3 << "page";
        QTest::newRow("PageDown to the last page") << QKeySequence("PgDown, PgDown, PgDown, PgDown") << 4 << "page";
        QTest::newRow("PageDown twice, PageUp") << QKeySequence("PgDown, PgDown, PgUp") << 1 << "page";
        // Down first leaves the top, so PgUp has somewhere to go and must come back to scroll
        // value 0.
        QTest::newRow("PageUp on the first page") << QKeySequence("Down, PgUp") << 0 << "start";
        QTest::newRow("End") << QKeySequence("End") << 4 << "end";
        QTest::newRow("Ctrl+End") << QKeySequence("Ctrl+End") << 4 << "end";
        // PgDown on the last page leaves both the page and the scroll position at the end.
        QTest::newRow("PageDown on the last page") << QKeySequence("End, PgDown") << 4 << "end";
        QTest::newRow("End, PageUp") << QKeySequence("End, PgUp") << 3 << "page";
        QTest::newRow("End, Home") << QKeySequence("End, Home") << 0 << "start";
        QTest::newRow("End, Ctrl+Home") << QKeySequence("End, Ctrl+Home") << 0 << "start";
        QTest::newRow("Down") << QKeySequence("Down") << 0 << "20";
        // Both Down rows end at 20, so the Up undoes exactly one Down.
        QTest::newRow("Down, Down, Up") << QKeySequence("Down, Down, Up") << 0 << "20";
    }

    void keys()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(int, page);
        QFETCH(QString, scrolled);
        // The keys go where the user types: the window's focus.
        QCOMPARE(QApplication::focusWidget(), view());
        // Each comma-separated key of the sequence is sent in turn.
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(view()->pageNavigator()->currentPage(), page);
        const QScrollBar* bar = view()->verticalScrollBar();
        // Rows marked "page" skip the scroll bar check.
        if (scrolled == "start")
            QCOMPARE(bar->value(), 0);
        else if (scrolled == "end")
            QCOMPARE(bar->value(), bar->maximum());
        else if (scrolled != "page")
            QCOMPARE(bar->value(), scrolled.toInt());
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_pdf_view_window)
#include "tst_pdf_view_window.moc"
