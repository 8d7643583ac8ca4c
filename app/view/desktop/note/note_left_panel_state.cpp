/*
 * Keeps one left-panel state per space id in a process-wide map and carries its two split sizes to
 * and from the config service. get() builds a state on the first request for a space, and the
 * constructor reads both sizes then. saveSplitPosition() changes the fields and the stored values
 * together, while the sidebar controller waits for its first use.
 */
#include "app/view/desktop/note/note_left_panel_state.h"

#include "app/service/config/config_service_impl.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "base/app_context.h"
#include "base/reset_registry.h"

#include <QHash>

namespace tavrio {

namespace {

QHash<QString, std::shared_ptr<NoteLeftPanelState>> &states()
{
    static QHash<QString, std::shared_ptr<NoteLeftPanelState>> map;
    return map;
}

double readSize(const QString &key)
{
    // A read that throws ends in the same default as a missing value, so constructing a state does
    // not fail on it.
    try {
        return ConfigServiceImpl::instance().readConfig<double>(key, NoteLeftPanelState::kDefaultSize).value_or(NoteLeftPanelState::kDefaultSize);
    } catch (const std::exception &) {
        return NoteLeftPanelState::kDefaultSize;
    }
}

} // namespace

NoteLeftPanelState &NoteLeftPanelState::get(const QString &spaceId)
{
    // A static initializer runs once, so repeated calls register the reset a single time.
    [[maybe_unused]] static const bool registered = base::registerViewReset(&NoteLeftPanelState::resetForTesting);
    auto &map = states();
    auto it = map.find(spaceId);
    if (it == map.end())
        it = map.insert(spaceId, std::make_shared<NoteLeftPanelState>(spaceId));
    return *it.value();
}

void NoteLeftPanelState::resetForTesting()
{
    // The map owns the states: references from get() and their sidebar controllers end here.
    states().clear();
}

NoteLeftPanelState::NoteLeftPanelState(QString spaceId) : _spaceId(std::move(spaceId))
{
    size = readSize(kPositionKey + _spaceId);
    rememberedSize = readSize(kRecordKey + _spaceId);
}

// Defined here because destroying the unique_ptr needs the complete NoteSidebarController, which
// the header only declares.
NoteLeftPanelState::~NoteLeftPanelState() = default;

NoteSidebarController &NoteLeftPanelState::sidebarController()
{
    if (!_sidebar)
        _sidebar = std::make_unique<NoteSidebarController>(_spaceId);
    return *_sidebar;
}

void NoteLeftPanelState::saveSplitPosition(double position, double remembered)
{
    size = position;
    rememberedSize = remembered;
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(kPositionKey + _spaceId, QVariant(position));
    config.writeConfig(kRecordKey + _spaceId, QVariant(remembered));
}

} // namespace tavrio
