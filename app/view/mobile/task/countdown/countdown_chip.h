#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One quick choice of the countdown limit, "25 分钟"; the chosen one is
// tinted with the accent and ringed by a 2-wide accent border.
class CountdownChip final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit CountdownChip(int minutes, bool highlighted = false, QWidget *parent = nullptr);

    int minutes() const { return _minutes; }
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _minutes;
    bool _highlighted;
};

} // namespace tavrio
