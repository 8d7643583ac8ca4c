/*
 * Opens popups in the right overlay and closes them from a widget inside. The drop-down functions
 * wrap the built content in a PopupStack with an anchor position and hand it to the plain or modal
 * show function. Closing works the other way round, by climbing from the widget to the nearest
 * popup of the same kit.
 */
#include "ui_kit/popup/popup_window.h"

#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_stack.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/popup_window_widget.h"

namespace ui_kit {

namespace {

PopupOverlay *overlayFor(QWidget *context, const PopupKit &kit)
{
    return kit.nearestOverlay ? PopupOverlay::nearest(context) : PopupOverlay::root(context);
}

PopupWindowWidget *popupOf(QWidget *context, const PopupKit &kit)
{
    // A popup of the other kit is passed over and the climb goes on, so a widget in nested popups
    // closes the one that belongs to its kit.
    for (QWidget *w = context; w; w = w->parentWidget()) {
        auto *popup = qobject_cast<PopupWindowWidget *>(w);
        if (popup && popup->kit() == kit.id)
            return popup;
    }
    return nullptr;
}

QRectF anchorIn(QWidget *context, QWidget *overlay, QPointF offset)
{
    // The overlay need not be an ancestor of the context, so both are mapped to the window and
    // subtracted. A context at (100, 50) and an overlay at (20, 10) give an anchor at (80, 40).
    return QRectF(QPointF(context->mapTo(overlay->window(), offset.toPoint()))
                      - QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0))),
                  QSizeF(context->size()));
}

} // namespace

PopupWindowWidget *showPopupWindow(QWidget *context, QWidget *content, const PopupKit &kit)
{
    return new PopupWindowWidget(overlayFor(context, kit), content, false, kit);
}

PopupWindowWidget *showModalPopupWindow(QWidget *context, QWidget *content, const PopupKit &kit)
{
    // A modal popup goes to the root overlay whatever the kit says; the kit is still passed on, as
    // popupOf compares its id.
    return new PopupWindowWidget(PopupOverlay::root(context), content, true, kit);
}

void hideDropMenu(QWidget *context, const PopupKit &kit)
{
    if (PopupWindowWidget *popup = popupOf(context, kit))
        popup->close();
}

QPointer<KeyHold> hideDropMenuForPage(QWidget *context, const PopupKit &kit)
{
    PopupWindowWidget *popup = popupOf(context, kit);
    return popup ? popup->closeForPage() : nullptr;
}

PopupWindowWidget *showCustomDropMenu(const std::function<QWidget *()> &builder, QWidget *context,
                                      double height, double width, const CustomDropMenuOptions &options,
                                      const PopupKit &kit)
{
    // This must be the same overlay the show functions pick below, because the anchor and the
    // stack's size are measured in it.
    PopupOverlay *overlay = options.modal ? PopupOverlay::root(context) : overlayFor(context, kit);
    auto *stack = new PopupStack;
    // Sized before setPosition, which lays out at once with the current size.
    stack->resize(overlay->size());
    PopupPosition p;
    p.anchorRect = anchorIn(context, overlay, options.offset);
    p.alignment = options.alignment;
    p.fallbackAlignment = Alignment::bottomRight();
    p.keepInside = true;
    p.verticalAlignment = VerticalAlignment::top;
    p.width = width;
    p.height = height;
    p.insets = options.contentInsets;
    stack->setPosition(builder(), p);
    if (!options.modal)
        return showPopupWindow(context, stack, kit);
    PopupWindowWidget *popup = showModalPopupWindow(context, stack, kit);
    popup->addWindowDragStrip();
    return popup;
}

PopupWindowWidget *showEditorCustomDropMenu(const std::function<QWidget *()> &builder, QWidget *context)
{
    // Height comes before width: 280 high and 240 wide.
    return showCustomDropMenu(builder, context, 280, 240, {}, PopupKit::editor());
}

} // namespace ui_kit
