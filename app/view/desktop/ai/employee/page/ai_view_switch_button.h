#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The sidebar's compact "项目" / "技能" switch: icon and bold label, in the strong
// primary colour on a primary tint while its view is shown, muted otherwise.
class AiViewSwitchButton final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 34;

    AiViewSwitchButton(QString icon, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    bool _selected = false;
};

} // namespace tavrio
