#pragma once

#include <QWidget>

class QPdfDocument;
class QPdfView;

// The window that shows a saved PDF report. One exists at a time; closing it
// ends it, and the next use makes a new one.
class window_PDFView : public QWidget {
    Q_OBJECT
public:
    // The one preview window; creates it when there is none.
    static window_PDFView* Instance();
    // The preview window if one exists, without creating it.
    static window_PDFView* Existing();

    // The preview control, filling the whole window.
    QPdfView* WinPreviewControl1() const { return m_WinPreviewControl1; }
    // Puts the file on show. It is read away from the windows, as long work
    // with a progress window, so they repaint meanwhile. An empty path
    // changes nothing. False when the reading was cancelled or the window
    // closed meanwhile: the window then shows what it showed before.
    bool LoadPDF(const QString& file);
    // Shows the window and brings it to the front, also from minimised.
    void Show();

private:
    window_PDFView();

    QPdfDocument* m_document = nullptr;
    QPdfView* m_WinPreviewControl1 = nullptr;
};
