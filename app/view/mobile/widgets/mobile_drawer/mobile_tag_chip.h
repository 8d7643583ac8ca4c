#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A tag of the drawer: secondary-container when selected, a faint surface
// otherwise; a tap toggles the tab's filter.
class MobileTagChip final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileTagChip(const QString &tag, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    QColor fillColour() const;
    QColor textColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};

} // namespace tavrio
