#include "reports/window_PDFView.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<window_PDFView>& shared()
{
    static QPointer<window_PDFView> window;
    return window;
}

}

window_PDFView* window_PDFView::Instance()
{
    if (!shared())
        shared() = new window_PDFView;
    return shared();
}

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
    // Over the window it was opened from.
    if (const QWidget* parent = QApplication::activeWindow())
        move(parent->geometry().center() - rect().center());
}

void window_PDFView::LoadPDF(const QString& file)
{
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
