#include "editor/state/event_manager.h"
#include "editor/state/modal_controller.h"
#include "editor/state/search_state.h"
#include "editor/tests/blocks/test_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace editor {
namespace {

struct Recorder final : EventListener
{
    QString label;
    QStringList *log = nullptr;
    std::function<void()> during;
    void onEvent(const QString &name, const QVariant &value) override
    {
        log->append(label + QLatin1Char(':') + name + QLatin1Char('=') + value.toString());
        if (during)
            during();
    }
};

TEST(EventManager, EmitWithoutListenersDoesNothing)
{
    EventManager bus;
    bus.emitEvent(QStringLiteral("x"), 1);
    EXPECT_TRUE(bus.listeners().empty());
}

// Each case wires three listeners a, b, c and may let a change the list
// while the first event is delivered; a second event shows the list after.
struct BusCase
{
    const char *name;
    std::function<void(EventManager &, Recorder &, Recorder &, Recorder &)> setup;
    QStringList first;
    QStringList second;
};

class EventManagerTable : public ::testing::TestWithParam<BusCase>
{};

TEST_P(EventManagerTable, DeliversInOrderToCurrentListeners)
{
    const BusCase &c = GetParam();
    QStringList log;
    Recorder a, b, d;
    a.label = QStringLiteral("a");
    b.label = QStringLiteral("b");
    d.label = QStringLiteral("c");
    a.log = b.log = d.log = &log;
    EventManager bus;
    c.setup(bus, a, b, d);
    bus.emitEvent(QStringLiteral("e"), 1);
    EXPECT_EQ(log, c.first);
    log.clear();
    a.during = nullptr;
    bus.emitEvent(QStringLiteral("e"), 2);
    EXPECT_EQ(log, c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventManagerTable,
    ::testing::Values(
        BusCase{"InOrder",
                [](EventManager &m, Recorder &a, Recorder &b, Recorder &c) {
                    m.addListener(&a);
                    m.addListener(&b);
                    m.addListener(&c);
                },
                {"a:e=1", "b:e=1", "c:e=1"},
                {"a:e=2", "b:e=2", "c:e=2"}},
        BusCase{"DuplicateAndNullIgnored",
                [](EventManager &m, Recorder &a, Recorder &, Recorder &) {
                    m.addListener(&a);
                    m.addListener(&a);
                    m.addListener(nullptr);
                },
                {"a:e=1"},
                {"a:e=2"}},
        BusCase{"RemovedBeforeEmit",
                [](EventManager &m, Recorder &a, Recorder &b, Recorder &) {
                    m.addListener(&a);
                    m.addListener(&b);
                    m.removeListener(&a);
                },
                {"b:e=1"},
                {"b:e=2"}},
        BusCase{"RemovesItselfDuringEmit",
                [](EventManager &m, Recorder &a, Recorder &b, Recorder &) {
                    m.addListener(&a);
                    m.addListener(&b);
                    a.during = [&m, &a] { m.removeListener(&a); };
                },
                {"a:e=1", "b:e=1"},
                {"b:e=2"}},
        BusCase{"RemovesALaterOneDuringEmit",
                [](EventManager &m, Recorder &a, Recorder &b, Recorder &c) {
                    m.addListener(&a);
                    m.addListener(&b);
                    m.addListener(&c);
                    a.during = [&m, &b] { m.removeListener(&b); };
                },
                {"a:e=1", "c:e=1"},
                {"a:e=2", "c:e=2"}},
        BusCase{"AddedDuringEmitWaitsForTheNextEvent",
                [](EventManager &m, Recorder &a, Recorder &, Recorder &c) {
                    m.addListener(&a);
                    a.during = [&m, &c] { m.addListener(&c); };
                },
                {"a:e=1"},
                {"a:e=2", "c:e=2"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SearchState, NoBlockHasHighlights)
{
    auto surface = test::surfaceWith({test::paragraph(QStringLiteral("查找这段文字")),
                                      test::item(QStringLiteral("oli"))});
    SearchState search;
    ASSERT_EQ(surface->blockManager().blocks.size(), 2u);
    for (const auto &block : surface->blockManager().blocks)
        EXPECT_TRUE(search.highlightsIn(*block).empty());
}

TEST(ModalController, NotifiesLiveReceiversOnly)
{
    ModalController modal;
    int kept = 0;
    int gone = 0;
    QObject keeper;
    auto view = std::make_unique<QObject>();
    QObject::connect(&modal, &ModalController::changed, &keeper, [&] { ++kept; });
    QObject::connect(&modal, &ModalController::changed, view.get(), [&] { ++gone; });
    modal.notifyListeners();
    view.reset();
    modal.notifyListeners();
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(gone, 1);
}

} // namespace
} // namespace editor
