#pragma once

#include <QWidget>

namespace tavrio {

// The bar fixed below a page's content: the surface at 96 % with a hairline
// in the outline-variant colour above it.
class MobileBottomBar final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
