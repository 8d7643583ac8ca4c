#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The note list's compact filter and sort buttons: an icon and an optional
// label, highlighted while their filter is on.
class NoteSidebarToolButton final : public DesktopPressable
{
    Q_OBJECT

public:
    NoteSidebarToolButton(QString icon, const QString &tooltip, QString label, bool selected, int minWidth,
                          QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    bool selected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _label;
    bool _selected;
    int _minWidth;
};

} // namespace tavrio
