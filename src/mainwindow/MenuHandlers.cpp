/*
 * Bind and Dispatch both lowercase the name, so names match regardless of case; binding a name
 * again replaces its handler.
 */
#include "mainwindow/MenuHandlers.h"

#include <QAction>

void MenuHandlers::Bind(const QString& itemName, Handler handler)
{
    m_handlers.insert(itemName.toLower(), std::move(handler));
}

bool MenuHandlers::Dispatch(const QAction* item) const
{
    const auto handler = m_handlers.constFind(item->objectName().toLower());
    return handler != m_handlers.constEnd() && (*handler)();
}
