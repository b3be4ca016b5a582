#pragma once

#include <QDialog>
#include <QUrl>

class FixedLayout;
class MouseDownLabel;
class QLabel;
class QPushButton;

// The about box: the program's name, version and credits, a link to the
// maker's web site, a donation picture and a button for the licence
// agreement. It is made once, hidden, and only ever hidden again.
class winAbout : public QDialog {
    Q_OBJECT
public:
    // The one about box, made (hidden) on first use.
    static winAbout* Instance();

    // The donation page: the donation site's "/donate/" with the button's
    // identifier as its "hosted_button_id".
    static QUrl DonationAddress();

    QLabel* lblProgramName() const { return m_lblProgramName; }
    QLabel* lblVersionNumber() const { return m_lblVersionNumber; }
    QLabel* lblCopywrite() const { return m_lblCopywrite; }
    QPushButton* Button1() const { return m_Button1; }
    MouseDownLabel* lblLink() const { return m_lblLink; }
    MouseDownLabel* imgDonate() const { return m_imgDonate; }
    QPushButton* btnLicense() const { return m_btnLicense; }

    void Opening();
    void Button1_Pressed();
    // Both open their address and leave the click unhandled.
    bool lblLink_MouseDown(qint64 x, qint64 y);
    bool imgDonate_MouseDown(qint64 x, qint64 y);
    void btnLicense_Pressed();

private:
    winAbout();
    void CreateControls();
    QLabel* NewLabel(const char* name, const QString& text, QRect rect, int fontSize);
    QPushButton* NewButton(const char* name, const QString& caption, QRect rect);

    FixedLayout* m_layout = nullptr;
    QLabel* m_lblProgramName = nullptr;
    QLabel* m_lblVersionNumber = nullptr;
    QLabel* m_lblCopywrite = nullptr;
    QPushButton* m_Button1 = nullptr;
    MouseDownLabel* m_lblLink = nullptr;
    MouseDownLabel* m_imgDonate = nullptr;
    QPushButton* m_btnLicense = nullptr;
};
