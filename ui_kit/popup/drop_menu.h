#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace ui_kit {

// One entry of a drop-down menu. Actions are not closed for: they call
// hideDropMenu with the context they get, then do their work.
struct DropMenu
{
    std::vector<DropMenu> children;
    QString text;
    QIcon icon;
    // Custom content instead of icon and text (a colour grid, ...).
    std::function<QWidget *()> child;
    bool enabled = true;
    std::function<void(QWidget *context)> onTap;

    // Used by the editor's kit only.
    QString trailing;
    std::optional<double> itemHeight;
    bool selected = false;
    std::optional<double> childrenWidth;
};

} // namespace ui_kit
