#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A chosen tag on the create-repository page: the name on the primary colour
// with a small close icon; a tap takes the tag off.
class MobileSelectedTagPill final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileSelectedTagPill(const QString &tag, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
