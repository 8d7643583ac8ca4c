#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

// A row of the detail panel's lists. A tap, or Enter or Space while it has the
// focus, runs onTap; without onTap it takes neither taps nor the focus. Its
// hover-only controls show while the pointer is over it or the focus is
// inside it, so the keyboard reaches them too.
class DetailHoverRow : public QWidget
{
    Q_OBJECT

public:
    explicit DetailHoverRow(QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(_onTap); }
    // The pointer's enter and leave; tests call it in place of a real pointer.
    void setHovered(bool hovered);
    bool isHovered() const { return _hovered; }
    // Hovered, or the focus is on the row or one of its controls.
    bool isRevealed() const;
    // A rounded soft background while revealed.
    void setPaintsHover(bool paints) { _paintsHover = paints; }

Q_SIGNALS:
    void revealChanged();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _refresh();
    void _tapLater();

    std::function<void()> _onTap;
    bool _hovered = false;
    bool _pressed = false;
    bool _revealed = false;
    bool _paintsHover = false;
};

} // namespace tavrio
