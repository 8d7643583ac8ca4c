#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QWidget>

class QScrollArea;

namespace tavrio {

struct DesktopPanelStyle;

class DesktopPanel;

// The account pages' background with one centred card that scrolls when the
// window is lower than the card.
class DesktopAuthPageFrame : public QWidget
{
    Q_OBJECT

public:
    DesktopAuthPageFrame(QWidget *child, int maxCardWidth, const DesktopAuthStyle &style, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return _scroll; }
    // The card's box in this frame's coordinates, its shadow left out.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Card;
    DesktopPanelStyle cardStyle() const;

    DesktopAuthStyle _style;
    QScrollArea *_scroll = nullptr;
    Card *_card = nullptr;
};

} // namespace tavrio
