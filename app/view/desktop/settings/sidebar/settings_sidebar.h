#pragma once

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tavrio {

class DesktopSidebarSearchField;
class SettingsCategoryRow;
class SettingsController;
class SettingsGroupHeading;

// The window's left column: the search field, then each group's heading and
// the categories that match the search.
class SettingsSidebar final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSearchHint = QStringLiteral("搜索设置项...");

    explicit SettingsSidebar(SettingsController *controller, QWidget *parent = nullptr);

    // Brings rows, selection and the update dot up to date with the controller.
    void refresh();
    DesktopSidebarSearchField *searchField() const { return _search; }
    const std::vector<SettingsCategoryRow *> &rows() const { return _rows; }
    const std::vector<SettingsGroupHeading *> &headings() const { return _headings; }
    SettingsCategoryRow *row(const QString &category) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The search field takes its colours when made; a theme change makes it anew.
    void makeSearchField();

    SettingsController *_controller;
    QVBoxLayout *_column = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    std::vector<SettingsCategoryRow *> _rows;
    std::vector<SettingsGroupHeading *> _headings;
};

} // namespace tavrio
