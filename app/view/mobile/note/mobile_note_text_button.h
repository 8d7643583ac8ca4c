#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// A flat text button with a leading icon, in the primary colour ("重试").
class MobileNoteTextButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileNoteTextButton(const QString &icon, const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
};

} // namespace tavrio
