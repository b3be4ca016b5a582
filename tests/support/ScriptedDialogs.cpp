/*
 * Answers the dialog seam from queued scripts: a modal dialog is shown and handed to the next
 * scripted action, a print dialog takes the next queued printer, and Install gives a fresh
 * instance to the seam while returning a reference the test can script.
 */
#include "support/ScriptedDialogs.h"

#include "support/PdfPrinter.h"

#include <QDialog>
#include <QPrinter>
#include <QTest>

int ScriptedDialogs::RunModal(QDialog& dialog)
{
    if (modalActions.isEmpty()) {
        QTest::qFail("a dialog was run modally without a scripted action", __FILE__, __LINE__);
        return QDialog::Rejected;
    }
    const auto action = modalActions.takeFirst();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    action(dialog);
    if (dialog.isVisible()) {
        QTest::qFail("the scripted action left the modal dialog open", __FILE__, __LINE__);
        dialog.hide();
    }
    return dialog.result();
}

std::unique_ptr<QPrinter> ScriptedDialogs::ChoosePrinter()
{
    // Counted before the empty check, so a cancelled print dialog still counts as shown.
    ++printDialogs;
    if (printerAnswers.empty())
        return nullptr;
    auto printer = std::move(printerAnswers.front());
    printerAnswers.pop_front();
    return printer;
}

std::unique_ptr<QPrinter> ScriptedDialogs::PdfPrinter(const QString& path, const QPageSize& paper)
{
    return TestSupport::PdfPrinter(path, paper);
}

ScriptedDialogs& ScriptedDialogs::Install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& installed = *dialogs;
    Dialogs::Install(std::move(dialogs));
    return installed;
}
