/*
 * Looks up a file's cloud record through the signed-in user's client, and throws when there is
 * none.
 */
#include "app/service/file/zolt_web_file_service_impl.h"

#include "base/error.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/user_service.h"

namespace tavrio {

QCoro::Task<std::optional<cloud_client::ZoltFile>> ZoltWebFileServiceImpl::queryFileInfo(QString fileId)
{
    // Asked for on each call and not kept, so the service itself holds no sign-in state.
    const auto client = cloud_client::UserServiceImpl::instance().getCurrentClient();
    if (!client)
        throw base::Error(QStringLiteral("未登录云端账号"));
    co_return co_await client->zoltFile.queryFileInfo(fileId);
}

} // namespace tavrio
