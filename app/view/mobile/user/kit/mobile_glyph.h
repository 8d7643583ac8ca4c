#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

namespace tavrio {

// One Material icon that takes no input: a bar's leading sign, a header's mark.
class MobileGlyph final : public QWidget
{
    Q_OBJECT

public:
    MobileGlyph(const QString &icon, int pixels, MobileRole colour, int box = 0, QWidget *parent = nullptr);

    const QString &icon() const { return _icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    int _pixels;
    MobileRole _colour;
};

} // namespace tavrio
