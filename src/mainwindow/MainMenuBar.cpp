#include "mainwindow/MainMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const char ItemIndexProperty[] = "itemIndex";

struct Submenu {
    const char* parent;
    const char* items[6];
};

const char* const ReportCaptions[6] = {"All", "Ideas Only", "Tasks Only", "Reminders Only", "Notes Only", "Projects Only"};

}

MainMenuBar* MainMenuBar::Instance()
{
    static QPointer<MainMenuBar> shared;
    if (!shared)
        shared = new MainMenuBar;
    return shared;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    const Submenu reports[] = {
        {"FilePrintReport",
         {"PrintReportAll", "PrintReportIdeasOnly", "PrintReportTasksOnly", "PrintReportRemindersOnly",
          "PrintReportNotesOnly", "PrintReportProjectsOnly"}},
        {"FileExportToExcel",
         {"ExporttoExcelAll", "ExporttoExcelIdeasOnly", "ExporttoExcelTasksOnly", "ExporttoExcelRemindersOnly",
          "ExportReporttoExcelNotesOnly", "ExportReporttoExcelProjectsOnly"}},
        {"FileExporttoHTML",
         {"ExporttoHTMLAll", "ExporttoHTMLIdeasOnly", "ExporttoHTMLTasksOnly", "ExporttoHTMLRemindersOnly",
          "ExportReporttoHTMLNotesOnly", "ExportReporttoHTMLProjectsOnly"}},
        {"FileExporttoPDF",
         {"ExporttoPDFAll", "ExporttoPDFIdeasOnly", "ExporttoPDFTasksOnly", "ExporttoPDFRemindersOnly",
          "ExportReporttoPDFNotesOnly", "ExportReporttoPDFProjectsOnly"}},
    };
    auto addReportSubmenu = [&](const Submenu& submenu, const QString& caption, int index = -1) {
        AddItem("FileMenu", QString::fromLatin1(submenu.parent), caption, {}, index);
        for (int i = 0; i < 6; ++i)
            AddItem(QString::fromLatin1(submenu.parent), QString::fromLatin1(submenu.items[i]),
                    QString::fromLatin1(ReportCaptions[i]));
    };

    AddItem({}, "FileMenu", "&File");
    addReportSubmenu(reports[0], "Print Report");
    AddItem("FileMenu", "FileSeparator1", "-");
    addReportSubmenu(reports[1], "Export Report to Excel", 1);
    addReportSubmenu(reports[2], "Export Report to HTML");
    addReportSubmenu(reports[3], "Export Report to PDF");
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
void MainMenuBar::AddItem(const QString& parent, const QString& name, const QString& caption,
                          const QString& shortcut, int index)
{
    static const QStringList parents{"FileMenu", "EditMenu", "HelpMenu", "FilePrintReport", "FileExportToExcel",
                                     "FileExporttoHTML", "FileExporttoPDF"};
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
