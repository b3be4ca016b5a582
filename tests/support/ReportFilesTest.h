#pragma once

#include "support/WriterTest.h"

#include <optional>

// Where each report writer's file goes: through links, never onto anything
// but a regular file, under any name the file system takes, and never
// leaving a file beside it, even when the writer is killed; and that the
// largest item gets there. A test of each floor derives it and runs the
// writers of its floor.
class ReportFilesTest : public WriterTest {
    Q_OBJECT

protected:
    // The writers this test runs: "html", "pdf", "workbook" or "print".
    virtual QStringList writers() const = 0;
    // Runs the writer on the rows of the database into path; why it failed,
    // if it did. The workbook writer puts the cells it changed in `changed`.
    virtual std::optional<QString> write(const QString& writer, const QString& path) = 0;
    QStringList changed;

private slots:
    void init();

    // The file a link points to gets the report; the link stays a link.
    void link_writesThroughToItsFile_data();
    void link_writesThroughToItsFile();

    // Anything but a regular file in the chosen place is refused and stays
    // what it was; a pipe never blocks the writer.
    void specialFile_isRefused_data();
    void specialFile_isRefused();

    // A name the file system takes for the report is taken for the file it
    // is written in on its way there.
    void longName_isAccepted_data();
    void longName_isAccepted();

    // A failure says why in the system's words.
    void failure_namesItsReason_data();
    void failure_namesItsReason();

    // The largest item the load takes is written as far as each writer
    // shows a text.
    void largestItem_isWritten_data();
    void largestItem_isWritten();

    // Killed at any instant, a writer leaves a whole report (the last one it
    // finished) and nothing beside it.
    void killed_leavesNothingBesideTheReport_data();
    void killed_leavesNothingBesideTheReport();

private:
    void addWriterColumn() const;
};
