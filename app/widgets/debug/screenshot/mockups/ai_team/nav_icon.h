#pragma once

#include "app/widgets/debug/screenshot/mockups/mockup_box.h"

namespace tavrio {

// One entry of the navigation panel: a rounded tile with its icon; the label
// is the tooltip, not drawn.
class NavIcon final : public MockupBox
{
    Q_OBJECT

public:
    NavIcon(const QString &icon, const QString &label, bool active, QWidget *parent = nullptr);

    bool isActive() const { return _active; }

private:
    static Look lookFor(bool active);
    bool _active;
};

} // namespace tavrio
