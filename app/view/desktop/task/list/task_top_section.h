#pragma once

#include <QWidget>

namespace tavrio {

class DesktopIconButton;
class DesktopSidebarSearchField;
class TaskController;

// The list's top row: the search field (a reload per keystroke), the delete
// button while rows are checked, then sync, statistics and create.
class TaskTopSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static inline const QString kSearchHint = QStringLiteral("搜索任务...");

    explicit TaskTopSection(TaskController *controller, QWidget *parent = nullptr);

    DesktopSidebarSearchField *searchField() const { return _search; }
    DesktopIconButton *deleteButton() const { return _delete; }
    DesktopIconButton *syncButton() const { return _sync; }
    DesktopIconButton *statisticButton() const { return _statistic; }
    DesktopIconButton *createButton() const { return _create; }
    void sync();
    void openCreateDialog();

private:
    TaskController *_controller;
    DesktopSidebarSearchField *_search;
    DesktopIconButton *_delete;
    DesktopIconButton *_sync;
    DesktopIconButton *_statistic;
    DesktopIconButton *_create;
};

} // namespace tavrio
