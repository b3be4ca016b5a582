#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

// Answers every modal interaction from a script and records what was shown.
class ScriptedDialogs : public Dialogs {
public:
    QStringList messages;

    // Answers to the coming save and open dialogs, in order: a path, or
    // std::nullopt for a cancel. A dialog with no answer left is cancelled.
    QList<std::optional<QString>> fileAnswers;
    // What each save or open dialog was asked to show.
    QList<FileRequest> fileRequests;

    void Message(const QString& text) override { messages.append(text); }

    std::optional<QString> ChooseFile(const FileRequest& request) override
    {
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }

    // Installs a fresh scripted seam and returns it (owned by the seam).
    static ScriptedDialogs& Install();
};
