#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The welcome page shown while no space exists: it leads to the create page
// and, once a space was made there, to the start page.
class DesktopUserWelcomeController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    using MvcContextController::MvcContextController;

    void navigateToCreateSpace();
};

} // namespace tavrio
