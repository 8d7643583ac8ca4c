#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>

#include <functional>

namespace tavrio {

// Draws a widget through an anti-aliased path, so children that reach the
// corners of a rounded card stay inside it.
class RoundedClipEffect final : public QGraphicsEffect
{
public:
    // The path in the widget's own coordinates, asked at every paint.
    explicit RoundedClipEffect(std::function<QPainterPath(const QRectF &)> path, QObject *parent = nullptr);

protected:
    void draw(QPainter *painter) override;

private:
    std::function<QPainterPath(const QRectF &)> _path;
};

} // namespace tavrio
