#include "app/widgets/nav/titlebar_nav_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

void strokeLines(QPainter &p, std::initializer_list<std::initializer_list<QPointF>> polylines, double width,
                 const QColor &colour)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const auto &line : polylines) {
        QPainterPath path;
        bool first = true;
        for (const QPointF &pt : line) {
            if (first)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            first = false;
        }
        p.drawPath(path);
    }
}

void sidebar(QPainter &p, double dividerX, const QColor &colour)
{
    p.setPen(QPen(colour, 1.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 3, 14, 14), 3.1, 3.1);
    p.drawLine(QPointF(dividerX, 5.1), QPointF(dividerX, 14.9));
}

} // namespace

void paintTitlebarNavIcon(QPainter &p, const QRectF &box, TitlebarNavIconType type, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 20.0, box.height() / 20.0);
    switch (type) {
    case TitlebarNavIconType::back:
        strokeLines(p, {{{12.7, 5.1}, {7.6, 10}, {12.7, 14.9}}, {{7.8, 10}, {17, 10}}}, 1.65, colour);
        break;
    case TitlebarNavIconType::forward:
        strokeLines(p, {{{7.3, 5.1}, {12.4, 10}, {7.3, 14.9}}, {{12.2, 10}, {3, 10}}}, 1.65, colour);
        break;
    case TitlebarNavIconType::sidebarExpanded: sidebar(p, 8.1, colour); break;
    case TitlebarNavIconType::sidebarCollapsed: sidebar(p, 6.1, colour); break;
    case TitlebarNavIconType::rightSidebarExpanded: sidebar(p, 11.9, colour); break;
    case TitlebarNavIconType::rightSidebarCollapsed: sidebar(p, 13.9, colour); break;
    }
    p.restore();
}

TitlebarNavIcon::TitlebarNavIcon(TitlebarNavIconType type, int size, QWidget *parent) : QWidget(parent), _type(type)
{
    setFixedSize(size, size);
}

void TitlebarNavIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTitlebarNavIcon(p, QRectF(rect()), _type, palette().color(QPalette::WindowText));
}

} // namespace tavrio
