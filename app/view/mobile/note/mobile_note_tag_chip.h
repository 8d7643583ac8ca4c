#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A tag of a note card: a pill in the primary container colour with the
// name in the primary colour; a tap searches the notes of that tag.
class MobileNoteTagChip final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileNoteTagChip(const QString &tag, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
