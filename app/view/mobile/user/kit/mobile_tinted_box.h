#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

namespace tavrio {

class MobileText;

// A rounded note on a tint of the primary colour: an icon and a text.
class MobileTintedBox final : public QWidget
{
    Q_OBJECT

public:
    MobileTintedBox(const QString &icon, const QString &text,
                    MobileRole tint = MobileRole(&MobileKitStyle::primaryContainer, 0.5), QWidget *parent = nullptr);

    MobileText *textItem() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileRole _tint;
    MobileText *_text;
};

} // namespace tavrio
