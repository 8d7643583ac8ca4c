#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A tag of a task card that is also a filter of the list: tinted and outlined
// while the list filters on it; a click toggles the filter.
class TaskTagFilterChip final : public DesktopPressable
{
    Q_OBJECT

public:
    TaskTagFilterChip(const QString &tag, bool selected, QWidget *parent = nullptr);

    bool selected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};

} // namespace tavrio
