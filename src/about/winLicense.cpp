/*
 * Builds a resizable licence window that shows a generated agreement and deletes itself when
 * closed. Instance goes through a shared-window holder whose second step fills the text through
 * Opening and shows the window. closeEvent releases the window from that holder before Qt deletes
 * it, so a later Instance builds a fresh one. CreateControls lays out a text area and an OK button
 * in the 600 by 576 design space, and OK only closes.
 */
#include "about/winLicense.h"

#include "Maker.h"
#include "about/ProgramName.h"
#include "widgets/Appearance.h"
#include "widgets/FixedLayout.h"
#include "widgets/SharedWindow.h"
#include "widgets/TitleBar.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QSize DesignSize(600, 576);

SharedWindow<winLicense> shared;

}

winLicense* winLicense::Instance()
{
    return shared.Instance([] { return new winLicense; },
                           [](winLicense* window) {
                               window->Opening();
                               window->show();
                           });
}

winLicense::winLicense()
{
    // With delete-on-close, every close ends this object; nothing may keep a pointer to it past
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("winLicense"));
    AskForTitleBarOnly(this);
    setWindowTitle(QStringLiteral("License Agreement"));
    // Unlike the about box, the size is left open between these bounds so the user can resize it;
    // resize then starts it at the design size.
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
    resize(DesignSize);
    CentreOnMainScreen(this);
}

void winLicense::CreateControls()
{
    auto* layout = new FixedLayout(this, DesignSize);
    using L = FixedLayout;

    m_txtLicense = new QTextEdit(this);
    m_txtLicense->setObjectName(QStringLiteral("txtLicense"));
    m_txtLicense->setFont(SystemFont(14));
    SetColors(m_txtLicense, Qt::black, Qt::white);
    HideInactiveSelection(m_txtLicense);
    // Tab moves focus to the button instead of typing a tab character into the agreement.
    m_txtLicense->setTabChangesFocus(true);
    m_txtLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no horizontal bar, long agreement lines wrap to the width instead.
    m_txtLicense->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Anchored on all four edges, the text area takes the whole design width and everything above
    // the button row.
    layout->Place(m_txtLicense, {0, 0, 600, 537}, L::Left | L::Top | L::Right | L::Bottom);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    QFont font(QStringLiteral("Consolas"));
    // The hint lets a fixed-pitch font be used where Consolas is not installed.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    font.setBold(true);
    m_btnOK->setFont(font);
    SetColors(m_btnOK, Qt::black);
    QPalette palette = m_btnOK->palette();
    // Only the Button role is recoloured, on a copy of the palette as SetColors left it, so the
    // black text stays.
    palette.setColor(QPalette::Button, QColor(0x80, 0xFF, 0x80));
    m_btnOK->setPalette(palette);
    m_btnOK->setAutoDefault(false);
    // Right and bottom anchors only: the button is tied to the lower right corner, 11 pixels in
    // from the right (505 + 84 = 589) and 9 from the bottom (543 + 24 = 567) at design size.
    layout->Place(m_btnOK, {505, 543, 84, 24}, L::Right | L::Bottom);
    connect(m_btnOK, &QPushButton::clicked, this, &winLicense::btnOK_Pressed);

    RemoveFromTabChain(this);
}

void winLicense::Opening()
{
    // Replaces the whole text, so anything typed into the agreement is lost.
    m_txtLicense->setPlainText(AgreementText(ProgramName()));
}

QString winLicense::AgreementText(const QString& programName)
{
    const QString author = QString::fromUtf8(Maker::AuthorName);
    const QStringList lines = {
        QStringLiteral("Donationware License Agreement"),
        QString(),
        QStringLiteral("Software Title: ") + programName,
        QStringLiteral("Author: ") + author,
        QString(),
        QStringLiteral("This software is donationware: you may download, install, use and share it free of charge, "
                       "at home or at work, as long as every copy is whole and unchanged and comes with this "
                       "agreement."),
        QString(),
        QStringLiteral("If you find it useful, please consider a donation; donations are voluntary and pay for "
                       "its further development, fixes and support."),
        QString(),
        QStringLiteral("\u2696\uFE0F Terms of Use"),
        QStringLiteral(" - You may not sell this software or include it in anything that is sold."),
        QStringLiteral(" - You may not modify, decompile or reverse engineer this software."),
        QStringLiteral(" - You may not remove or change its copyright notices or this agreement."),
        QStringLiteral(" - Any other commercial use needs a commercial license from the author."),
        QString(),
        QStringLiteral("\u26A0\uFE0F Disclaimer"),
        QStringLiteral("This software is provided \"as is\", without warranty of any kind, express or implied; in "
                       "no event shall the author be liable for any claim, damage or loss, including lost data, "
                       "arising from its use."),
        QString(),
        QStringLiteral("\U0001F4AC Contact"),
        QStringLiteral("For donations, commercial licensing, or inquiries, please visit:"),
        QStringLiteral("\U0001F310 ") + QString::fromUtf8(Maker::WebDomain),
        QStringLiteral("\u2709\uFE0F ") + QString::fromUtf8(Maker::SupportEmail),
    };
    // Empty entries become blank lines; no line feed follows the last line.
    return lines.join(u'\n');
}

void winLicense::btnOK_Pressed()
{
    // Goes through closeEvent, which releases the holder before deletion.
    close();
}

void winLicense::closeEvent(QCloseEvent* event)
{
    // Deletion waits for the event loop; the next request must already
    // build a new window.
    shared.Release(this);
    event->accept();
}
