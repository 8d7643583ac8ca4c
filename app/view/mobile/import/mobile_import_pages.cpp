/*
 * Gives PageRegistry one factory for each of four pages, keyed by page name. A factory reads what
 * it needs from the route's inputs, creates the controller and passes it to a new page. No state
 * is shared between visits, so form text or a followed task does not carry over from an earlier
 * one.
 */
#include "app/view/mobile/import/mobile_import_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/import/account_config/import_account_config_page.h"
#include "app/view/mobile/import/progress/import_progress_page.h"
#include "app/view/mobile/import/source/import_source_page.h"
#include "app/view/mobile/sync/mobile_sync_list_page.h"

namespace tavrio {

void registerMobileImportPages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("ImportSourcePage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new ImportSourcePage(new ImportSourceController);
                               });
    PageRegistry::registerPage(QStringLiteral("ImportAccountConfigPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // Stays empty when the route has no account input, which opens
                                   // the form for adding. An input that is present but empty ends
                                   // the same way, as the controller's constructor resets it.
                                   std::optional<QString> account;
                                   if (in.inputs.contains(QStringLiteral("account")))
                                       account = in.inputs.value(QStringLiteral("account")).toString();
                                   return new ImportAccountConfigPage(new ImportAccountConfigController(account));
                               });
    PageRegistry::registerPage(QStringLiteral("ImportProgressPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // The id selects the task whose status changes are toasted and
                                   // whose time is advanced. The page itself shows the
                                   // coordinator's current task even when the ids differ.
                                   return new ImportProgressPage(new ImportProgressController(
                                       in.inputs.value(QStringLiteral("taskId")).toString()));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileSyncListPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileSyncListPage(new MobileSyncListController);
                               });
}

} // namespace tavrio
