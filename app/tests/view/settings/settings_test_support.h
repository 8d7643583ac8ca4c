#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"
#include "app/view/desktop/settings/settings_controller.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/settings/sidebar/settings_category_row.h"
#include "app/view/desktop/settings/sidebar/settings_sidebar.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tavrio::test {

// The page behind the window: painted in the tokens' background, as pages are.
class BackPage : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }
};

// Typing, Chinese included: one key event per character, as an input method delivers.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

inline SettingsDialogHost *openSettingsHost()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *host = qobject_cast<SettingsDialogHost *>(w); host && host->isVisible())
            return host;
    }
    return nullptr;
}

// A main window with the theme at a brightness and a fresh store; the settings
// window opens over it. `Base` may bring more (a loopback LAN, two devices).
template <typename Base = ::testing::Test>
class SettingsWindowTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        start(false);
    }
    void TearDown() override
    {
        if (SettingsDialogHost *host = openSettingsHost())
            host->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page.reset();
        theme.reset();
        // Panes start scans and writes they do not wait for; they must end
        // before the home goes, or they make it again.
        resetAppSingletonsForTesting();
        Base::TearDown();
    }
    void start(bool dark, QSize size = {1200, 800})
    {
        page.reset();
        theme.reset();
        theme = std::make_unique<ScopedKitTheme>(dark);
        page = std::make_unique<BackPage>();
        page->resize(size);
        page->show();
    }

    SettingsDialogHost *open(std::optional<QString> category = std::nullopt)
    {
        SettingsView::show(page.get(), std::move(category));
        EXPECT_TRUE(waitUntil([] { return openSettingsHost() != nullptr; }, 5000));
        SettingsDialogHost *host = openSettingsHost();
        settle();
        return host;
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    SettingsView *view() const
    {
        SettingsDialogHost *host = openSettingsHost();
        return host ? host->settingsDialog()->body() : nullptr;
    }
    SettingsController *controller() const { return view()->controller(); }
    void select(const QString &category)
    {
        SettingsCategoryRow *row = view()->sidebar()->row(category);
        ASSERT_TRUE(row);
        QTest::mouseClick(row, Qt::LeftButton);
        settle();
    }
    template <typename T>
    T *pane() const
    {
        return qobject_cast<T *>(view()->pane());
    }
    QVariant stored(const QString &key) const { return ConfigServiceImpl::instance().readValue(key); }

    std::unique_ptr<ScopedKitTheme> theme;
    std::unique_ptr<BackPage> page;
};

using SettingsWindowTest = SettingsWindowTestOn<>;

} // namespace tavrio::test
