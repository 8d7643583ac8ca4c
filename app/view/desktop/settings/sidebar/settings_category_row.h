#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// One category of the sidebar: an indicator bar on the selected row (eased
// in over 160 ms), the icon and the name cut with an ellipsis, and an
// optional dot after the name.
class SettingsCategoryRow final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kIndicatorMs = 160;

    SettingsCategoryRow(const QString &category, const QString &icon, QWidget *parent = nullptr);

    const QString &category() const { return _category; }
    void setSelected(bool selected);
    bool selected() const { return _selected; }
    void setDot(bool dot);
    bool dot() const { return _dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _category;
    QString _icon;
    bool _selected = false;
    bool _dot = false;
    double _indicator = 0;
    QVariantAnimation *_animation;
};

} // namespace tavrio
