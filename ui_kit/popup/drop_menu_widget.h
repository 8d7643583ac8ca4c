#pragma once

#include "ui_kit/popup/alignment.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_style.h"
#include "ui_kit/popup/popup_kit.h"
#include "ui_kit/popup/popup_stack.h"

#include <QMargins>
#include <QRectF>

#include <limits>

namespace ui_kit {

class DropMenuPanel;

struct DropMenuConfig
{
    QRectF anchorRect;
    std::vector<DropMenu> menus;
    double width = 200;
    double itemHeight = 40;
    std::optional<Alignment> popupAlignment;
    QMargins itemPadding{8, 0, 8, 0};
    // The editor kit's extras.
    double maxHeight = std::numeric_limits<double>::infinity();
    std::optional<Alignment> fallbackAlignment;
    bool perEntryExtras = false;
    // What assistive tools call the menu: by default the control that opened it.
    QString accessibleName;
};

// All open levels of one menu in one popup stack; deeper levels paint on top.
class DropMenuWidget final : public PopupStack
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropMenuWidget)

public:
    explicit DropMenuWidget(DropMenuConfig config, const DropMenuStyle &style = DropMenuStyle::fromTheme(),
                            QWidget *parent = nullptr);
    ~DropMenuWidget() override;

    int levelCount() const { return int(_levels.size()); }
    const std::vector<DropMenu> &level(int k) const { return *_levels[k]; }
    const DropMenu *levelParent(int k) const { return _levelParents[k]; }
    QRectF levelRect(int k) const { return _levelRects[k]; }
    DropMenuPanel *panel(int k) const { return _panels[k]; }
    const DropMenuConfig &config() const { return _config; }
    const DropMenuStyle &style() const { return _style; }

    // Opens `entry`'s submenu as level k + 1, closing deeper levels first.
    // focusFirst: opened from the keyboard, so its first entry takes the focus.
    void showChildrenMenu(int k, const DropMenu *entry, QWidget *context, bool focusFirst = false);
    // Closes the submenus below level k (Left from a submenu's entry).
    void closeLevelsBelow(int k);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPopupWidgets(int k);
    void placePanel(int k);
    void truncateLevels(int count);

    DropMenuConfig _config;
    DropMenuStyle _style;
    std::vector<const std::vector<DropMenu> *> _levels;
    std::vector<QRectF> _levelRects;
    std::vector<const DropMenu *> _levelParents;
    std::vector<DropMenuPanel *> _panels;
    std::vector<PopupPosition> _panelPositions;
    // Per level, the count of submenu requests made; a pending one opens only while it is the last.
    std::vector<quint64> _childRequests;
};

struct DropMenuOptions
{
    std::optional<Alignment> alignment;
    double itemHeight = 40;
    double width = 200;
    bool modal = false;
    QPointF offset;
    // Around each entry's content; none for a panel that lays out its own.
    std::optional<QMargins> itemPadding;
};

class PopupWindowWidget;

// Opens a menu under `context`; the popup's `closed` tells when it is gone.
PopupWindowWidget *showDropMenu(QWidget *context, std::vector<DropMenu> menus, const DropMenuOptions &options);
// A menu (by default 200 wide, entries 40 high) at `anchorRect` (window coordinates), bottom-left.
PopupWindowWidget *showMouseDropMenu(QWidget *context, const QRectF &anchorRect, std::vector<DropMenu> menus,
                                     double width = 200, double itemHeight = 40);

// The editor kit's menus: nearest overlay, no autofocus, per-entry heights.
struct EditorDropMenuOptions
{
    double childrenWidth = 200;
    bool modal = false;
    std::optional<Alignment> popupAlignment;
    double maxHeight = std::numeric_limits<double>::infinity();
    std::optional<Alignment> fallbackAlignment;
};
PopupWindowWidget *showEditorDropMenu(QWidget *context, std::vector<DropMenu> menus, double itemHeight,
                                      const EditorDropMenuOptions &options = {});
PopupWindowWidget *showEditorMouseDropMenu(QWidget *context, const QRectF &anchorRect, std::vector<DropMenu> menus);

} // namespace ui_kit
