/*
 * Keeps one shared PDF preview window that shows a loaded document as scrolling multi-page view.
 * Instance creates the window on first need and Existing only looks it up. Because the window
 * deletes itself on close and the shared QPointer then reads null, the next Instance call builds a
 * fresh window. The constructor sizes it and centres it over the shown main window, or on the
 * primary screen when no main window is shown.
 */
#include "reports/window_PDFView.h"

#include "widgets/Appearance.h"

#include <QApplication>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<window_PDFView>& shared()
{
    // Tracked by QPointer so it clears itself when the window is deleted on close.
    static QPointer<window_PDFView> window;
    return window;
}

// The program's main window: the preview's parent, over which it opens
// whichever window is active.
const QWidget* mainWindow()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<const QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

}

window_PDFView* window_PDFView::Instance()
{
    if (!shared())
        shared() = new window_PDFView;
    return shared();
}

// Never creates a window; null when none is open.
window_PDFView* window_PDFView::Existing()
{
    return shared();
}

window_PDFView::window_PDFView()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("window_PDFView"));
    setWindowTitle(QStringLiteral("Brenquil PDF View"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    m_document = new QPdfDocument(this);
    m_WinPreviewControl1 = new QPdfView(this);
    m_WinPreviewControl1->setObjectName(QStringLiteral("WinPreviewControl1"));
    m_WinPreviewControl1->setPageMode(QPdfView::PageMode::MultiPage);
    m_WinPreviewControl1->setDocument(m_document);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_WinPreviewControl1);
    resize(1220, 600);
    // Centring happens in the constructor, before the first show, so the window appears already
    // placed.
    if (const QWidget* parent = mainWindow())
        CentreOver(this, parent);
    else
        CentreOnMainScreen(this);
}

void window_PDFView::LoadPDF(const QString& file)
{
    // An empty path leaves the current document shown.
    if (file.isEmpty())
        return;
    m_document->load(file);
}

void window_PDFView::Show()
{
    show();
    raise();
    activateWindow();
}
