/*
 * Forwards route registration to the workspace's two pages, and the dropping of cached state to
 * the tree and group tab controllers that hold it.
 */
#include "app/view/desktop/doc/doc_workspace_pages.h"

#include "app/view/desktop/doc/desktop_workspace_entry_page.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/duvu_zir_group_page.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

namespace tavrio {

void registerDocWorkspacePages()
{
    DesktopWorkspaceEntryPage::registerPages();
    DuvuZirGroupPage::registerPages();
}

void clearDocWorkspaceCaches()
{
    DuvuZirTreeController::clearCache();
    DocGroupTabController::clearCache();
}

} // namespace tavrio
