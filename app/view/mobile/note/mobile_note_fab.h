#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A round floating button of the notes tab: one icon on the primary
// container colour; its accessible name says what it does.
class MobileNoteFab final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kSize = 52;

    MobileNoteFab(const QString &icon, const QString &name, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
};

} // namespace tavrio
