// Times the database rewrite and the reload against bare sqlite3 floors on
// the same rows. Run with `make bench`.
#include "BenchSupport.h"
#include "core/NoteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bench::Generate;

// Texts are completion date, details, due, entry, started and title; ints are category, priority,
// progress and stage. This matches the insert's columns, ints at parameters 1–4 and texts at 5–10.
struct Row {
    std::string texts[6];
    qint64 ints[4];
};

// OK, DONE and ROW all count as success, so Check works after open, exec and step alike.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The least work that writes the same rows: one prepared statement, one
// transaction, values already UTF-8.
void FloorInsert(const QString& path, const std::vector<Row>& rows)
{
    // Removed so that every run creates the table in a new file, as a full rewrite does.
    QFile::remove(path);
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
          db);
    Check(sqlite3_exec(db, NoteStore::CreateTableSql, nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO Note (Category, Priority, Progress, Stage, CompletionDate, Details, DueDate, "
                             "EntryDate, StartedDate, Title) VALUES (?,?,?,?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db);
    for (const Row& row : rows) {
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_int64(insert, i + 1, row.ints[i]);
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_text(insert, i + 5, row.texts[i].data(), int(row.texts[i].size()), SQLITE_STATIC);
        Check(sqlite3_step(insert), db);
        // Reset lets the same statement run for the next row; the bindings it keeps are all
        // replaced before the next step.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // One commit for all rows, so the file is synced once and not once per row.
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The least work that reads every value of every row back.
size_t FloorRead(const QString& path)
{
    sqlite3* db = nullptr;
    Check(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
    sqlite3_stmt* query = nullptr;
    Check(sqlite3_prepare_v2(db, NoteStore::SelectSql, -1, &query, nullptr), db);
    // The sum of integers and text lengths is returned so the values are actually read.
    size_t touched = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int column : {0, 5, 6, 7})
            touched += size_t(sqlite3_column_int64(query, column));
        for (int column : {1, 2, 3, 4, 8, 9}) {
            // Asking for the text first makes sqlite3_column_bytes give the UTF-8 length of that
            // text.
            sqlite3_column_text(query, column);
            touched += size_t(sqlite3_column_bytes(query, column));
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return touched;
}

// What no load can skip: the bare read, making each row's six texts into
// QStrings and keeping them with its four integers in fresh memory that is
// sized once (the floor may know the row count).
struct Materialised {
    QString texts[6];
    qint64 ints[4];
};

size_t FloorMaterialise(const QString& path, int count, std::vector<Materialised>& into)
{
    // Sized once, as the floor may know the row count.
    into.reserve(size_t(count));
    sqlite3* db = nullptr;
    Check(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
    sqlite3_stmt* query = nullptr;
    Check(sqlite3_prepare_v2(db, NoteStore::SelectSql, -1, &query, nullptr), db);
    while (sqlite3_step(query) == SQLITE_ROW) {
        Materialised& row = into.emplace_back();
        int i = 0;
        for (int column : {0, 5, 6, 7})
            row.ints[i++] = sqlite3_column_int64(query, column);
        i = 0;
        for (int column : {1, 2, 3, 4, 8, 9}) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
            // Uses the byte count, so the conversion does not have to scan for a terminator.
            row.texts[i++] = QString::fromUtf8(text, sqlite3_column_bytes(query, column));
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return into.size();
}

std::vector<Row> AsRows(const NoteList& notes)
{
    std::vector<Row> rows;
    rows.reserve(notes.size());
    for (const NotePtr& n : notes) {
        // Texts and ints in the order Row lists them, which is the order FloorInsert binds them.
        rows.push_back({{n->CompletionDate.toStdString(), n->Details.toStdString(), n->DueDate.toStdString(),
                         n->EntryDate.toStdString(), n->StartedDate.toStdString(), n->Title.toStdString()},
                        {n->Category, n->Priority, n->Progress, n->Stage}});
    }
    return rows;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Both databases sit in the temporary directory, which is deleted with all its files when main
    // returns.
    const QString path = QDir(home.path()).filePath(QStringLiteral("Notes.sqlite"));
    const QString floorPath = QDir(home.path()).filePath(QStringLiteral("floor.sqlite"));

    Bench::Header();
    for (int count : {1000, 10000, 100000}) {
        const int runs = Bench::RunsFor(count);
        const NoteList notes = Generate(count);
        const std::vector<Row> rows = AsRows(notes);
        std::vector<Materialised> kept;

        // The rewrite and the bare insert take turns, each getting the same load.
        const std::vector<double> writes =
            Bench::FastestByTurns(runs, {{[&] { static_cast<void>(NoteStore::Rewrite(path, notes)); }},
                                         {[&] { FloorInsert(floorPath, rows); }}});
        // What a load made is freed outside the timing.
        NoteStore::LoadResult loaded;
        // The untimed steps free the last load's notes and rows before each run, so freeing is
        // left out of the timing and each load starts from trimmed memory.
        const std::vector<double> reads =
            Bench::FastestByTurns(runs, {{[&] { loaded = NoteStore::Load(path); }, [&] { loaded = {}; }},
                                         {[&] { FloorRead(floorPath); }},
                                         {[&] { FloorMaterialise(floorPath, count, kept); }, [&] { kept = {}; }}});
        // A load that did not return every row ends the benchmark with 1 instead of printing a
        // time for it.
        if (loaded.notes.size() != count)
            return 1;
        const double rewrite = writes[0], insertFloor = writes[1];
        const double reload = reads[0], readFloor = reads[1], materialiseFloor = reads[2];

        Bench::Line(count, "rewrite", rewrite, insertFloor, "bare insert");
        Bench::Line(count, "reload", reload, readFloor, "bare read");
        // The same reload time is printed against both read floors, the bare read and the read
        // into QStrings.
        Bench::Line(count, "reload", reload, materialiseFloor, "read into QStrings");
    }
    return 0;
}
