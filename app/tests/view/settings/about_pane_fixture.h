#pragma once

#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/version/app_version_service.h"
#include "app/widgets/app/toast.h"

namespace tavrio::test {

// The settings window with a fresh version service and no toast left from
// an earlier test, so a check's answer is the only one read.
class AboutPaneFixture : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        AppVersionService::resetForTesting();
        Toast::show(nullptr, QString());
    }
    void TearDown() override
    {
        SettingsWindowTest::TearDown();
        AppVersionService::resetForTesting();
    }
};

} // namespace tavrio::test
