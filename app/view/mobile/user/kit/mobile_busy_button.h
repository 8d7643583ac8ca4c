#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// The main button of the account forms: full width, filled in the primary
// colour; while busy it is disabled and turns a small white circle in place
// of its label.
class MobileBusyButton final : public DesktopPressable
{
    Q_OBJECT

public:
    MobileBusyButton(const QString &text, int height, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *_turn;
    int _angle = 0;
    bool _busy = false;
};

} // namespace tavrio
