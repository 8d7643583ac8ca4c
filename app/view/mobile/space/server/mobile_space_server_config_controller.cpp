/*
 * Loads one space by uuid and turns its stored server settings into labelled rows for a read-only
 * page. refresh() fills _space and reports problems as toasts; getServerConfig() parses the JSON
 * text anew on each call, so nothing parsed is cached that could go stale. Secret values are
 * replaced here, before the view sees them.
 */
#include "app/view/mobile/space/server/mobile_space_server_config_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/mobile/space/detail/mobile_space_detail_controller.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"
#include "base/json_util.h"

#include <QPointer>

namespace tavrio {

MobileSpaceServerConfigController::MobileSpaceServerConfigController(std::optional<QString> uuid, QObject *parent)
    : MvcContextController(parent), _uuid(std::move(uuid))
{
}

void MobileSpaceServerConfigController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

void MobileSpaceServerConfigController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    // The base runs first because refresh() starts at once and uses the base's loading state and
    // view update.
    MvcContextController::onInitState(context, state);
    if (_uuid && !_uuid->isEmpty())
        refresh();
}

// Takes over the space already loaded by the replaced controller, so the page keeps its content
// without a new query. A controller of another type fails the cast and is ignored.
void MobileSpaceServerConfigController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileSpaceServerConfigController *>(old))
        _space = previous->_space;
}

// Runs query, store, then view update, with loading set for the whole span. A space that isn't
// found clears _space and shows a toast; a failed query shows a toast but keeps the earlier
// _space. Both paths reach the end, where loading is switched off.
QCoro::Task<void> MobileSpaceServerConfigController::refresh()
{
    if (!_uuid || _uuid->isEmpty())
        co_return;
    QPointer<MobileSpaceServerConfigController> self(this);
    setLoading(true);
    updateView();
    try {
        std::optional<SpaceConfig> found = co_await SpaceConfigService::instance().queryConfig(*_uuid);
        // The controller may be destroyed during the query, so no member is touched before this
        // test; the catch block needs the same test.
        if (!self)
            co_return;
        _space = found;
        if (!found)
            toast(kMissing);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(kLoadFailed + base::errorMessage(e));
    }
    setLoading(false);
    updateView();
}

// Maps a stored key to its shown label. An unknown key is returned as it is, so a new setting
// still appears: "region" gives "Region", while "port" gives "port".
QString MobileSpaceServerConfigController::labelOf(const QString &key)
{
    static const QList<QPair<QString, QString>> labels{{QStringLiteral("serverUrl"), QStringLiteral("服务器地址")},
                                                       {QStringLiteral("email"), QStringLiteral("邮箱")},
                                                       {QStringLiteral("password"), QStringLiteral("密码")},
                                                       {QStringLiteral("endpoint"), QStringLiteral("Endpoint")},
                                                       {QStringLiteral("accessKey"), QStringLiteral("Access Key")},
                                                       {QStringLiteral("secretKey"), QStringLiteral("Secret Key")},
                                                       {QStringLiteral("bucket"), QStringLiteral("Bucket")},
                                                       {QStringLiteral("region"), QStringLiteral("Region")},
                                                       {QStringLiteral("url"), QStringLiteral("URL")},
                                                       {QStringLiteral("username"), QStringLiteral("用户名")}};
    for (const auto &[k, label] : labels)
        if (k == key)
            return label;
    return key;
}

// Returns nullopt when there is no space, no text or no JSON object. An object without entries,
// "{}", gives an empty list instead, which the view treats as configured.
std::optional<QList<MobileSpaceServerConfigController::Item>> MobileSpaceServerConfigController::getServerConfig() const
{
    if (!_space || !_space->serverConfig || _space->serverConfig->isEmpty())
        return std::nullopt;
    const std::optional<base::Json> json = base::tryParseJson(*_space->serverConfig);
    if (!json || !json->is_object())
        return std::nullopt;
    QList<Item> items;
    for (auto it = json->begin(); it != json->end(); ++it) {
        Item item;
        item.key = QString::fromStdString(it.key());
        item.label = labelOf(item.key);
        item.secret = item.key == u"password" || item.key == u"secretKey";
        // The secret test comes first, so the real value never enters the item. Strings are shown
        // without quotes and other types as JSON text: "eu" becomes eu, 443 becomes 443 and true
        // becomes true.
        if (item.secret)
            item.value = kHidden;
        else if (it->is_string())
            item.value = QString::fromStdString(it->get<std::string>());
        else
            item.value = QString::fromStdString(it->dump());
        items.append(item);
    }
    return items;
}

QString MobileSpaceServerConfigController::getServerTypeLabel() const
{
    // Uses the detail page's label function so both pages name a type alike; without a space it is
    // asked for the label of nullopt.
    return MobileSpaceDetailController::serverTypeLabel(_space ? _space->serverType : std::nullopt);
}

} // namespace tavrio
