#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The privacy policy page holds no state; the controller keeps its page's context.
class MobilePrivacyController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using MvcContextController::MvcContextController;
};

} // namespace tavrio
