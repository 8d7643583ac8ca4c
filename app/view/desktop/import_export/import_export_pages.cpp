#include "app/view/desktop/import_export/import_export_pages.h"

#include "app/route/page_registry.h"
#include "app/view/desktop/import_export/desktop_import_progress_page.h"
#include "app/view/desktop/import_export/desktop_import_view.h"

namespace tavrio {

void registerImportExportPages()
{
    PageRegistry::registerPage(QStringLiteral("DesktopImportView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new DesktopImportView;
                               });
    PageRegistry::registerPage(QStringLiteral("DesktopImportProgressPage"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   return new DesktopImportProgressPage(inputs.inputs.value(QStringLiteral("taskId")).toString());
                               });
}

} // namespace tavrio
