#pragma once

#include <Qt>

class QWidget;

// Asks the window manager for a title bar and a border only: no close,
// minimise or maximise button, and none of those functions. The window is
// closed by its own buttons. On X11 the Motif hints say so outright, since
// the ones Qt writes for such a window limit its functions alone and window
// managers that read the decorations draw every button.
void AskForTitleBarOnly(QWidget* window, Qt::WindowType type = Qt::Window);
