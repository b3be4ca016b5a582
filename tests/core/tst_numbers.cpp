/*
 * Checks Numbers::ToInt64 and Numbers::FormatDigits with data-driven QTest slots. Each _data slot
 * builds a table of named rows, and QTest runs its partner slot once per row. That slot fetches
 * the row's columns and compares the function's result with the expected value.
 */
#include "core/Numbers.h"
#include "support/TestMain.h"

#include <QTest>

#include <limits>

class tst_numbers : public QObject {
    Q_OBJECT
private slots:
    // Rows for parsing. Leading blanks and one sign are accepted, then digits are read up to the
    // first non-digit ("12ab3" gives 12, "99.9" gives 99). Input with no digits gives 0, and so
    // does a blank after the sign. Values past the 64-bit range saturate instead of wrapping:
    // "9223372036854775808" gives max and "-9223372036854775809" gives min. Only ASCII digits
    // count, so the non-ASCII rows give 0.
    void toInt64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("plain") << "42" << qint64(42);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("negative") << "-3" << qint64(-3);
        QTest::newRow("plus sign") << "+250" << qint64(250);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("lone minus") << "-" << qint64(0);
        QTest::newRow("lone plus") << "+" << qint64(0);
        QTest::newRow("digits then letters") << "12ab3" << qint64(12);
        QTest::newRow("decimal point") << "99.9" << qint64(99);
        QTest::newRow("leading blanks") << "  \t15" << qint64(15);
        QTest::newRow("blank after sign") << "- 5" << qint64(0);
        QTest::newRow("two signs") << "--5" << qint64(0);
        QTest::newRow("letters first") << "x12" << qint64(0);
        QTest::newRow("highest") << "9223372036854775807" << max;
        QTest::newRow("one above highest") << "9223372036854775808" << max;
        QTest::newRow("far above highest") << "99999999999999999999999" << max;
        QTest::newRow("lowest") << "-9223372036854775808" << min;
        QTest::newRow("one below lowest") << "-9223372036854775809" << min;
        QTest::newRow("far below lowest") << "-99999999999999999999999" << min;
        QTest::newRow("negative zero") << "-0" << qint64(0);
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663\u0664") << qint64(0);
        QTest::newRow("full-width digit") << QString::fromUtf8("\uFF15") << qint64(0);
    }

    void toInt64()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(Numbers::ToInt64(text), expected);
    }

    void formatDigits_data()
    {
        // FormatDigits pads with zeros up to minDigits and never cuts digits off (12345 with 4
        // gives "12345"). The sign goes before the padding and is not counted among the digits: -5
        // with 4 gives "-0005". The lowest value is written in full.
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("minDigits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("month below ten") << qint64(3) << 2 << "03";
        QTest::newRow("two-digit day") << qint64(25) << 2 << "25";
        QTest::newRow("four-digit year") << qint64(2025) << 4 << "2025";
        QTest::newRow("year below 1000") << qint64(987) << 4 << "0987";
        QTest::newRow("year beyond 9999") << qint64(12345) << 4 << "12345";
        QTest::newRow("zero") << qint64(0) << 2 << "00";
        QTest::newRow("negative") << qint64(-5) << 4 << "-0005";
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << 2 << "-9223372036854775808";
    }

    void formatDigits()
    {
        QFETCH(qint64, value);
        QFETCH(int, minDigits);
        QFETCH(QString, expected);
        QCOMPARE(Numbers::FormatDigits(value, minDigits), expected);
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_numbers)
#include "tst_numbers.moc"
