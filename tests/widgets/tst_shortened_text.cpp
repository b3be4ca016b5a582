/*
 * Checks ShortenedText with the limits 10 and 40 against a table of inputs. A line over ten
 * characters is cut to ten and followed by an ellipsis, lines after the tenth are dropped behind
 * an ellipsis, and text within the limits comes back unchanged.
 */
#include "support/WidgetsTestMain.h"
#include "widgets/Appearance.h"

#include <QTest>

// What a control shows of a long text.
class tst_shortened_text : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void shortenedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The ellipsis marks each place where text was cut.
        const QString cut = QStringLiteral("\u2026");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("at the limits") << "0123456789" << "0123456789";
        QTest::newRow("short lines, long whole") << "0123\n4567\n89" << "0123\n4567\n89";
        QTest::newRow("one long line") << "0123456789A" << "0123456789" + cut;
        QTest::newRow("a long line among short ones") << "ab\n0123456789ABC\ncd\n" << "ab\n0123456789" + cut + "\ncd\n";
        // Eleven lines of abc become ten, and the ellipsis follows the newline of the tenth line.
        QTest::newRow("too many lines") << QString("abc\n").repeated(11) << QString("abc\n").repeated(10) + cut;
        // Nine characters plus an emoji of two UTF-16 units make eleven units. Cutting at ten
        // would split the pair, so only the nine come before the ellipsis.
        QTest::newRow("no half of a surrogate pair") << "012345678\U0001F642" << "012345678" + cut;
    }
    // clang-format on

    void shortenedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ShortenedText(text, 10, 40), shown);
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_shortened_text)
#include "tst_shortened_text.moc"
