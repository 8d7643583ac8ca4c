/*
 * Drives the two tab panes of the doc page and compares them with short strings such as "a *b |
 * *c". A node goes in through the content controller to the layout controller, which places or
 * selects its tab, saves both panes as JSON text in the config and puts the shown node into the
 * current route history entry. Restoring runs the other way, from the saved text through a node
 * lookup back to tabs. Config and history outlive a controller, so a test can build a second one
 * over what the first left behind.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/desktop/doc/doc_layout_host.h"
#include "app/view/desktop/doc/doc_layout_state.h"
#include "app/view/desktop/doc/duvu_zir_content_controller.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"
#include "ui_kit/tab/reorderable_tab_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QLabel>

#include <qcoro/qcorotimer.h>

#include <chrono>

using base::test::wait;
using cloud_client::DuvuZirNode;
using cloud_client::UuidValue;

namespace tavrio {
namespace {

// Plays the page around the layout. The ids are plain members, so a test that stores its own
// repository can put the real ids in before it builds the layout again.
class FakeLayoutHost final : public DocLayoutHost
{
public:
    std::optional<QString> repo = QStringLiteral("r1");
    std::optional<QString> group = QStringLiteral("g1");
    int selectionChanges = 0;
    std::optional<QString> layoutRepoId() const override { return repo; }
    std::optional<QString> layoutGroupId() const override { return group; }
    void onSelectedDocNodeChanged() override { ++selectionChanges; }
};

// A node's uuid from a short name; saved layouts only read back well-formed uuids.
QString uid(const char *name)
{
    // The name's bytes in hex fill the last group, padded with zeros on the left: "a" becomes 61
    // and the uuid ends in 000000000061. Twelve digits hold six bytes, so a longer name would no
    // longer give a well-formed uuid.
    return QStringLiteral("00000000-0000-4000-8000-%1")
        .arg(QString::fromLatin1(QByteArray(name).toHex()), 12, QLatin1Char('0'));
}

// The title falls back to the name, so the pane strings can be written with the names alone.
// Titles are decoded as UTF-8 because some tests pass Chinese ones. The repository and group match
// the defaults of the fake host.
DuvuZirNode node(const char *name, const char *title = nullptr)
{
    DuvuZirNode n;
    n.uuid = UuidValue(uid(name));
    n.title = QString::fromUtf8(title ? title : name);
    n.docRepoId = QStringLiteral("r1");
    n.docGroupId = QStringLiteral("g1");
    return n;
}

// The star goes by the tab object and not by its title, so two tabs with equal titles would still
// show which one is selected.
QString ids(const ui_kit::ReorderableTabController *tabs)
{
    QStringList list;
    for (const auto &tab : tabs->tabs)
        list << (tabs->selectedTab == tab ? QStringLiteral("*") + tab->title : tab->title);
    return list.join(u' ');
}

// Both panes as "left | right", the selected tab starred.
QString panes(const DuvuZirContentLayoutController &c)
{
    return ids(c.primaryTabs()) + QStringLiteral(" | ") + ids(c.secondaryTabs());
}

class DocContentLayoutTest : public test::DocWorkspaceTest
{
protected:
    // The history service is one instance for the whole process, so it is reset here as well as in
    // TearDown: entries left by another test would otherwise be the current ones.
    void SetUp() override
    {
        DocWorkspaceTest::SetUp();
        GlobalRouteHistoryService::resetForTesting();
        remake();
    }
    void TearDown() override
    {
        // The content controller was given a raw pointer to the layout, so it has to go first.
        content.reset();
        layout.reset();
        GlobalRouteHistoryService::resetForTesting();
        DocWorkspaceTest::TearDown();
    }
    // Stands for leaving the page and coming back: new controllers without tabs, over the same
    // config and history. The old content controller goes before the assignment destroys the
    // layout it points to.
    void remake()
    {
        content.reset();
        layout = std::make_unique<DuvuZirContentLayoutController>(spaceId);
        layout->setHost(&host);
        content = std::make_unique<DuvuZirContentController>(spaceId, layout.get());
    }
    // Without a position the choice of the pane is left to the controllers.
    void open(const DuvuZirNode &n, std::optional<OpenPosition> at = std::nullopt)
    {
        content->openDocNode(n, at, std::nullopt);
    }
    // Fits just the tests that keep the host's repository "r1"; those with a stored repository
    // build the key from kRepoKeyPrefix.
    QString saved() const { return config(QStringLiteral("doc.repo.state.r1")); }
    std::optional<DocLayoutState> savedState() const { return DocLayoutState::fromJsonText(saved()); }

    // Declared in the order of dependence. Members are destroyed in reverse, so the content
    // controller goes before the layout, and the layout before the host whose address it holds.
    FakeLayoutHost host;
    std::unique_ptr<DuvuZirContentLayoutController> layout;
    std::unique_ptr<DuvuZirContentController> content;
};

TEST_F(DocContentLayoutTest, SavedLayoutKeepsItsKeyOrderAndReadsBack)
{
    DocLayoutState state;
    state.splitPosition = 0.3;
    state.primaryOpenItems = {{uid("a"), QStringLiteral("甲"), node("a", "甲")}};
    state.secondaryOpenItems = {{uid("b"), QStringLiteral("乙"), node("b", "乙")}};
    state.primarySelected = uid("a");
    const QString text = state.toJsonText();
    const QString nodeA = base::jsonToString(node("a", "甲").toJson());
    const QString nodeB = base::jsonToString(node("b", "乙").toJson());
    // Compared as text, so a changed key order fails too, not just a changed value. The four
    // arguments are filled in by one call, which replaces in a single pass: a percent sign and
    // digit inside a node's JSON would not be taken for a placeholder.
    EXPECT_EQ(
        text,
        QStringLiteral(
            R"({"splitPosition":0.3,"primaryOpenItems":[{"id":"%3","title":"甲","type":"DuvuZirNode","data":%1}],)"
            R"("secondaryOpenItems":[{"id":"%4","title":"乙","type":"DuvuZirNode","data":%2}],"selectItems":["%3",null]})")
            .arg(nodeA, nodeB, uid("a"), uid("b")));
    const auto back = DocLayoutState::fromJsonText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->splitPosition, 0.3);
    EXPECT_EQ(back->primarySelected, uid("a"));
    // selectItems is a pair, left then right. The null written for the right pane reads back as no
    // selection, although that pane has a tab.
    EXPECT_FALSE(back->secondarySelected);
    ASSERT_EQ(back->secondaryOpenItems.size(), 1);
    EXPECT_EQ(back->secondaryOpenItems[0].title, QStringLiteral("乙"));
    // Reading and writing again must give the same text, or a layout would change in the config
    // without any change to the tabs.
    EXPECT_EQ(back->toJsonText(), text);

    // An empty layout still writes every key, with nulls and empty arrays. The reader relies on
    // that: among the refused texts below is one that lacks just selectItems.
    DocLayoutState empty;
    EXPECT_EQ(empty.toJsonText(),
              QStringLiteral(
                  R"({"splitPosition":null,"primaryOpenItems":[],"secondaryOpenItems":[],"selectItems":[null,null]})"));

    // Unreadable layouts are ignored; tabs of another kind are skipped.
    for (const char *bad : {"", "[]", "oops", R"({"primaryOpenItems":[],"secondaryOpenItems":[]})",
                            R"({"primaryOpenItems":{},"secondaryOpenItems":[],"selectItems":[]})"})
        EXPECT_FALSE(DocLayoutState::fromJsonText(QString::fromLatin1(bad))) << bad;
    // Of the three tabs one survives: "Note" is another kind, and the last has a malformed uuid.
    // The survivor carries no id or title of its own, so both are taken from its node data. A
    // missing splitPosition does not spoil the layout, it just stays unset.
    const auto mixed = DocLayoutState::fromJsonText(
        QStringLiteral(
            R"({"primaryOpenItems":[{"type":"Note","data":{"uuid":"%1"}},{"type":"DuvuZirNode","data":%3},)"
            R"({"type":"DuvuZirNode","data":{"uuid":"not a uuid"}}],"secondaryOpenItems":[],"selectItems":["%2","%2"]})")
            .arg(uid("x"), uid("y"), base::jsonToString(node("y", "新").toJson())));
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->primaryOpenItems.size(), 1);
    EXPECT_EQ(mixed->primaryOpenItems[0].id, uid("y"));
    EXPECT_EQ(mixed->primarySelected, uid("y"));
    EXPECT_EQ(mixed->primaryOpenItems[0].title, QStringLiteral("新"));
    EXPECT_FALSE(mixed->splitPosition);
}

TEST_F(DocContentLayoutTest, OpeningPlacesSelectsAndMovesTabs)
{
    // One open call and what must hold after it: the pane string, and whether the call wrote the
    // config. The steps build on each other, so their order matters.
    struct Step
    {
        const char *id;
        std::optional<OpenPosition> at;
        const char *panes;
        bool saves;
    };
    const Step steps[] = {
        {"a", std::nullopt, "*a | ", true},
        {"b", std::nullopt, "a *b | ", true},
        {"c", OpenPosition::right, "a *b | *c", true},
        {"c", std::nullopt, "a *b | *c", false},       // already open on the right: selected there
        {"a", OpenPosition::right, "*b | c *a", true}, // moved over
        {"a", OpenPosition::left, "b *a | *c", true},  // and back, the right pane selecting its next
    };
    for (const auto &step : steps) {
        // The marker replaces the layout saved by the step before. A save overwrites it even when
        // the new text equals the old layout, so any write can be told from none.
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("doc.repo.state.r1"), QVariant(QStringLiteral("x")));
        open(node(step.id), step.at);
        EXPECT_EQ(panes(*layout), QString::fromLatin1(step.panes)) << step.id;
        // Both panes can have a starred tab at once, as after the third step with b and c. The
        // current item is the one opened last, here c.
        EXPECT_EQ(layout->currentItemId(), uid(step.id));
        EXPECT_EQ(saved() != QStringLiteral("x"), step.saves) << step.id;
    }
    const auto state = savedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->primarySelected, uid("a"));
    EXPECT_EQ(state->secondarySelected, uid("c"));
    // The right pane has its own selection, c, but the node reported for the page is that of the
    // pane used last.
    EXPECT_EQ(layout->getSelectedDocNode()->uuid.toString(), uid("a"));
}

TEST_F(DocContentLayoutTest, ClosingEmptiesPanesAndClearsTheHistoryNode)
{
    // The history needs a current entry before anything is read from it: the lambda below
    // dereferences current() without a check.
    NavigationHelper::initialize();
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/doc/repo/r1"));
    GlobalRouteHistoryService::instance().updateCurrentParams({{QStringLiteral("docRepoId"), QStringLiteral("r1")}});
    open(node("a"));
    open(node("b"));
    open(node("c"));
    open(node("d"), OpenPosition::right);
    // Reads the entry anew at each call, since the closes below change it. An entry without params
    // counts as an empty map.
    const auto params = [] { return GlobalRouteHistoryService::instance().current()->params.value_or(QVariantMap()); };
    EXPECT_EQ(params().value(QStringLiteral("docNodeId")).toString(), uid("d"));
    EXPECT_EQ(params().value(QStringLiteral("docNodeContentId")).toString(), uid("d"));
    EXPECT_EQ(params().value(QStringLiteral("docGroupId")).toString(), QStringLiteral("g1"));

    // To the left of the first and to the right of the last close nothing, and still save.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("doc.repo.state.r1"), QVariant(QStringLiteral("x")));
    layout->closeTabsToLeft(uid("a"), layout->primaryTabs());
    layout->closeTabsToRight(uid("c"), layout->primaryTabs());
    EXPECT_EQ(ids(layout->primaryTabs()), QStringLiteral("a b *c"));
    EXPECT_NE(saved(), QStringLiteral("x"));

    // d is the sole tab on the right. Closing it empties that pane, folds the split to 0 and hands
    // the current item back to the left pane's selection, c.
    layout->closeTab(uid("d"));
    EXPECT_TRUE(layout->secondaryTabs()->tabs.empty());
    EXPECT_EQ(layout->split()->size, 0); // the right pane closed
    ASSERT_TRUE(savedState());
    EXPECT_TRUE(savedState()->secondaryOpenItems.isEmpty());
    EXPECT_EQ(layout->currentItemId(), uid("c"));

    // c was selected and is among the closed ones, so the selection has to move to the tab that is
    // kept.
    layout->closeOtherTabs(uid("b"), layout->primaryTabs());
    EXPECT_EQ(ids(layout->primaryTabs()), QStringLiteral("*b"));
    EXPECT_EQ(layout->currentItemId(), uid("b"));

    layout->closeAllTabs(layout->primaryTabs());
    EXPECT_EQ(panes(*layout), QStringLiteral(" | "));
    EXPECT_FALSE(layout->currentItemId());
    // Closing the last tab saves an empty layout and does not leave the old one in place;
    // otherwise the closed tabs would return with the next restore.
    EXPECT_TRUE(saved().endsWith(QLatin1String(R"("selectItems":[null,null]})"))) << saved().toStdString();
    // Passes when the key is gone and also when it is there with a null value: both mean that the
    // entry names no node.
    EXPECT_FALSE(params().contains(QStringLiteral("docNodeId"))
                 && !params().value(QStringLiteral("docNodeId")).isNull());
    EXPECT_TRUE(params().value(QStringLiteral("docNodeContentId")).isNull());
    // Asks that the host was told at all; the number of notices is left open.
    EXPECT_GT(host.selectionChanges, 0);
}

// The window drops a page it no longer shows later, and the page may still save
// meanwhile (a tab's title read late): its node stays out of the history entry
// of the page shown since, and goes into its own entry again once that is back.
TEST_F(DocContentLayoutTest, ALayoutWritesOnlyIntoTheHistoryEntryItsPageIsShownFor)
{
    NavigationHelper::initialize();
    auto &history = GlobalRouteHistoryService::instance();
    history.initializeWithRoute(QStringLiteral("/doc/repo/r1"));
    history.updateCurrentParams({{QStringLiteral("docRepoId"), QStringLiteral("r1")}});
    // SetUp built its layout before this history existed. The new one is built while the entry of
    // r1 is the current one, so that is the entry its page is shown for.
    remake();
    open(node("a"));
    const auto params = [&history] { return history.current()->params.value_or(QVariantMap()); };
    EXPECT_EQ(params().value(QStringLiteral("docNodeId")).toString(), uid("a"));

    history.push(nullptr, PageItem{QStringLiteral("/doc/repo/r2"), QStringLiteral("文档"),
                                   QVariantMap{{QStringLiteral("docRepoId"), QStringLiteral("r2")}}, std::nullopt});
    // Same uuid as the open tab, new title: the late title read of a page that is no longer in
    // front. The layout takes the title but must leave the entry of r2 as it was pushed.
    layout->takeNode(node("a", "改了名"));
    EXPECT_EQ(params().value(QStringLiteral("docRepoId")).toString(), QStringLiteral("r2"));
    EXPECT_FALSE(params().contains(QStringLiteral("docNodeId")));
    EXPECT_FALSE(params().contains(QStringLiteral("docGroupId")));
    EXPECT_EQ(ids(layout->primaryTabs()), QStringLiteral("*改了名")); // its own tabs still follow

    // Back on the entry of r1, the same layout object may write again, without being rebuilt.
    history.goBack(nullptr);
    open(node("b"));
    EXPECT_EQ(params().value(QStringLiteral("docNodeId")).toString(), uid("b"));
    EXPECT_EQ(params().value(QStringLiteral("docRepoId")).toString(), QStringLiteral("r1"));
}

// b stays in the right pane when the left one empties; it is not moved over. The next open without
// a position goes to the left, even though the current item is on the right.
TEST_F(DocContentLayoutTest, EmptiedLeftPaneLetsTheRightFillUntilTheNextOpen)
{
    open(node("a"));
    open(node("b"), OpenPosition::right);
    layout->closeTab(uid("a"));
    EXPECT_EQ(panes(*layout), QStringLiteral(" | *b"));
    EXPECT_EQ(layout->currentItemId(), uid("b"));
    open(node("c"));
    EXPECT_EQ(panes(*layout), QStringLiteral("*c | *b"));
}

// The route's node can be read back before the page's view exists; its tab still gets the view's title.
TEST_F(DocContentLayoutTest, ATabOpenedBeforeTheViewDrawsTheViewsTitle)
{
    open(node("a", "早开"));
    // Set after the tab was created, so the tab has to ask for the factory when its title is
    // drawn. One that kept the factory of its creation would have none here.
    layout->setTitleFactory([](OpenPosition) {
        return [](QWidget *context, const ui_kit::TabItem &tab) -> QWidget * { return new QLabel(tab.title, context); };
    });
    // Parent of the label built below, which is therefore deleted together with it.
    QWidget strip;
    auto *title = qobject_cast<QLabel *>(layout->primaryTabs()->tabs[0]->buildTitleWidget(&strip));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("早开"));
}

TEST_F(DocContentLayoutTest, TitlesFollowTheNodeAndAreSaved)
{
    open(node("a", "旧"));
    auto renamed = node("a", "新标题");
    content->onUpdateTitle(renamed);
    EXPECT_EQ(layout->primaryTabs()->tabs[0]->title, QStringLiteral("新标题"));
    ASSERT_TRUE(savedState());
    EXPECT_EQ(savedState()->primaryOpenItems[0].title, QStringLiteral("新标题"));
    // The node data holds a title as well. The search text joins the title directly to the type
    // key, an order found in the tab's own entry, so it proves that the tab's title was saved too.
    EXPECT_TRUE(saved().contains(QStringLiteral(R"("title":"新标题","type":"DuvuZirNode")")));
}

TEST_F(DocContentLayoutTest, RestoreDropsNodesDeletedMeanwhileAndReadsTheLegacyKeyOnly)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("G"));
    // The restore forms its config keys from the host's ids, so these must be the stored ones
    // before the layout is built again.
    host.repo = repo;
    host.group = group;
    const auto kept = addNode(repo, group, QStringLiteral("留下"));
    const auto gone = addNode(repo, group, QStringLiteral("删掉"));
    const auto right = addNode(repo, group, QStringLiteral("右边"));
    // Each tab on the left tests something else: one with an outdated title, one deleted before
    // the restore, one that was never stored. The selection points at the deleted one, so the
    // restore must also find another tab to select.
    DocLayoutState state;
    state.splitPosition = 0.3;
    auto staleKept = kept;
    staleKept.title = QStringLiteral("旧标题");
    state.primaryOpenItems = {{kept.uuid.toString(), QStringLiteral("旧标题"), staleKept},
                              {gone.uuid.toString(), QStringLiteral("删掉"), gone},
                              {uid("never"), QStringLiteral("?"), node("never")}};
    state.secondaryOpenItems = {{right.uuid.toString(), QStringLiteral("右边"), right}};
    state.primarySelected = gone.uuid.toString();
    state.secondarySelected = right.uuid.toString();
    const QString legacyKey = DocLayoutState::kGroupKeyPrefix + group;
    // Written under the group's key alone. Nothing is saved for the repository yet, so the restore
    // has to fall back to this value.
    ConfigServiceImpl::instance().writeConfig(legacyKey, QVariant(state.toJsonText()));
    wait(docs().deleteDocNode(gone));

    remake();
    wait(layout->restoreLayoutState());
    // The stored title, not the saved one.
    EXPECT_EQ(ids(layout->primaryTabs()), QStringLiteral("*留下"));
    EXPECT_EQ(ids(layout->secondaryTabs()), QStringLiteral("*右边"));
    // The dropped tabs made it save at once, under the repository's key; the legacy value stays.
    const auto written = DocLayoutState::fromJsonText(config(DocLayoutState::kRepoKeyPrefix + repo));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->primaryOpenItems.size(), 1);
    EXPECT_EQ(config(legacyKey), state.toJsonText());
    // A second restore is a no-op.
    wait(layout->restoreLayoutState());
    // A second run that added its tabs again would show here as more than one.
    EXPECT_EQ(layout->primaryTabs()->tabs.size(), 1u);
}

// A node of the list, read a moment later, as from a busy database.
QCoro::Task<std::optional<DuvuZirNode>> readLater(QList<DuvuZirNode> nodes, QString uuid)
{
    // Suspends the read, so the restore hands control back before any tab is there. List and uuid
    // are taken by value because the coroutine goes on after the caller's own objects may be gone.
    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    for (const auto &n : nodes)
        if (n.uuid.toString() == uuid)
            co_return n;
    co_return std::nullopt;
}

// The start opens the route's node while the saved tabs are still read: the
// pane must show that node, as the tree marks it, and not the last restored tab.
TEST_F(DocContentLayoutTest, ANodeOpenedDuringTheRestoreStaysTheShownOne)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("G"));
    host.repo = repo;
    host.group = group;
    const auto first = addNode(repo, group, QStringLiteral("一"));
    const auto second = addNode(repo, group, QStringLiteral("二"));
    const auto third = addNode(repo, group, QStringLiteral("三"));
    DocLayoutState state;
    state.primaryOpenItems = {{first.uuid.toString(), QString(), first},
                              {second.uuid.toString(), QString(), second},
                              {third.uuid.toString(), QString(), third}};
    state.primarySelected = second.uuid.toString();

    // Neither node is the saved selection, which is the second. The first is followed by further
    // restored tabs and the third is restored last, so a selection that just follows the order of
    // restoring fails for one of them.
    for (const auto &routed : {first, third}) {
        // Written again for each node, since the round before saved its own selection under the
        // same key.
        ConfigServiceImpl::instance().writeConfig(DocLayoutState::kRepoKeyPrefix + repo, QVariant(state.toJsonText()));
        remake();
        layout->setNodeLookupForTesting(
            [nodes = QList{first, second, third}](QString uuid) { return readLater(nodes, std::move(uuid)); });
        auto restoring = layout->restoreLayoutState();
        // Guards the test itself: with a finished restore the open below would come after it and
        // prove nothing.
        ASSERT_FALSE(layout->restored());
        open(routed);
        wait(std::move(restoring));
        ASSERT_TRUE(layout->restored());
        ASSERT_TRUE(layout->primaryTabs()->selectedTab);
        EXPECT_EQ(layout->primaryTabs()->selectedTab->id, routed.uuid.toString()) << panes(*layout).toStdString();
        EXPECT_EQ(layout->currentItemId(), routed.uuid.toString());
        // Three and not four: the node opened early and its saved tab have to become one tab.
        EXPECT_EQ(layout->primaryTabs()->tabs.size(), 3u);
        // What is saved is what is shown.
        const auto written = DocLayoutState::fromJsonText(config(DocLayoutState::kRepoKeyPrefix + repo));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->primarySelected, routed.uuid.toString());
    }
}

TEST_F(DocContentLayoutTest, ViewRestoresAThirtyPercentShareAsThreeHundredOfAThousand)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("G"));
    host.repo = repo;
    host.group = group;
    const auto a = addNode(repo, group, QStringLiteral("左"));
    const auto b = addNode(repo, group, QStringLiteral("右"));
    DocLayoutState state;
    state.splitPosition = 0.3;
    state.primaryOpenItems = {{a.uuid.toString(), QString(), a}};
    state.secondaryOpenItems = {{b.uuid.toString(), QString(), b}};
    ConfigServiceImpl::instance().writeConfig(DocLayoutState::kRepoKeyPrefix + repo, QVariant(state.toJsonText()));
    remake();
    // The view is given the controller, so the fixture lets go of it. layout is null from here on,
    // and the test reaches the controller through the raw pointer.
    auto *controller = layout.release();
    {
        DuvuZirContentLayoutView view(controller);
        view.resize(1000, 600);
        view.show();
        // A share turns into pixels only with a known width, so both are awaited: the tabs read
        // back and the area laid out at 1000.
        ASSERT_TRUE(test::waitUntil([&] { return controller->restored() && controller->split()->areaWidth == 1000; }));
        // 0.3 of 1000 is 300. The size may take a while to get there, hence the longer wait, and
        // half a pixel of rounding is allowed.
        ASSERT_TRUE(test::waitUntil([&] { return std::abs(controller->split()->size - 300) < 0.5; }, 3000))
            << controller->split()->size;
        // The layout saved after the restore keeps the share.
        controller->saveLayoutState();
        // Much stricter than the half pixel above, which would be 0.0005 of the width: repeated
        // restoring and saving must not make the share drift.
        EXPECT_NEAR(*DocLayoutState::fromJsonText(config(DocLayoutState::kRepoKeyPrefix + repo))->splitPosition, 0.3,
                    1e-9);
        // Goes while the view still exists, since the content controller was given a pointer to
        // the controller the view works with.
        content.reset();
        view.hide();
    }
    settle(50);
}

} // namespace
} // namespace tavrio
