#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tavrio {

class DesktopIconButton;
class TaskNodeProgressController;

// One entry of the work log: its time, its kind with the item's name (and a
// progress note's text), the time spent as a pill and a menu with "删除".
class TaskProgressRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPillHeight = 28;

    TaskProgressRow(TaskNodeProgressController *controller, const cloud_client::ZoltTaskNodeRecord &record,
                    QWidget *parent = nullptr);

    const cloud_client::ZoltTaskNodeRecord &record() const { return _record; }
    QLabel *timeLabel() const { return _time; }
    QLabel *kindLabel() const { return _kind; }
    QPushButton *itemButton() const { return _item; }
    QLabel *noteLabel() const { return _note; }
    QPushButton *spentButton() const { return _spent; }
    DesktopIconButton *moreButton() const { return _more; }
    void openDurationDialog();

private:
    void showMenu();

    TaskNodeProgressController *_controller;
    cloud_client::ZoltTaskNodeRecord _record;
    QLabel *_time;
    QLabel *_kind = nullptr;
    QPushButton *_item = nullptr;
    QLabel *_note = nullptr;
    QPushButton *_spent;
    DesktopIconButton *_more;
    DocMenuToggle _menu;
};

} // namespace tavrio
