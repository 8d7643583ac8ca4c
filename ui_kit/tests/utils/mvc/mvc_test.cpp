#include "base/testing/wait.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QLabel>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

class Notifier : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void ping();
};

class CountingController final : public MvcContextController, public MvcMixin
{
    Q_OBJECT

public:
    int updates = 0;
    int pings = 0;
    bool mountedInInit = true;
    bool replacedFrom = false;
    int listensAtReplace = -1;
    Notifier *source = nullptr;

    CountingController() { connect(this, &MvcController::changed, this, [this] { ++updates; }); }

    void onInit(QWidget *, MvcViewBase *) override
    {
        mountedInInit = mounted();
        if (source)
            listen(source, &Notifier::ping, [this] { ++pings; });
    }
    void onReplace(QWidget *, MvcController *old) override
    {
        auto *previous = qobject_cast<CountingController *>(old);
        replacedFrom = previous != nullptr;
        listensAtReplace = previous ? previous->pings : -1;
        source = previous ? previous->source : nullptr;
        if (source)
            listen(source, &Notifier::ping, [this] { ++pings; });
    }
};

class OtherController final : public MvcController
{
    Q_OBJECT
};

QCoro::Task<int> answerLater(int value)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5);
    co_await timer;
    co_return value;
}

QCoro::Task<int> failLater()
{
    co_await answerLater(0);
    throw std::runtime_error("boom");
}

} // namespace

TEST(MvcController, LoadingUpdatesTwiceAndSwallowsFailures)
{
    CountingController c;
    auto ok = base::test::wait(c.loading<int>([] { return answerLater(42); }));
    EXPECT_EQ(ok, 42);
    EXPECT_FALSE(c.isLoading());
    EXPECT_EQ(c.updates, 2);

    auto failed = base::test::wait(c.loading<int>([] { return failLater(); }));
    EXPECT_FALSE(failed.has_value());
    EXPECT_FALSE(c.isLoading());
    EXPECT_EQ(c.updates, 4);
}

TEST(MvcController, ClearListenKeepsEntriesAndDisposeRunsThemAgain)
{
    Notifier n;
    CountingController c;
    c.listen(&n, &Notifier::ping, [&c] { ++c.pings; });
    emit n.ping();
    c.clearListen();
    emit n.ping();
    EXPECT_EQ(c.pings, 1);
    EXPECT_EQ(c.listenCount(), 1);
    c.onDispose(); // harmless second removal
    EXPECT_FALSE(c.mounted());
}

TEST(MvcView, LifecycleMountsAndHandsOver)
{
    Notifier n;
    auto *first = new CountingController;
    first->source = &n;
    auto *view = MvcView<CountingController>::create(first, [](MvcViewBase *) { return new QLabel("x"); });
    EXPECT_FALSE(first->mountedInInit);
    EXPECT_TRUE(first->mounted());
    EXPECT_EQ(first->context(), view);
    first->updateView();
    EXPECT_EQ(view->rebuildCount(), 1);

    emit n.ping();
    EXPECT_EQ(first->pings, 1);

    auto *second = new CountingController;
    view->replaceController(second);
    EXPECT_TRUE(second->replacedFrom);
    EXPECT_TRUE(second->mounted());
    EXPECT_EQ(second->context(), view);
    emit n.ping();
    EXPECT_EQ(first->pings, 1); // old registrations removed before onReplace
    EXPECT_EQ(second->pings, 1);

    first->updateView(); // the view no longer listens to the old controller
    EXPECT_EQ(view->rebuildCount(), 1);
    delete view;
}

TEST(MvcView, FindControllerStartsAboveAndSkipsOtherTypes)
{
    auto *outer = MvcView<CountingController>::create(new CountingController);
    auto *inner = MvcView<OtherController>::create(new OtherController, {}, outer);
    auto *leaf = new QWidget(inner);

    EXPECT_EQ(findController<CountingController>(leaf), outer->controller());
    EXPECT_EQ(findController(leaf), inner->controller());
    EXPECT_EQ(findController<OtherController>(inner), nullptr); // the view itself is not visited
    EXPECT_EQ(findController<CountingController>(outer), nullptr);
    delete outer;
}

#include "mvc_test.moc"
