#include "preview/window_PDFView.h"

#include "core/WorkProgress.h"
#include "widgets/Appearance.h"
#include "widgets/BusyWork.h"
#include "widgets/SharedWindow.h"

#include <QKeyEvent>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

SharedWindow<window_PDFView> shared;

const QString PagesRead = QStringLiteral("%1 of %2 pages read for the preview");

// Reads the document for the window's thread; null when cancelled. The view
// lays out every page by its size, which the document reads from the file
// the first time it is asked: asked here, the sizes are at hand by then.
std::unique_ptr<QPdfDocument> ReadDocument(const QString& file, WorkProgress& progress, QThread* windowThread)
{
    auto document = std::make_unique<QPdfDocument>();
    document->load(file);
    const int pages = document->pageCount();
    for (int page = 0; page < pages; ++page) {
        document->pagePointSize(page);
        if (!KeepGoing(&progress, page + 1, pages))
            return nullptr;
    }
    document->moveToThread(windowThread);
    return document;
}

// The preview control with the keys of a document view: PageUp and PageDown
// turn to the top of the previous or next page, Home and End (with or
// without Ctrl) go to the start and the end; the arrows scroll.
class PreviewControl : public QPdfView {
public:
    using QPdfView::QPdfView;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const bool plain = modifiers == Qt::NoModifier;
        const bool plainOrCtrl = plain || modifiers == Qt::ControlModifier;
        if (plain && event->key() == Qt::Key_PageDown)
            TurnPage(1);
        else if (plain && event->key() == Qt::Key_PageUp)
            TurnPage(-1);
        else if (plainOrCtrl && event->key() == Qt::Key_Home)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        else if (plainOrCtrl && event->key() == Qt::Key_End)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        else
            QPdfView::keyPressEvent(event);
    }

private:
    // Past the first or the last page it goes to the start or the end.
    void TurnPage(int step)
    {
        const int page = pageNavigator()->currentPage() + step;
        if (page >= 0 && page < document()->pageCount())
            pageNavigator()->jump(page, {}, zoomFactor());
        else
            verticalScrollBar()->triggerAction(step > 0 ? QAbstractSlider::SliderToMaximum
                                                        : QAbstractSlider::SliderToMinimum);
    }
};

}

window_PDFView* window_PDFView::Instance()
{
    return shared.Instance([] { return new window_PDFView; });
}

window_PDFView* window_PDFView::Existing()
{
    return shared.Existing();
}

window_PDFView::window_PDFView()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("window_PDFView"));
    setWindowTitle(QStringLiteral("Brenquil PDF View"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    m_document = new QPdfDocument(this);
    m_WinPreviewControl1 = new PreviewControl(this);
    m_WinPreviewControl1->setObjectName(QStringLiteral("WinPreviewControl1"));
    m_WinPreviewControl1->setPageMode(QPdfView::PageMode::MultiPage);
    m_WinPreviewControl1->setDocument(m_document);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_WinPreviewControl1);
    resize(1220, 600);
    // Over the main window, whichever window is active.
    if (const QWidget* parent = ShownMainWindow())
        CentreOver(this, parent);
    else
        CentreOnMainScreen(this);
}

bool window_PDFView::LoadPDF(const QString& file)
{
    if (file.isEmpty())
        return true;
    const QPointer<window_PDFView> self(this);
    WorkProgress progress;
    progress.Begin(PagesRead);
    std::unique_ptr<QPdfDocument> document = BusyWork::Compute(
        progress, [&, windowThread = thread()] { return ReadDocument(file, progress, windowThread); });
    if (!document || !self)
        return false;
    document->setParent(this);
    m_WinPreviewControl1->setDocument(document.get());
    delete m_document;
    m_document = document.release();
    return true;
}

void window_PDFView::Show()
{
    ShowInFront(this);
}
