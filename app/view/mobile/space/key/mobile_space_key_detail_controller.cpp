/*
 * Loads one space by uuid and serves the key page with what it needs: the identifier and key
 * parsed out of the stored config, the copy actions, and whether the QR code is uncovered. The key
 * values are not cached; getSecretKey() and getSecret() parse the JSON of _space again on every
 * call. State changes end in updateView(), which tells the page to redraw.
 */
#include "app/view/mobile/space/key/mobile_space_key_detail_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/mobile/space/key/mobile_sensitive_clipboard.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace tavrio {

MobileSpaceKeyDetailController::MobileSpaceKeyDetailController(std::optional<QString> uuid, QObject *parent)
    : MvcContextController(parent), _uuid(std::move(uuid))
{
}

void MobileSpaceKeyDetailController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

void MobileSpaceKeyDetailController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    if (_uuid && !_uuid->isEmpty())
        refresh();
}

void MobileSpaceKeyDetailController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    // The loaded space moves over from the replaced controller. _qrShown does not, so the code
    // starts covered again.
    if (auto *previous = qobject_cast<MobileSpaceKeyDetailController *>(old))
        _space = previous->_space;
}

QCoro::Task<void> MobileSpaceKeyDetailController::refresh()
{
    if (!_uuid || _uuid->isEmpty())
        co_return;
    QPointer<MobileSpaceKeyDetailController> self(this);
    setLoading(true);
    updateView();
    try {
        std::optional<SpaceConfig> found = co_await SpaceConfigService::instance().queryConfig(*_uuid);
        // This controller may be destroyed during the await, so members are touched only after the
        // guard is checked.
        if (!self)
            co_return;
        // An empty result overwrites an earlier space too, while an exception leaves the earlier
        // one in place.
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

std::optional<QVariantMap> MobileSpaceKeyDetailController::getKeyConfig() const
{
    // Yields a map only for a JSON object: {"secret":"ab"} gives one entry, while [] or malformed
    // text gives none.
    if (!_space || !_space->keyConfig || _space->keyConfig->isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(_space->keyConfig->toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

namespace {

std::optional<QString> textMember(const std::optional<QVariantMap> &map, const QString &key)
{
    // A missing member and a JSON null both count as not set, but an empty string counts as set.
    if (!map || !map->contains(key) || map->value(key).isNull())
        return std::nullopt;
    return map->value(key).toString();
}

} // namespace

std::optional<QString> MobileSpaceKeyDetailController::getSecretKey() const
{
    return textMember(getKeyConfig(), QStringLiteral("secretKey"));
}

std::optional<QString> MobileSpaceKeyDetailController::getSecret() const
{
    return textMember(getKeyConfig(), QStringLiteral("secret"));
}

void MobileSpaceKeyDetailController::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    toast(kCopied);
}

void MobileSpaceKeyDetailController::copySecret(const QString &text)
{
    MobileSensitiveClipboard::copySecret(text);
    toast(kCopied);
}

void MobileSpaceKeyDetailController::showQr()
{
    // Skips the redraw when nothing changes.
    if (_qrShown)
        return;
    _qrShown = true;
    updateView();
}

void MobileSpaceKeyDetailController::hideQr()
{
    if (!_qrShown)
        return;
    _qrShown = false;
    updateView();
}

} // namespace tavrio
