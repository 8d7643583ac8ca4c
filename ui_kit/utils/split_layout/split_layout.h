#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"
#include "ui_kit/utils/split_layout/split_layout_config.h"
#include "ui_kit/utils/split_layout/split_layout_style.h"

#include <QPointer>

class QPropertyAnimation;

namespace ui_kit {

class SplitDivider;

// Two panes with a draggable divider; all geometry comes from the controller.
class SplitLayout final : public MvcView<SplitLayoutController>
{

public:
    SplitLayout(SplitLayoutController *controller, SplitLayoutConfig config,
                const SplitLayoutStyle &style = {}, QWidget *parent = nullptr);
    ~SplitLayout() override;

    const SplitLayoutConfig &config() const { return _config; }
    SplitDivider *divider() const { return _divider; }
    // Places the panes for the controller's current state.
    void relayout();

protected:
    void onInitState() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *piece, QPropertyAnimation *animation, const QRectF &rect);

    SplitLayoutConfig _config;
    SplitLayoutStyle _style;
    SplitDivider *_divider = nullptr;
    QPropertyAnimation *_primaryAnimation = nullptr;
    QPropertyAnimation *_secondaryAnimation = nullptr;
    QPropertyAnimation *_dividerAnimation = nullptr;
    bool _laidOut = false; // the first placement never animates
    bool _drawerDragging = false;
    QPointF _lastDragPos;
};

} // namespace ui_kit
