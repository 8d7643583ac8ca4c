#pragma once

#include "app/service/ai/base_session_list_controller.h"

namespace tavrio::mobile {

// The message tab's sessions: the shared list with the mobile layout's hand-over.
class SessionListController final : public BaseSessionListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionListController)

public:
    using BaseSessionListController::BaseSessionListController;

    // The fresh controller of a page keeps what the old one showed and follows
    // the LAN setting and the connection state from here on.
    void onReplace(const SessionListController &old);
};

} // namespace tavrio::mobile
