/*
 * Sets up a repository in a real document service and puts the tree pane over it in a bare window,
 * with helpers to feed it input and read the outcome. A test first writes its nodes, contents and
 * expand state, then open() creates controller and view and loads them. Mouse and key events go
 * straight to the widgets, and idle() waits until the pane has caught up. After that row() and
 * visibleRows() tell what is shown, stored() what was saved. The service and the tree cache can
 * outlive a test, so both are cleared before and after it.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/doc/doc_tree_host_stub.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/doc/duvu_zir_node_tree_node_widget.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/doc/duvu_zir_tree_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace tavrio::test {

// A repository "r1" with groups g1 and g2 in space "sp", the tree pane over a real tree
// controller and document service, in a window of its own.
class DocTreeViewTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        DocServiceImpl::resetForTesting();
        DuvuZirTreeController::clearCache();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        useTheme(dark);
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("产品设计仓库");
        base::test::wait(docs().createDocRepository(repo));
        host.repository = repo;
        host.repositories = QList<cloud_client::DuvuZirRepository>{repo};
        addGroup("g1", QStringLiteral("设计文档"), 0);
        addGroup("g2", QStringLiteral("会议纪要"), 1);
    }
    // The order matters. Dialogs are top-level widgets of their own, so they are dismissed
    // separately. The view is a child of the window and was given a plain pointer to the
    // controller, so the window goes before the controller. Work still running detached gets up to
    // five seconds to end before the cache and the service are cleared under it.
    void TearDown() override
    {
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w))
                h->dismiss();
        window.reset();
        controller.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle();
        DuvuZirTreeController::clearCache();
        ContentTest::TearDown();
        DocServiceImpl::resetForTesting();
    }

    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }
    // Goes into the store and into host.groups as well, since idle() takes from the host the
    // groups whose loading it waits for.
    void addGroup(const char *uuid, const QString &title, qint64 order)
    {
        cloud_client::DuvuZirGroup group;
        group.uuid = cloud_client::UuidValue(QString::fromLatin1(uuid));
        group.title = title;
        group.docRepoId = QStringLiteral("r1");
        group.orderIndex = order;
        base::test::wait(docs().createDocGroup(group));
        host.groups << group;
    }
    // Without `puuid` the node is a root. Without a title it gets its uuid as title, so an empty
    // title cannot be stored this way. No content row is written; a node whose text is to be
    // searched needs addContent() too.
    void addNode(const char *uuid, const char *group, const char *puuid = nullptr, qint64 order = 0,
                 QString title = {}, std::optional<QString> type = std::nullopt)
    {
        cloud_client::DuvuZirNode n;
        n.uuid = cloud_client::UuidValue(QString::fromLatin1(uuid));
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = QString::fromLatin1(group);
        if (puuid)
            n.puuid = QString::fromLatin1(puuid);
        n.orderIndex = order;
        n.title = title.isEmpty() ? QString::fromLatin1(uuid) : title;
        n.docNodeType = type;
        base::test::wait(docs().createDocNode(n));
    }
    // Each call sends a row with a new uuid, tied to its node by docNodeId. Line breaks in `text`
    // count, as search reports its hits line by line.
    void addContent(const char *node, const char *group, const QString &title, const QString &text)
    {
        cloud_client::DuvuZirNodeContent c;
        c.uuid = cloud_client::UuidValue::generate();
        c.docNodeId = QString::fromLatin1(node);
        c.docRepoId = QStringLiteral("r1");
        c.docGroupId = QString::fromLatin1(group);
        c.title = title;
        c.textContent = text;
        base::test::wait(docs().updateDocNodeContent(c));
    }
    // `json` maps node uuids to their state, as in {"a":true}. Call it before open(), which loads
    // the tree.
    void expandNodes(const char *group, const QString &json)
    {
        base::test::wait(docs().writeDocTreeExpandStatus(QString::fromLatin1(group), json));
    }
    // Stored rows of a group as "uuid<puuid:order" in order of uuid.
    QString stored(const char *group)
    {
        // Asks the service, not the pane. A root b with order 2 reads "b<-:2", a first child c of
        // a reads "c<a:0", and a missing order shows as -1.
        auto rows = base::test::wait(docs().queryDocNodeList(QString::fromLatin1(group)));
        std::sort(rows.begin(), rows.end(),
                  [](const auto &a, const auto &b) { return a.uuid.toString() < b.uuid.toString(); });
        QStringList words;
        for (const auto &r : rows)
            words << QStringLiteral("%1<%2:%3")
                         .arg(r.uuid.toString(), r.puuid.value_or(QStringLiteral("-")))
                         .arg(r.orderIndex.value_or(-1));
        return words.join(u' ');
    }

    // Call it when the test's rows are stored. The controller gets its host before the view is
    // built on it, and the window is really shown, because visibility checks and layout depend on
    // that. It ends in idle(), so rows can be read right away.
    void open(QSize size = QSize(300, 640))
    {
        controller = std::make_unique<DuvuZirTreeController>(spaceId);
        controller->onInit(&host);
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new DuvuZirTreeView(controller.get(), window.get());
        layout->addWidget(view);
        window->show();
        idle();
    }
    // Loads and rebuilds have ended and the list is laid out.
    void idle()
    {
        // Running into the five seconds is not reported here; it shows in the checks that follow.
        waitUntil(
            [this] {
                for (const auto &g : host.groups)
                    if (controller->isDocGroupTreeLoading(g.uuid.toString()))
                        return false;
                return content::runningDetached() == 0;
            },
            5000);
        settle(20);
        // Rebuilds and lays out now instead of relying on the pane to have done so. Look rows up
        // again with row() afterwards rather than keep pointers from before.
        view->rebuild();
        view->list()->layoutNow();
        QCoreApplication::processEvents();
    }
    // Null when the node has no row widget, as under a folded parent. Group headers and search
    // results fail the cast and are passed over.
    DuvuZirNodeTreeNodeWidget *row(const QString &uuid) const
    {
        for (QWidget *w : view->rowWidgets())
            if (auto *r = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(w); r && r->node() && r->node()->uuid() == uuid)
                return r;
        return nullptr;
    }
    QStringList visibleRows() const
    {
        QStringList out;
        for (QWidget *w : view->rowWidgets())
            if (auto *r = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(w))
                out << r->node()->uuid();
        return out;
    }

    // The event goes straight to `to`, whatever lies under the point, much as Qt keeps sending
    // moves to the widget that was pressed. A move names no button as its cause and only reports
    // those held; a release names the left button while none is held any more.
    static void send(QWidget *to, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Presses on `source`, lifts it past the start distance and moves to `at` (global).
    static void dragOver(QWidget *source, const QPoint &at)
    {
        const QPoint start = source->mapToGlobal(QPoint(40, source->height() / 2));
        send(source, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // This short move starts the drag, so the next one already counts as a move over the
        // target.
        send(source, QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton);
        send(source, QEvent::MouseMove, at, Qt::LeftButton);
    }
    static void moveTo(QWidget *source, const QPoint &at) { send(source, QEvent::MouseMove, at, Qt::LeftButton); }
    static void drop(QWidget *source, const QPoint &at) { send(source, QEvent::MouseButtonRelease, at, Qt::NoButton); }

public:
    // Runs the loop a while; unlike settle it does not wait for a dialog still open.
    static void pump(int ms = 30)
    {
        waitUntil([] { return false; }, ms);
    }
    // Types `text` key by key, as an input method hands over characters QTest cannot name.
    static void typeText(QWidget *to, const QString &text)
    {
        // Goes by UTF-16 units, so a character outside the basic plane would arrive as two halves.
        // The events are sent directly, so `to` needs no focus.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &release);
        }
    }
    // Null when no dialog shows up in time, so callers check it; with several on screen the last
    // one listed wins.
    static DesktopDialogHost *shownDialog()
    {
        DesktopDialogHost *host = nullptr;
        waitUntil([&] {
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                    host = h;
            return host != nullptr;
        });
        return host;
    }
    // A visible control named `name` inside `root`.
    template <typename T = QWidget>
    static T *named(QWidget *root, const QString &name)
    {
        for (auto *w : root->findChildren<T *>())
            if (w->isVisible() && (w->accessibleName() == name || w->property("text").toString() == name))
                return w;
        return nullptr;
    }
protected:
    static QString pictureFolder()
    {
        // Made once per process, so the pictures of a run share one folder. Without
        // setAutoRemove(false) it would be deleted as soon as `dir` leaves the lambda.
        static const QString path = [] {
            QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-doc-tree-XXXXXX"));
            dir.setAutoRemove(false);
            std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
            std::fflush(stdout);
            return dir.path();
        }();
        return path;
    }
    void snap(QWidget *widget, const QString &name) const
    {
        // Pending layouts are carried out first, or the picture could show old geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QString file =
            pictureFolder() + QLatin1Char('/') + name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + ".png";
        EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    // Taps the entry of the popup menu that is on screen.
    static void tapMenuEntry(QWidget *window, const QString &name)
    {
        // The popup is looked for among the children of `window`. A failed assertion ends only
        // this helper; the calling test goes on.
        QWidget *entry = nullptr;
        waitUntil([&] { return (entry = named(window, name)) != nullptr; }, 3000);
        ASSERT_TRUE(entry) << name.toStdString();
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));
    }

    bool dark = false;
    DocTreeHostStub host;
    std::unique_ptr<DuvuZirTreeController> controller;
    std::unique_ptr<QWidget> window;
    // Owned by `window` and null until open().
    DuvuZirTreeView *view = nullptr;
};

} // namespace tavrio::test
