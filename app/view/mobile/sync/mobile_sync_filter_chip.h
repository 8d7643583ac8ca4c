#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A filter chip of the sync queue page: tinted with a primary border and
// text while selected, outlined and muted otherwise.
class MobileSyncFilterChip final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileSyncFilterChip(const QString &label, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};

} // namespace tavrio
