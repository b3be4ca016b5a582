#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

// Answers every modal interaction from a script and records what was shown.
class ScriptedDialogs : public Dialogs {
public:
    QStringList messages;

    void Message(const QString& text) override { messages.append(text); }

    // Installs a fresh scripted seam and returns it (owned by the seam).
    static ScriptedDialogs& Install();
};
