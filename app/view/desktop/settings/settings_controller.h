#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <map>
#include <optional>

namespace tavrio {

class SettingsPaneController;

// The window's state: the selected category, the sidebar's search and one
// pane controller per category, made in `onInit` and kept until the window
// closes.
class SettingsController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit SettingsController(const std::optional<QString> &initialCategory = std::nullopt,
                                QObject *parent = nullptr);
    ~SettingsController() override;

    const QString &selectedCategory() const { return _selectedCategory; }
    // The text behind the search field, and the trimmed text it filters by.
    const QString &searchText() const { return _searchText; }
    const QString &searchQuery() const { return _searchQuery; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void updateSearchQuery(const QString &text);
    void clearSearchQuery();
    bool matchesSearch(const QString &category) const;
    void selectCategory(const QString &category);

    // The pane controller of a category; asking before onInit is an error.
    SettingsPaneController *paneController(const QString &category) const;
    template <typename T>
    T *pane(const QString &category) const
    {
        return qobject_cast<T *>(paneController(category));
    }
    // Whether the category's pane has a create action, and running it.
    bool hasCreateAction(const QString &category) const;
    QCoro::Task<void> runCreateAction(QWidget *context);

Q_SIGNALS:
    // The search field is to show `searchText` again (cleared or taken over).
    void searchTextReset();

private:
    QString _selectedCategory;
    QString _searchText;
    QString _searchQuery;
    std::map<QString, SettingsPaneController *> _panes;
};

} // namespace tavrio
