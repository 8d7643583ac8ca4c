/*
 * Stores one task through the real task service and gives tree tests short names to work with in
 * place of uuids. A test adds items first, then either loads a bare controller or opens a page
 * over one in its own window. The text helpers turn the controller's tree, its visible rows or the
 * stored rows into strings that can be compared in one line. The input helpers send key and mouse
 * events straight to a widget, and idle() brings the page up to date before rows are looked up.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/view/desktop/task/tree/task_node_widget.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace tavrio::test {

// Task "t" of space "sp" (the current one) over the real task service and a
// fresh database; items are named by short names and carry real uuids.
class TaskTreeTest : public ContentTest
{
protected:
    // The space is made current and the task stored before a test body runs, because addItem()
    // writes items under this task's id and load() and open() read the task back.
    void SetUp() override
    {
        ContentTest::SetUp();
        TaskServiceImpl::resetForTesting();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // `dark` is read here and again in snap(). Changing it later alters the picture's suffix
        // but not the theme, unless the test calls useTheme() itself.
        useTheme(dark);
        cloud_client::ZoltTask task;
        task.uuid = cloud_client::UuidValue(kTask);
        task.name = QStringLiteral("发布 2.0 版本");
        task.isCompleted = false;
        base::test::wait(service().createTask(task));
    }
    void TearDown() override
    {
        // Dialog hosts are top-level widgets, so destroying the window is not relied on to close
        // them.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w))
                h->dismiss();
        // The page in the window holds a plain pointer to the controller, so the window goes first
        // and the controller after it.
        window.reset();
        owned.reset();
        // Detached work gets up to five seconds to finish before the base class tears down what it
        // may still use. The result is not checked, so teardown goes on after a timeout.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        ContentTest::TearDown();
        TaskServiceImpl::resetForTesting();
    }

    static inline const QString kTask = QStringLiteral("7a5c0000-0000-4000-8000-000000000001");

    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }

    // Ids are numbered in order of first use and padded to twelve digits: after "a" and "b", a new
    // "c" gets the ending 000000000003. Asking again for a known name returns the same id.
    QString idOf(const QString &name)
    {
        if (!_ids.contains(name))
            _ids.insert(name,
                        QStringLiteral("00000000-0000-4000-8000-%1").arg(_ids.size() + 1, 12, 10, QLatin1Char('0')));
        return _ids.value(name);
    }
    // The short name of a uuid; a uuid made by the tree reads as the item's name.
    QString nameOf(const QString &uuid) const
    {
        // A linear search by value. An empty result means the uuid was not handed out by idOf(),
        // and label() then falls back to the item's own name.
        for (auto it = _ids.begin(); it != _ids.end(); ++it)
            if (it.value() == uuid)
                return it.key();
        return QString();
    }
    // Naming a parent that has not been added yet reserves its id, so the parent can follow later
    // under the same uuid. Without `order` the index stays unset, which stored() prints as "_".
    void addItem(const QString &name, const QString &parent = {}, std::optional<qint64> order = std::nullopt,
                 bool completed = false)
    {
        cloud_client::ZoltTaskNode n;
        n.uuid = cloud_client::UuidValue(idOf(name));
        n.taskId = kTask;
        n.name = name;
        if (!parent.isEmpty())
            n.puuid = idOf(parent);
        n.orderIndex = order;
        n.isCompleted = completed;
        base::test::wait(service().createTaskNode(n));
        // Rows of one millisecond would tie on createTime.
        waitUntil([] { return false; }, 3);
    }
    QString label(const cloud_client::ZoltTaskNode &n) const
    {
        // The short name wins over the item's current name, so an item renamed by a test keeps its
        // label in the expected strings.
        const QString own = nameOf(n.uuid.toString());
        return own.isEmpty() ? n.name.value_or(QString()) : own;
    }
    // The tree as "a(b c) d".
    QString tree(const QList<TaskTreeNodePtr> &nodes) const
    {
        // Recurses through `children` whatever their expanded state, so collapsed items appear
        // too. visible() instead prints the controller's flat list of visible nodes.
        QStringList words;
        for (const auto &n : nodes)
            words << label(*n->taskNode)
                         + (n->hasChildren() ? QStringLiteral("(%1)").arg(tree(n->children)) : QString());
        return words.join(u' ');
    }
    QString tree() const { return tree(controller->rootNodes); }
    QString visible() const
    {
        QStringList words;
        for (const auto &n : controller->visibleNodes)
            words << label(*n->taskNode);
        return words.join(u' ');
    }
    // Stored items as "name<parent:order" sorted by name.
    QString stored()
    {
        // Reads the service and not the controller, so it shows what was really saved. All names
        // are collected first because a row can come before its parent. Item b under a with order
        // 0 prints as "b<a:0", a root without order as "a<-:_", and a parent that is not among the
        // rows as "?".
        const auto rows = base::test::wait(service().queryTaskNodeListByTaskId(kTask));
        QHash<QString, QString> names;
        for (const auto &r : rows)
            names.insert(r.uuid.toString(), label(r));
        QStringList words;
        for (const auto &r : rows)
            words << QStringLiteral("%1<%2:%3")
                         .arg(label(r), r.puuid ? names.value(*r.puuid, QStringLiteral("?")) : QStringLiteral("-"))
                         .arg(r.orderIndex ? QString::number(*r.orderIndex) : QStringLiteral("_"));
        words.sort();
        return words.join(u' ');
    }
    std::optional<cloud_client::ZoltTask> storedTask() { return base::test::wait(service().queryTask(kTask)); }

    // A controller of its own, loaded, without a view.
    TaskNodeListController &load()
    {
        // Replaces the controller of an earlier call, so a reference returned before is dead after
        // this.
        owned = std::make_unique<TaskNodeListController>();
        controller = owned.get();
        finishWithin(controller->setTask(storedTask()));
        return *controller;
    }
    // The pane over a loaded controller, in a window of its own.
    void open(TaskNodeListPage::Options options = {}, QSize size = QSize(400, 520))
    {
        owned = std::make_unique<TaskNodeListController>();
        controller = owned.get();
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window is the page's parent and deletes it; the controller stays owned by the
        // fixture.
        page = new TaskNodeListPage(controller, std::move(options), nullptr, window.get());
        layout->addWidget(page);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        // The task is set only once the window is up, so the page sees the load happen as it would
        // on screen.
        finishWithin(controller->setTask(storedTask()));
        idle();
    }
    void idle()
    {
        // Detached work comes first, then a short pump for what it posted, and last a forced
        // rebuild and layout so that rows() matches the controller. After load() there is no page
        // and only the waiting applies.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        pump(20);
        if (page) {
            page->rebuild();
            page->list()->layoutNow();
        }
        QCoreApplication::processEvents();
    }
    // Finds only rows the page has built, so call idle() after a change. A row without a node is
    // skipped, and null means that no row shows the item.
    TaskNodeWidget *row(const QString &name) const
    {
        for (auto *r : page->rows())
            if (r->node() && r->node()->uuid() == _ids.value(name))
                return r;
        return nullptr;
    }
    // Looks the name up without idOf(), so asking for an unknown name does not use up a number.
    TaskTreeNodePtr node(const QString &name) const { return controller->findNode(_ids.value(name)); }

    // Types `text` key by key, as an input method hands over characters QTest cannot name.
    static void typeText(QWidget *to, const QString &text)
    {
        // Each UTF-16 unit is sent as its own press and release, so a character outside the basic
        // plane arrives as two pairs. The events reach `to` whether or not it has focus.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &release);
        }
    }
    static void pump(int ms = 30)
    {
        // The condition never holds, so the wait lasts the full `ms`.
        waitUntil([] { return false; }, ms);
    }
    static DesktopDialogHost *shownDialog(int ms = 3000)
    {
        // Stays null when no visible host turns up in time. With several visible at once, the last
        // one listed is returned.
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
    template <typename T = QWidget>
    static T *named(QWidget *root, const QString &name)
    {
        // Searches below `root`, not `root` itself. A widget without a "text" property yields an
        // empty string, so pass a name that is not empty.
        for (auto *w : root->findChildren<T *>())
            if (w->isVisible() && (w->accessibleName() == name || w->property("text").toString() == name))
                return w;
        return nullptr;
    }
    static void send(QWidget *to, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
    {
        // Qt reports no causing button on a move, while `buttons` carries what is held down. A
        // move sent with no held button would not count as a drag.
        QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Presses on `source`, lifts it past the start distance and moves to `at` (global).
    static void dragOver(QWidget *source, const QPoint &at)
    {
        // The first move is 12 pixels, just over Qt's default drag distance of 10, so the drag
        // starts before the jump to `at`. All events go to `source`, as they do when the pressed
        // widget holds the mouse, so drop() needs the same widget.
        const QPoint start = source->mapToGlobal(QPoint(80, source->height() / 2));
        send(source, QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(source, QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton);
        send(source, QEvent::MouseMove, at, Qt::LeftButton);
    }
    static void drop(QWidget *source, const QPoint &at) { send(source, QEvent::MouseButtonRelease, at, Qt::NoButton); }

    static QString pictureFolder()
    {
        // The static runs once per process, so all tests share one folder. Automatic removal is
        // off so that the pictures outlive the run, and the path is printed for whoever wants to
        // look at them.
        static const QString path = [] {
            QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-task-tree-XXXXXX"));
            dir.setAutoRemove(false);
            std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
            std::fflush(stdout);
            return dir.path();
        }();
        return path;
    }
    void snap(QWidget *widget, const QString &name) const
    {
        // Pending layouts are applied before the grab, otherwise the picture could show old
        // geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString file = pictureFolder() + QLatin1Char('/') + name
                             + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + QStringLiteral(".png");
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    bool dark = false;
    std::unique_ptr<TaskNodeListController> owned;
    // Points into `owned`. It is null until load() or open(), and tree(), visible() and node()
    // need it set.
    TaskNodeListController *controller = nullptr;
    std::unique_ptr<QWidget> window;
    // Owned by `window` and null until open(), which is what idle() tests for.
    TaskNodeListPage *page = nullptr;

private:
    QHash<QString, QString> _ids;
};

} // namespace tavrio::test
