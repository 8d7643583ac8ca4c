/*
 * Checks that the outcome of a failed version check stays written in the update panel, outlasting
 * a toast and a visit to another category, until a later check succeeds. Each case resets the
 * version service and the last toast, writes the service address to the config, and only then
 * opens the settings and presses the check button. A fake service supplies the answers, first a
 * failure or no address at all, then the current version. The wait for a note that must not change
 * runs its full time in each case.
 */
#include "app/tests/view/settings/about_pane_fixture.h"

#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/view/desktop/settings/about/about_settings_controller.h"
#include "app/view/desktop/settings/about/about_settings_view.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/widgets/app/toast.h"

#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

class AboutCheckNote : public AboutPaneFixture
{
protected:
    // Uses EXPECT with an early return because ASSERT cannot be used in a function that returns a
    // value; callers assert the pointer instead.
    AboutSettingsView *pressCheck()
    {
        auto *about = pane<AboutSettingsView>();
        EXPECT_TRUE(about);
        if (!about)
            return nullptr;
        QTest::mouseClick(about->checkButton(), Qt::LeftButton);
        // The button is disabled while a check runs, so its being enabled again marks the end of
        // the check.
        EXPECT_TRUE(waitUntil([about] { return about->checkButton()->isEnabled(); }, 10'000));
        settle();
        return about;
    }
};

// A check that got no answer says why in the update panel, where it stays
// long after a toast would have gone; a build without a version service says
// in words that it cannot check.
TEST_F(AboutCheckNote, AFailedCheckStaysReadableInTheUpdatePanel)
{
    const struct
    {
        const char *name;
        bool configured;
        QString note;
        // Empty where no toast may appear: without a service the note alone tells the user.
        QString toast;
        const char *picture;
    } cases[] = {
        {"no version service", false, AboutSettingsController::kCheckUnavailable, QString(), "unavailable"},
        {"service error", true, AboutSettingsController::kCheckFailed + QStringLiteral("维护中"),
         AboutSettingsController::kCheckFailed + QStringLiteral("维护中"), "failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppVersionService::resetForTesting();
        // Showing an empty text overwrites the last message, so a toast from the previous case
        // cannot satisfy this one.
        Toast::show(nullptr, QString());
        FakeVersionService fake;
        fake.latest = {{"code", 1}, {"message", "维护中"}, {"data", nullptr}};
        // An empty address stands for a build without a version service.
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(AppVersionService::kServiceUrlKey),
                                                  c.configured ? fake.apiBase() : QString());
        open(QStringLiteral("关于"));
        AboutSettingsView *about = pressCheck();
        ASSERT_TRUE(about);
        EXPECT_EQ(about->updateTexts()->description(), c.note);
        EXPECT_EQ(about->updateTexts()->accessibleDescription(), c.note);
        EXPECT_TRUE(about->updateTexts()->isVisible());
        EXPECT_EQ(Toast::lastMessage(), c.toast);
        EXPECT_TRUE(openSettingsHost()->settingsDialog()->grab().save(
            galleryFolder() + QStringLiteral("/settings_关于_check_%1_light.png").arg(c.picture)));

        // Still there well after a toast would have gone.
        EXPECT_FALSE(
            waitUntil([about, &c] { return about->updateTexts()->description() != c.note; }, Toast::kShowMs + 1500));
        // And after a visit to another category.
        select(QStringLiteral("通用"));
        // The view is looked up again below, so the result does not depend on the old pointer
        // surviving the change of category.
        select(QStringLiteral("关于"));
        ASSERT_TRUE(pane<AboutSettingsView>());
        EXPECT_EQ(pane<AboutSettingsView>()->updateTexts()->description(), c.note);

        // A check that gets its answer takes the note away.
        fake.latest = {{"code", 0}, {"data", {{"id", 1}, {"version_code", AppVersionService::kCurrentVersion}}}};
        // The first case had no address until now. The service is not reset here, so the next
        // check has to pick up the new address by itself.
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(AppVersionService::kServiceUrlKey),
                                                  fake.apiBase());
        about = pressCheck();
        ASSERT_TRUE(about);
        EXPECT_EQ(about->updateTexts()->description(), AboutSettingsView::Texts::updateIdle);
        EXPECT_EQ(Toast::lastMessage(), AboutSettingsController::kUpToDate);

        // The window has to be gone before the next case, which opens its own.
        openSettingsHost()->dismiss();
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
}

} // namespace
