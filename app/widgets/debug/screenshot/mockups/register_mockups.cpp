/*
 * Runs the four registration steps one after another; their sequence here is the order in which
 * the mock-ups are registered, so moving a call changes that order.
 */
#include "app/widgets/debug/screenshot/mockups/register_mockups.h"

#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/screenshot_verify_page.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"

namespace tavrio {

void registerAllMockups()
{
    ScreenshotComponents::registerDefaults();
    ScreenshotVerifyPage::registerComponent();
    registerRedesignedAuthPages();
    registerTaskDetailRedesigns();
}

} // namespace tavrio
