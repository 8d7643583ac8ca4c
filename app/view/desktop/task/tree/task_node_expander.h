#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The expander of an item row: an arrow down when the node is expanded, right
// when collapsed. It follows the node in place, so rows are not rebuilt for it.
class TaskNodeExpander final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kSide = 20;

    explicit TaskNodeExpander(QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    bool expanded() const { return _expanded; }
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _expanded = false;
    ButtonStyle _style;
};

} // namespace tavrio
