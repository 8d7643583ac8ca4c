#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace tavrio {

class MobileIconButton;
class MobileTaskController;
class MobileText;
class TaskListController;

// One task of the list: completion button, name, scope and date, a progress
// bar and the action menu; a tap opens the task's detail page.
class MobileTaskItem final : public QWidget
{
    Q_OBJECT

public:
    MobileTaskItem(QVariantMap row, TaskListController *list, MobileTaskController *tasks, QWidget *parent = nullptr);

    MobileIconButton *checkButton() const { return _check; }
    MobileIconButton *menuButton() const { return _menu; }
    MobileText *nameText() const { return _name; }
    MobileText *metaText() const { return _meta; }
    double progress() const { return _progress; }
    QString uuid() const;
    // The menu's titles as they would show now.
    QStringList menuTitles() const;
    void openMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVariantMap _row;
    QPointer<TaskListController> _list;
    QPointer<MobileTaskController> _tasks;
    MobileIconButton *_check;
    MobileIconButton *_menu;
    MobileText *_name;
    MobileText *_meta;
    QWidget *_bar;
    double _progress = 0;
    bool _completed = false;
};

} // namespace tavrio
