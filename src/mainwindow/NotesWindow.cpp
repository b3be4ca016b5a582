#include "mainwindow/NotesWindow.h"

#include "about/winAbout.h"
#include "about/winLicense.h"
#include "app/App.h"
#include "core/FileCopy.h"
#include "core/FileTypes.h"
#include "core/NoteStore.h"
#include "core/Paths.h"
#include "core/SettingsFile.h"
#include "editor/EditNoteWindow.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/ReportItems.h"
#include "widgets/Appearance.h"
#include "widgets/BusyWork.h"
#include "widgets/CustomButton.h"
#include "widgets/Dialogs.h"
#include "widgets/FixedLayout.h"
#include "widgets/ListControl.h"
#include "widgets/SharedWindow.h"
#include "widgets/TextField.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>

namespace {

SharedWindow<NotesWindow> shared;

const QColor HeaderColor(0xE0, 0xE0, 0xE0);
const QColor StripeColor(0xCA, 0xFF, 0xCA);
const QSize DesignSize(1220, 600);

// The list's column texts; a code outside its name table shows no text.
QString NoteCellText(const Note& note, int column)
{
    switch (column) {
    case 0:
        return QString::number(note.Priority);
    case 1:
        return note.Title;
    case 2:
        return NoteCodes::CategoryName(note.Category);
    case 3:
        return NoteCodes::StageName(note.Stage);
    case 4:
        return QString::number(note.Progress);
    case 5:
        return note.EntryDate;
    case 6:
        return note.DueDate;
    case 7:
        return note.StartedDate;
    case 8:
        return note.CompletionDate;
    default:
        return {};
    }
}

const QString DatabaseItself = QStringLiteral("the chosen file is the database itself");

// Copies source over destination away from the windows; a source that needs
// recovery is recovered in a scratch copy beside the database. A failure says
// why after `failed`; a cancel ends it with no message.
bool CopyFile(const QString& source, const QString& destination, const QString& database, const FileCopy::Hook& hook,
              const QString& failed)
{
    WorkProgress progress;
    progress.Begin(BusyWork::BytesCopied);
    const auto copied = BusyWork::Compute(
        progress, [&, hook] { return FileCopy::Copy(source, destination, database, &progress, hook); });
    if (!copied && !progress.Cancelled())
        ShowMessage(failed + copied.error().message);
    return bool(copied);
}

// Puts a copy of source in place of the database. A database that could not
// be read at start-up goes aside first, so that the copy is made where the
// new file will be, never beside what a link to no file of ours points to.
bool ReplaceDatabase(const QString& source, const QString& database, const FileCopy::Hook& hook)
{
    return App::Instance().KeepUnreadableStoreAside(database)
           && CopyFile(source, database, database, hook, QStringLiteral("Restore failed: "));
}

// The window's command for each kind of report, in the order of ReportKind.
const std::array<void (NotesWindow::*)(), 4> Commands{&NotesWindow::PrintReports, &NotesWindow::ExportReportToExcel,
                                                      &NotesWindow::ExportReportHTML, &NotesWindow::ExportReportPDF};

}

NotesWindow* NotesWindow::Instance()
{
    return shared.Instance([] { return new NotesWindow; },
                           [](NotesWindow* window) {
                               window->Opening();
                               window->show();
                           });
}

NotesWindow* NotesWindow::Existing()
{
    return shared.Existing();
}

void NotesWindow::AttachTo(App& app)
{
    MainMenuBar::Instance();
    app.DefaultWindow = [] { Instance(); };
    app.ShowReportName = [](const QString& name) { Instance()->txtName()->setText(name); };
    app.CloseWindow = [] {
        if (NotesWindow* window = Existing())
            window->close();
    };
}

NotesWindow::NotesWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NotesWindow"));
    SetBackground(this, QColor(0xF0, 0xF0, 0xF0));
    setMenuBar(MainMenuBar::Instance());
    setWindowTitle(QStringLiteral("Pellomir"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
    resize(DesignSize.width(), DesignSize.height() + menuBar()->sizeHint().height());
    CentreOnMainScreen(this);
    AddMenuHandlers();
}

void NotesWindow::CreateControls()
{
    auto* area = new QWidget(this);
    auto* layout = new FixedLayout(area, DesignSize);
    using L = FixedLayout;

    m_NotesList = new ListControl(area);
    m_NotesList->setObjectName(QStringLiteral("NotesList"));
    m_NotesList->setFont(SystemFont(14, false));
    // The painted stripes and header are light, so the text stays dark even
    // under a dark desktop theme.
    SetColors(m_NotesList, Qt::black, Qt::white);
    const QStringList captions = {"Priority",   "Title",    "Category",     "Stage",          "% Progress",
                                  "Entry Date", "Due Date", "Started Date", "Completion Date"};
    m_NotesList->SetColumns(captions, QStringLiteral("65,*,90,96,90.6,88,88,102,130"));
    m_NotesList->SetCellText(NoteCellText);
    FitHeaderFont(captions);
    layout->Place(m_NotesList, {10, -2, 1200, 550}, L::Left | L::Top | L::Right | L::Bottom);
    connect(m_NotesList, &ListControl::SelectionChanged, this, &NotesWindow::NotesList_SelectionChanged);
    connect(m_NotesList, &ListControl::DoublePressed, this, &NotesWindow::NotesList_DoublePressed);
    m_NotesList->SetHeaderPainter(
        [this](QPainter& g, QSize size, int column) { return NotesList_PaintHeaderContent(g, size, column); });
    m_NotesList->SetCellPainter([this](QPainter& g, QSize size, int row, int column) {
        return NotesList_PaintCellBackground(g, size, row, column);
    });

    m_lblName = new QLabel(QStringLiteral("Name:"), area);
    m_lblName->setObjectName(QStringLiteral("lblName"));
    SetColors(m_lblName, Qt::black);
    m_lblName->setFont(SystemFont(14, true));
    m_lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShrinkFontToFit(m_lblName, m_lblName->text(), 58);
    layout->Place(m_lblName, {154, 560, 58, 30}, L::Left | L::Bottom);

    m_txtName = new TextField(area);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    SetColors(m_txtName, Qt::black, Qt::white);
    m_txtName->setFont(SystemFont(14, true));
    m_txtName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->Place(m_txtName, {224, 560, 452, 30}, L::Left | L::Bottom);

    CustomButton::Style removeStyle = CustomButton::Filled(QColor(0xFF, 0x96, 0x96));
    removeStyle.DisabledButtonColor = removeStyle.ButtonHoverColor = removeStyle.FocusColor = QColor(0xFF, 0x80, 0x80);
    m_RemoveNoteButton = new CustomButton(QStringLiteral("Remove"), removeStyle, area);
    m_EditNoteButton = new CustomButton(QStringLiteral("Edit"), CustomButton::Filled(QColor(0xFF, 0xFF, 0x80)), area);
    m_AddNoteButton = new CustomButton(QStringLiteral("Add"), CustomButton::Filled(QColor(0x80, 0xFF, 0x80)), area);
    m_RemoveNoteButton->setObjectName(QStringLiteral("RemoveNoteButton"));
    m_EditNoteButton->setObjectName(QStringLiteral("EditNoteButton"));
    m_AddNoteButton->setObjectName(QStringLiteral("AddNoteButton"));
    layout->Place(m_RemoveNoteButton, {1115, 560, 85, 30}, L::Right | L::Bottom);
    layout->Place(m_EditNoteButton, {1018, 562, 85, 30}, L::Right | L::Bottom);
    layout->Place(m_AddNoteButton, {10, 560, 85, 30}, L::Left | L::Bottom);
    for (CustomButton* button : {m_RemoveNoteButton, m_EditNoteButton, m_AddNoteButton})
        button->setFont(SystemFont(12, true));
    m_RemoveNoteButton->setEnabled(false);
    m_EditNoteButton->setEnabled(false);
    connect(m_RemoveNoteButton, &CustomButton::Pressed, this, &NotesWindow::RemoveNoteButton_Pressed);
    connect(m_EditNoteButton, &CustomButton::Pressed, this, &NotesWindow::EditNoteButton_Pressed);
    connect(m_AddNoteButton, &CustomButton::Pressed, this, &NotesWindow::AddNoteButton_Pressed);

    // Tab walks none of the controls.
    RemoveFromTabChain(area);
    setCentralWidget(area);
}

void NotesWindow::FitHeaderFont(const QStringList& captions)
{
    // The header paints its captions bold; they share the largest size at
    // which each fits its column as laid out (the Title column has room).
    QList<TextWidth> fits;
    for (int column = 0; column < captions.size(); ++column) {
        if (column != 1)
            fits.append({captions.at(column), m_NotesList->CaptionWidth(column)});
    }
    QFont font = FontToFit(SystemFont(14, true), fits);
    font.setBold(false);
    m_NotesList->horizontalHeader()->setFont(font);
}

void NotesWindow::AddMenuHandlers()
{
    m_handlers.Bind(QStringLiteral("HelpLicenseAgreement"), [this] { return _HelpLicenseAgreement_Action(); });
    m_handlers.Bind(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    AddReportHandlers();
    m_handlers.Bind(QStringLiteral("FileBackupData"), [this] { return _FileBackupData_Action(); });
    m_handlers.Bind(QStringLiteral("FileRestoreData"), [this] { return _FileRestoreData_Action(); });
    for (QAction* item : MainMenuBar::Instance()->findChildren<QAction*>()) {
        connect(item, &QAction::triggered, this, [this, item] { m_handlers.Dispatch(item); });
    }
    connect(FileQuit(), &QAction::triggered, this, &QWidget::close);
}

// Each report item stores the query of its category, then runs its command.
void NotesWindow::AddReportHandlers()
{
    for (const ReportSubmenu& submenu : ReportSubmenus) {
        const auto command = Commands[size_t(submenu.kind)];
        for (size_t i = 0; i < submenu.items.size(); ++i) {
            m_handlers.Bind(QString::fromLatin1(submenu.items[i]), [this, command, selector = ReportSelectors[i]] {
                SqlStatement(selector);
                (this->*command)();
                return true;
            });
        }
    }
    // The HTML submenu's own item runs whatever query was chosen last.
    m_handlers.Bind(QStringLiteral("FileExportToHTML"), [this] {
        ExportReportHTML();
        return true;
    });
}

QAction* NotesWindow::MenuItem(const QString& name) const
{
    return MainMenuBar::Instance()->Item(name);
}

QAction* NotesWindow::FilePrintReport() const
{
    return MenuItem(QStringLiteral("FilePrintReport"));
}
QAction* NotesWindow::FileSeparator1() const
{
    return MenuItem(QStringLiteral("FileSeparator1"));
}
QAction* NotesWindow::FileQuit() const
{
    return MenuItem(QStringLiteral("FileQuit"));
}

QAction* NotesWindow::FileExportToExcel(int index) const
{
    return MainMenuBar::Instance()->Item(QStringLiteral("FileExportToExcel"), index);
}

void NotesWindow::SqlStatement(qint64 type)
{
    if (const auto text = ReportQueryText(type))
        sql = *text;
}

ReportInput NotesWindow::CurrentReportInput() const
{
    // No data folder: the writer's connection then fails with its own message.
    const auto database = App::Instance().SQLiteFile();
    return {.DatabasePath = database ? *database : QString(), .Sql = sql, .Name = m_txtName->text()};
}

void NotesWindow::PrintReports()
{
    ::PrintReports(CurrentReportInput());
}

void NotesWindow::ExportReportPDF()
{
    ::ExportReportPDF(CurrentReportInput());
}

void NotesWindow::ExportReportHTML()
{
    ::ExportReportHTML(CurrentReportInput());
}

void NotesWindow::ExportReportToExcel()
{
    ::ExportReportToExcel(CurrentReportInput());
}

void NotesWindow::Opening()
{
    FilePrintReport()->setVisible(true);
    FileSeparator1()->setVisible(true);
    LoadNotes();
}

void NotesWindow::closeEvent(QCloseEvent* event)
{
    // Long work stops first, as Cancel stops it, so that the items are
    // saved once nothing else writes; the close then comes back. Work that
    // cannot be cancelled (a restore's reload) ends before the items are saved.
    if (!m_closed && BusyWork::Busy()) {
        BusyWork::CancelThen(this, [this] { close(); });
        event->ignore();
        return;
    }
    // Closing runs once, however the close was asked for.
    if (!m_closed) {
        m_closed = true;
        Closing();
    }
    event->accept();
}

void NotesWindow::Closing()
{
    ExportNotesToSQLite();
    SaveSettings();
    QCoreApplication::exit(0);
}

void NotesWindow::LoadNotes()
{
    // Each row is tagged with its item and shows it through NoteCellText: every
    // change to an item is followed by a refill, so the rows show the items
    // as they were at the refill.
    m_NotesList->RemoveAllRows();
    m_NotesList->AddRows(App::Instance().Notes);
}

bool NotesWindow::NotesList_PaintHeaderContent(QPainter& g, QSize size, int)
{
    QFont font = g.font();
    font.setBold(true);
    g.setFont(font);
    g.fillRect(QRect(QPoint(0, 0), size), HeaderColor);
    return false;
}

bool NotesWindow::NotesList_PaintCellBackground(QPainter& g, QSize size, int row, int)
{
    if (row % 2 == 0)
        g.fillRect(QRect(QPoint(0, 0), size), StripeColor);
    return false;
}

void NotesWindow::NotesList_SelectionChanged()
{
    const bool selected = m_NotesList->SelectedRowIndex() != -1;
    m_EditNoteButton->setEnabled(selected);
    m_RemoveNoteButton->setEnabled(selected);
}

bool NotesWindow::LoadNotesFromSQLite()
{
    // Read away from the windows, then taken in here. Not cancellable: the
    // file is already in place, and Notes must follow it.
    return App::Instance().ReloadNotes([](const QString& path) {
        WorkProgress progress;
        progress.Begin(BusyWork::ItemsRead);
        return BusyWork::Compute(
            progress, [&] { return NoteStore::Load(path, {}, &progress); }, false);
    });
}

bool NotesWindow::_HelpLicenseAgreement_Action()
{
    ShowInFront(winLicense::Instance());
    return true;
}

bool NotesWindow::_HelpAbout_Action()
{
    ShowInFront(winAbout::Instance());
    return true;
}

bool NotesWindow::_FileBackupData_Action()
{
    const auto destination = Dialogs::Current().SaveFile(FileTypeGroups1::SQLite(), QStringLiteral("Notes.sqlite"));
    if (!destination)
        return false;
    const auto database = App::Instance().SQLiteFile();
    if (!database || !QFileInfo::exists(*database)) {
        ShowMessage(QStringLiteral("The live database does not exist."));
        return false;
    }
    if (Paths::SameFile(*destination, *database)) {
        ShowMessage(QStringLiteral("Backup failed: ") + DatabaseItself);
        return false;
    }
    if (!CopyFile(*database, *destination, *database, CopyHook, QStringLiteral("Backup failed: ")))
        return false;
    ShowMessage(QStringLiteral("Your data has been copied."));
    return true;
}

bool NotesWindow::_FileRestoreData_Action()
{
    const auto source = Dialogs::Current().OpenFile(FileTypeGroups1::SQLite(), QStringLiteral("Notes.sqlite"));
    if (!source)
        return false;
    if (!QFileInfo::exists(*source)) {
        ShowMessage(QStringLiteral("That file doesn’t exist."));
        return false;
    }
    const auto database = App::Instance().SQLiteFile();
    if (!database) {
        ShowMessage(QStringLiteral("The application’s database location is unknown."));
        return false;
    }
    if (Paths::SameFile(*source, *database)) {
        ShowMessage(QStringLiteral("Restore failed: ") + DatabaseItself);
        return false;
    }
    // Only a file that loads may replace the database. It is read away
    // from the windows; a cancel leaves everything as it was.
    WorkProgress progress;
    progress.Begin(BusyWork::ItemsRead);
    const NoteStore::LoadResult chosen =
        BusyWork::Compute(progress, [&] { return NoteStore::Load(*source, *database, &progress); });
    if (progress.Cancelled())
        return false;
    if (const auto message = App::LoadFailureMessage(chosen)) {
        ShowMessage(*message);
        return false;
    }
    if (!ReplaceDatabase(*source, *database, CopyHook) || !LoadNotesFromSQLite())
        return false;
    LoadNotes();
    ShowMessage(QStringLiteral("Your data has been restored."));
    return true;
}

void NotesWindow::NotesList_DoublePressed()
{
    // Unlike the Edit button, a double-click does not write the database: the
    // change reaches the file at the next Add, Edit or Remove, or at closing.
    EditSelectedNote();
}

void NotesWindow::AddNoteButton_Pressed()
{
    EditNote(nullptr);
    ExportNotesToSQLite();
}

void NotesWindow::EditNoteButton_Pressed()
{
    EditSelectedNote();
    ExportNotesToSQLite();
}

void NotesWindow::RemoveNoteButton_Pressed()
{
    const int row = m_NotesList->SelectedRowIndex();
    if (row >= 0) {
        const NotePtr selected = m_NotesList->RowTagAt(row);
        // By identity: an item with equal contents elsewhere stays.
        NoteList& notes = App::Instance().Notes;
        const qsizetype index = notes.indexOf(selected);
        if (index >= 0) {
            notes.removeAt(index);
            LoadNotes();
        }
    }
    ExportNotesToSQLite();
}

void NotesWindow::EditSelectedNote()
{
    const int row = m_NotesList->SelectedRowIndex();
    if (row < 0)
        return;
    EditNote(m_NotesList->RowTagAt(row));
}

void NotesWindow::EditNote(const NotePtr& note)
{
    EditNoteWindow editor(this);
    editor.SetCurrentNote(note);
    Dialogs::Current().RunModal(editor);
    const NotePtr result = editor.CurrentNote();
    // An empty title is a cancelled add.
    if (result->Title.isEmpty())
        return;
    if (editor.IsNew())
        App::Instance().Notes.append(result);
    LoadNotes();
}

void NotesWindow::ExportNotesToSQLite()
{
    App::Instance().RewriteStore();
}

void NotesWindow::SaveSettings()
{
    const auto path = App::Instance().SettingsFile();
    const auto saved = path ? SettingsFile::Write(*path, m_txtName->text()) : Result<void>(path.error());
    if (!saved)
        ShowMessage(QStringLiteral("Error saving notes: %1 (%2)")
                        .arg(saved.error().message, QString::number(saved.error().number)));
}
