#include "app/view/desktop/settings/settings_controller.h"

#include "app/service/version/app_version_service.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"
#include "app/view/desktop/settings/settings_categories.h"
#include "app/view/desktop/settings/settings_pane_kind.h"

#include <QPointer>

#include <stdexcept>

namespace tavrio {

SettingsController::SettingsController(const std::optional<QString> &initialCategory, QObject *parent)
    : MvcController(parent), _selectedCategory(initialCategory && settings_categories::all().contains(*initialCategory)
                                                   ? *initialCategory
                                                   : settings_categories::kDefault)
{
}

SettingsController::~SettingsController() = default;

void SettingsController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The sidebar's 关于 dot follows a check that finishes while the window is open.
    listen(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, [this] { updateView(); });
    // Every pane controller at once, none initialised: a pane initialises when shown.
    for (const QString &category : settings_categories::all()) {
        const SettingsPaneKind kind = settingsPaneKind(category);
        if (kind.makeController)
            _panes[category] = kind.makeController(this, category);
    }
}

void SettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<SettingsController *>(old);
    if (!previous)
        return;
    _selectedCategory = previous->_selectedCategory;
    _searchText = previous->_searchText;
    _searchQuery = previous->_searchQuery;
    _panes = std::move(previous->_panes);
    previous->_panes.clear();
    for (auto &[category, pane] : _panes)
        pane->setParent(this);
    Q_EMIT searchTextReset();
}

void SettingsController::onDispose()
{
    _searchText.clear();
    if (auto it = _panes.find(QStringLiteral("AI")); it != _panes.end())
        it->second->clearListen();
    MvcController::onDispose();
}

void SettingsController::updateSearchQuery(const QString &text)
{
    _searchText = text;
    _searchQuery = text.trimmed();
    updateView();
}

void SettingsController::clearSearchQuery()
{
    _searchText.clear();
    _searchQuery.clear();
    Q_EMIT searchTextReset();
    updateView();
}

bool SettingsController::matchesSearch(const QString &category) const
{
    const QString q = _searchQuery.toLower();
    if (q.isEmpty())
        return true;
    return category.toLower().contains(q) || settings_categories::description(category).toLower().contains(q);
}

void SettingsController::selectCategory(const QString &category)
{
    _selectedCategory = category;
    updateView();
}

SettingsPaneController *SettingsController::paneController(const QString &category) const
{
    if (_panes.empty())
        throw std::logic_error("settings panes read before the window initialised");
    const auto it = _panes.find(category);
    return it == _panes.end() ? nullptr : it->second;
}

bool SettingsController::hasCreateAction(const QString &category) const
{
    return bool(settingsPaneKind(category).create);
}

QCoro::Task<void> SettingsController::runCreateAction(QWidget *context)
{
    const QString category = _selectedCategory;
    const SettingsPaneKind kind = settingsPaneKind(category);
    SettingsPaneController *pane = paneController(category);
    if (!kind.create || !pane)
        co_return;
    co_await kind.create(pane, context);
}

} // namespace tavrio
