#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// The licence-agreement window: the agreement as editable text and an OK
// button that closes the window. At most one is open; OK closes it for good
// and the next request builds a new one, so typed text is never kept.
class winLicense : public QWidget {
    Q_OBJECT
public:
    // The open licence window; creates and shows one when none is open.
    static winLicense* Instance();

    // The agreement for a program of that name, lines joined by line feeds.
    static QString AgreementText(const QString& programName);

    QTextEdit* txtLicense() const { return m_txtLicense; }
    QPushButton* btnOK() const { return m_btnOK; }

    void Opening();
    void btnOK_Pressed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    winLicense();
    void CreateControls();

    QTextEdit* m_txtLicense = nullptr;
    QPushButton* m_btnOK = nullptr;
};
