#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The first-run page's logic: it leads to the space-creation wizard and, once
// a space was made there, to the start page.
class MobileUserWelcomeController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using MvcContextController::MvcContextController;

    void navigateToCreateSpace();
};

} // namespace tavrio
