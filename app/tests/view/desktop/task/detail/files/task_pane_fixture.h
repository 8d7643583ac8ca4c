/*
 * Gives pane tests a window to live in, real task services to talk to and file dialogs that answer
 * from a script. SetUp builds one task with two items on top of the content fixture; a test then
 * passes its pane to show(), acts on it through the typing and lookup helpers, and calls idle()
 * before checking. TearDown goes the other way: dialogs and the window go first, then detached
 * work gets time to end, and only then are the services and the database taken down.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace tavrio::test {

// The open and save dialogs, answered from lists in order; what they were asked is kept.
class ScriptedPaneDialogs final : public FileDialogBackend
{
public:
    // One entry answers one call. Once the list is used up, openFiles answers with no files: with
    // two entries queued, the third call gets an empty list.
    QList<QStringList> opened;
    // An entry without a value and a used-up list both answer that no path was chosen.
    QList<std::optional<QString>> saved;
    QStringList suggested;
    int openCalls = 0;

    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool multiple) override
    {
        ++openCalls;
        // A pane that asks for a single file fails the test at this point.
        EXPECT_TRUE(multiple);
        co_return opened.isEmpty() ? QStringList() : opened.takeFirst();
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name, FileFilter) override
    {
        suggested << name;
        co_return saved.isEmpty() ? std::nullopt : saved.takeFirst();
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// Task "发布 2.0 版本" with items A and B in space "sp" (the current one),
// over the real services and a fresh database.
class TaskFilePaneTest : public ContentTest
{
protected:
    // Fixed ids let a test name the task and its items without looking them up first.
    static inline const QString kTask = QStringLiteral("7a5c0000-0000-4000-8000-00000000f001");
    static inline const QString kItemA = QStringLiteral("7a5c0000-0000-4000-8000-00000000f0a1");
    static inline const QString kItemB = QStringLiteral("7a5c0000-0000-4000-8000-00000000f0b1");

    void SetUp() override
    {
        // The base comes first, as the calls below work on its database and space.
        ContentTest::SetUp();
        TaskServiceImpl::resetForTesting();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // The service and the fixture share one object, so a test can still queue answers in
        // `dialogs` after SetUp.
        FileDialogService::setBackendForTesting(dialogs);
        useTheme(false);
        cloud_client::ZoltTask task;
        task.uuid = cloud_client::UuidValue(kTask);
        task.name = QStringLiteral("发布 2.0 版本");
        // The task is stored before its items, which refer to it by taskId.
        base::test::wait(service().createTask(task));
        for (const auto &[id, name] :
             {std::pair{kItemA, QStringLiteral("写发布说明")}, std::pair{kItemB, QStringLiteral("打包")}}) {
            cloud_client::ZoltTaskNode n;
            n.uuid = cloud_client::UuidValue(id);
            n.taskId = kTask;
            n.name = name;
            base::test::wait(service().createTaskNode(n));
        }
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave a dialog open. topLevelWidgets()
        // returns a list of its own, so closing hosts does not disturb the loop.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w))
                h->dismiss();
        // Deletes the pane too, which is a child of the window, while the services it uses are
        // still up.
        window.reset();
        // Detached work may still use the database, so it gets up to five seconds to end. Running
        // out of time does not fail the test.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        FileDialogService::resetForTesting();
        ContentTest::TearDown();
        TaskServiceImpl::resetForTesting();
    }

    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }
    // Holds just the ids, not the stored name; nothing is read from the service.
    cloud_client::ZoltTaskNode item(const QString &id)
    {
        cloud_client::ZoltTaskNode n;
        n.uuid = cloud_client::UuidValue(id);
        n.taskId = kTask;
        return n;
    }

    // A file of `bytes` under the home folder.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.file(QStringLiteral("picked/") + name);
        // Makes the folders above the file, so `name` may itself contain subfolders. A file that
        // is already there is overwritten.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, the same as a file with no bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts `pane` in a window of its own and shows it.
    template <typename Pane>
    Pane *show(Pane *pane, QSize size = QSize(640, 420))
    {
        // Replaces the window of an earlier call and deletes the pane in it, so pointers to that
        // pane are no longer valid.
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window owns the pane from here on; callers pass a fresh object and do not delete it.
        pane->setParent(window.get());
        layout->addWidget(pane);
        window->show();
        // Widgets get keyboard focus only in an active window. The wait's result is dropped, so a
        // platform that does not activate it costs two seconds but no failure.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        idle();
        return pane;
    }
    // Waits until no detached work is left, then 30 ms more for events that its end sets off. It
    // gives up after ten seconds without failing, so the checks that follow have to notice.
    static void idle()
    {
        waitUntil([] { return content::runningDetached() == 0; }, 10000);
        waitUntil([] { return false; }, 30);
    }
    // Polls the top-level widgets for a visible dialog host and returns null when none shows up
    // within `ms`, so callers check the pointer. With several visible, the last in the list is
    // returned.
    static DesktopDialogHost *shownDialog(int ms = 3000)
    {
        DesktopDialogHost *host = nullptr;
        waitUntil(
            [&] {
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                    host = h;
            return host != nullptr;
            },
            ms);
        return host;
    }
    // Searches below `root`, not `root` itself, and returns the first visible widget whose
    // accessible name or "text" property equals `name`, or null.
    template <typename T = QWidget>
    static T *named(QWidget *root, const QString &name)
    {
        for (auto *w : root->findChildren<T *>())
            if (w->isVisible() && (w->accessibleName() == name || w->property("text").toString() == name))
                return w;
        return nullptr;
    }

    // Types `text` key by key, as an input method hands over characters QTest cannot name.
    static void typeText(QWidget *to, const QString &text)
    {
        // Goes by QChar, so a character outside the basic plane arrives as two events, one for
        // each surrogate. Events are sent straight to `to`, whether or not it has the focus.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &release);
        }
    }

    static QString pictureFolder()
    {
        // Runs once per process, so all pictures of a run land in one folder. Auto-removal is off
        // because they are meant to be looked at after the run.
        static const QString path = [] {
            QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-task-panes-XXXXXX"));
            dir.setAutoRemove(false);
            std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
            // Flushed at once so the path is printed even if a later test crashes.
            std::fflush(stdout);
            return dir.path();
        }();
        return path;
    }
    static void snap(QWidget *widget, const QString &name, bool dark)
    {
        // Pending layout requests are delivered before the grab; otherwise the picture could show
        // widgets at their old places.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // For example, "links_pane" in the dark theme becomes links_pane_dark.png. A second
        // picture with the same name and theme replaces the first.
        const QString file = pictureFolder() + QLatin1Char('/') + name
                             + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + QStringLiteral(".png");
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    std::shared_ptr<ScriptedPaneDialogs> dialogs = std::make_shared<ScriptedPaneDialogs>();
    std::unique_ptr<QWidget> window;
};

} // namespace tavrio::test
