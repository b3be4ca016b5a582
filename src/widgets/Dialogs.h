#pragma once

#include <QString>

#include <memory>
#include <optional>

struct FileType;
class QUrl;

// What a save or open dialog is asked to show.
struct FileRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Save;
    QString filter; // the only name filter
    QString folder; // where the dialog starts
    QString suggestedName;
    QString defaultSuffix; // added to a typed name that has none; save dialogs only
};

class QDialog;
class QPrinter;

// Every modal interaction goes through here, so tests can script the answers
// and read back the exact texts instead of blocking on a real window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with one text and OK.
    virtual void Message(const QString& text) = 0;
    // A modal save or open dialog: the chosen path, or nullopt when cancelled.
    virtual std::optional<QString> ChooseFile(const FileRequest& request) = 0;

    // Both start in the Desktop folder with the type as their only filter.
    std::optional<QString> SaveFile(const FileType& type, const QString& suggestedName);
    std::optional<QString> OpenFile(const FileType& type, const QString& suggestedName);
    // Shows a dialog modally and returns once it has closed, with its result.
    virtual int RunModal(QDialog& dialog) = 0;
    // The print dialog on a printer with the platform's defaults: that
    // printer, or nullptr when cancelled.
    virtual std::unique_ptr<QPrinter> ChoosePrinter() = 0;
    // Hands an address (a web page or a file) to the desktop's default handler.
    virtual void OpenUrl(const QUrl& url) = 0;

    static Dialogs& Current();
    // Tests install a scripted implementation; nullptr restores the real one.
    static void Install(std::unique_ptr<Dialogs> dialogs);
};

// Shorthand for the common case.
inline void ShowMessage(const QString& text)
{
    Dialogs::Current().Message(text);
}
