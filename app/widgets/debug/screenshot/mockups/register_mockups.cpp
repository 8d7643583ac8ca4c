#include "app/widgets/debug/screenshot/mockups/register_mockups.h"

#include "app/widgets/debug/screenshot/mockups/account/redesigned_auth_pages.h"
#include "app/widgets/debug/screenshot/mockups/account/screenshot_verify_page.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"

namespace tavrio {

namespace {

// Stand-in for ScreenshotComponents::registerDefaults() until the default set lands.
void registerDefaultComponents() {}

} // namespace

void registerAllMockups()
{
    registerDefaultComponents();
    ScreenshotVerifyPage::registerComponent();
    registerRedesignedAuthPages();
    registerTaskDetailRedesigns();
}

} // namespace tavrio
