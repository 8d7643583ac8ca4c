#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QMargins>

#include <functional>
#include <optional>

class QBoxLayout;

namespace tavrio {

// A bordered card (radius 8, no shadow) around one child. With a tap action
// the whole card reacts, with a pressed tint clipped to its shape, and is
// reached by Tab; without one it takes no taps at all.
class MobileSurfaceCard : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        std::function<void()> onTap;
        QMargins padding{14, 14, 14, 14};
        QMargins margin;
        std::optional<QColor> color;       // surface at 98 % when absent
        std::optional<QColor> borderColor; // outline-variant when absent
        QString accessibleName;
    };

    explicit MobileSurfaceCard(QWidget *child, Options options, QWidget *parent = nullptr);

    bool isTappable() const { return bool(_options.onTap); }
    QColor fillColour() const;
    QColor borderColour() const;
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    Options _options;
};

} // namespace tavrio
