#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A tag chip of the search filter drawer: selected in the primary colour on
// the primary container with a check mark, otherwise muted in the outline.
class MobileFilterTagChip final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileFilterTagChip(const QString &tag, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    bool _selected;
};

} // namespace tavrio
