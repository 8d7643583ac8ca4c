#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tavrio {

enum class TitlebarNavIconType { sidebarExpanded, sidebarCollapsed, rightSidebarExpanded, rightSidebarCollapsed, back, forward };

// The chrome's line drawings on a 20 × 20 box, scaled into `box`.
void paintTitlebarNavIcon(QPainter &painter, const QRectF &box, TitlebarNavIconType type, const QColor &colour);

class TitlebarNavIcon final : public QWidget
{
    Q_OBJECT

public:
    TitlebarNavIcon(TitlebarNavIconType type, int size, QWidget *parent = nullptr);
    TitlebarNavIconType type() const { return _type; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitlebarNavIconType _type;
};

} // namespace tavrio
