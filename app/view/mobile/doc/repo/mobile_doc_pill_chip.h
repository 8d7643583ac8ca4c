#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A tag as a pill: primary text on primary at 12 % with a border of primary
// at 22 %. A tap searches by the tag; its accessible name is the tag.
class MobileDocPillChip final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileDocPillChip(const QString &tag, double pixels = 12, int weight = 500, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _font;
};

} // namespace tavrio
