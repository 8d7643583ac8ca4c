#pragma once

#include "app/view/mobile/widgets/tag_picker_palette.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One row of the tag sheet: an icon and a one-line label; a selected row is
// accent-tinted and outlined, bold, and ends with a check mark.
class TagPickerRow final : public DesktopPressable
{
    Q_OBJECT

public:
    TagPickerRow(const QString &label, const QString &icon, bool selected, TagPickerStyle style,
                 QWidget *parent = nullptr);

    bool isSelectedRow() const { return _selected; }
    QSize sizeHint() const override { return {300, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    QString _icon;
    bool _selected;
    TagPickerStyle _style;
};

} // namespace tavrio
