#pragma once

#include "widgets/Dialogs.h"

#include <QList>
#include <QPageSize>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

// Answers every modal interaction from a script and records what was shown.
class ScriptedDialogs : public Dialogs {
public:
    QStringList messages;
    // One action per dialog run modally, taken in order. The dialog is shown
    // (modal) before its action runs; the action drives its real controls and
    // must close it, as a user would. A missing action or a dialog left open
    // fails the running test.
    QList<std::function<void(QDialog&)>> modalActions;

    // Answers to the coming save and open dialogs, in order: a path, or
    // std::nullopt for a cancel. A dialog with no answer left is cancelled.
    QList<std::optional<QString>> fileAnswers;
    // What each save or open dialog was asked to show.
    QList<FileRequest> fileRequests;
    // Every address asked to be opened, in order.
    QList<QUrl> openedUrls;

    void Message(const QString& text) override { messages.append(text); }
    int RunModal(QDialog& dialog) override;

    std::optional<QString> ChooseFile(const FileRequest& request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }

    void OpenUrl(const QUrl& url) override { openedUrls.append(url); }

    // Answers to the coming print dialogs, in order: a printer, or nullptr
    // for a cancel. A dialog with no answer left is cancelled.
    std::deque<std::unique_ptr<QPrinter>> printerAnswers;
    // How many print dialogs were shown.
    int printDialogs = 0;

    std::unique_ptr<QPrinter> ChoosePrinter() override;

    // A printer that prints into a PDF file, for reading the printout back.
    static std::unique_ptr<QPrinter> PdfPrinter(const QString& path,
                                                const QPageSize& paper = QPageSize(QPageSize::Letter));

    // Installs a fresh scripted seam and returns it (owned by the seam).
    static ScriptedDialogs& Install();
};
