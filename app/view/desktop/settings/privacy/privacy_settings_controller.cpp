#include "app/view/desktop/settings/privacy/privacy_settings_controller.h"

#include "app/view/desktop/settings/privacy/local_cache_cleaner.h"
#include "app/widgets/app/toast.h"
#include "base/app_paths.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

QCoro::Task<void> PrivacySettingsController::clearCache()
{
    if (_clearing)
        co_return;
    QPointer<PrivacySettingsController> self(this);
    _clearing = true;
    updateView();
    QString message;
    try {
        const LocalCacheCleaner::Result result = co_await LocalCacheCleaner::clear(base::dataRoot());
        if (result.failures.isEmpty()) {
            message = kCleared + LocalCacheCleaner::formatSize(result.freedBytes);
        } else {
            qWarning().noquote() << "[PrivacySettings] not removed:" << result.failures.join(QStringLiteral(", "));
            message = kFailed + QStringLiteral("%1 个文件无法删除").arg(result.failures.size());
        }
    } catch (const std::exception &e) {
        message = kFailed + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    _clearing = false;
    Toast::show(context(), message);
    updateView();
}

} // namespace tavrio
