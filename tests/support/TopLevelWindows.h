#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

namespace TestSupport {

// Every top-level window of that class, shown or hidden, not yet deleted.
template <class Window>
QList<Window*> TopLevelWindows()
{
    QList<Window*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            windows.append(window);
    }
    return windows;
}

}
