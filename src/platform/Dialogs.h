#pragma once

#include <QString>

#include <memory>

class QDialog;

// Every modal interaction goes through here, so tests can script the answers
// and read back the exact texts instead of blocking on a real window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with one text and OK.
    virtual void Message(const QString& text) = 0;
    // Shows a dialog modally and returns once it has closed, with its result.
    virtual int RunModal(QDialog& dialog) = 0;

    static Dialogs& Current();
    // Tests install a scripted implementation; nullptr restores the real one.
    static void Install(std::unique_ptr<Dialogs> dialogs);
};

// Shorthand for the common case.
inline void ShowMessage(const QString& text)
{
    Dialogs::Current().Message(text);
}
