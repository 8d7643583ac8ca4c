#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The bar action that flips between the light and the dark mode; its icon
// and tooltip follow the theme service.
class MobileThemeToggle final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kToLight = QStringLiteral("切换到浅色模式");
    static inline const QString kToDark = QStringLiteral("切换到深色模式");

    explicit MobileThemeToggle(QWidget *parent = nullptr);

    bool showsDark() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
};

} // namespace tavrio
