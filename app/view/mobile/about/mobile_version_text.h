#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The running version at the right of the version card; a red dot on its
// top right corner while a different released version is known.
class MobileVersionText final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileVersionText(const QString &version, QWidget *parent = nullptr);

    void setDot(bool dot);
    bool hasDot() const { return _dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _dot = false;
};

} // namespace tavrio
