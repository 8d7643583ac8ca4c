#include "app/widgets/ai/selectors/chat_selector_installer.h"

#include "app/service/employee_chat/chat_selectors.h"
#include "app/widgets/ai/selectors/dialog_project_selector_prompts.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/space_model_selector_peers.h"
#include "app/widgets/ai/selectors/space_project_selector_peers.h"

namespace tavrio {

void installChatSelectors()
{
    ChatSelectorFactory::install(
        [](const QString &employeeId, bool simplified) -> std::unique_ptr<ChatModelSelector> {
            return std::make_unique<ModelSelectorController>(std::make_unique<SpaceModelSelectorPeers>(), employeeId,
                                                             true, simplified);
        },
        [](const QString &employeeId) -> std::unique_ptr<ChatProjectSelector> {
            return std::make_unique<ProjectSelectorController>(std::make_unique<SpaceProjectSelectorPeers>(),
                                                               std::make_unique<DialogProjectSelectorPrompts>(),
                                                               employeeId);
        });
}

} // namespace tavrio
