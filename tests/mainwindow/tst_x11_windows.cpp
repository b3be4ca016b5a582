#include "about/winAbout.h"
#include "about/winLicense.h"
#include "editor/EditNoteWindow.h"
#include "mainwindow/NotesWindow.h"
#include "preview/window_PDFView.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TopLevelWindows.h"
#include "widgets/Appearance.h"
#include "widgets/BusyWork.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace TestSupport;

namespace {

xcb_connection_t* Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* c = Connection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, strlen(name), name), nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window's property as the X server holds it, the way a window manager reads it.
QByteArray ServerProperty(const QWidget* window, const char* name)
{
    xcb_connection_t* c = Connection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, false, window->winId(), Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &free);
    if (!reply)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<quint32> Cardinals(const QByteArray& value)
{
    QList<quint32> numbers(value.size() / 4);
    memcpy(numbers.data(), value.constData(), numbers.size() * 4);
    return numbers;
}

// Where the X server has the window's content, in screen coordinates.
QRect ServerGeometry(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window->winId(), root, 0, 0), nullptr), &free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> size(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window->winId()), nullptr), &free);
    if (!origin || !size)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

// Whether the X server shows the window: mapped, and its parents too.
bool Viewable(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window->winId()), nullptr), &free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// What a window manager does when the user minimises a window: it unmaps the
// window and marks it iconic in WM_STATE, which Qt reads as minimised.
void Iconify(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    xcb_unmap_window(c, window->winId());
    const xcb_atom_t state = Atom("WM_STATE");
    const quint32 iconic[] = {3, XCB_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window->winId(), state, state, 32, 2, iconic);
    xcb_flush(c);
}

// What a window manager sends when the user clicks a window's close button.
void AskToClose(const QWidget* window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window->winId();
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(Connection(), false, window->winId(), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Connection());
}

QWidget* Shown(QWidget* window)
{
    if (!window->isVisible())
        ShowInFront(window);
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("%s was not exposed", qPrintable(window->objectName()));
    return window;
}

// Opens one of the program's windows as its command does.
QWidget* Open(const QString& window)
{
    if (window == "main window")
        return Shown(NotesWindow::Instance());
    if (window == "editor")
        return Shown(new EditNoteWindow(NotesWindow::Instance()));
    if (window == "preview") {
        window_PDFView::Instance()->Show();
        return Shown(window_PDFView::Existing());
    }
    if (window == "about box")
        return Shown(winAbout::Instance());
    return Shown(winLicense::Instance());
}

}

// The windows as the X server holds them for a window manager: their titles,
// the decorations they ask for and where they open. Runs in its own Xvfb.
class tst_x11_windows : public QObject {
    Q_OBJECT

    MainWindowFixture fixture;

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }

    void init() { ScriptedDialogs::Install(); }

    void cleanup()
    {
        delete window_PDFView::Existing();
        for (winLicense* licence : TopLevelWindows<winLicense>())
            licence->close();
        qDeleteAll(TopLevelWindows<EditNoteWindow>());
        winAbout::Instance()->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // clang-format off
    void title_isTheWindowsOwn_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("main window") << "main window" << "Pellomir";
        QTest::newRow("editor") << "editor" << "Pellomir - Edit Item";
        QTest::newRow("preview") << "preview" << "Brenquil PDF View";
        QTest::newRow("about box") << "about box" << "About";
        QTest::newRow("licence window") << "licence window" << "License Agreement";
    }
    // clang-format on

    void title_isTheWindowsOwn()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        const QWidget* shownWindow = Open(window);
        QCOMPARE(QString::fromUtf8(ServerProperty(shownWindow, "_NET_WM_NAME")), title);
        QCOMPARE(QString::fromLatin1(ServerProperty(shownWindow, "WM_NAME")), title);
    }

    void messageBox_isTitledWithTheProgramsName()
    {
        Dialogs::Install(nullptr);
        Open("main window");
        QString netTitle = "no message box";
        QString title;
        QTimer user;
        connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            user.stop();
            netTitle = QString::fromUtf8(ServerProperty(box, "_NET_WM_NAME"));
            title = QString::fromLatin1(ServerProperty(box, "WM_NAME"));
            box->accept();
        });
        user.start(10);
        QTimer::singleShot(10000, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        Dialogs::Current().Message("Export complete");
        QCOMPARE(netTitle, QString("Pellomir"));
        QCOMPARE(title, QString("Pellomir"));
    }

    // Title and border only: moving (and resizing where the window can be
    // resized) are the only functions, and no button is asked for.
    void titleBarOnly_hints_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QList<quint32>>("hints");
        // Flags (functions, decorations), functions (move, resize), decorations (border, resize handles, title).
        QTest::newRow("about box") << "about box" << QList<quint32>{3, 4, 2 | 8, 0, 0};
        QTest::newRow("licence window") << "licence window" << QList<quint32>{3, 4 | 2, 2 | 4 | 8, 0, 0};
        QTest::newRow("editor") << "editor" << QList<quint32>{3, 4, 2 | 8, 0, 0};
    }

    void titleBarOnly_hints()
    {
        QFETCH(QString, window);
        QFETCH(QList<quint32>, hints);
        QWidget* shownWindow = Open(window);
        QCOMPARE(Cardinals(ServerProperty(shownWindow, "_MOTIF_WM_HINTS")), hints);
        // Shown again after being hidden, it asks for the same.
        shownWindow->hide();
        Shown(shownWindow);
        QCOMPARE(Cardinals(ServerProperty(shownWindow, "_MOTIF_WM_HINTS")), hints);
    }

    // Whichever window is active, a new preview opens centred over the main
    // window, also after the first was closed and the main window moved.
    void preview_opensOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QPoint>("mainWindowAt");
        QTest::addColumn<bool>("closedOneBefore");
        QTest::newRow("main window active") << "main window" << QPoint(200, 100) << false;
        QTest::newRow("licence window active") << "licence window" << QPoint(40, 30) << false;
        QTest::newRow("about box active") << "about box" << QPoint(500, 400) << false;
        QTest::newRow("after one was closed") << "main window" << QPoint(600, 20) << true;
    }

    void preview_opensOverTheMainWindow()
    {
        QFETCH(QString, active);
        QFETCH(QPoint, mainWindowAt);
        QFETCH(bool, closedOneBefore);
        QWidget* main = Open("main window");
        if (closedOneBefore) {
            Open("preview")->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!window_PDFView::Existing());
        }
        main->move(mainWindowAt);
        QTRY_COMPARE(ServerGeometry(main).topLeft(), main->geometry().topLeft());
        QWidget* activeWindow = Open(active);
        activeWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(activeWindow));

        const QWidget* preview = Open("preview");
        QCOMPARE(ServerGeometry(preview).center(), ServerGeometry(main).center());
    }

    // A minimised window is mapped again when its command runs: an ICCCM
    // window manager takes that map as the request to bring it back.
    // clang-format off
    void minimised_isMappedAgainByItsCommand_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("item");
        QTest::newRow("preview") << "preview" << "";
        QTest::newRow("about box") << "about box" << "HelpAbout";
        QTest::newRow("licence window") << "licence window" << "HelpLicenseAgreement";
    }
    // clang-format on

    void minimised_isMappedAgainByItsCommand()
    {
        QFETCH(QString, window);
        QFETCH(QString, item);
        QWidget* shownWindow = Open(window);
        const QRect place = ServerGeometry(shownWindow);
        Iconify(shownWindow);
        QTRY_VERIFY(shownWindow->isMinimized());
        QVERIFY(!Viewable(shownWindow));

        // The export's last step shows the preview.
        if (item.isEmpty())
            window_PDFView::Instance()->Show();
        else
            NotesWindow::Instance()->MenuItem(item)->trigger();
        QTRY_VERIFY(Viewable(shownWindow));
        QVERIFY(!shownWindow->isMinimized());
        QCOMPARE(ServerGeometry(shownWindow), place);
    }

    // The progress window is a dialog of the main window, which a taskbar
    // lists once, centred over it wherever it stands, with a title bar and a
    // border only.
    void progressWindow_standsOverTheMainWindow()
    {
        QWidget* main = Open("main window");
        main->move(120, 60);
        QTRY_COMPARE(ServerGeometry(main).topLeft(), main->geometry().topLeft());
        std::atomic<bool> seen{false};
        QRect where;
        QList<quint32> transientFor;
        QList<quint32> hints;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            const auto windows = TopLevelWindows<ProgressWindow>();
            if (seen || windows.isEmpty() || !windows.first()->windowHandle()->isExposed())
                return;
            where = ServerGeometry(windows.first());
            transientFor = Cardinals(ServerProperty(windows.first(), "WM_TRANSIENT_FOR"));
            hints = Cardinals(ServerProperty(windows.first(), "_MOTIF_WM_HINTS"));
            seen = true;
        });
        look.start(10);
        WorkProgress progress;
        progress.Begin(BusyWork::BytesCopied);
        BusyWork::Run(progress, [&] {
            for (int waited = 0; !seen && waited < 20000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        QVERIFY(seen);
        QCOMPARE(where.center(), ServerGeometry(main).center());
        QCOMPARE(transientFor, QList<quint32>{quint32(main->winId())});
        QCOMPARE(hints, (QList<quint32>{3, 4, 2 | 8, 0, 0}));
    }

    // The close button of the main window during long work: the work is
    // cancelled and the program closes as usual. Last here: once the program
    // has closed, no loop turns in this process any more.
    void closeButton_duringLongWork_cancelsThenCloses_data() { AddCloseDuringWorkCases(); }

    void closeButton_duringLongWork_cancelsThenCloses()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        fixture.Reset();
        Shown(fixture.window);
        fixture.CheckCloseDuringWork(item, file, [this] { AskToClose(fixture.window); });
    }
};

namespace {

// A private X server for this test program, so it runs anywhere Xvfb is
// installed and never on the user's display.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Qt Test may end the program with exit(), past every destructor.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty())
            m_display = ":" + number;
    }

    ~PrivateXServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}

int main(int argc, char** argv)
{
    PrivateXServer server;
    if (server.Display().empty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    tst_x11_windows test;
    return TestSupport::RunIn<App>(argc, argv, &test, TestSupport::SetUpProgram);
}

#include "tst_x11_windows.moc"
