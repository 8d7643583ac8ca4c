#pragma once

#include <QColor>
#include <QScrollBar>

namespace tavrio {

// A scrollbar laid over the grid: no track, a rounded thumb of the given
// thickness, drawn whenever there is something to scroll.
class TableScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    TableScrollBar(Qt::Orientation orientation, QColor thumb, int thickness, QWidget *parent = nullptr);

    // The thumb's rectangle in this widget; empty when nothing scrolls.
    QRect thumbRect() const;
    void setThumbColour(const QColor &thumb);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _thumb;
    int _thickness;
};

} // namespace tavrio
