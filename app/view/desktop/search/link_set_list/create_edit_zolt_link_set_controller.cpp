/*
 * Backs the link set form: onInitState loads the set's texts into titleText and introText, the
 * dialog writes the edited texts back there, and createOrUpdateLinkSet sends them to the link
 * service. Whether a set was passed in decides between creating and updating.
 */
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_controller.h"

#include "app/service/link/zolt_link_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

CreateEditZoltLinkSetController::CreateEditZoltLinkSetController(std::optional<cloud_client::ZoltLinkSet> linkSet,
                                                                 QObject *parent)
    : ui_kit::MvcController(parent), _linkSet(std::move(linkSet))
{
}

CreateEditZoltLinkSetController::~CreateEditZoltLinkSetController() = default;

ZoltLinkService &CreateEditZoltLinkSetController::linkService()
{
    // Looked up on first use and kept, so the space current at that moment serves this controller
    // from then on.
    if (!_linkService)
        _linkService = &ZoltLinkServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_linkService;
}

void CreateEditZoltLinkSetController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    if (_linkSet) {
        // A set without a title or description gives empty text.
        titleText = _linkSet->title.value_or(QString());
        introText = _linkSet->description.value_or(QString());
    }
}

QCoro::Task<void> CreateEditZoltLinkSetController::createOrUpdateLinkSet()
{
    // The title goes as typed, blanks included.
    const std::optional<QString> intro = introText.isEmpty() ? std::nullopt : std::optional<QString>(introText);
    if (!_linkSet) {
        cloud_client::ZoltLinkSet set;
        set.title = titleText;
        set.description = intro;
        co_await linkService().createLinkSet(std::move(set));
        co_return;
    }
    // Onto the set as stored now: one deleted meanwhile stays deleted.
    auto stored = co_await linkService().queryLinkSet(_linkSet->uuid.toString());
    if (!stored)
        co_return;
    stored->title = titleText;
    // Title and introduction alone are replaced; an emptied introduction clears the stored one.
    stored->description = intro;
    co_await linkService().updateLinkSet(std::move(*stored));
}

} // namespace tavrio
