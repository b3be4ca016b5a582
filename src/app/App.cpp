/*
 * Runs the application's start-up, close requests and database traffic around the Notes list.
 * Start calls Opening, which clears leftovers, loads the items and reads settings, then builds the
 * default window through a hook the main window sets; only after that are close requests carried
 * out. Every write goes through RewriteStore, which first sets aside a database the start-up load
 * could not read. Each failure along the way is turned into a message.
 */
#include "app/App.h"

#include "Version.h"
#include "app/TerminationSignals.h"
#include "core/DataFolder.h"
#include "core/Failure.h"
#include "core/NoteStore.h"
#include "core/Paths.h"
#include "core/SettingsFile.h"
#include "widgets/Appearance.h"
#include "widgets/Dialogs.h"

#include <QDir>

namespace {

const QString CouldNotOpen = QStringLiteral("Could not open database: ");
const QString CouldNotOverwrite = QStringLiteral("Could not overwrite Notes.sqlite: ");
const QString DatabaseError = QStringLiteral("Database error: ");

// A failed replace of the file, for example, gives "Could not overwrite Notes.sqlite: " followed
// by the store's message; any part other than Replace or Make counts as an export.
QString RewriteFailureMessage(const NoteStore::RewriteFailure& failure)
{
    using Part = NoteStore::RewriteFailure::Part;
    const QString prefix = failure.part == Part::Replace ? CouldNotOverwrite
                           : failure.part == Part::Make  ? DatabaseError
                                                         : QStringLiteral("Export failed: ");
    return prefix + failure.message;
}

}

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name of its own: the X11 platform would append it to every
    // window title. The display name falls back to this one, so message
    // boxes are still titled with it.
    setApplicationName(QString::fromLatin1(DataFolder::ProductName));
    setApplicationVersion(QString::fromLatin1(Version::Short));
    setOrganizationName(QStringLiteral("Quorvane Software"));
    setDesktopFileName(QStringLiteral("pellomir"));
    PreferColourEmoji();
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Closing);
}

App::~App() = default;

App& App::Instance()
{
    // Valid only while the running application object is an App; the static cast does not check.
    return *static_cast<App*>(QCoreApplication::instance());
}

void App::Start()
{
    Opening();
    if (DefaultWindow)
        DefaultWindow();
    m_started = true;
    // Asked for during a start-up message, the close waits for the event
    // loop: a quit before it runs would be lost.
    if (m_closeRequested)
        QMetaObject::invokeMethod(this, &App::RequestClose, Qt::QueuedConnection);
}

void App::CloseOnSignals()
{
    // The handler is parented to the application; signals caught before Start are held by
    // RequestClose until the window exists.
    connect(new TerminationSignals(this), &TerminationSignals::Received, this, &App::RequestClose);
}

void App::RequestClose()
{
    if (!m_started) {
        m_closeRequested = true;
        return;
    }
    // Without a main-window hook there is nothing to ask, so the event loop just quits.
    if (CloseWindow)
        CloseWindow();
    else
        quit();
}

void App::Opening()
{
    LoadNotesFromSQLite();
    LoadSettings();
}

void App::Closing()
{
    QCoreApplication::exit(0);
}

Result<QString> App::SettingsFile() const
{
    return DataFolder::FileLocation(QStringLiteral("PellomirSettings.txt"));
}

Result<QString> App::SQLiteFile() const
{
    return DataFolder::FileLocation(QStringLiteral("Notes.sqlite"));
}

void App::LoadSettings()
{
    const auto path = SettingsFile();
    // A missing data folder passes its error through as a read failure, so both cases end in the
    // same message.
    const Result<std::optional<QString>> read = path ? SettingsFile::Read(*path) : path.error();
    if (!read) {
        ShowMessage(QStringLiteral("Error reading settings: %1 (%2)")
                        .arg(read.error().message, QString::number(read.error().number)));
        return;
    }
    // No saved name and no hook both leave the name field untouched.
    if (*read && ShowReportName)
        ShowReportName(**read);
}

void App::LoadNotesFromSQLite()
{
    // Without a data folder the load below says it cannot be made.
    if (const auto path = SQLiteFile())
        NoteStore::RemoveLeftovers(*path);
    // A failed start-up load marks the file to be set aside, so the first rewrite cannot overwrite
    // items that were never read.
    m_setAsideBeforeNextWrite = !ReloadNotes();
}

bool App::ReloadNotes(const StoreReader& read)
{
    const auto path = SQLiteFile();
    if (!path) {
        ShowMessage(CouldNotOpen + path.error().message);
        return false;
    }
    NoteStore::LoadResult result = read(*path);
    if (const auto message = LoadFailureMessage(result)) {
        ShowMessage(*message);
        return false;
    }
    // A missing file leaves Notes as it is; only a full load replaces its contents, in the same
    // list object.
    if (result.status == NoteStore::LoadResult::Status::Loaded) {
        Notes.clear();
        Notes.append(std::move(result.notes));
    }
    return true;
}

std::optional<QString> App::LoadFailureMessage(const NoteStore::LoadResult& result)
{
    switch (result.status) {
    case NoteStore::LoadResult::Status::NoFile:
    case NoteStore::LoadResult::Status::Loaded:
        return std::nullopt;
    case NoteStore::LoadResult::Status::OpenFailed:
        return CouldNotOpen + result.reason;
    case NoteStore::LoadResult::Status::QueryFailed:
        return QStringLiteral("Query failed: ") + result.reason;
    case NoteStore::LoadResult::Status::Cancelled:
        break;
    }
    // A cancel gives an empty message rather than none, so callers still treat it as a failure.
    return QString();
}

bool App::KeepUnreadableStoreAside(const QString& path)
{
    // Clearing the flag when the file is gone means a file this run writes later is never moved.
    if (!m_setAsideBeforeNextWrite || !Paths::Exists(path)) {
        m_setAsideBeforeNextWrite = false;
        return true;
    }
    const auto kept = NoteStore::KeepAside(path);
    if (!kept) {
        ShowMessage(CouldNotOverwrite + kept.error().message);
        // The flag stays set, so the next rewrite tries again to move the file before writing.
        return false;
    }
    m_setAsideBeforeNextWrite = false;
    ShowMessage(QStringLiteral("Notes.sqlite could not be read when Pellomir started, so it was kept as %1.")
                    .arg(QDir::toNativeSeparators(*kept)));
    return true;
}

void App::RewriteStore()
{
    const auto path = SQLiteFile();
    if (!path) {
        ShowMessage(DatabaseError + path.error().message);
        return;
    }
    // When the unread file could not be moved, the rewrite is skipped altogether.
    if (!KeepUnreadableStoreAside(*path))
        return;
    if (const auto written = NoteStore::Rewrite(*path, Notes); !written)
        ShowMessage(RewriteFailureMessage(written.error()));
}
