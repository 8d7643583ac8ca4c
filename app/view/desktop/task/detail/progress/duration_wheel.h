#pragma once

#include <QWidget>

namespace tavrio {

// One endlessly turning wheel of numbers 0 to count − 1, shown as two digits
// at least: the mouse wheel, a drag or the arrow keys turn it.
class DurationWheel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kItemHeight = 36;
    static constexpr int kVisible = 5;

    DurationWheel(qint64 count, qint64 value, const QString &name, QWidget *parent = nullptr);

    qint64 count() const { return _count; }
    qint64 value() const { return _value; }
    // Whether the user turned it since it opened.
    bool moved() const { return _moved; }
    // Turns by whole steps, wrapping around.
    void turn(qint64 steps);
    static QString label(qint64 value);
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(qint64 value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qint64 _count;
    qint64 _value;
    bool _moved = false;
    int _wheelAngle = 0;
    double _dragFrom = 0;
};

} // namespace tavrio
