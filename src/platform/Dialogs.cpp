/*
 * Keeps one process-wide Dialogs implementation in a function-local static, created as the Qt one
 * on first use. Install replaces it, and Current returns whichever is installed.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace {

class QtDialogs : public Dialogs {
public:
    void Message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }

    int RunModal(QDialog& dialog) override { return dialog.exec(); }
};

std::unique_ptr<Dialogs>& installed()
{
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<QtDialogs>();
    return dialogs;
}

}

Dialogs& Dialogs::Current()
{
    return *installed();
}

void Dialogs::Install(std::unique_ptr<Dialogs> dialogs)
{
    // Passing nullptr installs a fresh Qt implementation, so the static never holds null.
    installed() = dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>();
}
