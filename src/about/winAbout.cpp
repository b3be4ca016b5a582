/*
 * Builds the about box once through a shared-window holder and refreshes its texts each time it is
 * prepared. The constructor fixes the size and calls CreateControls, which places every label and
 * button at a design-space rectangle through one FixedLayout. Opening then replaces the name,
 * version and credit texts. The link label and the donation picture hand their addresses to the
 * installed Dialogs object, and the licence button brings up the separate licence window.
 */
#include "about/winAbout.h"

#include "Maker.h"
#include "about/DonatePayPal.h"
#include "about/ProgramName.h"
#include "about/winLicense.h"
#include "widgets/Appearance.h"
#include "widgets/Dialogs.h"
#include "widgets/FixedLayout.h"
#include "widgets/MouseDownLabel.h"
#include "widgets/SharedWindow.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <QVersionNumber>

namespace {

// Design coordinates for every placed control; the constructor also fixes the box at this size.
const QSize DesignSize(234, 398);

SharedWindow<winAbout> shared;

}

winAbout* winAbout::Instance()
{
    // The first lambda builds the box; the second is handed the window so Opening can refresh its
    // texts.
    return shared.Instance([] { return new winAbout; }, [](winAbout* window) { window->Opening(); });
}

QUrl winAbout::DonationAddress()
{
    // Keeps the donation site's scheme and host but replaces any path and query it carries, giving
    // the site's /donate/ page with hosted_button_id set to the button's identifier.
    QUrl address(QString::fromUtf8(Maker::DonateSite));
    address.setPath(QStringLiteral("/donate/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("hosted_button_id"), QString::fromUtf8(Maker::DonateButtonId));
    address.setQuery(query);
    return address;
}

winAbout::winAbout()
{
    setObjectName(QStringLiteral("winAbout"));
    AskForTitleBarOnly(this);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(DesignSize);
    CreateControls();
    CentreOnMainScreen(this);
}

QLabel* winAbout::NewLabel(const char* name, const QString& text, QRect rect, int fontSize)
{
    // The label is parented to the box, which owns and deletes it; the returned pointer is kept
    // only for later text changes.
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setFont(SystemFont(fontSize));
    SetColors(label, Qt::black);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_layout->Place(label, rect);
    return label;
}

QPushButton* winAbout::NewButton(const char* name, const QString& caption, QRect rect)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setFont(SystemFont(12, true));
    // Room for the button's frame on both sides.
    ShrinkFontToFit(button, caption, rect.width() - 12);
    button->setDefault(true);
    m_layout->Place(button, rect);
    return button;
}

void winAbout::CreateControls()
{
    m_layout = new FixedLayout(this, DesignSize);

    m_lblProgramName = NewLabel("lblProgramName", QStringLiteral("Program Name"), {10, 7, 212, 35}, 20);
    m_lblVersionNumber = NewLabel("lblVersionNumber", QStringLiteral("Version Number"), {10, 54, 212, 27}, 16);
    m_lblCopywrite = NewLabel("lblCopywrite", QStringLiteral("Copywrite Information\n"), {10, 93, 212, 59}, 12);
    // Word wrap lets the three lines of credits set by Opening break within the 212-pixel width.
    m_lblCopywrite->setWordWrap(true);

    m_Button1 = NewButton("Button1", QStringLiteral("OK"), {81, 356, 80, 22});
    connect(m_Button1, &QPushButton::clicked, this, &winAbout::Button1_Pressed);

    m_lblLink = new MouseDownLabel(this);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_lblLink->setText(QString::fromUtf8(Maker::WebDomain));
    QFont linkFont = QApplication::font();
    linkFont.setUnderline(true);
    m_lblLink->setFont(linkFont);
    SetColors(m_lblLink, QColor(0x00, 0x00, 0xFF));
    m_lblLink->SetMouseDownHandler([this](qint64 x, qint64 y) { return lblLink_MouseDown(x, y); });
    m_layout->Place(m_lblLink, {22, 198, 190, 20});

    m_imgDonate = new MouseDownLabel(this);
    m_imgDonate->setObjectName(QStringLiteral("imgDonate"));
    m_imgDonate->setAlignment(Qt::AlignCenter);
    // The picture is a null image when the resource could not be read, which leaves this label
    // empty.
    m_imgDonate->setPixmap(QPixmap::fromImage(DonatePayPal()));
    m_imgDonate->SetMouseDownHandler([this](qint64 x, qint64 y) { return imgDonate_MouseDown(x, y); });
    m_layout->Place(m_imgDonate, {22, 239, 190, 105});

    m_btnLicense = NewButton("btnLicense", QStringLiteral("License Agreement"), {52, 164, 130, 22});
    connect(m_btnLicense, &QPushButton::clicked, this, &winAbout::btnLicense_Pressed);
}

void winAbout::Opening()
{
    m_lblProgramName->setText(ProgramName());
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    // Missing parts read as zero, so a version "1.4" shows as "1.4.0" and an unparsable one as
    // "0.0.0".
    m_lblVersionNumber->setText(
        QStringLiteral("%1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion()));
    m_lblCopywrite->setText(QStringLiteral("\u00A9 2025 %1\nAll rights reserved.\nDonationware: free to use.")
                                .arg(QString::fromUtf8(Maker::AuthorName)));
}

void winAbout::Button1_Pressed()
{
    // Only hidden, never closed, so the one instance and its controls stay alive for the next
    // showing.
    hide();
}

bool winAbout::lblLink_MouseDown(qint64, qint64)
{
    Dialogs::Current().OpenUrl(QUrl(QString::fromUtf8(Maker::WebSite)));
    return false;
}

bool winAbout::imgDonate_MouseDown(qint64, qint64)
{
    Dialogs::Current().OpenUrl(DonationAddress());
    return false;
}

void winAbout::btnLicense_Pressed()
{
    // Instance opens a licence window when none is open; an open one is reused.
    ShowInFront(winLicense::Instance());
}
