/*
 * Runs desktop views against a current space: setup picks the space and theme, helpers place a
 * view in a real shown window, and teardown closes dialogs before the window and the content
 * fixture go. The waiting helpers turn the event loop, because views load and dialogs open through
 * work that finishes later. Lookup helpers then find dialogs by the type they hold and controls by
 * their visible name. Both window helpers share one member, so opening a window destroys the
 * previous one together with its views.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace tavrio::test {

// Space "sp" made current, the light theme, and a shown window to put views in.
class SpaceViewTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        useTheme(false);
    }
    void TearDown() override
    {
        // Dialogs go first, because an open one keeps its opener counted as running and the wait
        // below would use up its whole ten seconds. The second wait lets work stirred by
        // destroying the window end before the base fixture is torn down.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                h->dismiss();
        idle();
        window.reset();
        idle();
        ContentTest::TearDown();
    }

    template <typename View>
    View *show(View *view, QSize size = QSize(1000, 720))
    {
        // This deletes any earlier window with its children, so pointers from a previous call are
        // dead, and `view` must not still belong to that window. From here on the new window owns
        // `view`.
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view->setParent(window.get());
        layout->addWidget(view);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowExposed(window.get(), 3000);
        idle();
        return view;
    }
    // A bare shown window, for dialogs opened over it.
    QWidget *bareWindow(QSize size = QSize(1100, 760))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get(), 3000);
        return window.get();
    }
    static void idle()
    {
        // Waits for detached work to reach zero, at most ten seconds, without reporting a timeout.
        // The second predicate is never true, so 30 ms of event handling always follow, giving
        // queued updates time to arrive.
        waitUntil([] { return content::runningDetached() == 0; }, 10000);
        waitUntil([] { return false; }, 30);
    }
    // A few event-loop turns, for when a dialog still open keeps its opener running.
    static void pause()
    {
        waitUntil([] { return false; }, 60);
    }
    // The topmost visible dialog host whose dialog holds a T, within `ms`.
    template <typename T = QWidget>
    static DesktopDialogHost *shownDialog(int ms = 3000)
    {
        DesktopDialogHost *host = nullptr;
        waitUntil(
            [&] {
            // The loop doesn't stop at a match, so with several fitting hosts the last one in the
            // widget list is returned. With the default T, a host with any dialog widget fits.
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *h = qobject_cast<DesktopDialogHost *>(w);
                    h && h->isVisible() && (qobject_cast<T *>(h->dialog()) || h->dialog()->findChild<T *>()))
                    host = h;
            return host != nullptr;
            },
            ms);
        return host;
    }
    static int visibleHosts()
    {
        int n = 0;
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                ++n;
        return n;
    }
    template <typename T = QWidget>
    static T *named(QWidget *root, const QString &name)
    {
        // Matches the accessible name or the `text` property, so one call serves labels and
        // buttons alike. Hidden widgets are passed over, and null means no visible match.
        for (auto *w : root->findChildren<T *>())
            if (w->isVisible() && (w->accessibleName() == name || w->property("text").toString() == name))
                return w;
        return nullptr;
    }
    // Types `text` key by key, as an input method hands over characters QTest cannot name.
    static void typeText(QWidget *to, const QString &text)
    {
        // Each UTF-16 unit becomes its own press and release, so a character outside the basic
        // plane arrives as two presses.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &release);
        }
    }
    static QString pictureFolder()
    {
        // The static initialiser runs once per process, so every picture lands in one folder.
        // Automatic removal is off, or the folder would vanish when `dir` goes out of scope.
        static const QString path = [] {
            QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-space-views-XXXXXX"));
            dir.setAutoRemove(false);
            std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
            std::fflush(stdout);
            return dir.path();
        }();
        return path;
    }
    static void snap(QWidget *widget, const QString &name, bool dark)
    {
        // Pending layout requests are delivered before grabbing, so the picture shows the settled
        // geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString file = pictureFolder() + QLatin1Char('/') + name
                             + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + QStringLiteral(".png");
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    // Owns the shown view as well, through Qt's parent and child ownership.
    std::unique_ptr<QWidget> window;
};

} // namespace tavrio::test
