#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One action of the record sheet: an icon tile, the bold label and a chevron;
// a destructive one in the danger colours.
class ProgressActionRow final : public DesktopPressable
{
    Q_OBJECT

public:
    ProgressActionRow(const QString &icon, const QString &label, bool destructive, QWidget *parent = nullptr);

    bool isDestructive() const { return _destructive; }
    QSize sizeHint() const override { return {240, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    bool _destructive;
};

} // namespace tavrio
