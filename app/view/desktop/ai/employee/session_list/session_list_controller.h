#pragma once

#include "app/service/ai/base_session_list_controller.h"

namespace tavrio {

// The AI team page's sessions: the shared list, shared by the sidebar's
// "置顶" and "会话" sections.
class SessionListController final : public BaseSessionListController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionListController)

public:
    using BaseSessionListController::BaseSessionListController;

    // A controller taking the place of `old` keeps its list, filters,
    // selection and the sessions still being deleted.
    void onReplace(const SessionListController &old);
    // Makes the id the selected session and redraws the sections.
    void selectSession(const QString &sessionId);
};

} // namespace tavrio
