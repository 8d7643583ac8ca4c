#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QMargins>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace tavrio {

// The look of a MobileFieldFrame; its colours are the kit's roles, read when drawn.
struct MobileFieldFrameStyle
{
    double radius = 12;
    std::optional<MobileRole> fill = MobileRole(&MobileKitStyle::surface, 0.7); // none: the outline alone
    MobileRole outline = &MobileKitStyle::outlineVariant;
    MobileRole focusedOutline = &MobileKitStyle::primary;
    // How far the outline sits inside the edge beyond half its width.
    double outlineInset = 0.5;
    QString icon;   // a Material icon in front of the editor; none when empty
    QRectF iconBox; // where the icon goes; a zero height spans the frame's height
    int iconSize = 20;
    MobileRole iconColour = MobileRole(&MobileKitStyle::onSurface, 0.6);
    MobileRole focusedIconColour = &MobileKitStyle::primary;
};

// The rounded box drawn around a frameless editor. It repaints as the editor
// gains and loses the focus: while typing, its outline is two pixels wide in
// the focused colour.
class MobileFieldFrame final : public QWidget
{
    Q_OBJECT

public:
    MobileFieldFrame(QWidget *editor, const QMargins &margins, const MobileFieldFrameStyle &style = {},
                     QWidget *parent = nullptr);

    QWidget *editor() const { return _editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_editor;
    MobileFieldFrameStyle _style;
};

} // namespace tavrio
