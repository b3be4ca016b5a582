#include "widgets/Appearance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

QFont SystemFont(int size, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

void SetColors(QWidget* widget, QColor text, std::optional<QColor> background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    if (background) {
        palette.setColor(QPalette::Base, *background);
        palette.setColor(QPalette::Window, *background);
    }
    widget->setPalette(palette);
}

void SetBackground(QWidget* window, QColor colour)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void CentreOnMainScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void ShowInFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void HideInactiveSelection(QWidget* area)
{
    QPalette palette = area->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    area->setPalette(palette);
}

void RemoveFromTabChain(QWidget* root)
{
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::ClickFocus);
    }
}

void ShrinkFontToFit(QWidget* control, const QString& text, int width)
{
    QFont font = control->font();
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    control->setFont(font);
}
