#pragma once

#include "core/Note.h"
#include "core/NoteStore.h"
#include "core/Result.h"

#include <QApplication>

#include <functional>
#include <optional>

// The application object: holds every item while the program runs and runs
// the fixed start-up order.
class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    static App& Instance();

    // Every item, in database and list order. The list object itself is
    // never replaced, only emptied and refilled.
    NoteList Notes;

    // The main window lives on a higher floor, so it plugs itself in here:
    // the default window made after Opening, and the name field that a saved
    // report name goes into (which creates the main window).
    std::function<void()> DefaultWindow;
    std::function<void(const QString&)> ShowReportName;
    // How a close request reaches the main window.
    std::function<void()> CloseWindow;

    // From now on SIGTERM, SIGINT and SIGHUP ask the program to close, as the
    // main window's close button does.
    void CloseOnSignals();
    // Closes the main window; a request made before start-up has made it
    // waits for it.
    void RequestClose();

    // Opening, then the default window.
    void Start();

    void Opening();
    void Closing();
    void LoadSettings();
    void LoadNotesFromSQLite();
    // Locations in the data folder; they fail when it can't be made.
    Result<QString> SettingsFile() const;
    Result<QString> SQLiteFile() const;

    // Rewrites the database from Notes, with the messages of a failed rewrite.
    // A database that could not be read at start-up is first kept aside so
    // that its items are never replaced by an incomplete list.
    void RewriteStore();
    // Reloads Notes from the database, read through `read`; false (and a
    // message) on failure, leaving Notes as it was.
    using StoreReader = std::function<NoteStore::LoadResult(const QString& path)>;
    bool ReloadNotes(const StoreReader& read = [](const QString& path) { return NoteStore::Load(path); });
    // The message of a load that failed (empty for a cancel); nothing when
    // it loaded or found no file.
    static std::optional<QString> LoadFailureMessage(const NoteStore::LoadResult& result);
    // Before anything replaces the database file: when the start-up load
    // could not read it, move it aside under a new name and say where.
    // False (with a message) when it could not be moved; then nothing may
    // replace it.
    bool KeepUnreadableStoreAside(const QString& path);

private:
    // The start-up load could not read the database file: it is set aside
    // before anything next replaces it.
    bool m_setAsideBeforeNextWrite = false;
    bool m_started = false;
    bool m_closeRequested = false;
};
