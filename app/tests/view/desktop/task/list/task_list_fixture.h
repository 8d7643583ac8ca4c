/*
 * Gives the task list tests a fresh task service, a current space and a chosen theme, then clears
 * them away after each test. SetUp resets the service and the controller cache before the space
 * becomes current, and returns once the theme fade has ended or two seconds have passed. The
 * helpers write through the real service and block until it answers, so a page opened afterwards
 * can load what they stored. TearDown ends dialogs and detached work before the state below them
 * goes.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/theme_installer.h"
#include "app/theme/theme_transition.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavrio::test {

// Space "sp" made current, its real task service on a temporary SQLite file.
class TaskListTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        TaskServiceImpl::resetForTesting();
        // The cache is static, so it would outlive a test; it is emptied on both sides of each
        // one.
        TaskController::clearCache();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        useTheme(dark);
        // The palette fades to the new theme; pictures wait for its end.
        // The standard controls take the theme's palette too, not only the tokens.
        applyTheme();
        waitUntil([] { return !ThemeTransition::instance().isRunning(); }, 2000);
    }
    void TearDown() override
    {
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                h->dismiss();
        // Detached work may still use the service and the space, so it gets up to five seconds to
        // end before they are torn down.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle();
        TaskController::clearCache();
        ContentTest::TearDown();
        TaskServiceImpl::resetForTesting();
    }

    TaskService &tasks() { return TaskServiceImpl::getInstance(spaceId); }

    // The edit callback runs after the defaults and before the write, so it can override any of
    // them. Without it a task has difficulty 3 and 600'000 ms, which is 10 minutes.
    cloud_client::ZoltTask addTask(const QString &name, std::function<void(cloud_client::ZoltTask &)> edit = {})
    {
        cloud_client::ZoltTask task;
        task.name = name;
        task.createTime = base::DateTime::now();
        task.difficulty = 3;
        task.urgency = false;
        task.importance = false;
        task.estimatedTime = 600'000;
        if (edit)
            edit(task);
        base::test::wait(tasks().createTask(task));
        return task;
    }
    // An empty uuid leaves the node with the one it was built with; an unset parent leaves puuid
    // unset.
    void addItem(const cloud_client::ZoltTask &task, const QString &name, std::optional<QString> parent = {},
                 bool done = false, QString uuid = {})
    {
        cloud_client::ZoltTaskNode node;
        if (!uuid.isEmpty())
            node.uuid = cloud_client::UuidValue(uuid);
        node.taskId = task.uuid.toString();
        node.name = name;
        node.puuid = parent;
        node.isCompleted = done;
        base::test::wait(tasks().createTaskNode(node));
    }
    static QStringList names(const TaskPageController &page)
    {
        QStringList out;
        for (const auto &row : page.rows)
            out << row->value(QStringLiteral("name")).toString();
        return out;
    }
    // Null after three seconds without a visible dialog, so callers check the result before using
    // it.
    static DesktopDialogHost *shownDialog()
    {
        DesktopDialogHost *found = nullptr;
        waitUntil(
            [&] {
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                    found = h;
            return found != nullptr;
            },
            3000);
        return found;
    }
    // Key by key, as an input method hands over characters QTest cannot name.
    static void typeText(QWidget *to, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &release);
        }
    }
    void snap(QWidget *widget, const QString &name)
    {
        QCoreApplication::processEvents();
        ui_kit::test::saveGallery(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }

    // SetUp reads this, so a derived class sets it in its constructor.
    bool dark = false;
};

} // namespace tavrio::test
