#pragma once

#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"

#include <QPushButton>

namespace tavrio {

// The wizards' buttons: filled in the primary colour or outlined, with an
// optional leading glyph; disabled ones fade.
class WizardButton final : public QPushButton
{
    Q_OBJECT

public:
    enum class Kind { filled, outlined };

    WizardButton(const QString &text, const QString &glyph, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return _kind; }
    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString _glyph;
    Kind _kind;
    SpaceWizardStyle _style;
    bool _hovered = false;
};

} // namespace tavrio
