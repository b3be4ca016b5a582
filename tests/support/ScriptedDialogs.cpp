#include "support/ScriptedDialogs.h"

#include <QDialog>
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

ScriptedDialogs& ScriptedDialogs::Install()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& installed = *dialogs;
    Dialogs::Install(std::move(dialogs));
    return installed;
}
