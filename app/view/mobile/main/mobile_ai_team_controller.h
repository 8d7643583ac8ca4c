#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The AI team hub's controller: each entry pushes its list page over the hub.
class MobileAiTeamController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using MvcController::MvcController;

    void navigateToEmployees(QObject *context);
    void navigateToSkills(QObject *context);
    void navigateToProjects(QObject *context);
    void navigateToDevices(QObject *context);
};

} // namespace tavrio
