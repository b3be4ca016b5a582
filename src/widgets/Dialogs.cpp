/*
 * Provides the Qt implementation of Dialogs and a process-wide slot that holds the current one,
 * which tests may replace. SaveFile and OpenFile build a FileRequest that starts on the Desktop
 * and pass it to the virtual ChooseFile, so a scripted implementation receives the same request
 * the real dialog would.
 */
#include "widgets/Dialogs.h"

#include "core/FileTypes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace {

class QtDialogs : public Dialogs {
public:
    void Message(const QString& text) override
    {
        // Parented to the active window, which the box is placed over and blocks while exec runs.
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    std::optional<QString> ChooseFile(const FileRequest& request) override
    {
        const bool save = request.kind == FileRequest::Kind::Save;
        QFileDialog dialog(QApplication::activeWindow(), QString(), request.folder, request.filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A save takes any name; an open accepts only a file that exists.
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.selectFile(request.suggestedName);
        // Cancelling and an empty selection both give nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
    int RunModal(QDialog& dialog) override { return dialog.exec(); }
    void OpenUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }

    std::unique_ptr<QPrinter> ChoosePrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), QApplication::activeWindow());
        // On cancel, the unique_ptr frees the printer and the caller gets nullptr.
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        return printer;
    }
};

FileRequest DesktopRequest(FileRequest::Kind kind, const FileType& type, const QString& suggestedName)
{
    // Without the suffix a typed name would give a file that open dialogs filter out.
    const QString suffix = kind == FileRequest::Kind::Save ? type.DefaultSuffix() : QString();
    return {kind, type.NameFilter(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), suggestedName,
            suffix};
}

std::unique_ptr<Dialogs>& Installed()
{
    // A function-local static is created on first use, so Current works before any Install, and
    // Install writes into this same slot.
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<QtDialogs>();
    return dialogs;
}

}

Dialogs& Dialogs::Current()
{
    return *Installed();
}

std::optional<QString> Dialogs::SaveFile(const FileType& type, const QString& suggestedName)
{
    return ChooseFile(DesktopRequest(FileRequest::Kind::Save, type, suggestedName));
}

std::optional<QString> Dialogs::OpenFile(const FileType& type, const QString& suggestedName)
{
    return ChooseFile(DesktopRequest(FileRequest::Kind::Open, type, suggestedName));
}

void Dialogs::Install(std::unique_ptr<Dialogs> dialogs)
{
    // A null argument puts a fresh QtDialogs in the slot, so Current never dereferences null.
    Installed() = dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>();
}
