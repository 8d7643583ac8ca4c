/*
 * Runs a menu as a chain of open levels, one panel each, and opens such chains in a popup window.
 * Level 0 is the configured list; a deeper level points at the `children` of an entry in the level
 * before it, so those pointers hold only while _config.menus stays unchanged. The vectors of
 * levels, rects, parents, panels and positions share one index and shrink together. Submenus open
 * a turn of the event loop after they are requested, and panels are placed again whenever the
 * widget is resized.
 */
#include "ui_kit/popup/drop_menu_widget.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QPointer>
#include <QTimer>

namespace ui_kit {

DropMenuWidget::DropMenuWidget(DropMenuConfig config, const DropMenuStyle &style, QWidget *parent)
    : PopupStack(parent), _config(std::move(config)), _style(style)
{
    // Points at the member, as the parameter has been moved from. buildPopupWidgets reads the
    // level's rect, so these pushes come before it; level 0 has no parent entry, hence the null.
    _levels.push_back(&_config.menus);
    _levelRects.push_back(_config.anchorRect);
    _levelParents.push_back(nullptr);
    buildPopupWidgets(0);
}

DropMenuWidget::~DropMenuWidget() = default;

// Expects the level's list, rect and parent to be pushed already. A submenu's rect is that of its
// entry, so the submenu goes to the right of the entry, with the left as the fallback.
void DropMenuWidget::buildPopupWidgets(int k)
{
    auto *panel = new DropMenuPanel(this, k);
    PopupPosition p;
    p.anchorRect = _levelRects[k];
    p.keepInside = true;
    p.verticalAlignment = VerticalAlignment::top;
    if (k == 0) {
        p.alignment = _config.popupAlignment.value_or(Alignment::bottomLeft());
        p.fallbackAlignment = _config.fallbackAlignment.value_or(Alignment::bottomRight());
    } else {
        p.alignment = Alignment::centerRight();
        p.fallbackAlignment = Alignment::centerLeft();
    }
    const QSize s = panel->contentSize();
    p.width = s.width();
    p.height = s.height();
    if (int(_panels.size()) <= k) {
        _panels.resize(k + 1, nullptr);
        _panelPositions.resize(k + 1);
    }
    _panels[k] = panel;
    _panelPositions[k] = p;
    placePanel(k);
}

void DropMenuWidget::placePanel(int k)
{
    // Caps a copy, so the stored height stays that of the whole content: an 800 high panel gets
    // 600 in a window 600 high, and 800 again once the window grows to 900.
    PopupPosition p = _panelPositions[k];
    // Longer than the window: the column scrolls.
    if (height() > 0)
        p.height = std::min(*p.height, double(height()));
    setPosition(_panels[k], p);
}

void DropMenuWidget::resizeEvent(QResizeEvent *event)
{
    for (int k = 0; k < int(_panels.size()); ++k)
        placePanel(k);
    PopupStack::resizeEvent(event);
}

void DropMenuWidget::truncateLevels(int count)
{
    // Goes from the deepest level up, so that `k` is the last index of each vector when they are
    // popped. Callers pass at least 1, which keeps level 0 open.
    while (int(_levels.size()) > count) {
        const int k = int(_levels.size()) - 1;
        if (DropMenuPanel *panel = _panels[k]) {
            removeChild(panel);
            panel->hide();
            // Deleted later, not here: the call may come from a key handled by an entry inside
            // this very panel, and that handler still has to return. Until then the panel is
            // hidden.
            panel->deleteLater();
        }
        _panels.pop_back();
        _panelPositions.pop_back();
        _levels.pop_back();
        _levelRects.pop_back();
        _levelParents.pop_back();
    }
}

void DropMenuWidget::closeLevelsBelow(int k)
{
    truncateLevels(k + 1);
    for (DropMenuPanel *panel : _panels)
        panel->refreshHighlights();
}

void DropMenuWidget::showChildrenMenu(int k, const DropMenu *entry, QWidget *context, bool focusFirst)
{
    // The newest request of a level is the one that counts: entries entered or tapped
    // one after another before a turn ran leave the last one's submenu open, not the first's.
    if (int(_childRequests.size()) <= k)
        _childRequests.resize(k + 1, 0);
    // With two requests at level 0 in one turn, the first holds 1 and the second 2; the first's
    // callback then finds 2 in the counter and stops.
    const quint64 request = ++_childRequests[k];
    if (int(_levels.size()) > k + 1 && _levelParents[k + 1] == entry) {
        if (focusFirst && _panels[k + 1])
            _panels[k + 1]->focusFirstEntry();
        return;
    }
    // Measured now and captured by value, so the delayed call needs no `context`. mapTo requires
    // `context` to be a descendant of this widget.
    const QRectF rect(QPointF(context->mapTo(this, QPoint(0, 0))), QSizeF(context->size()));
    truncateLevels(k + 1);
    for (DropMenuPanel *panel : _panels)
        panel->refreshHighlights();
    QPointer<DropMenuWidget> guard(this);
    // Having `this` as the timer's context makes Qt drop the call if the menu is destroyed first.
    // `entry` is kept as a plain pointer and so has to belong to _config.menus.
    QTimer::singleShot(0, this, [this, guard, k, entry, rect, focusFirst, request] {
        // A later request of this level, or its own level closed meanwhile: nothing to open.
        if (!guard || _childRequests[k] != request || int(_levels.size()) < k + 1)
            return;
        truncateLevels(k + 1);
        // For a disabled or childless entry the request ends here, with the deeper levels closed
        // and nothing opened in their place.
        if (!entry->children.empty() && entry->enabled) {
            _levels.push_back(&entry->children);
            _levelRects.push_back(rect);
            _levelParents.push_back(entry);
            buildPopupWidgets(k + 1);
            if (focusFirst && _panels[k + 1])
                _panels[k + 1]->focusFirstEntry();
        }
        for (DropMenuPanel *panel : _panels)
            panel->refreshHighlights();
    });
}

namespace {

PopupWindowWidget *showMenu(QWidget *context, DropMenuConfig config, bool modal, const PopupKit &kit)
{
    PopupOverlay *overlay = kit.nearestOverlay && !modal ? PopupOverlay::nearest(context) : PopupOverlay::root(context);
    if (config.accessibleName.isEmpty() && context)
        config.accessibleName = context->accessibleName();
    auto *menu = new DropMenuWidget(std::move(config));
    // Qt holds back the resize event of a hidden widget until it shows, so the layout is asked for
    // directly once the size is set.
    menu->resize(overlay->size());
    menu->relayout();
    return modal ? showModalPopupWindow(context, menu, kit) : showPopupWindow(context, menu, kit);
}

// Gives the rect of `context` in the overlay's coordinates by mapping both to their common window.
// With `context` at (300, 200), an offset of (0, 8) and the overlay at (100, 50), the rect starts
// at (200, 158). The offset is rounded to whole pixels.
QRectF anchorOf(QWidget *context, PopupOverlay *overlay, QPointF offset)
{
    return QRectF(QPointF(context->mapTo(overlay->window(), offset.toPoint()))
                      - QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0))),
                  QSizeF(context->size()));
}

} // namespace

PopupWindowWidget *showDropMenu(QWidget *context, std::vector<DropMenu> menus, const DropMenuOptions &options)
{
    DropMenuConfig config;
    config.anchorRect = anchorOf(context, PopupOverlay::root(context), options.offset);
    config.menus = std::move(menus);
    config.width = options.width;
    config.itemHeight = options.itemHeight;
    config.popupAlignment = options.alignment;
    // Without a value the config keeps its own padding, 8 left and right; an explicit zero margin
    // does replace it.
    if (options.itemPadding)
        config.itemPadding = *options.itemPadding;
    return showMenu(context, std::move(config), options.modal, PopupKit::pages());
}

PopupWindowWidget *showMouseDropMenu(QWidget *context, const QRectF &anchorRect, std::vector<DropMenu> menus,
                                     double width, double itemHeight)
{
    DropMenuConfig config;
    config.anchorRect = anchorRect;
    config.menus = std::move(menus);
    config.width = width;
    config.itemHeight = itemHeight;
    return showMenu(context, std::move(config), false, PopupKit::pages());
}

PopupWindowWidget *showEditorDropMenu(QWidget *context, std::vector<DropMenu> menus, double itemHeight,
                                      const EditorDropMenuOptions &options)
{
    const PopupKit &kit = PopupKit::editor();
    // The anchor must be measured against the overlay that showMenu fills with the menu, or the
    // menu would be shifted by the distance between the two overlays.
    PopupOverlay *overlay = options.modal ? PopupOverlay::root(context) : PopupOverlay::nearest(context);
    DropMenuConfig config;
    config.anchorRect = anchorOf(context, overlay, QPointF());
    config.menus = std::move(menus);
    config.width = options.childrenWidth;
    config.itemHeight = itemHeight;
    config.popupAlignment = options.popupAlignment;
    config.maxHeight = options.maxHeight;
    config.fallbackAlignment = options.fallbackAlignment;
    config.perEntryExtras = true;
    return showMenu(context, std::move(config), options.modal, kit);
}

PopupWindowWidget *showEditorMouseDropMenu(QWidget *context, const QRectF &anchorRect, std::vector<DropMenu> menus)
{
    // No alignment is set, so level 0 goes to the rect's bottom left, with the bottom right as the
    // fallback.
    DropMenuConfig config;
    config.anchorRect = anchorRect;
    config.menus = std::move(menus);
    config.width = 260;
    config.itemHeight = 30;
    config.perEntryExtras = true;
    return showMenu(context, std::move(config), false, PopupKit::editor());
}

} // namespace ui_kit
