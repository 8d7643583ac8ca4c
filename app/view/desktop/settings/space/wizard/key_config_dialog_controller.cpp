/*
 * Queries one space by its uuid and keeps the record for the view, with toasts for a failure and
 * for a missing space. The loading flag and updateView() drive the view's pages around the query.
 * The key id and the key are not stored apart: the getters read them from the record's key
 * configuration at each call.
 */
#include "app/view/desktop/settings/space/wizard/key_config_dialog_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/space/wizard/space_storage_records.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tavrio {

KeyConfigDialogController::KeyConfigDialogController(QString spaceUuid, QObject *parent)
    : MvcController(parent), _spaceUuid(std::move(spaceUuid))
{
    // Set before any view exists, so the first page built is the spinner and not the one for a
    // missing space.
    setLoading(true);
}

bool KeyConfigDialogController::hasKeyConfig() const
{
    // A missing record, a missing configuration and an empty one all count as no key.
    return _space && _space->keyConfig && !_space->keyConfig->isEmpty();
}

std::optional<QString> KeyConfigDialogController::getSecretKey() const
{
    if (!hasKeyConfig())
        return std::nullopt;
    return SpaceStorageRecords::readKeyConfig(_space->keyConfig).secretKey;
}

std::optional<QString> KeyConfigDialogController::getSecret() const
{
    if (!hasKeyConfig())
        return std::nullopt;
    return SpaceStorageRecords::readKeyConfig(_space->keyConfig).secret;
}

void KeyConfigDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // Must be set before loadSpace(), whose toasts use it.
    _context = context;
    loadSpace();
}

QCoro::Task<void> KeyConfigDialogController::loadSpace()
{
    // An empty uuid skips the query and its toasts; the view then goes to the page for a missing
    // space.
    if (!_spaceUuid.isEmpty()) {
        QPointer<KeyConfigDialogController> self(this);
        setLoading(true);
        updateView();
        std::optional<SpaceConfig> found;
        // Kept until after the check on self, because the toast reads a member.
        std::optional<QString> failure;
        try {
            found = co_await SpaceConfigService::instance().queryConfig(_spaceUuid);
        } catch (const std::exception &e) {
            failure = base::errorMessage(e);
        }
        if (!self)
            co_return;
        // Failure and absence leave _space as it was: empty after a first load, the earlier record
        // after a repeated one.
        if (failure) {
            Toast::show(_context, kLoadFailedPrefix + *failure);
        } else if (!found) {
            Toast::show(_context, kMissing);
        } else {
            _space = found;
            _isPublic = SpaceStorageRecords::readKeyConfig(found->keyConfig).isPublic;
        }
    }
    setLoading(false);
    updateView();
}

void KeyConfigDialogController::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    Toast::show(_context, kCopied);
}

} // namespace tavrio
