#include "app/view/mobile/task/mobile_task_pages.h"

#include "app/view/mobile/note/mobile_note_task_tab.h"
#include "app/view/mobile/task/detail/mobile_task_detail_pages.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/mobile_task_tab.h"
#include "app/view/mobile/task/progress/mobile_task_progress_page.h"
#include "app/view/mobile/task/timer/mobile_task_timer_page.h"

namespace tavrio {

void registerMobileTaskPages()
{
    MobileTaskTimerPage::registerPage();
    MobileTaskProgressPage::registerPage();
    MobileNoteTaskTab::install(
        {[](QObject *owner) -> ui_kit::MvcController * { return new MobileTaskController(nullptr, owner); },
         [](ui_kit::MvcController *c) -> MobileTabFilters * { return qobject_cast<MobileTaskController *>(c); },
         [](ui_kit::MvcController *c) -> QWidget * {
             return new MobileTaskTab(qobject_cast<MobileTaskController *>(c));
         },
         [](QWidget *view) {
        if (auto *tab = qobject_cast<MobileTaskTab *>(view))
            tab->openMenu();
         }});
    registerMobileTaskDetailPages();
}

} // namespace tavrio
