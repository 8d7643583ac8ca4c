#pragma once

#include "app/service/theme/argb_color.h"
#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A cell of the custom palette grid: the field's label, its "#RRGGBB" code
// and a 34 × 34 circle of the colour.
class MobileCustomColorCell final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileCustomColorCell(const QString &key, const QString &label, const ArgbColor &color, QWidget *parent = nullptr);

    const QString &key() const { return _key; }
    const QString &label() const { return _label; }
    QString code() const { return _color.hex(); }
    QSize sizeHint() const override { return {160, 54}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _key;
    QString _label;
    ArgbColor _color;
};

} // namespace tavrio
