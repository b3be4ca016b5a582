/*
 * Builds the File, Edit and Help menus, with one submenu under File for each report entry, and
 * finds menus and items again by object name. Each menu gets its name on both its QMenu and its
 * menu action, so Menu and Item both reach it. A submenu may also carry an index property, which
 * the two-argument Item checks. A parent must be added before its children, since AddMenu and
 * AddItem look it up by name.
 */
#include "mainwindow/MainMenuBar.h"

#include "mainwindow/ReportItems.h"
#include "widgets/SharedWindow.h"

#include <QAction>
#include <QMenu>

namespace {

// Dynamic property holding a submenu's index. AddMenu sets it only when it is given an index of
// zero or more.
const char ItemIndexProperty[] = "itemIndex";

}

MainMenuBar* MainMenuBar::Instance()
{
    static SharedWindow<MainMenuBar> shared;
    return shared.Instance([] { return new MainMenuBar; });
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    AddMenu({}, "FileMenu", "&File");
    for (const ReportSubmenu& submenu : ReportSubmenus) {
        const QString parent = QString::fromLatin1(submenu.parent);
        AddMenu("FileMenu", parent, QString::fromLatin1(submenu.caption), submenu.index);
        // Item i of every submenu takes the caption at position i of ReportCaptions, so each
        // submenu lists the same captions in the same order.
        for (size_t i = 0; i < submenu.items.size(); ++i)
            AddItem(parent, QString::fromLatin1(submenu.items[i]), QString::fromLatin1(ReportCaptions[i]));
        // The printed report stands apart from the exports.
        if (submenu.kind == ReportKind::Print)
            AddItem("FileMenu", "FileSeparator1", "-");
    }
    AddItem("FileMenu", "FileSeparator2", "-");
    AddItem("FileMenu", "FileBackupData", "Backup Data");
    AddItem("FileMenu", "FileRestoreData", "Restore Data");
    AddItem("FileMenu", "FileSeparator3", "-");
    AddItem("FileMenu", "FileQuit", "E&xit");
    Item("FileQuit")->setMenuRole(QAction::QuitRole);

    AddMenu({}, "EditMenu", "&Edit");
    AddItem("EditMenu", "EditUndo", "&Undo", "Ctrl+Z");
    AddItem("EditMenu", "EditSeparator1", "-");
    AddItem("EditMenu", "EditCut", "Cu&t", "Ctrl+X");
    AddItem("EditMenu", "EditCopy", "&Copy", "Ctrl+C");
    AddItem("EditMenu", "EditPaste", "&Paste", "Ctrl+V");
    AddItem("EditMenu", "EditClear", "&Delete");
    AddItem("EditMenu", "EditSeparator2", "-");
    AddItem("EditMenu", "EditSelectAll", "Select &All", "Ctrl+A");
    // Built like the others but never shown.
    Item("EditMenu")->setVisible(false);

    AddMenu({}, "HelpMenu", "&Help");
    AddItem("HelpMenu", "HelpAbout", "About");
    AddItem("HelpMenu", "HelpLicenseAgreement", "License Agreement");
}

// A menu or submenu parent is the menuAction() of its QMenu.
void MainMenuBar::AddMenu(const QString& parent, const QString& name, const QString& caption, int index)
{
    QMenu* menu = parent.isEmpty() ? addMenu(caption) : Menu(parent)->addMenu(caption);
    menu->setObjectName(name);
    QAction* action = menu->menuAction();
    action->setObjectName(name);
    if (index >= 0)
        action->setProperty(ItemIndexProperty, index);
}

void MainMenuBar::AddItem(const QString& parent, const QString& name, const QString& caption, const QString& shortcut)
{
    QMenu* owner = Menu(parent);
    // A caption of "-" makes a separator. An empty shortcut gives an empty key sequence, so the
    // item has no shortcut.
    QAction* action = caption == QLatin1String("-") ? owner->addSeparator() : owner->addAction(caption);
    action->setShortcut(QKeySequence(shortcut));
    action->setObjectName(name);
}

QAction* MainMenuBar::Item(const QString& name) const
{
    // Searches all descendants, including menus within menus, and returns the first action with
    // that name.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QAction* MainMenuBar::Item(const QString& name, int index) const
{
    QAction* action = Item(name);
    // toInt() reads a missing property as 0. The isValid() test stops index 0 from matching items
    // that carry no index, such as FileQuit.
    return action && action->property(ItemIndexProperty).toInt() == index
                   && action->property(ItemIndexProperty).isValid()
               ? action
               : nullptr;
}

QMenu* MainMenuBar::Menu(const QString& name) const
{
    return findChild<QMenu*>(name);
}
