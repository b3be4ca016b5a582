// Times the database rewrite, the reload and the list refill against a bare
// sqlite3 floor on the same rows. Run with `make bench`.
#include "core/App.h"
#include "core/FileTypes.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

NoteList generate(int count)
{
    NoteList notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<Note>();
        note->Category = i % 5;
        note->Priority = i % 10;
        note->Stage = i % 3;
        note->Progress = i % 101;
        note->Title = QStringLiteral("Item number %1 of the benchmark").arg(i);
        note->Details = QStringLiteral("Some details for item %1, a line or two of text that a user might type.\n"
                                       "Second line.")
                            .arg(i);
        note->EntryDate = QStringLiteral("01/15/2025");
        note->DueDate = QStringLiteral("02/28/2025");
        note->StartedDate = i % 2 ? QStringLiteral("01/20/2025") : QString();
        note->CompletionDate = QString();
        notes.append(note);
    }
    return notes;
}

// Milliseconds of the fastest of `runs` runs.
double fastest(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

struct Row {
    std::string texts[6];
    qint64 ints[4];
};

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The least work that writes the same rows: one prepared statement, one
// transaction, values already UTF-8.
void floorInsert(const QString& path, const std::vector<Row>& rows)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    check(sqlite3_exec(db, NoteStore::CreateTableSql, nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Note (Category, Priority, Progress, Stage, CompletionDate, Details, DueDate, "
                             "EntryDate, StartedDate, Title) VALUES (?,?,?,?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db);
    for (const Row& row : rows) {
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_int64(insert, i + 1, row.ints[i]);
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_text(insert, i + 5, row.texts[i].data(), int(row.texts[i].size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The least work that reads every value of every row back.
size_t floorRead(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* query = nullptr;
    check(sqlite3_prepare_v2(db, NoteStore::SelectSql, -1, &query, nullptr), db);
    size_t touched = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int column : {0, 5, 6, 7})
            touched += size_t(sqlite3_column_int64(query, column));
        for (int column : {1, 2, 3, 4, 8, 9}) {
            sqlite3_column_text(query, column);
            touched += size_t(sqlite3_column_bytes(query, column));
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return touched;
}

std::vector<Row> asRows(const NoteList& notes)
{
    std::vector<Row> rows;
    rows.reserve(notes.size());
    for (const NotePtr& n : notes) {
        rows.push_back({{n->CompletionDate.toStdString(), n->Details.toStdString(), n->DueDate.toStdString(),
                         n->EntryDate.toStdString(), n->StartedDate.toStdString(), n->Title.toStdString()},
                        {n->Category, n->Priority, n->Progress, n->Stage}});
    }
    return rows;
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FileTypeGroups1::Create();
    App app(argc, argv);
    const QString path = app.SQLiteFile();
    const QString floorPath = QDir(home.path()).filePath(QStringLiteral("floor.sqlite"));
    NotesWindow* window = NotesWindow::Instance();

    std::printf("%8s  %-8s %10s %10s %7s\n", "items", "step", "ms", "floor ms", "ratio");
    for (int count : {1000, 10000, 100000}) {
        const int runs = count >= 100000 ? 3 : 7;
        const NoteList notes = generate(count);
        const std::vector<Row> rows = asRows(notes);

        const double rewrite = fastest(runs, [&] { NoteStore::Rewrite(path, notes); });
        const double insertFloor = fastest(runs, [&] { floorInsert(floorPath, rows); });
        const double reload = fastest(runs, [&] {
            if (NoteStore::Load(path).notes.size() != count)
                std::exit(1);
        });
        const double readFloor = fastest(runs, [&] { floorRead(floorPath); });
        app.Notes = notes;
        const double refill = fastest(runs, [&] { window->LoadNotes(); });

        std::printf("%8d  %-8s %10.2f %10.2f %7.2f\n", count, "rewrite", rewrite, insertFloor, rewrite / insertFloor);
        std::printf("%8d  %-8s %10.2f %10.2f %7.2f\n", count, "reload", reload, readFloor, reload / readFloor);
        std::printf("%8d  %-8s %10.2f %10.2f %7.2f  (refill / reload)\n", count, "refill", refill, reload,
                    refill / reload);
    }
    return 0;
}
