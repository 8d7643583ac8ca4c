/*
 * Checks the entered key against the space's storage and refuses on one verdict only, unreadable.
 * A space without a config or secret key passes unchecked, and so does one whose check threw,
 * since the verdict then stays empty.
 */
#include "app/service/sync/space_key_check.h"

#include "app/service/backup/zoltbak_util.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "backup/src/service/key/zoltbak_key_check.h"
#include "base/console.h"
#include "base/error.h"

namespace tavrio {

QCoro::Task<void> SpaceKeyCheck::requireReadable(SpaceConfig space)
{
    std::optional<backup::ZoltbakKeyVerdict> verdict;
    try {
        const auto config = co_await ZoltbakUtil::createConfig(std::move(space));
        if (!config || !config->hasSecretKey())
            co_return;
        verdict = co_await backup::ZoltbakKeyCheck(*config).run();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("检查空间密钥失败: ") + base::errorMessage(e));
    }
    // Thrown outside the try, whose catch would only print it.
    if (verdict == backup::ZoltbakKeyVerdict::unreadable)
        throw base::Error(ZoltbakServiceImpl::kKeyRefused);
}

} // namespace tavrio
