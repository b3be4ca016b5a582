#include "mainwindow/MainMenuBar.h"

#include "mainwindow/ReportItems.h"
#include "widgets/SharedWindow.h"

#include <QAction>
#include <QMenu>

namespace {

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
    auto addReportSubmenu = [&](const ReportSubmenu& submenu, int index = -1) {
        const QString parent = QString::fromLatin1(submenu.parent);
        AddItem("FileMenu", parent, QString::fromLatin1(submenu.caption), {}, index);
        for (size_t i = 0; i < submenu.items.size(); ++i)
            AddItem(parent, QString::fromLatin1(submenu.items[i]), QString::fromLatin1(ReportCaptions[i]));
    };

    AddItem({}, "FileMenu", "&File");
    addReportSubmenu(ReportSubmenus[0]);
    AddItem("FileMenu", "FileSeparator1", "-");
    addReportSubmenu(ReportSubmenus[1], 1);
    addReportSubmenu(ReportSubmenus[2]);
    addReportSubmenu(ReportSubmenus[3]);
    AddItem("FileMenu", "FileSeparator2", "-");
    AddItem("FileMenu", "FileBackupData", "Backup Data");
    AddItem("FileMenu", "FileRestoreData", "Restore Data");
    AddItem("FileMenu", "FileSeparator3", "-");
    AddItem("FileMenu", "FileQuit", "E&xit");
    Item("FileQuit")->setMenuRole(QAction::QuitRole);

    AddItem({}, "EditMenu", "&Edit");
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

    AddItem({}, "HelpMenu", "&Help");
    AddItem("HelpMenu", "HelpAbout", "About");
    AddItem("HelpMenu", "HelpLicenseAgreement", "License Agreement");
}

// Menus and submenu parents are the menuAction() of a QMenu; the tree is
// known up front, so a parent gets its QMenu when it is added.
void MainMenuBar::AddItem(const QString& parent, const QString& name, const QString& caption, const QString& shortcut,
                          int index)
{
    static const QStringList parents{"FileMenu",          "EditMenu",         "HelpMenu",       "FilePrintReport",
                                     "FileExportToExcel", "FileExporttoHTML", "FileExporttoPDF"};
    QAction* action = nullptr;
    if (parents.contains(name)) {
        QMenu* menu = parent.isEmpty() ? addMenu(caption) : Menu(parent)->addMenu(caption);
        menu->setObjectName(name);
        action = menu->menuAction();
    } else {
        QMenu* owner = Menu(parent);
        action = caption == QLatin1String("-") ? owner->addSeparator() : owner->addAction(caption);
        action->setShortcut(QKeySequence(shortcut));
    }
    action->setObjectName(name);
    if (index >= 0)
        action->setProperty(ItemIndexProperty, index);
}

QAction* MainMenuBar::Item(const QString& name) const
{
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QAction* MainMenuBar::Item(const QString& name, int index) const
{
    QAction* action = Item(name);
    return action && action->property(ItemIndexProperty).toInt() == index
                   && action->property(ItemIndexProperty).isValid()
               ? action
               : nullptr;
}

QMenu* MainMenuBar::Menu(const QString& name) const
{
    return findChild<QMenu*>(name);
}
