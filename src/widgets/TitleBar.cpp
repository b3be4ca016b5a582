#include "widgets/TitleBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The Motif window-manager hints, as window managers read them.
struct MotifHints {
    quint32 flags;
    quint32 functions;
    quint32 decorations;
    quint32 inputMode;
    quint32 status;
};

enum : quint32 {
    HasFunctions = 1,
    HasDecorations = 2,
    ResizeFunction = 2,
    MoveFunction = 4,
    BorderDecoration = 2,
    ResizeHandles = 4,
    TitleDecoration = 8,
};

void WriteMotifHints(const QWidget* window)
{
    // The offscreen platform answers as X11 too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const bool resizable = window->minimumSize() != window->maximumSize();
    const MotifHints hints{HasFunctions | HasDecorations, MoveFunction | (resizable ? ResizeFunction : 0u),
                           BorderDecoration | TitleDecoration | (resizable ? ResizeHandles : 0u), 0, 0};
    xcb_connection_t* connection = x11->connection();
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window->winId(), atom->atom, atom->atom, 32,
                        sizeof hints / 4, &hints);
    free(atom);
}

class TitleBarOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt writes its own hints when it makes the native window; these go
        // over them each time, before the window is mapped.
        if (event->type() == QEvent::Show)
            WriteMotifHints(static_cast<QWidget*>(watched));
        return false;
    }
};

}

void AskForTitleBarOnly(QWidget* window, Qt::WindowType type)
{
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->installEventFilter(new TitleBarOnly(window));
}
