#include "app/view/mobile/space/detail/mobile_space_detail_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace tavrio {

MobileSpaceDetailController::MobileSpaceDetailController(std::optional<QString> uuid, QObject *parent)
    : MvcContextController(parent), _uuid(std::move(uuid))
{
}

void MobileSpaceDetailController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

void MobileSpaceDetailController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    if (_uuid && !_uuid->isEmpty())
        refresh();
}

void MobileSpaceDetailController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileSpaceDetailController *>(old)) {
        _uuid = previous->_uuid;
        _space = previous->_space;
        _nameText = previous->_nameText;
        _editing = previous->_editing;
    }
}

QCoro::Task<void> MobileSpaceDetailController::refresh()
{
    if (!_uuid || _uuid->isEmpty())
        co_return;
    QPointer<MobileSpaceDetailController> self(this);
    setLoading(true);
    updateView();
    try {
        std::optional<SpaceConfig> found = co_await SpaceConfigService::instance().queryConfig(*_uuid);
        if (!self)
            co_return;
        _space = found;
        if (!found)
            toast(kMissing);
        else
            _nameText = found->name.value_or(kUnnamed);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(kLoadFailed + base::errorMessage(e));
    }
    setLoading(false);
    updateView();
}

void MobileSpaceDetailController::startEditingName()
{
    _editing = true;
    updateView();
}

void MobileSpaceDetailController::cancelEditingName()
{
    _editing = false;
    if (_space)
        _nameText = _space->name.value_or(kUnnamed);
    updateView();
}

QCoro::Task<void> MobileSpaceDetailController::saveName()
{
    if (!_space)
        co_return;
    const QString name = _nameText.trimmed();
    if (name.isEmpty()) {
        toast(kEmptyName);
        co_return;
    }
    QPointer<MobileSpaceDetailController> self(this);
    _space->name = name;
    try {
        co_await SpaceConfigService::instance().updateConfig(*_space);
        if (!self)
            co_return;
        toast(kSaved);
        _editing = false;
        co_await refresh();
    } catch (const std::exception &e) {
        if (self) {
            toast(kSaveFailed + base::errorMessage(e));
            updateView();
        }
    }
}

void MobileSpaceDetailController::navigateToServerConfig() const
{
    MobileAccountRoutes::push(kServerConfigPath, QVariantMap{{QStringLiteral("uuid"), _uuid.value_or(QString())}});
}

void MobileSpaceDetailController::navigateToKeyDetail() const
{
    MobileAccountRoutes::push(kKeyDetailPath, QVariantMap{{QStringLiteral("uuid"), _uuid.value_or(QString())}});
}

void MobileSpaceDetailController::navigateToImport() const
{
    MobileAccountRoutes::push(kImportPath);
}

std::optional<QVariantMap> MobileSpaceDetailController::getKeyConfig() const
{
    if (!_space || !_space->keyConfig || _space->keyConfig->isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(_space->keyConfig->toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QString MobileSpaceDetailController::getKeyTypeLabel() const
{
    const std::optional<QVariantMap> key = getKeyConfig();
    if (!key)
        return QStringLiteral("未配置");
    const QVariant isPublic = key->value(QStringLiteral("isPublic"));
    if (!isPublic.isValid() || isPublic.isNull() || isPublic.toBool())
        return QStringLiteral("公开");
    return QStringLiteral("非公开");
}

QString MobileSpaceDetailController::serverTypeLabel(const std::optional<QString> &serverType)
{
    const QString type = serverType.value_or(QString());
    if (type == u"official")
        return QStringLiteral("官方同步服务");
    if (type == u"private")
        return QStringLiteral("私有化部署服务");
    // A MinIO store speaks S3 and syncs like one.
    if (type == u"s3" || type == u"minio")
        return QStringLiteral("S3同步");
    if (type == u"webdav")
        return QStringLiteral("WebDAV同步");
    return QStringLiteral("不同步");
}

QString MobileSpaceDetailController::createTimeText(const base::DateTime &time)
{
    return QDateTime::fromMSecsSinceEpoch(time.ms(), base::localZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace tavrio
