/*
 * Connects the documents page to two ways of opening it: as a tab, where separate factories make
 * the controller and the page, and as a route page, where one factory makes both, and then
 * registers the repository and folder pages.
 */
#include "app/view/mobile/doc/mobile_doc_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_pages.h"
#include "app/view/mobile/doc/mobile_doc_page.h"
#include "app/view/mobile/doc/repo/mobile_doc_repo_pages.h"
#include "app/view/mobile/main/mobile_tabs.h"

namespace tavrio {

void registerMobileDocPages()
{
    MobileTabs::installDefault(MobileTabs::doc,
                               {[]() -> ui_kit::MvcController * { return new MobileDocController; },
                                [](ui_kit::MvcController *controller) -> QWidget * {
                                    // The cast is unchecked; it holds because the factory above
                                    // creates exactly this controller type.
                                    return new MobileDocPage(static_cast<MobileDocController *>(controller));
                                }});
    PageRegistry::registerPage(QStringLiteral("MobileDocPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileDocPage(new MobileDocController);
                               });
    registerMobileDocRepoPages();
    registerMobileDocGroupPages();
}

} // namespace tavrio
