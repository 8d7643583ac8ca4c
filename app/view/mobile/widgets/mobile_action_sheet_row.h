#pragma once

#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One row of an action sheet; a disabled row is a disabled button, so no
// tap, key or click reaches its action.
class MobileActionSheetRow final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileActionSheetRow(const MobileActionSheetItem &item, QWidget *parent = nullptr);

    struct Colours
    {
        QColor icon;
        QColor iconBox;
        QColor title;
        QColor chevron;
    };
    Colours colours() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileActionSheetItem _item;
};

} // namespace tavrio
