/*
 * Pairs a row receiver and a message receiver made for the same space id, and passes messages and
 * their end on to the latter. install() registers the factory that builds such a pair for a given
 * space.
 */
#include "app/service/sync/space_receivers.h"

#include "app/service/sync/zoltbak_message_receiver.h"
#include "app/service/sync/zoltbak_row_receiver.h"
#include "app/service/sync/zoltbak_service_impl.h"

namespace tavrio {

SpaceReceivers::SpaceReceivers(const QString &spaceId)
    : _rowReceiver(std::make_shared<ZoltbakRowReceiver>(spaceId))
    , _messageReceiver(std::make_unique<ZoltbakMessageReceiver>(spaceId))
{
}

// Defined here because the unique_ptr needs the complete ZoltbakMessageReceiver, which the header
// only declares.
SpaceReceivers::~SpaceReceivers() = default;

void SpaceReceivers::install()
{
    ZoltbakServiceImpl::setReceiversFactory(
        [](const QString &spaceId) -> std::shared_ptr<ZoltbakReceivers> { return std::make_shared<SpaceReceivers>(spaceId); });
}

std::shared_ptr<backup::ZoltbakDataReceiver> SpaceReceivers::rowReceiver()
{
    // Shared ownership: a holder of this pointer keeps the receiver alive past this object.
    return _rowReceiver;
}

QCoro::Task<void> SpaceReceivers::onMessage(backup::ZoltbakMessage message)
{
    co_await _messageReceiver->onMessage(std::move(message));
}

QCoro::Task<void> SpaceReceivers::onMessageEnd()
{
    co_await _messageReceiver->onMessageEnd();
}

} // namespace tavrio
