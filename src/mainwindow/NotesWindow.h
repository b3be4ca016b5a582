#pragma once

#include "core/FileCopy.h"
#include "core/Note.h"
#include "mainwindow/MenuHandlers.h"
#include "reports/ReportQuery.h"

#include <QMainWindow>

class App;
class CustomButton;
class ListControl;
class QAction;
class QLabel;
class TextField;

// The main window: the item list, the report name and the Add, Edit and
// Remove buttons. One exists at a time; closing it ends the program.
class NotesWindow : public QMainWindow {
    Q_OBJECT
public:
    // The one main window; creates, opens and shows it when there is none.
    static NotesWindow* Instance();
    // The main window if one exists, without creating it.
    static NotesWindow* Existing();
    // Makes the shared menu bar and plugs the main window into the
    // application's start-up: the default window and the saved report name.
    static void AttachTo(App& app);

    ListControl* NotesList() const { return m_NotesList; }
    QLabel* lblName() const { return m_lblName; }
    TextField* txtName() const { return m_txtName; }
    CustomButton* AddNoteButton() const { return m_AddNoteButton; }
    CustomButton* EditNoteButton() const { return m_EditNoteButton; }
    CustomButton* RemoveNoteButton() const { return m_RemoveNoteButton; }

    // Menu items by name, from the shared menu bar.
    QAction* MenuItem(const QString& name) const;
    QAction* FilePrintReport() const;
    QAction* FileSeparator1() const;
    QAction* FileExportToExcel(int index) const;
    QAction* FileQuit() const;

    // Tests fail a chosen step of the backup and restore copies through
    // this, or act just before it. Set only while no command runs.
    static inline FileCopy::Hook CopyHook;

    // The report query chosen last.
    QString sql;
    // Replaces sql with the query of a category (0 to 4) or of all (5); any
    // other selector leaves it as it is.
    void SqlStatement(qint64 type);
    // The report writers, each on the database file and the query in sql.
    void PrintReports();
    void ExportReportPDF();
    void ExportReportHTML();
    void ExportReportToExcel();

    void LoadNotes();
    // Reloads App.Notes from the database; false (after its message) when
    // the file could not be read, leaving App.Notes as it was.
    bool LoadNotesFromSQLite();
    // Edits the selected row's item; nothing without a selection.
    void EditSelectedNote();
    void ExportNotesToSQLite();
    void SaveSettings();

    void Opening();
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NotesWindow();
    void CreateControls();
    void FitHeaderFont(const QStringList& captions);
    void AddMenuHandlers();
    void AddReportHandlers();
    // What a report writer reads, as the window holds it now.
    ReportInput CurrentReportInput() const;

    bool _HelpLicenseAgreement_Action();
    bool _HelpAbout_Action();
    bool _FileBackupData_Action();
    bool _FileRestoreData_Action();

    bool NotesList_PaintHeaderContent(QPainter& g, QSize size, int column);
    bool NotesList_PaintCellBackground(QPainter& g, QSize size, int row, int column);
    void NotesList_SelectionChanged();
    void NotesList_DoublePressed();
    void AddNoteButton_Pressed();
    void EditNoteButton_Pressed();
    void RemoveNoteButton_Pressed();
    // Runs the editor on an item, or on a new one for nullptr.
    void EditNote(const NotePtr& note);

    ListControl* m_NotesList = nullptr;
    QLabel* m_lblName = nullptr;
    TextField* m_txtName = nullptr;
    CustomButton* m_RemoveNoteButton = nullptr;
    CustomButton* m_EditNoteButton = nullptr;
    CustomButton* m_AddNoteButton = nullptr;
    MenuHandlers m_handlers;
    bool m_closed = false;
};
