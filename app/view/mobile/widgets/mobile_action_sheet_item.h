#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// One entry of an action sheet.
struct MobileActionSheetItem
{
    QString icon;
    QString title;
    std::optional<QString> subtitle;
    std::function<void()> onTap;
    // Icon colour of an enabled entry; error for destructive entries, else primary, when absent.
    std::optional<QColor> color;
    bool destructive = false;
    // Off shows the entry faded and inert.
    bool enabled = true;
};

} // namespace tavrio
