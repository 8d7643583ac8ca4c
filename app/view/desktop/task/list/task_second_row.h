#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

class DesktopSegmentedNav;
class GlobalTabView;
class TaskController;

// The list's second row: the notes/documents/tasks tabs (the search text and
// the picked day travel with a switch), the status choice and the view switch.
class TaskSecondRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static inline const QStringList kModules = {QStringLiteral("笔记"), QStringLiteral("文档"), QStringLiteral("任务")};
    static inline const QStringList kStatuses = {QStringLiteral("全部"), QStringLiteral("待完成"),
                                                 QStringLiteral("已完成")};

    TaskSecondRow(TaskController *controller, QString path, QWidget *parent = nullptr);

    QList<QAbstractButton *> moduleTabs() const;
    QList<QAbstractButton *> statusOptions() const { return _statuses; }
    DesktopSegmentedNav *viewSwitch() const { return _views; }
    void sync();
    // A tap on module tab t, as the tab bar reports it.
    void openModule(int index);
    static int initialModule(const QString &path);

private:
    TaskController *_controller;
    QString _path;
    GlobalTabView *_tabs = nullptr;
    QList<QAbstractButton *> _statuses;
    DesktopSegmentedNav *_views = nullptr;
    QWidget *_viewHost = nullptr;
};

} // namespace tavrio
