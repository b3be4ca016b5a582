#include "support/ScriptedDialogs.h"

ScriptedDialogs& ScriptedDialogs::Install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& installed = *dialogs;
    Dialogs::Install(std::move(dialogs));
    return installed;
}
