#include "app/service/ai/ai_device_client.h"

#include "app/utils/space_util.h"

namespace tavrio {

namespace {
AIDeviceClient::Factory &factory()
{
    static AIDeviceClient::Factory f;
    return f;
}
} // namespace

void AIDeviceClient::setFactory(Factory f) { factory() = std::move(f); }

AIDeviceClient *AIDeviceClient::forCurrentSpace()
{
    return factory() ? factory()(SpaceUtil::getCurrentSpaceId()) : nullptr;
}

} // namespace tavrio
