#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A text button of the account pages ("忘记密码？" and the like).
class DesktopAuthLinkButton : public DesktopPressable
{
    Q_OBJECT

public:
    DesktopAuthLinkButton(const QString &label, const DesktopAuthStyle &style, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonStyle _style;
};

} // namespace tavrio
