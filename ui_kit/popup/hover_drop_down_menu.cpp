/*
 * Opens a bubble menu from an anchor, by a tap or by hovering. The constructor hands
 * CustomMenuAnchor a set of callbacks into this object, which build the anchor's content, the
 * entries and the bubble's style. Outside the editor kit, the anchor's content and the entry
 * buttons both report to onHover, so moving from one to the other calls off the pending close.
 * Both delays run through one scheduler, and an id of 0 means that none is pending.
 */
#include "ui_kit/popup/hover_drop_down_menu.h"

#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/menu_item_button.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace ui_kit {

namespace {

// The anchor's own content: hover reports and a tap that opens the menu.
class HoverAnchorContent final : public QWidget
{
public:
    // `hover` and `tap` are called unchecked and must not be empty, while `inner` may be null. The
    // layout makes `inner` a child of this widget, which then owns it.
    HoverAnchorContent(QWidget *inner, std::function<void(bool)> hover, std::function<void()> tap)
        : _hover(std::move(hover)), _tap(std::move(tap))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (inner)
            layout->addWidget(inner);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent *) override { _hover(true); }
    void leaveEvent(QEvent *) override { _hover(false); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the anchor and let go outside does not count as a tap.
        if (rect().contains(event->position().toPoint()))
            _tap();
    }

private:
    std::function<void(bool)> _hover;
    std::function<void()> _tap;
};

} // namespace

// The scheduler is read from _config, since `config` has been moved from; _config is declared, and
// so initialised, first. A scheduler passed in is not owned and must outlive this widget, whose
// destructor still cancels on it.
HoverDropDownMenu::HoverDropDownMenu(Config config, QWidget *parent)
    : QWidget(parent),
      _config(std::move(config)),
      _scheduler(_config.scheduler ? _config.scheduler : &DelayScheduler::system()),
      _menuController(new CustomMenuController(this))
{
    // Read before the anchor's direction is set below. That direction only carries the menu's
    // alignment, so the entries get the surrounding one back and their text is not mirrored by a
    // right-aligned menu.
    const Qt::LayoutDirection ambient = layoutDirection();
    CustomMenuAnchor::Config anchor;
    const auto arrowOffset = _config.arrowOffset;
    const auto fromEnd = _config.editorKit ? std::nullopt : _config.arrowOffsetFromEnd;
    anchor.styleBuilder = [arrowOffset, fromEnd](bool opensBelow) { return bubbleStyle(opensBelow, arrowOffset, fromEnd); };
    anchor.menuOffset = _config.alignmentOffset;
    anchor.kit = _config.editorKit ? PopupKit::editor() : PopupKit::pages();
    anchor.menuItems = [this, ambient] {
        std::vector<QWidget *> entries = buildEntries();
        for (QWidget *e : entries)
            e->setLayoutDirection(ambient);
        return entries;
    };
    anchor.contentBuilder = [this](CustomMenuController *controller) -> QWidget * {
        return new HoverAnchorContent(_config.builder ? _config.builder(controller) : nullptr,
                                      [this](bool hovering) { onHover(hovering); },
                                      [controller] { controller->open(); });
    };
    _anchor = new CustomMenuAnchor(_menuController, std::move(anchor), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_anchor);
    const bool rtl = !_config.editorKit && _config.menuAlignment == MenuAlignment::right;
    _anchor->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

HoverDropDownMenu::~HoverDropDownMenu()
{
    // No timer may reach the controller once the anchor is gone.
    cancel(_openTimer);
    cancel(_closeTimer);
}

// Zeroes the id through the reference, so a second call does nothing. The timer callbacks zero
// theirs as they fire, so a spent id is not cancelled later.
void HoverDropDownMenu::cancel(int &timer)
{
    if (timer)
        _scheduler->cancel(timer);
    timer = 0;
}

// Leaving the anchor at 0 ms sets the close for 200 ms; reaching an entry button at 120 ms cancels
// it. Likewise, leaving after 300 ms of hovering cancels an opening due at 500 ms.
void HoverDropDownMenu::onHover(bool hovering)
{
    if (!_config.openOnHover || _config.editorKit)
        return;
    if (hovering) {
        cancel(_closeTimer);
        _openTimer = _scheduler->start(openDelayMs, [this] {
            _openTimer = 0;
            _menuController->open();
        });
    } else {
        cancel(_openTimer);
        _closeTimer = _scheduler->start(closeDelayMs, [this] {
            _closeTimer = 0;
            _menuController->close();
        });
    }
}

std::vector<QWidget *> HoverDropDownMenu::buildEntries()
{
    std::vector<QWidget *> entries;
    for (const HoverMenuEntry &entry : _config.menuChildren) {
        if (const auto *build = std::get_if<std::function<QWidget *()>>(&entry)) {
            // An element built by the caller gets no wiring: it neither reports to onHover nor
            // closes the menu when pressed.
            entries.push_back((*build)());
            continue;
        }
        // A copy, which the handlers capture in turn, so they hold no reference into _config.
        const HoverMenuItem item = std::get<HoverMenuItem>(entry);
        auto *button = new MenuItemButton(item.leading, item.text, item.trailing);
        if (_config.editorKit) {
            // The editor's entries without an action stay disabled.
            button->setEnabled(bool(item.onPressed));
            // The action runs before the menu closes here, so it must not delete this widget,
            // which is still used afterwards.
            button->onPressed = [this, item] {
                if (item.onPressed)
                    item.onPressed();
                _menuController->close();
            };
            button->onHover = item.onHover;
        } else {
            button->onPressed = [this, item] {
                // Entering the button started an open timer as well. Without this, a click 200 ms
                // after entering would see the menu open again 300 ms later.
                cancel(_openTimer);
                _menuController->close();
                if (item.onPressed)
                    item.onPressed();
            };
            button->onHover = [this, item](bool hovering) {
                onHover(hovering);
                if (item.onHover)
                    item.onHover(hovering);
            };
        }
        entries.push_back(button);
    }
    return entries;
}

MenuStyle HoverDropDownMenu::bubbleStyle(bool opensBelow, std::optional<double> arrowOffset,
                                         std::optional<double> arrowOffsetFromEnd)
{
    BubbleShapeBorder bubble;
    bubble.borderRadius = CornerRadii::all(4);
    bubble.arrowDirection = opensBelow ? ArrowDirection::up : ArrowDirection::down;
    bubble.arrowHeight = 12;
    bubble.arrowWidth = 18;
    bubble.arrowRadius = 3;
    bubble.arrowOffset = arrowOffset;
    bubble.arrowOffsetFromEnd = arrowOffsetFromEnd;
    MenuStyle style;
    style.shape = bubble;
    // The padding lies on the arrow's side, above the entries when the menu opens below; its 20
    // exceed the arrow's height of 12 by 8.
    style.padding = opensBelow ? QMarginsF(0, 20, 0, 0) : QMarginsF(0, 0, 0, 20);
    return style;
}

} // namespace ui_kit
