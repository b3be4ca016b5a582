#include "support/ReportLayoutChecks.h"

#include <QFontInfo>

#include <algorithm>

using namespace TestSupport;

namespace {

// Positions in the file are exact; a baseline is read from a word's box.
constexpr double X = 0.02;
constexpr double Y = 0.25;

// The words whose baseline is y, left to right.
QList<PdfWord> LineAt(const PdfPage& page, double y)
{
    QList<PdfWord> line;
    for (const PdfWord& word : page.words)
        if (std::abs(word.Baseline() - y) <= Y)
            line.append(word);
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.Left() < b.Left(); });
    return line;
}

QStringList TextsAt(const PdfPage& page, double y)
{
    QStringList texts;
    for (const PdfWord& word : LineAt(page, y))
        texts.append(word.text);
    return texts;
}

// The page that holds a word, -1 when none does.
int PageOf(const QList<PdfPage>& pages, const QString& text)
{
    for (int i = 0; i < pages.size(); ++i)
        if (!pages[i].Words(text).isEmpty())
            return i;
    return -1;
}

NoteList FortyItems()
{
    NoteList notes;
    for (int i = 0; i < 40; ++i)
        notes.append(Item(QStringLiteral("Item%1").arg(i)));
    return notes;
}

}

void ReportLayoutChecks::checkHeader(const PdfPage& page, const QString& name, int number)
{
    QStringList expected = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    expected << "Progress"
             << "Report"
             << "Page" << QString::number(number);
    QCOMPARE(TextsAt(page, 36), expected);
    const QList<PdfWord> line = LineAt(page, 36);
    COMPARE_NEAR(line.first().Left(), 36 + BoldWidth(name.isEmpty() ? QStringLiteral(" ") : QString()), X);
    COMPARE_NEAR(line[line.size() - 3].box.width(), BoldWidth(QStringLiteral("Report")), X);
    const QString pageText = QStringLiteral("Page %1").arg(number);
    COMPARE_NEAR(line[line.size() - 2].Left(), page.size.width() - 36 - PlainWidth(pageText), X);
    COMPARE_NEAR(line.last().Right(), page.size.width() - 36, X);
}

// Line height L and text height h as the writer drew them: the first block's
// baseline is 36 + 2L, and its two details lines stand h apart.
ReportLayoutChecks::Heights ReportLayoutChecks::heights()
{
    store({Item("Alpha", 0, Lines(2))});
    const QList<PdfPage> drawn = pages();
    if (drawn.size() != 1)
        return {};
    const QList<PdfWord> lines = drawn[0].Words("line");
    if (lines.size() != 2)
        return {};
    return {.L = (drawn[0].Word("0").Baseline() - 36) / 2, .h = lines[1].Baseline() - lines[0].Baseline()};
}

void ReportLayoutChecks::reportFont_hasHelveticaMetrics()
{
    const QString family = QFontInfo(QFont(QStringLiteral("Helvetica"))).family();
    const QStringList alike{"Nimbus Sans", "Nimbus Sans L", "Liberation Sans", "Arimo", "TeX Gyre Heros"};
    QVERIFY2(std::any_of(alike.begin(), alike.end(), [&](const QString& face) { return family.startsWith(face); }),
             qPrintable(family));
    // Helvetica's own widths, in thousandths of the size.
    COMPARE_NEAR(PlainWidth("Started:"), 3502 * 0.012, 0.15);
    COMPARE_NEAR(PlainWidth("Completed:"), 5113 * 0.012, 0.15);
    COMPARE_NEAR(BoldWidth("Started:"), 3778 * 0.012, 0.15);
    COMPARE_NEAR(BoldWidth("Completed:"), 5500 * 0.012, 0.15);
}

void ReportLayoutChecks::recordBlock_itemsAtTheirPlaces()
{
    auto note = Item("Alpha", 3, "first\nsecond");
    note->Category = 1;
    note->Stage = 2;
    note->Progress = 40;
    note->EntryDate = "01/02/2025";
    note->DueDate = "03/04/2025";
    note->StartedDate = "05/06/2025";
    note->CompletionDate = "07/08/2025";
    store({note});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    QCOMPARE(page.size, QSizeF(612, 792));
    checkHeader(page, "Team", 1);

    const double y1 = page.Word("3").Baseline();
    const double L = (y1 - 36) / 2;
    const double y2 = page.Word("first").Baseline();
    const double h = page.Word("second").Baseline() - y2;
    COMPARE_NEAR(y2, y1 + L, Y);
    COMPARE_NEAR(L, h + 4, 0.01);
    QVERIFY2(h > 10 && h < 20, qPrintable(QString::number(h)));
    const double y3 = y1 + L + 2 * h;
    const double y4 = y3 + L;

    // Each item: its text, x, baseline, and whether it is a bold label.
    struct Placed {
        QString text;
        double x;
        double y;
        bool label;
    };
    const double p = 36 + PlainWidth("Pri:") + 8;
    const double c = p + PlainWidth("3") + 16;
    const bool print = writer == Writer::Print;
    const QList<Placed> items{
        {"Pri:", 36, y1, true},        {"3", p, y1, false},
        {"Cat:", c, y1, true},         {"Task", c + PlainWidth("Cat:") + 8, y1, false},
        {"Title:", 286, y1, true},     {"Alpha", 286 + PlainWidth("Title:") + 8, y1, false},
        {"first", 36, y2, false},      {"second", 36, y2 + h, false},
        {"Stage:", 36, y3, true},      {"Done", 36 + PlainWidth("Stage:") + 8, y3, false},
        {"Progress:", 156, y3, true},  {"40%", 156 + PlainWidth("Progress:") + 8, y3, false},
        {"Entry:", 316, y3, true},     {"01/02/2025", 316 + PlainWidth("Entry:") + 8, y3, false},
        {"Due:", 466, y3, true},       {"03/04/2025", 466 + PlainWidth("Due:") + 8, y3, false},
        {"Started:", 36, y4, true},    {"05/06/2025", print ? 106 : 36 + PlainWidth("Started:") + 8, y4, false},
        {"Completed:", 256, y4, true}, {"07/08/2025", print ? 346 : 256 + PlainWidth("Completed:") + 8, y4, false},
    };
    for (const Placed& item : items) {
        const PdfWord word = page.Word(item.text);
        QVERIFY2(!word.text.isEmpty(), qPrintable(item.text));
        COMPARE_NEAR(word.Left(), item.x, X);
        COMPARE_NEAR(word.Baseline(), item.y, Y);
        COMPARE_NEAR(word.box.width(), item.label ? BoldWidth(item.text) : PlainWidth(item.text), X);
    }
    QCOMPARE(page.words.size(), items.size() + 5);
}

void ReportLayoutChecks::header_onEveryPage_data()
{
    QTest::addColumn<QString>("name");
    addRow(Writer::Print, "print", QStringLiteral("Team"));
    addRow(Writer::Pdf, "pdf", QStringLiteral("Team"));
    addRow(Writer::Print, "print, no name", QString());
    addRow(Writer::Pdf, "pdf, two words", QStringLiteral("Our Team"));
}

void ReportLayoutChecks::header_onEveryPage()
{
    QFETCH(QString, name);
    store(FortyItems());
    const QList<PdfPage> drawn = pages(name);
    QVERIFY(drawn.size() > 3);
    for (int i = 0; i < drawn.size(); ++i) {
        QCOMPARE(drawn[i].size, QSizeF(612, 792));
        checkHeader(drawn[i], name, i + 1);
    }
    QCOMPARE(PageOf(drawn, "Item39"), drawn.size() - 1);
}

// The header rule is drawn with the surface's pen of one point on the
// first page as on every other.
void ReportLayoutChecks::headerRule_onePointOnEveryPage()
{
    store(FortyItems());
    const QList<PdfPage> drawn = pages();
    QVERIFY(drawn.size() > 1);
    for (int i = 0; i < 2; ++i) {
        const double L = (drawn[i].Words("Pri:").first().Baseline() - 36) / 2;
        // A strip one point wide across the rule at 36 + L, ten pixels to the point.
        const QImage strip = RenderArea(output(), i, QRectF(300, 36 + L - 3, 1, 6), 10);
        QVERIFY(!strip.isNull());
        COMPARE_NEAR(DarkPixels(strip) / 100.0, 1, 0.15);
    }
}

void ReportLayoutChecks::emptyQuery_givesOneHeaderOnlyPage()
{
    store({});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    checkHeader(drawn[0], "Team", 1);
    QCOMPARE(drawn[0].words.size(), 5);
}

// A block moves to the next page when its end passes the bottom limit
// (page height less 36) by any amount; ending exactly on it, it stays.
void ReportLayoutChecks::pageBreak_strictlyPastTheLimit_data()
{
    QTest::addColumn<int>("extraLines");
    QTest::addColumn<int>("paperShorterBy");
    QTest::addColumn<bool>("moves");
    addRow(Writer::Print, "print, ends on the limit", 0, 0, false);
    addRow(Writer::Print, "print, ends a point past it", 0, 1, true);
    addRow(Writer::Pdf, "pdf, last line that fits", 0, 0, false);
    addRow(Writer::Pdf, "pdf, one line more", 1, 0, true);
}

void ReportLayoutChecks::pageBreak_strictlyPastTheLimit()
{
    QFETCH(int, extraLines);
    QFETCH(int, paperShorterBy);
    QFETCH(bool, moves);
    const auto [L, h] = heights();
    QVERIFY(h > 0);
    // Two blocks of 4L and their details each, below a first baseline of
    // 36 + 2L: the second ends at 36 + 10L + lines * h.
    const int lines = int(std::floor((792 - 72 - 10 * L) / h)) + extraLines;
    double height = 792;
    if (writer == Writer::Print) {
        height = 72 + 10 * L + lines * h;
        COMPARE_NEAR(height, std::round(height), 0.01);
        height = std::round(height) - paperShorterBy;
    }
    store({Item("First", 0, Lines(2)), Item("Second", 1, Lines(lines - 2))});
    const QPageSize paper(QSize(612, int(height)), QPageSize::Unit::Point, QString(), QPageSize::ExactMatch);
    const QList<PdfPage> drawn = pages("Team", paper);
    QCOMPARE(drawn.size(), moves ? 2 : 1);
    QCOMPARE(drawn.last().size.height(), height);
    QCOMPARE(PageOf(drawn, "First"), 0);
    QCOMPARE(PageOf(drawn, "Second"), moves ? 1 : 0);
    checkHeader(drawn.last(), "Team", drawn.size());
    if (moves)
        COMPARE_NEAR(drawn[1].Word("Second").Baseline(), 36 + 2 * L, Y);
}

// A block taller than a page starts a page of its own all the same, and
// runs past its bottom; the next block starts another page.
void ReportLayoutChecks::overTallBlock_startsFreshPages()
{
    store({Item("Tall", 0, Lines(200)), Item("After", 1)});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 3);
    for (int i = 0; i < 3; ++i)
        checkHeader(drawn[i], "Team", i + 1);
    QCOMPARE(drawn[0].words.size(), 5);
    QCOMPARE(PageOf(drawn, "Tall"), 1);
    QVERIFY(drawn[1].Words("line").size() > 30);
    QCOMPARE(PageOf(drawn, "After"), 2);
    QCOMPARE(drawn[1].Word("Tall").Baseline(), drawn[2].Word("After").Baseline());
}

void ReportLayoutChecks::rows_inPriorityOrder_outOfRangeCodesNameless()
{
    RunSql(database(), {NoteStore::CreateTableSql, "INSERT INTO Note VALUES (9, 4, 'Ninth', '', 1, 0, '', '', '', '')",
                        "INSERT INTO Note VALUES (0, 7, 'Odd', '', 3, 150, '', '', '', '')",
                        "INSERT INTO Note VALUES (-1, 0, 'Minus', '', 0, -5, '', '', '', '')",
                        "INSERT INTO Note VALUES (0, 2, 'Same', '', 2, 100, '', '', '', '')"});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    QList<double> lines;
    for (const QString& title : QStringList{"Minus", "Odd", "Same", "Ninth"})
        lines.append(page.Word(title).Baseline());
    QVERIFY(std::is_sorted(lines.begin(), lines.end()));
    QCOMPARE(TextsAt(page, lines[0]), QStringList({"Pri:", "-1", "Cat:", "Idea", "Title:", "Minus"}));
    QCOMPARE(TextsAt(page, lines[1]), QStringList({"Pri:", "0", "Cat:", "Title:", "Odd"}));
    QCOMPARE(TextsAt(page, lines[2]), QStringList({"Pri:", "0", "Cat:", "Reminder", "Title:", "Same"}));
    QCOMPARE(TextsAt(page, lines[3]), QStringList({"Pri:", "9", "Cat:", "Project", "Title:", "Ninth"}));
    // Without details a block is 5L tall, and its line 3 stands 2L below line 1.
    const double L = (lines[1] - lines[0]) / 5;
    const auto line3 = [&](int block) { return TextsAt(page, lines[block] + 2 * L); };
    QCOMPARE(line3(0), QStringList({"Stage:", "Waiting", "Progress:", "-5%", "Entry:", "Due:"}));
    QCOMPARE(line3(1), QStringList({"Stage:", "Progress:", "150%", "Entry:", "Due:"}));
    QCOMPARE(line3(2), QStringList({"Stage:", "Done", "Progress:", "100%", "Entry:", "Due:"}));
}

// Texts far longer than a page can show are drawn as far as the page
// shows them, whatever their length and kind.
void ReportLayoutChecks::hugeTexts_showTheirStart_data()
{
    QTest::addColumn<QString>("filler");
    addRow(Writer::Print, "print, words", QStringLiteral("word "));
    addRow(Writer::Pdf, "pdf, words", QStringLiteral("word "));
    addRow(Writer::Pdf, "pdf, one word", QStringLiteral("y"));
    addRow(Writer::Pdf, "pdf, zero width", QStringLiteral("\u200B"));
}

void ReportLayoutChecks::hugeTexts_showTheirStart()
{
    QFETCH(QString, filler);
    const QString huge = filler.repeated(16'000'000 / filler.size());
    store({Item("Start " + huge, 1, "Begin " + huge), Item("After", 2)});
    const QList<PdfPage> drawn = pages("Team " + huge);
    const int at = PageOf(drawn, "Start");
    QVERIFY(at >= 0);
    const PdfPage& page = drawn[at];
    QCOMPARE(TextsAt(page, 36).first(), "Team");
    const PdfWord title = page.Word("Start");
    COMPARE_NEAR(title.Left(), 286 + PlainWidth("Title:") + 8, X);
    const double L = (title.Baseline() - 36) / 2;
    const PdfWord details = page.Word("Begin");
    COMPARE_NEAR(details.Left(), 36, X);
    COMPARE_NEAR(details.Baseline(), title.Baseline() + L, Y);
    QVERIFY(PageOf(drawn, "After") >= at);
}

// Emoji and Korean come from outline fonts a reader can draw: the Korean
// is in the text layer, and each emoji leaves ink between its neighbours.
void ReportLayoutChecks::emojiAndKorean_drawnInOutline()
{
    // Plain, with a skin tone, a joined sequence and a flag.
    store({Item(QStringLiteral("a 🚀 b 👍🏽 c 👩‍💻 d 🇰🇷 e 한국어"))});
    const QList<PdfPage> drawn = pages(QStringLiteral("팀 🚀 Team"));
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    QVERIFY2(page.Texts().contains("한국어"), qPrintable(page.Texts().join(' ')));
    // The header starts with it; its box is the Korean face's, not the one
    // a baseline is read from.
    const PdfWord team = page.Word("팀");
    COMPARE_NEAR(team.Left(), 36, X);
    QVERIFY(team.box.top() < 36 && team.box.bottom() > 36);
    const QList<std::pair<QString, QString>> around{{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"팀", "Team"}};
    for (const auto& [before, after] : around) {
        const PdfWord left = page.Word(before);
        const QRectF between(left.Right(), left.box.top(), page.Word(after).Left() - left.Right(), left.box.height());
        QVERIFY2(DarkPixels(RenderArea(output(), 0, between, 4)) > 20, qPrintable(before));
    }
    for (const QString& font : ReadPdfInfo(output()).fonts)
        QVERIFY2(!font.contains("Color"), qPrintable(font));
}

// What was typed in Chinese, Japanese and Korean comes back out of the text
// layer, in the bold header as in a title and the details, and is drawn.
void ReportLayoutChecks::chineseJapaneseKorean_readBackAsTyped()
{
    const QString text = QStringLiteral("日本語 中文 文 日 한국어");
    store({Item(text, 0, text)});
    const QList<PdfPage> drawn = pages(text);
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    // Poppler may part a word where the face changes (Symbola has 中).
    const QString read = page.Texts().join(QString());
    QVERIFY2(read.count(QString(text).remove(QLatin1Char(' '))) == 3, qPrintable(page.Texts().join(QLatin1Char(' '))));
    for (const PdfWord& word : page.words)
        if (word.text.at(0) >= QChar(0x2E80))
            QVERIFY2(DarkPixels(RenderArea(output(), 0, word.box, 4)) > 20, qPrintable(word.text));
}

// A tab moves what follows to the next stop, every 60 points from the
// start of the text, in a title as in the details. The printer's stops are
// Qt's 64ths of a screen pixel scaled up to its 1,200 dots per inch: within
// 0.04 of a point each.
void ReportLayoutChecks::tabs_stopEverySixtyPoints()
{
    store({Item("K017 Tab\there", 0, "col1\tcol2\tcol3")});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    const double y1 = page.Word("K017").Baseline();
    QCOMPARE(TextsAt(page, y1), QStringList({"Pri:", "0", "Cat:", "Idea", "Title:", "K017", "Tab", "here"}));
    const double y2 = page.Word("col1").Baseline();
    QCOMPARE(TextsAt(page, y2), QStringList({"col1", "col2", "col3"}));
    const double title = 286 + PlainWidth("Title:") + 8;
    const QList<std::pair<QString, double>> stops{
        {"K017", title}, {"here", title + 60}, {"col1", 36}, {"col2", 96}, {"col3", 156}};
    const double tolerance = writer == Writer::Print ? 0.1 : X;
    for (const auto& [text, x] : stops)
        COMPARE_NEAR(page.Word(text).Left(), x, tolerance);
}

// A title that reads like a label, drawn after that label and after
// itself: each keeps its own weight and place.
void ReportLayoutChecks::valueLikeALabel_drawnPlain()
{
    store({Item("Due:", 1), Item("Due:", 2)});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    const QList<PdfWord> words = drawn[0].Words("Due:");
    QCOMPARE(words.size(), 4);
    const double titleX = 286 + PlainWidth("Title:") + 8;
    int titles = 0;
    for (const PdfWord& word : words) {
        const bool title = std::abs(word.Left() - titleX) <= X;
        titles += title;
        COMPARE_NEAR(word.Left(), title ? titleX : 466, X);
        COMPARE_NEAR(word.box.width(), title ? PlainWidth("Due:") : BoldWidth("Due:"), X);
    }
    QCOMPARE(titles, 2);
}

void ReportLayoutChecks::longAndForeignTexts_drawnWhole()
{
    const QString longTitle = QStringLiteral("Long ") + QString(300, QLatin1Char('x'));
    const QString hebrew = QStringLiteral("שלום עולם");
    store({Item(longTitle, 0, QStringLiteral("Überprüfung ça ΑΒΓ\n") + hebrew),
           Item(hebrew, 1, QString(900, QLatin1Char('y')))});
    const QList<PdfPage> drawn = pages();
    QCOMPARE(drawn.size(), 1);
    const PdfPage& page = drawn[0];
    // Titles are neither wrapped nor cut: this one starts at its place and runs off the page.
    COMPARE_NEAR(page.Word("Long").Left(), 286 + PlainWidth("Title:") + 8, X);
    const QStringList texts = page.Texts();
    for (const char* expected : {"Überprüfung", "ça", "ΑΒΓ"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    // Right-to-left text is set right to left: read left to right, its letters come last first.
    QString visual = hebrew;
    std::reverse(visual.begin(), visual.end());
    QCOMPARE(texts.join(QString()).count(visual.remove(QLatin1Char(' '))), 2);
    // A word longer than the wrap width is broken within the page's margins.
    QList<PdfWord> wrapped;
    for (const PdfWord& word : page.words)
        if (word.text.startsWith(QLatin1Char('y')))
            wrapped.append(word);
    QVERIFY(wrapped.size() >= 2);
    for (const PdfWord& word : wrapped) {
        COMPARE_NEAR(word.Left(), 36, X);
        QVERIFY(word.Right() <= 612 - 36 + X);
    }
}
