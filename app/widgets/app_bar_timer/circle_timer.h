#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// A ring whose coloured part is the remaining fraction, counter-clockwise
// from the top.
class CircleTimer final : public QWidget
{
    Q_OBJECT

public:
    explicit CircleTimer(QWidget *parent = nullptr);
    void set(double progress, QColor colour, QColor background = Qt::transparent, double strokeWidth = 2);
    double progress() const { return _progress; }
    QColor colour() const { return _colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _progress = 0;
    QColor _colour;
    QColor _background;
    double _stroke = 2;
};

} // namespace tavrio
