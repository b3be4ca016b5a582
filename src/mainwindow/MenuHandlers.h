#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QAction;

// Binds menu-item names to handlers. Names match without regard to letter
// case; a handler returns whether it handled the command.
class MenuHandlers {
public:
    using Handler = std::function<bool()>;

    void Bind(const QString& itemName, Handler handler);
    // Runs the handler bound to the item's name; false when none is bound.
    bool Dispatch(const QAction* item) const;

private:
    QHash<QString, Handler> m_handlers;
};
