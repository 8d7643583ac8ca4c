#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One of the two tab titles in the notes page's bar: the shown tab's label
// is stronger and underlined (up to 20 wide).
class MobileNoteTabLabel final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit MobileNoteTabLabel(const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected = false;
};

} // namespace tavrio
