/*
 * Shows the real save dialog that Dialogs::Current().SaveFile opens for each of four file types,
 * and answers it with a timer that acts as the user. Once a QFileDialog with a visible name field
 * is the active modal widget, the timer records the folder, filters and suggested name, types the
 * name from the row and clicks the accept-role button. init empties and recreates the desktop
 * folder before each case. Each case then compares what was recorded, and the path SaveFile
 * returned, against its row.
 */
#include "core/FileTypes.h"
#include "support/WidgetsTestMain.h"
#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

// The seam's real save dialogs, answered by typing into them as a user does
// once they are up. A dialog left unanswered is closed by a watchdog, so the
// test fails instead of waiting.
class tst_dialogs : public QObject {
    Q_OBJECT

    struct Seen {
        // Set only once the timer has found the dialog, so a false value means no dialog with a
        // name field appeared.
        bool shown = false;
        QString folder;
        QStringList filters;
        QString suggestedName;
    };

    static QString desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

    // Shows a real dialog through the seam, types name into it and presses Save.
    static std::optional<QString> answer(const std::function<std::optional<QString>()>& show, const QString& name,
                                         Seen* seen)
    {
        // Polls every 10 ms because the dialog exists only after show() starts it, inside its own
        // modal loop.
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!field || !field->isVisible())
                return;
            // Stopped first so that the dialog is answered only once, even though clicking the
            // button turns the event loop again.
            user.stop();
            *seen = {true, dialog->directory().absolutePath(), dialog->nameFilters(), field->text()};
            // The field holds the suggested name, which is recorded before it is cleared and
            // replaced by the typed text.
            field->clear();
            QTest::keyClicks(field, name);
            QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        user.start(10);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        // Ten seconds after the dialog starts, any modal widget still open is closed, so show()
        // returns and the comparisons fail instead of the test hanging.
        watchdog.start(10000);
        // show() runs the modal dialog; its event loop is what makes both timers fire.
        return show();
    }

private slots:
    void init()
    {
        Dialogs::Install(nullptr);
        // The folder is removed and recreated so each case starts in an existing, empty folder.
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
    }

    // clang-format off
    void save_typedNameGetsTheTypesSuffix_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("filter");
        // type indexes the array built in the test: 0 Excel, 1 Pdf, 2 Html, 3 SQLite.
        QTest::newRow("backup") << 3 << "mybackup" << "mybackup.sqlite" << "Data/SQLite (*.sqlite)";
        // A name typed with the suffix already on it does not get the suffix a second time.
        QTest::newRow("backup named in full") << 3 << "mybackup.sqlite" << "mybackup.sqlite" << "Data/SQLite (*.sqlite)";
        QTest::newRow("spreadsheet") << 0 << "report" << "report.xlsx" << "Spreadsheet/Excel (*.xlsx)";
        QTest::newRow("pdf") << 1 << "report" << "report.pdf" << "Document/pdf (*.pdf)";
        QTest::newRow("html") << 2 << "report" << "report.html" << "text/html (*.html *.htm)";
        // .htm matches one of the HTML filter's patterns, so it is kept rather than replaced by
        // .html.
        QTest::newRow("html, other extension") << 2 << "report.htm" << "report.htm" << "text/html (*.html *.htm)";
    }
    // clang-format on

    void save_typedNameGetsTheTypesSuffix()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, filter);
        // Each entry is called once it is picked by index, giving the FileType passed to SaveFile.
        const FileType& fileType = std::array{&FileTypeGroups1::Excel, &FileTypeGroups1::Pdf, &FileTypeGroups1::Html,
                                              &FileTypeGroups1::SQLite}[type]();
        Seen seen;
        const auto path =
            answer([&] { return Dialogs::Current().SaveFile(fileType, QStringLiteral("Suggested")); }, typed, &seen);
        QVERIFY2(seen.shown, "a real file dialog with a name field was shown");
        QCOMPARE(seen.folder, QDir(desktop()).absolutePath());
        QCOMPARE(seen.filters, QStringList{filter});
        QCOMPARE(seen.suggestedName, QString("Suggested"));
        // value_or turns a cancelled dialog into readable text in the failure message.
        QCOMPARE(path.value_or("(cancelled)"), QDir(desktop()).filePath(chosen));
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_dialogs)
#include "tst_dialogs.moc"
