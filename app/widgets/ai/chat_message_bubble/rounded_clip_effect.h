#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

// Draws a widget through an anti-aliased path, so children that reach the
// corners of a rounded card stay inside it.
class RoundedClipEffect final : public QGraphicsEffect
{
public:
    // The path in the target's own coordinates, asked at every paint; set the
    // effect on `target`, which also owns it.
    RoundedClipEffect(std::function<QPainterPath(const QRectF &)> path, QWidget *target);

protected:
    void draw(QPainter *painter) override;

private:
    std::function<QPainterPath(const QRectF &)> _path;
    QPointer<QWidget> _target;
};

} // namespace tavrio
