#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavrio::mobile {

// One entry of the more-actions sheet.
struct MoreActionItem
{
    QString icon;
    QString label;
    std::function<void()> action;
    std::optional<MobileRole> colour;
    bool destructive = false;
    bool enabled = true;
};

} // namespace tavrio::mobile
