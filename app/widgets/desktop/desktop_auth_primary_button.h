#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// The account pages' full-width main button; while loading it shows a
// spinner instead of its content and takes no presses.
class DesktopAuthPrimaryButton : public DesktopPressable
{
    Q_OBJECT

public:
    DesktopAuthPrimaryButton(const QString &label, QString icon, const DesktopAuthStyle &style,
                             QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    DesktopAuthStyle _style;
    QVariantAnimation *_spin = nullptr;
    int _angle = 0;
    bool _loading = false;
};

} // namespace tavrio
