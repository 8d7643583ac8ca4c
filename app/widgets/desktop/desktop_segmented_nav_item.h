#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tavrio {

// One segment of a segmented switch: icon and label, a surface behind it
// while selected. Assistive tools see it as a checked or unchecked button.
class DesktopSegmentedNavItem : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString icon;
        std::function<void()> onTap;
        bool selected = false;
        std::optional<QColor> color; // icon and label while selected
    };

    DesktopSegmentedNavItem(Options options, const DesktopSegmentedNavStyle &style, QWidget *parent = nullptr);

    bool selected() const { return _options.selected; }
    void setSelected(bool selected);
    QColor foregroundColor() const;
    QColor boxColor() const { return _box; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    QColor targetBox() const;

    Options _options;
    DesktopSegmentedNavStyle _style;
    QVariantAnimation *_fade = nullptr;
    QColor _box;
};

} // namespace tavrio
