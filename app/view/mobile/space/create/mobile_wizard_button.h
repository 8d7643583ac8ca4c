#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The wizard's buttons: filled in primary, outlined, tonal (a primary tint)
// or plain text; an optional leading Material icon; disabled ones fade.
class MobileWizardButton final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Kind { filled, outlined, tonal, text };

    MobileWizardButton(const QString &icon, const QString &text, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    Kind _kind;
};

} // namespace tavrio
