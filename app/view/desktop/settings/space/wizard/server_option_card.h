#pragma once

#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"

#include <QAbstractButton>

namespace tavrio {

// One choice of synchronisation server: icon, title and a line; the selected
// card is tinted, outlined twice as thick in the primary colour and checked.
class ServerOptionCard final : public QAbstractButton
{
    Q_OBJECT

public:
    ServerOptionCard(const QString &title, const QString &line, const QString &glyph, bool selected,
                     QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    const QString &line() const { return _line; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // 2.8 times as wide as high.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _line;
    QString _glyph;
    bool _selected;
    SpaceWizardStyle _style;
};

} // namespace tavrio
