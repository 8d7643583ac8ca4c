#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarSearchField;
class EmployeeEmptyState;
class ProjectCard;
class ProjectTabController;

// The left side of the project tab: its header with refresh and create, the
// search field and the cards of the filtered projects, or an empty state.
class ProjectListPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectListPanel(ProjectTabController *controller, QWidget *parent = nullptr);

    DesktopIconButton *refreshButton() const { return _refresh; }
    DesktopIconButton *createButton() const { return _create; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    const QList<ProjectCard *> &cards() const { return _cards; }
    EmployeeEmptyState *emptyState() const { return _empty; }

private:
    void _rebuild();

    ProjectTabController *_controller;
    DesktopIconButton *_refresh = nullptr;
    DesktopIconButton *_create = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QList<ProjectCard *> _cards;
    EmployeeEmptyState *_empty = nullptr;
};

} // namespace tavrio
