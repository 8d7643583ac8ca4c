#pragma once

#include "ui_kit/popup/menu_style.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace ui_kit {

class CustomMenuAnchor;
class CustomMenuController;
class DelayScheduler;

enum class MenuAlignment { left, right };

// A menu entry button; the hover menu wraps its press and hover.
struct HoverMenuItem
{
    QIcon leading;
    QString text;
    QIcon trailing;
    std::function<void()> onPressed;
    std::function<void(bool hovering)> onHover;
};

// Either an entry button or any other element, shown as it is.
using HoverMenuEntry = std::variant<HoverMenuItem, std::function<QWidget *()>>;

// A small anchor that opens a speech-bubble menu pointing at itself: on tap,
// and with hover opening on, 500 ms after the pointer rests on it; leaving the
// anchor and its menu closes it 200 ms later.
class HoverDropDownMenu final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HoverDropDownMenu)

public:
    static constexpr int openDelayMs = 500;
    static constexpr int closeDelayMs = 200;

    struct Config
    {
        std::function<QWidget *(CustomMenuController *)> builder;
        bool openOnHover = false;
        std::vector<HoverMenuEntry> menuChildren;
        QPointF alignmentOffset{-14, 0};
        MenuAlignment menuAlignment = MenuAlignment::left;
        std::optional<double> arrowOffset;
        std::optional<double> arrowOffsetFromEnd;
        // The block editor's copy: tap only, left-to-right, fixed offset.
        bool editorKit = false;
        DelayScheduler *scheduler = nullptr; // none: Qt timers
    };

    explicit HoverDropDownMenu(Config config, QWidget *parent = nullptr);
    ~HoverDropDownMenu() override;

    CustomMenuController *menuController() const { return _menuController; }
    CustomMenuAnchor *anchor() const { return _anchor; }
    void onHover(bool hovering);

    // The bubble panel: arrow towards the anchor, the entries kept clear of it.
    static MenuStyle bubbleStyle(bool opensBelow, std::optional<double> arrowOffset,
                                 std::optional<double> arrowOffsetFromEnd);

private:
    std::vector<QWidget *> buildEntries();
    void cancel(int &timer);

    Config _config;
    DelayScheduler *_scheduler;
    CustomMenuController *_menuController;
    CustomMenuAnchor *_anchor;
    int _openTimer = 0;
    int _closeTimer = 0;
};

} // namespace ui_kit
