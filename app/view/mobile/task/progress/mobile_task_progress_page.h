#pragma once

#include "app/view/mobile/task/progress/mobile_task_progress_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileText;
class MobileTopBar;
class ProgressInputBar;
class ProgressTimelineEntry;

// "任务进展": the activity timeline of one task, a bar to write a new note and
// per record a sheet to re-time or delete it.
class MobileTaskProgressPage final : public ui_kit::MvcView<MobileTaskProgressController>
{
    Q_OBJECT

public:
    explicit MobileTaskProgressPage(MobileTaskProgressController *controller, QWidget *parent = nullptr);

    static void registerPage();

    MobileTopBar *topBar() const { return _bar; }
    QList<ProgressTimelineEntry *> entries() const { return _entries; }
    MobileText *emptyText() const { return _empty; }
    ProgressInputBar *inputBar() const { return _input; }

    // The record's actions, as a tap on its entry opens them.
    QCoro::Task<void> openRecordActions(int index);
    QCoro::Task<void> editDuration(cloud_client::ZoltTaskNodeRecord record);
    QCoro::Task<void> send();

protected:
    void build() override;
    void rebuild() override;

private:
    MobileTopBar *_bar = nullptr;
    QScrollArea *_scroll = nullptr;
    QVBoxLayout *_entryColumn = nullptr;
    QList<ProgressTimelineEntry *> _entries;
    MobileText *_empty = nullptr;
    ProgressInputBar *_input = nullptr;
};

} // namespace tavrio
