#pragma once

#include <QWidget>

namespace tavrio {

// One endless wheel of two-digit values 00 .. range-1 that wraps around:
// dragged, scrolled or stepped with the arrow keys; the middle row is the value.
class DurationWheel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 34;

    DurationWheel(int range, const QString &name, QWidget *parent = nullptr);

    int range() const { return _range; }
    int value() const { return _value; }
    void setValue(int value);
    // Moves by whole rows, wrapping at the ends.
    void step(int rows);
    QSize sizeHint() const override { return {64, 170}; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int _range;
    int _value = 0;
    int _pressY = 0;
    int _dragOffset = 0;
    bool _dragging = false;
    int _wheelRemainder = 0;
};

} // namespace tavrio
