/*
 * Loads one space record, keeps a separate draft of its name and writes a rename back through the
 * config service. refresh() and saveName() are coroutines that check after waiting whether the
 * controller still exists before touching members. State changes end in updateView(), from which
 * the dialog redraws itself.
 */
#include "app/view/desktop/settings/space/dialogs/space_detail_dialog_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/space/dialogs/space_detail_texts.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

namespace tavrio {

namespace detailTexts = space_detail_texts;

SpaceDetailDialogController::SpaceDetailDialogController(QString spaceUuid, QObject *parent)
    : MvcController(parent), _spaceUuid(std::move(spaceUuid))
{
}

void SpaceDetailDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // A toast context set earlier by the dialog wins over the one passed in here.
    if (!_toastContext)
        _toastContext = context;
    if (!_spaceUuid.isEmpty())
        refresh();
}

QString SpaceDetailDialogController::shownName() const
{
    const QString name = _space ? _space->name.value_or(QString()) : QString();
    return name.isEmpty() ? detailTexts::kUnnamed : name;
}

// A failed query keeps the previous record on show, while an answer without a record clears it. In
// all three outcomes loading ends and refreshed() is emitted, so that signal does not mean
// success.
QCoro::Task<void> SpaceDetailDialogController::refresh()
{
    if (_spaceUuid.isEmpty())
        co_return;
    QPointer<SpaceDetailDialogController> self(this);
    setLoading(true);
    updateView();
    std::optional<SpaceConfig> loaded;
    bool failed = false;
    QString error;
    try {
        loaded = co_await SpaceConfigService::instance().queryConfig(_spaceUuid);
    } catch (const std::exception &e) {
        failed = true;
        error = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failed) {
        Toast::show(_toastContext, detailTexts::kLoadFailed + error);
    } else if (!loaded) {
        Toast::show(_toastContext, detailTexts::kMissing);
        _space.reset();
    } else {
        _space = loaded;
        _nameText = shownName();
    }
    setLoading(false);
    updateView();
    Q_EMIT refreshed();
}

void SpaceDetailDialogController::startEditingName()
{
    _isEditingName = true;
    updateView();
}

// Puts the record's name back into the draft, so that the next edit does not start from the
// abandoned text.
void SpaceDetailDialogController::cancelEditingName()
{
    _isEditingName = false;
    if (_space)
        _nameText = shownName();
    updateView();
}

// Writes the new name into the record, sends the whole record to the service and restores the old
// name if that throws. A blank draft, such as three spaces, is refused and editing goes on. After
// success the record is loaded again, which also closes the form.
QCoro::Task<void> SpaceDetailDialogController::saveName()
{
    if (!_space)
        co_return;
    QPointer<SpaceDetailDialogController> self(this);
    const QString name = _nameText.trimmed();
    if (name.isEmpty()) {
        Toast::show(_toastContext, detailTexts::kNameEmpty);
        co_return;
    }
    const std::optional<QString> previous = _space->name;
    _space->name = name;
    try {
        co_await SpaceConfigService::instance().updateConfig(*_space);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The record shows what is stored, not the name that failed to go in.
        _space->name = previous;
        Toast::show(_toastContext, detailTexts::kSaveFailed + base::errorMessage(e));
        updateView();
        co_return;
    }
    if (!self)
        co_return;
    Toast::show(_toastContext, detailTexts::kSaved);
    _isEditingName = false;
    co_await refresh();
}

// Parses the stored text on each call and turns absent, empty, malformed or non-object JSON into
// nullopt, so callers need no error handling.
std::optional<base::Json> SpaceDetailDialogController::getKeyConfig() const
{
    if (!_space || !_space->keyConfig || _space->keyConfig->isEmpty())
        return std::nullopt;
    try {
        base::Json json = base::parseJson(*_space->keyConfig);
        if (!json.is_object())
            return std::nullopt;
        return json;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString SpaceDetailDialogController::getKeyTypeLabel() const
{
    const auto key = getKeyConfig();
    if (!key)
        return detailTexts::kKeyNone;
    const auto it = key->find("isPublic");
    // Only a boolean false means private: {"isPublic": false} does, while {} and {"isPublic":
    // "no"} count as public. The type check must precede get<bool>(), which throws on other types.
    if (it == key->end() || !it->is_boolean() || it->get<bool>())
        return detailTexts::kKeyPublic;
    return detailTexts::kKeyPrivate;
}

} // namespace tavrio
