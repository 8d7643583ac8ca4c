#pragma once

#include "ui_kit/utils/split_layout/split_layout_style.h"

#include <QWidget>

namespace ui_kit {

class SplitLayout;

// The 8 px band between the panes: a thin line to drag, or, while one pane
// fills the area, a handle that opens the primary pane again.
class SplitDivider final : public QWidget
{
    Q_OBJECT

public:
    SplitDivider(SplitLayout *layout, const SplitLayoutStyle &style);

    bool showsOpenHandle() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    SplitLayout *_layout;
    SplitLayoutStyle _style;
    bool _pressed = false;
    bool _moved = false;
    bool _hovered = false;
    QPointF _lastPos;
};

} // namespace ui_kit
