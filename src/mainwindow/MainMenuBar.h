#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The program's one menu bar: File, a hidden Edit menu, and Help. Every item
// is a QAction named after its menu item, so handlers and lookups go by name.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The shared instance, made on first use (and again if its window took it
    // down with it).
    static MainMenuBar* Instance();

    // The item of that exact name, or nullptr.
    QAction* Item(const QString& name) const;
    // The item of that name carrying that item index.
    QAction* Item(const QString& name, int index) const;
    // The submenu of a menu or submenu parent.
    QMenu* Menu(const QString& name) const;

private:
    MainMenuBar();
    void AddMenu(const QString& parent, const QString& name, const QString& caption, int index = -1);
    void AddItem(const QString& parent, const QString& name, const QString& caption, const QString& shortcut = {});
};
