#pragma once

#include "app/widgets/desktop/desktop_controls_style.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tavrio {

// A hover-aware list row: leading view, title with an optional subtitle, trailing view.
class DesktopListItem : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopListItem)

public:
    struct Options
    {
        QString title;
        QString subtitle; // empty: title line only
        QWidget *leading = nullptr;
        QWidget *trailing = nullptr;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
    };

    DesktopListItem(Options options, DesktopListItemStyle style, QWidget *parent = nullptr);

    bool hovered() const { return _hovered; }
    bool tappable() const { return bool(_options.onTap); }
    // Taps the row as a click, a key or an assistive tool does.
    void click();
    bool pressed() const { return _pressed; }
    QColor backgroundColor() const { return _background; }
    QRect titleRect() const;
    QRect subtitleRect() const;
    void setHovered(bool hovered);

Q_SIGNALS:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class TextColumn;

    Options _options;
    DesktopListItemStyle _style;
    TextColumn *_text = nullptr;
    QVariantAnimation *_fade = nullptr;
    QColor _background;
    bool _hovered = false;
    bool _pressed = false;
    bool _longPressed = false;
    class QTimer *_longPressTimer = nullptr;
};

} // namespace tavrio
