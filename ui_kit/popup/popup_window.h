#pragma once

#include "ui_kit/popup/alignment.h"
#include "ui_kit/popup/popup_kit.h"

#include <QMargins>
#include <QPointF>
#include <QPointer>

#include <functional>

class QWidget;

namespace ui_kit {

class KeyHold;
class PopupWindowWidget;

// Shows `content` above the page as a non-modal popup of `kit` (the window's
// root overlay, or the nearest one for the editor's kit). Wait for its
// `closed` signal to act after it is gone.
PopupWindowWidget *showPopupWindow(QWidget *context, QWidget *content,
                                   const PopupKit &kit = PopupKit::pages());
// Shows `content` as a modal popup behind a transparent barrier.
PopupWindowWidget *showModalPopupWindow(QWidget *context, QWidget *content,
                                        const PopupKit &kit = PopupKit::pages());

// Closes the popup of `kit` that `context` stands in; nothing when there is none.
void hideDropMenu(QWidget *context, const PopupKit &kit = PopupKit::pages());
// The same for a choice that opens a page (PopupWindowWidget::closeForPage).
QPointer<KeyHold> hideDropMenuForPage(QWidget *context, const PopupKit &kit = PopupKit::pages());

struct CustomDropMenuOptions
{
    Alignment alignment = Alignment::bottomLeft();
    bool modal = false;
    QPointF offset;
    // The content's shadow band: the panel grows by it, the box inside keeps
    // its size and its place against the anchor.
    QMargins contentInsets;
};

// A drop-down panel of `width` × `height` built by `builder`, placed against
// `context` (bottom-left, falling back to bottom-right, kept inside the window).
PopupWindowWidget *showCustomDropMenu(const std::function<QWidget *()> &builder, QWidget *context,
                                      double height, double width,
                                      const CustomDropMenuOptions &options = {},
                                      const PopupKit &kit = PopupKit::pages());
// The editor kit's panel: 240 × 280 against the element's own top-left corner, never modal.
PopupWindowWidget *showEditorCustomDropMenu(const std::function<QWidget *()> &builder, QWidget *context);

} // namespace ui_kit
