/*
 * Supplies the notes page in two ways, as a tab of the main screen with separate controller and
 * view factories and as a registered page, then has the detail pages registered as well.
 */
#include "app/view/mobile/note/mobile_note_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/note/detail/mobile_note_detail_pages.h"
#include "app/view/mobile/note/mobile_note_page.h"

namespace tavrio {

void registerMobileNotePages()
{
    MobileTabs::installDefault(MobileTabs::note,
                               {[]() -> ui_kit::MvcController * { return new MobileNoteController; },
                                [](ui_kit::MvcController *controller) -> QWidget * {
                                    // The cast is unchecked and relies on the factory above, which
                                    // creates a MobileNoteController.
                                    return new MobileNotePage(static_cast<MobileNoteController *>(controller));
                                }});
    PageRegistry::registerPage(QStringLiteral("MobileNotePage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   // This page gets a controller of its own, so it shares no
                                   // controller state with the tab.
                                   return new MobileNotePage(new MobileNoteController);
                               });
    registerMobileNoteDetailPages();
}

} // namespace tavrio
