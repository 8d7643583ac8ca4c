#pragma once

#include "app/service/sync/zoltbak_receivers.h"

namespace tavrio {

class ZoltbakMessageReceiver;
class ZoltbakRowReceiver;

// The receivers a space's backup bridge owns: one for block lines, one for
// messages of other devices.
class SpaceReceivers final : public ZoltbakReceivers
{
public:
    explicit SpaceReceivers(const QString &spaceId);
    ~SpaceReceivers() override;

    // Makes every bridge create its space's receivers.
    static void install();

    std::shared_ptr<backup::ZoltbakDataReceiver> rowReceiver() override;
    QCoro::Task<void> onMessage(backup::ZoltbakMessage message) override;
    QCoro::Task<void> onMessageEnd() override;

private:
    std::shared_ptr<ZoltbakRowReceiver> _rowReceiver;
    std::unique_ptr<ZoltbakMessageReceiver> _messageReceiver;
};

} // namespace tavrio
