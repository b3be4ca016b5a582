/*
 * Tests the about box and the licence window: their layout, texts, how they hide, close and are
 * rebuilt, and the web addresses their labels open. init installs scripted dialogs, which record
 * opened addresses instead of opening them. cleanup closes licence windows and hides the about
 * box, so the about box outlives single tests unless a test deletes it.
 */
#include "Maker.h"
#include "about/DonatePayPal.h"
#include "about/ProgramName.h"
#include "about/winAbout.h"
#include "about/winLicense.h"
#include "support/ControlDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TopLevelWindows.h"
#include "support/WidgetsTestMain.h"
#include "widgets/MouseDownLabel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>

using namespace TestSupport;

Q_DECLARE_METATYPE(QRect)

namespace {

// The test program's file has no extension, so its name shows whole.
const QString ThisProgram = QStringLiteral("tst_about_windows");

// After this, the next winAbout::Instance call builds a new box, which then reads the application
// version again.
void DiscardAboutBox()
{
    delete winAbout::Instance();
}

// A window that is not exposed only gives a warning, so the checks that follow still run and
// report what differs.
winAbout* ShownAboutBox()
{
    winAbout* box = winAbout::Instance();
    box->show();
    if (!QTest::qWaitForWindowExposed(box))
        qWarning("the about box was not exposed");
    return box;
}

// Closes every licence window and lets the deferred deletions run.
void CloseLicenceWindows()
{
    // Closing alone only schedules deletion; sending the posted DeferredDelete events deletes the
    // windows before the next test looks for them.
    for (winLicense* window : TopLevelWindows<winLicense>())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}

// Data-driven rows use QFETCH, so each row runs as its own test between init and cleanup.
class tst_about_windows : public QObject {
    Q_OBJECT
private slots:
    // about_labels expects the version "1.5.1" from this value, and about_versionFromVersionData
    // sets it back after each change.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1.0")); }

    // Runs before each test, so dialogs always points at the recorder that the test's clicks
    // report to.
    void init() { dialogs = &ScriptedDialogs::Install(); }

    // Hiding, not deleting, the about box keeps one instance across tests; tests that need it
    // built again call DiscardAboutBox.
    void cleanup()
    {
        CloseLicenceWindows();
        winAbout::Instance()->hide();
    }

    // clang-format off
    void programName_data()
    {
        // Each row gives the display name and what ProgramName should keep of it. A final dot-led
        // four-character tail is dropped, so ".exe" leaves an empty name, while "note", which has
        // no dot, stays whole.
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << "pellomir" << "pellomir";
        QTest::newRow("extension") << "Pellomir.exe" << "Pellomir";
        QTest::newRow("four characters, no extension") << "note" << "note";
        QTest::newRow("four characters, all extension") << ".exe" << "";
        QTest::newRow("dots inside") << "pellomir-1.5.1.bin" << "pellomir-1.5.1";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on

    void programName()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, name);
        QCOMPARE(ProgramName(displayName), name);
    }

    // Rectangles are in the box's coordinates. A fontSize of 0 means no caption size is checked,
    // as for the link and the picture.
    void about_layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("lblProgramName") << "lblProgramName" << QRect(10, 7, 212, 35) << 20;
        QTest::newRow("lblVersionNumber") << "lblVersionNumber" << QRect(10, 54, 212, 27) << 16;
        QTest::newRow("lblCopywrite") << "lblCopywrite" << QRect(10, 93, 212, 59) << 12;
        QTest::newRow("Button1") << "Button1" << QRect(81, 356, 80, 22) << 12;
        QTest::newRow("lblLink") << "lblLink" << QRect(22, 198, 190, 20) << 0;
        QTest::newRow("imgDonate") << "imgDonate" << QRect(22, 239, 190, 105) << 0;
        QTest::newRow("btnLicense") << "btnLicense" << QRect(52, 164, 130, 22) << 12;
    }

    void about_layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(int, fontSize);
        winAbout* box = ShownAboutBox();
        // The box has a fixed size of 234 by 398, is not modal and has no close button, so Button1
        // or close is the way out.
        QCOMPARE(box->size(), QSize(234, 398));
        QCOMPARE(box->windowTitle(), QString("About"));
        QVERIFY(!box->isModal());
        QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
        auto* control = box->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), rect);
        // Captions fit at their size or a step below it.
        if (fontSize > 0)
            QVERIFY(control->font().pixelSize() <= fontSize && control->font().pixelSize() >= fontSize - 2);
        // A button's caption must leave at least 12 pixels of its width free, for its frame.
        if (auto* button = qobject_cast<QPushButton*>(control))
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= rect.width() - 12);
        // Only unwrapped text labels are measured; wrapped text and pictures are laid out by other
        // rules.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->wordWrap() && label->pixmap().isNull())
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= rect.width());
    }

    void about_labels()
    {
        // The labels are checked without showing the box, so they must be filled when the box is
        // built.
        winAbout* box = winAbout::Instance();
        QCOMPARE(box->lblProgramName()->text(), ThisProgram);
        QCOMPARE(box->lblVersionNumber()->text(), QString("1.5.1"));
        QCOMPARE(box->lblLink()->text(), QString::fromUtf8(Maker::WebDomain));
        const QString credits = box->lblCopywrite()->text();
        // The credits are three lines joined by two line breaks, with none after the last.
        QCOMPARE(credits.count(u'\n'), 2);
        QVERIFY(!credits.endsWith(u'\n'));
        QVERIFY(credits.contains(QString::fromUtf8(Maker::AuthorName)));
        QVERIFY(!box->imgDonate()->pixmap().isNull());
        // Both images are converted to one format, so only their pixels are compared, not how each
        // was stored.
        const auto format = QImage::Format_ARGB32_Premultiplied;
        QCOMPARE(box->imgDonate()->pixmap().toImage().convertToFormat(format), DonatePayPal().convertToFormat(format));
    }

    // clang-format off
    void about_versionFromVersionData_data()
    {
        QTest::addColumn<QString>("versionData");
        QTest::addColumn<QString>("shown");
        QTest::newRow("four numbers") << "1.5.1.0" << "1.5.1";
        QTest::newRow("two digits") << "10.0.12" << "10.0.12";
        QTest::newRow("leading zeros") << "01.05.010.3" << "1.5.10";
    }
    // clang-format on

    void about_versionFromVersionData()
    {
        QFETCH(QString, versionData);
        QFETCH(QString, shown);
        // The box is discarded before and after, so it reads the version set here and later tests
        // get a box built with the default version.
        DiscardAboutBox();
        QCoreApplication::setApplicationVersion(versionData);
        const QString text = winAbout::Instance()->lblVersionNumber()->text();
        // The default is restored before the compare, so a failing row does not leave its version
        // behind.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.1.0"));
        DiscardAboutBox();
        QCOMPARE(text, shown);
    }

    void about_okHides_theBoxLivesOn()
    {
        winAbout* box = ShownAboutBox();
        QVERIFY(!box->isHidden());
        // A changed text shows whether Opening runs again.
        box->lblProgramName()->setText(QStringLiteral("kept"));
        ControlDriver::Click(box->Button1());
        QVERIFY(box->isHidden());
        // OK only hides: the same instance comes back, only one box exists, and the changed text
        // survives.
        QCOMPARE(winAbout::Instance(), box);
        QCOMPARE(TopLevelWindows<winAbout>().size(), 1);
        QCOMPARE(box->lblProgramName()->text(), QString("kept"));
        DiscardAboutBox();
    }

    void about_closeHides()
    {
        winAbout* box = ShownAboutBox();
        // Closing hides the box and, even after the posted deletions are sent, Instance still
        // returns the same box, so closing never deletes it.
        box->close();
        QVERIFY(box->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(winAbout::Instance(), box);
    }

    void about_addressesOpenThroughTheSeam_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QUrl>("address");
        // The expected donation address uses the donation site with the path "/donate/" and the
        // button id as its only query item.
        QUrl donation(QString::fromUtf8(Maker::DonateSite));
        donation.setPath(QStringLiteral("/donate/"));
        donation.setQuery(QStringLiteral("hosted_button_id=") + QString::fromUtf8(Maker::DonateButtonId));
        QTest::newRow("link") << "lblLink" << QUrl(QString::fromUtf8(Maker::WebSite));
        QTest::newRow("picture") << "imgDonate" << donation;
    }

    void about_addressesOpenThroughTheSeam()
    {
        QFETCH(QString, control);
        QFETCH(QUrl, address);
        winAbout* box = ShownAboutBox();
        auto* label = box->findChild<MouseDownLabel*>(control);
        QVERIFY(label);
        // The click goes through MouseDownLabel's handler, and the recorder logs the address
        // instead of opening it.
        ControlDriver::Click(label);
        QCOMPARE(dialogs->openedUrls, QList<QUrl>({address}));
        QVERIFY(box->isVisible());

        // Called directly, the handlers return false, so the press is not consumed and the label's
        // own handling still runs; each call opens the address again and shows no message.
        const bool handled = control == "lblLink" ? box->lblLink_MouseDown(3, 4) : box->imgDonate_MouseDown(3, 4);
        QVERIFY(!handled);
        QCOMPARE(dialogs->openedUrls, QList<QUrl>({address, address}));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void about_donationAddress()
    {
        // Only the scheme and host are taken from the donation site; the path and query are set
        // for the donation page.
        const QUrl address = winAbout::DonationAddress();
        const QUrl site(QString::fromUtf8(Maker::DonateSite));
        QCOMPARE(address.scheme(), site.scheme());
        QCOMPARE(address.host(), site.host());
        QCOMPARE(address.path(), QString("/donate/"));
        QCOMPARE(QUrlQuery(address).queryItemValue("hosted_button_id"), QString::fromUtf8(Maker::DonateButtonId));
    }

    void about_licenceButton_opensOneWindow()
    {
        winAbout* box = ShownAboutBox();
        // A second click must find the same window, keep the text typed into it and leave the
        // about box shown.
        ControlDriver::Click(box->btnLicense());
        QCOMPARE(TopLevelWindows<winLicense>().size(), 1);
        winLicense* licence = TopLevelWindows<winLicense>().first();
        QVERIFY(licence->isVisible());
        // An open window is neither duplicated nor rebuilt.
        ControlDriver::Type(licence->txtLicense(), QStringLiteral("edited"));
        ControlDriver::Click(box->btnLicense());
        QCOMPARE(TopLevelWindows<winLicense>(), QList<winLicense*>({licence}));
        QCOMPARE(licence->txtLicense()->toPlainText(), QString("edited"));
        QVERIFY(box->isVisible());
    }

    void licence_text()
    {
        // The window's text is compared line by line: 21 breaks give 22 lines.
        const QString text = winLicense::Instance()->txtLicense()->toPlainText();
        QCOMPARE(text.count(u'\n'), 21);
        const QStringList lines = text.split(u'\n');
        const QString domain = QString::fromUtf8(Maker::WebDomain);
        const QString email = QString::fromUtf8(Maker::SupportEmail);
        // Keys are line numbers counted from 1, hence key - 1 as the index.
        const QMap<int, QString> given = {
            {2, ""},
            {3, "Software Title: " + ThisProgram},
            {4, "Author: " + QString::fromUtf8(Maker::AuthorName)},
            {5, ""},
            {7, ""},
            {9, ""},
            {10, QString::fromUtf8("\u2696\uFE0F Terms of Use")},
            {15, ""},
            {16, QString::fromUtf8("\u26A0\uFE0F Disclaimer")},
            {18, ""},
            {19, QString::fromUtf8("\U0001F4AC Contact")},
            {20, "For donations, commercial licensing, or inquiries, please visit:"},
            {21, QString::fromUtf8("\U0001F310 ") + domain},
            {22, QString::fromUtf8("\u2709\uFE0F ") + email},
        };
        for (auto line = given.cbegin(); line != given.cend(); ++line)
            QCOMPARE(lines.at(line.key() - 1), line.value());
        for (int bullet = 11; bullet <= 14; ++bullet) {
            QVERIFY(lines.at(bullet - 1).startsWith(" - "));
            QVERIFY(lines.at(bullet - 1).endsWith("."));
        }
        // The paragraph lines have text, whatever it says.
        for (int paragraph : {1, 6, 8, 17})
            QVERIFY(!lines.at(paragraph - 1).trimmed().isEmpty());
        // The text ends with the address itself, with no line break after it.
        QVERIFY(text.endsWith(email));
        QCOMPARE(winLicense::AgreementText(ThisProgram), text);
    }

    void licence_fourCharacterNameLeavesTitleEmpty()
    {
        // ProgramName(".exe") is empty, so the third line keeps only its label and the space after
        // it.
        const QStringList lines = winLicense::AgreementText(ProgramName(QStringLiteral(".exe"))).split(u'\n');
        QCOMPARE(lines.at(2), QString("Software Title: "));
    }

    void licence_window()
    {
        // Instance shows the window itself; the test makes no show call.
        winLicense* licence = winLicense::Instance();
        QVERIFY(licence->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(licence));
        QCOMPARE(licence->windowTitle(), QString("License Agreement"));
        QCOMPARE(licence->size(), QSize(600, 576));
        QVERIFY(!(licence->windowFlags() & Qt::WindowCloseButtonHint));
        // With a window of 600 by 576, the text fills the top 537 pixels, and the button leaves an
        // 11-pixel right margin (600 - 589) and a 9-pixel bottom margin (576 - 567).
        QCOMPARE(licence->txtLicense()->geometry(), QRect(0, 0, 600, 537));
        QCOMPARE(licence->btnOK()->geometry(), QRect(505, 543, 84, 24));
        QCOMPARE(licence->btnOK()->text(), QString("OK"));
        QVERIFY(!licence->txtLicense()->isReadOnly());
        QCOMPARE(licence->txtLicense()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(licence->txtLicense()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void licence_resize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(900, 700);
        QTest::newRow("smaller") << QSize(300, 200);
    }

    // For 900 by 700 the button must sit at 805, 667 and the text be 900 by 661; for 300 by 200,
    // at 205, 167 with the text 300 by 161.
    void licence_resize()
    {
        QFETCH(QSize, size);
        winLicense* licence = winLicense::Instance();
        QVERIFY(QTest::qWaitForWindowExposed(licence));
        licence->resize(size);
        // The window manager may apply the resize later, so the size is polled until it matches.
        QTRY_COMPARE(licence->size(), size);
        const QRect ok = licence->btnOK()->geometry();
        QCOMPARE(ok.size(), QSize(84, 24));
        QCOMPARE(size.width() - (ok.x() + ok.width()), 11);
        QCOMPARE(size.height() - (ok.y() + ok.height()), 9);
        QCOMPARE(licence->txtLicense()->geometry(), QRect(0, 0, size.width(), size.height() - 39));
    }

    void licence_okCloses_nextRequestBuildsAnew()
    {
        winLicense* first = winLicense::Instance();
        QPointer<winLicense> watch(first);
        ControlDriver::Type(first->txtLicense(), QStringLiteral("typed by the user"));
        // OK closes the window and the posted deletion removes it; the next request must build a
        // new window with the agreement text, so the typed text is gone.
        ControlDriver::Click(first->btnOK());
        QVERIFY(!first->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        QCOMPARE(TopLevelWindows<winLicense>().size(), 0);

        winLicense* next = winLicense::Instance();
        QVERIFY(next->isVisible());
        QCOMPARE(next->txtLicense()->toPlainText(), winLicense::AgreementText(ThisProgram));
    }

    void licence_okBeforeDeletion_nextRequestIsNew()
    {
        winLicense* first = winLicense::Instance();
        // The handler is called directly, with no event loop run afterwards.
        first->btnOK_Pressed();
        // The closed window still exists until the event loop deletes it.
        QVERIFY(winLicense::Instance() != first);
    }

private:
    // Set by init before each test.
    ScriptedDialogs* dialogs = nullptr;
};

// Runs the widget tests of this class.
PELLOMIR_WIDGETS_TEST_MAIN(tst_about_windows)
#include "tst_about_windows.moc"
