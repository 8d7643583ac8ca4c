#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One choice of synchronisation server: an icon box, the title and a line;
// the selected card has a 2-pixel primary border, a primary-tinted icon box,
// a primary title and a check mark at its end.
class MobileServerOptionCard final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileServerOptionCard(const QString &icon, const QString &title, const QString &line, bool selected,
                           QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    const QString &line() const { return _line; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _line;
    bool _selected;
};

} // namespace tavrio
