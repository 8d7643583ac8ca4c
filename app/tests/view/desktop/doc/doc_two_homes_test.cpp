/*
 * Checks what an open page or editor shows, and what both stores hold, after the other device has
 * deleted, edited, renamed, tagged or regrouped the same document. A test makes the shared
 * document on A, opens it where needed, writes on one side, and uses syncUntil to wait for the
 * rows in the receiving store. Widgets are polled separately after that, because an open page
 * catches up later than the store. Where background work could still change the result, the tests
 * wait for content::runningDetached() to reach zero before they compare or synchronise. ASSERT
 * guards the steps that later ones build on, and EXPECT the outcomes.
 */
#include "app/tests/view/desktop/doc/doc_two_homes_fixture.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// A deletes the document B is typing in: B's tab and editor stay as they were, the tree
// drops the row, and B's save brings the document back on both devices and says so.
TEST_F(DocTwoHomesTest, ADocumentDeletedOnAnotherDeviceKeepsItsTabAndASaveBringsItBack)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    ASSERT_TRUE(showPageOnB(node));
    auto *tab = tabOnB(node);
    ASSERT_TRUE(typeInto(tab, QStringLiteral(" B draft")));
    // The row has to be loaded before the deletion: findLoadedDocNode also gives null for a row
    // that never loaded, and its absence later would then prove nothing.
    ASSERT_TRUE(waitUntil([&] { return treeOnB()->findLoadedDocNode(id) != nullptr; }));

    wait(docsOf(a).deleteDocNode(node));
    // This covers B's store only. The open tab and tree are awaited separately below.
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(docsOf(b).queryNode(id)).has_value(); }));
    auto &provider = tab->richController()->noteProvider();
    ASSERT_TRUE(waitUntil([&] { return provider.isDeletedElsewhere() && !treeOnB()->findLoadedDocNode(id); }));
    // Detached work is drained first, so that no late task can alter the tab after the checks have
    // passed.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_EQ(tabIds(layout()->primaryTabs()), QStringLiteral("周报"));
    // The same pointer as before shows that the tab was kept, not closed and opened again.
    EXPECT_EQ(tabOnB(node), tab);
    EXPECT_EQ(linesOf(editorOf(tab)), QStringList{QStringLiteral("第一行 B draft")});
    // The click in saveWithButton would do nothing on a disabled button.
    EXPECT_TRUE(viewOf(tab)->saveButton()->isEnabled());
    savePicture(*window, QStringLiteral("doc_deleted_on_other_device_kept_open"));

    ASSERT_TRUE(saveWithButton(tab, b, QStringLiteral("B draft")));
    // The body may be stored before the message is shown, so the message has its own wait. The
    // list comparison that follows allows exactly one.
    ASSERT_TRUE(waitUntil([&] { return !messagesFor(b).isEmpty(); }));
    EXPECT_EQ(messagesFor(b), QStringList{QStringLiteral("文档「周报」已在其他设备上删除，保存时已将它恢复")});
    EXPECT_TRUE(wait(docsOf(b).queryNode(id)).has_value());
    EXPECT_TRUE(waitUntil([&] { return treeOnB()->findLoadedDocNode(id) != nullptr; }));
    // The direction is now from B to A. The node row has to return as well as the body, since
    // content alone would not make the document exist again on A.
    ASSERT_TRUE(syncUntil(b, a, [&] {
        return wait(docsOf(a).queryNode(id)).has_value() && storedBody(a, id).contains(QStringLiteral("B draft"));
    }));
    // Only the device that saved is told; A just gets its document back.
    EXPECT_TRUE(messagesFor(a).isEmpty());
}

// A deletes the document B is typing in, and B closes its tab with Ctrl+W without
// saving: the document stays deleted on both devices, and B's typing is among the
// document's saved versions on B.
TEST_F(DocTwoHomesTest, ADocumentDeletedOnAnotherDeviceStaysDeletedWhenItsTabClosesUnsaved)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    ASSERT_TRUE(showPageOnB(node));
    auto *tab = tabOnB(node);
    ASSERT_TRUE(typeInto(tab, QStringLiteral(" B draft")));

    wait(docsOf(a).deleteDocNode(node));
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(docsOf(b).queryNode(id)).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return tab->richController()->noteProvider().isDeletedElsewhere(); }));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));

    // Closing deletes the tab, so a raw pointer could not be tested afterwards. QPointer turns
    // null when the object goes.
    const QPointer<DuvuZirDocTabContent> closing(tab);
    QTest::keyClick(viewOf(tab)->surface(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] {
        // Objects given to deleteLater are normally deleted once control is back in the event
        // loop. Delivering those events here lets the tab go while the test is still polling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing may still be writing to the store, so the wait also needs the detached and
        // pending work to be finished before anything is exchanged.
        return closing.isNull() && tabIds(layout()->primaryTabs()).isEmpty() && content::runningDetached() == 0
               && base::PendingWork::isIdle();
    }));
    // A full exchange in each direction, without syncUntil, because the expected result is that
    // nothing changes and there is no arrival to wait for. B sends first, so a document revived by
    // its closing tab would reach A and show up in the checks below.
    for (const auto &[from, to] : {std::pair{b, a}, std::pair{a, b}}) {
        wait(ZoltbakServiceImpl::getInstance(from).uploadAllData(false));
        wait(ZoltbakServiceImpl::getInstance(to).downloadAllData());
    }
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));

    for (const QString &space : {a, b}) {
        // Read by SQL because queryNode gives no value for a deleted node and could not tell a
        // marked row from a missing one. One row with deleted = 1 is expected on each side.
        const auto rows = wait(
            local_store::queryRows(wait(SpaceUtil::getDatabasePath(space)),
                                   QStringLiteral("SELECT deleted FROM zolt_doc_node WHERE uuid = ?"), {id}));
        ASSERT_EQ(rows.size(), 1) << space.toStdString();
        EXPECT_EQ(rows.first().optInt(QStringLiteral("deleted")), 1) << space.toStdString();
        EXPECT_FALSE(storedBody(space, id).contains(QStringLiteral("B draft"))) << space.toStdString();
    }
    // The draft must be absent from the current content, as checked above, and still be found
    // among the versions in B's own database.
    const auto versions = wait(
        local_store::LocalDuvuZirContentService::getInstance(wait(SpaceUtil::getDatabasePath(b))).queryVersions(id));
    EXPECT_TRUE(std::any_of(versions.begin(), versions.end(), [](const auto &version) {
        return version.docNodeContent.value_or(QString()).contains(QStringLiteral("B draft"));
    }));
    // value(0) gives a default pair on an empty list, so building the failure text needs no
    // element to exist.
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();
}

// A takes the last tag off its repository while B's phone documents tab filters by it:
// once the row arrives, B's drawer offers the tag no more and the list is whole again.
TEST_F(DocTwoHomesTest, ARepositoryTagTakenOffOnAnotherDeviceLeavesThePhoneDrawer)
{
    const auto node = makeDocOnA();
    // This copy is kept for the whole test: it is written once with the tag and later again with
    // the tag cleared.
    auto repo = *wait(docsOf(a).queryDocRepo(node.docRepoId.value_or(QString())));
    repo.tags = QStringLiteral("手册");
    wait(docsOf(a).updateDocRepository(repo));
    ASSERT_TRUE(
        syncUntil(a, b, [&] { return wait(docsOf(b).queryDocRepoTagList()) == QStringList{QStringLiteral("手册")}; }));

    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    // Runs on every way out, including a failed ASSERT, which returns from the test. The window
    // goes first because it holds the router's view; the fixture's TearDown then finds it null and
    // skips hiding it.
    const auto phoneGone = qScopeGuard([this] {
        window.reset();
        Routes::resetForTesting();
        resetMobileMainPagesForTesting();
        MobileTabs::resetForTesting();
    });
    Routes::resetForTesting();
    GlobalRouteHistoryService::resetForTesting();
    // Much the same sequence as showRouterOnB, but for the phone route, and the route history is
    // handed the router as its navigator directly.
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/mobile"));
    GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
    Routes::webRouter().setSpaceProvider([this] { return b; });
    openWindow();
    window->resize(390, 844);
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Routes::webRouter().view());
    showWindow();
    Routes::webRouter().goTo(QStringLiteral("/mobile"));
    MobileMainPage *main = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The lookup is repeated at each poll, since the current widget is null or some other page
        // until the route has been built.
        QWidget *current = Routes::webRouter().view()->currentWidget();
        main = current ? current->findChild<MobileMainPage *>() : nullptr;
        return main != nullptr;
    }));
    main->controller()->setIndex(MobileTabs::doc);
    MobileDocPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = main->findChild<MobileDocPage *>();
        // One repository and one tag name must be loaded before the drawer is used, so that its
        // chip is known to come from A's tag.
        return page && page->controller()->repositories.size() == 1 && page->controller()->tagNames().size() == 1;
    }));
    QTest::mouseClick(page->menuButton(), Qt::LeftButton);
    const auto chips = [&] {
        QStringList out;
        // isVisibleTo ignores whether the drawer itself is on screen and leaves out chips hidden
        // inside it, so a chip that is kept but hidden does not count as offered.
        for (auto *chip : main->drawer()->findChildren<MobileTagChip *>())
            if (chip->isVisibleTo(main->drawer()))
                out << chip->text();
        return out;
    };
    MobileTagChip *chip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *c : main->drawer()->findChildren<MobileTagChip *>())
            if (c->isVisibleTo(main->drawer()))
                chip = c;
        return chip != nullptr;
    }));
    QTest::mouseClick(chip, Qt::LeftButton);
    // The filter has to be in force before A removes the tag. Otherwise the empty selection
    // expected later would hold without anything having happened.
    ASSERT_TRUE(waitUntil([&] { return page->controller()->selectTags == QStringList{QStringLiteral("手册")}; }));

    repo.tags = QString();
    wait(docsOf(a).updateDocRepository(repo));
    ASSERT_TRUE(syncUntil(a, b, [&] {
        // The row is dereferenced because makeDocOnA has already seen this repository on B. A null
        // and an empty tags value both count as the tag being gone.
        return !wait(docsOf(b).queryDocRepo(repo.uuid.toString()))
                    ->tags.value_or(QString())
                    .contains(QStringLiteral("手册"));
    }));
    // The chip and the selection must both go: a selection left behind would go on filtering by a
    // tag that no repository has.
    EXPECT_TRUE(waitUntil([&] { return chips().isEmpty() && page->controller()->selectTags.isEmpty(); }))
        << chips().join(u',').toStdString();
    // The repository no longer carries the tag, so it can be listed only if the filter was
    // dropped.
    EXPECT_TRUE(waitUntil([&] { return page->controller()->repositories.size() == 1; }));
    EXPECT_TRUE(wait(docsOf(b).queryDocRepoTagList()).isEmpty());
    savePicture(*window, QStringLiteral("doc_repo_tag_taken_off_elsewhere_phone_drawer"));
}

// B renames the open document in its tab, moves it to another group by the tree and
// saves an edit: the content row names the new title and group on both devices (search
// goes by it), so the document is still found once its old group is deleted; a tag A
// gives the node with no tab open reaches the content row on both too.
TEST_F(DocTwoHomesTest, TheContentRowFollowsTheDocumentsMoveRenameAndTagsOnBothDevices)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    const QString repo = node.docRepoId.value_or(QString());
    const QString oldGroup = node.docGroupId.value_or(QString());
    cloud_client::DuvuZirGroup archive;
    archive.title = QStringLiteral("归档");
    archive.docRepoId = repo;
    archive.orderIndex = 1;
    wait(docsOf(a).createDocGroup(archive));
    // The id is read from the local struct, not from a result of createDocGroup, so the stored
    // group must keep the id that the struct was made with.
    const QString newGroup = archive.uuid.toString();
    ASSERT_TRUE(syncUntil(a, b, [&] { return wait(docsOf(b).queryDocGroup(newGroup)).has_value(); }));
    ASSERT_TRUE(showPageOnB(node));
    auto *tab = tabOnB(node);
    const auto contentOn = [&](const QString &space) {
        // A missing row becomes an empty content, so a comparison fails plainly instead of
        // dereferencing nothing.
        return wait(docsOf(space).queryNodeContent(id)).value_or(cloud_client::DuvuZirNodeContent());
    };

    QLineEdit *title = viewOf(tab)->titleField();
    title->setFocus();
    // End puts the caret behind the present title, so typing B turns "周报" into "周报B" rather than
    // replacing it.
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral("B"));
    // No save button is pressed for the title: focus moves from the field to the body, and the new
    // title is then awaited in the store.
    viewOf(tab)->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return wait(docsOf(b).queryNode(id))->title == QStringLiteral("周报B"); }));
    // The node row and the content row each hold a title, so the second is awaited separately.
    EXPECT_TRUE(waitUntil([&] { return contentOn(b).title == QStringLiteral("周报B"); }));

    // A drop of the row on the other group's header.
    DuvuZirTreeNodePtr row;
    // Looks the row up by uuid in the old group's expanded list. It stays null if the group is not
    // expanded or the row is not there, and the ASSERT below stops the test.
    for (const auto &each : treeOnB()->getExpandedDocNodeList(oldGroup))
        if (each->uuid() == id)
            row = each;
    ASSERT_TRUE(row);
    wait(treeOnB()->moveDocNodeToGroup(row, newGroup, repo));
    ASSERT_TRUE(waitUntil([&] { return wait(docsOf(b).queryNode(id))->docGroupId == newGroup; }));
    // The tab was opened while the document was in the old group. Saving after the move shows that
    // the content row gets the new group and not the one the tab began with.
    ASSERT_TRUE(typeInto(tab, QStringLiteral(" moved")));
    ASSERT_TRUE(saveWithButton(tab, b, QStringLiteral("moved")));
    EXPECT_EQ(contentOn(b).docGroupId, newGroup);
    EXPECT_EQ(contentOn(b).title, QStringLiteral("周报B"));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("moved")); }));
    EXPECT_EQ(contentOn(a).docGroupId, newGroup);
    EXPECT_EQ(contentOn(a).title, QStringLiteral("周报B"));

    // The old group goes on A: search on both still finds the document by its words.
    wait(docsOf(a).deleteDocGroup(*wait(docsOf(a).queryDocGroup(oldGroup))));
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(docsOf(b).queryDocGroup(oldGroup)).has_value(); }));
    for (const QString &space : {a, b}) {
        const auto found = wait(docsOf(space).searchDocByKeyword(repo, QStringLiteral("moved")));
        // Exactly one hit: the document is neither lost with its old group nor found twice.
        EXPECT_EQ(found.size(), 1) << space.toStdString();
    }

    // No tab open on A: the tag given to the node reaches its content row on both.
    auto tagged = *wait(docsOf(a).queryNode(id));
    tagged.tags = QStringLiteral("周报标签");
    wait(docsOf(a).updateDocNode(tagged));
    // Checked without polling, so the content row must already have the tag when updateDocNode
    // completes.
    EXPECT_EQ(contentOn(a).tags, QStringLiteral("周报标签"));
    ASSERT_TRUE(syncUntil(a, b, [&] { return contentOn(b).tags == QStringLiteral("周报标签"); }));
    savePicture(*window, QStringLiteral("doc_moved_renamed_content_follows"));
}

// Apart (no sync between them), A and B each add a line and save, B later. Once they
// sync, A's open editor shows B's version, and A, whose line it replaced, says so and
// finds its line in the document's "历史版本", from which it comes back.
TEST_F(DocTwoHomesTest, SavesMadeApartTellTheDeviceWhoseLineWasReplacedWhereItIsKept)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    // A's editor is opened before either device saves, so both start from "第一行" and neither has
    // seen the other's line.
    auto *onA = openOnA(node);
    ASSERT_TRUE(showPageOnB(node));
    auto *onB = tabOnB(node);
    ASSERT_TRUE(typeInto(onA, QStringLiteral(" A adds")));
    ASSERT_TRUE(saveWithButton(onA, a, QStringLiteral("A adds")));
    // B's save must be strictly later than A's, because the test expects the later one to win on
    // both devices. Two saves within one millisecond would leave no later one.
    afterLastSave(a, id);
    ASSERT_TRUE(typeInto(onB, QStringLiteral(" B adds")));
    ASSERT_TRUE(saveWithButton(onB, b, QStringLiteral("B adds")));

    // Asks only that B has some body after this round. Which line B keeps is checked further down.
    ASSERT_TRUE(syncUntil(a, b, [&] { return !storedBody(b, id).isEmpty(); }));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B adds")); }));
    // The whole line is compared, so a merge such as "第一行 A adds B adds" would fail: A's line is
    // replaced, not joined.
    ASSERT_TRUE(waitUntil([&] { return linesOf(editorOf(onA)) == QStringList{QStringLiteral("第一行 B adds")}; }))
        << linesOf(editorOf(onA)).join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !messagesFor(a).isEmpty(); }));
    EXPECT_EQ(messagesFor(a),
              QStringList{QStringLiteral("文档「周报」在其他设备上也被修改，本机的版本已保存到它的「历史版本」")});
    // B's line is the one that stayed, so B keeps its text and gets no message.
    EXPECT_TRUE(storedBody(b, id).contains(QStringLiteral("B adds")));
    EXPECT_TRUE(messagesFor(b).isEmpty());

    // The notice names the tab's menu entry: A's line is there.
    QPointer<DesktopDialogHost> host = DocVersionsDialog::createHost(onA->window(), a, id);
    host->show();
    auto *versions = DocVersionsDialog::list(host);
    ASSERT_TRUE(waitUntil([&] { return !DocVersionsDialog::controller(host)->isLoading() && versions->count() > 0; }));
    int lineOfA = -1;
    // Makes each row current in turn and reads the preview, until one holds A's words. If they are
    // in row 1, row 0 is tried first, then lineOfA becomes 1 and the loop ends; -1 means that no
    // row had them.
    for (int i = 0; i < versions->count() && lineOfA < 0; ++i) {
        versions->setCurrentRow(i);
        if (DocVersionsDialog::preview(host)->toPlainText().contains(QStringLiteral("A adds")))
            lineOfA = i;
    }
    ASSERT_GE(lineOfA, 0);
    // A list widget gets its mouse events through the viewport, and visualItemRect is in viewport
    // coordinates, so the click is sent there. The row is already current from the loop, and the
    // click must leave it so.
    QTest::mouseClick(versions->viewport(), Qt::LeftButton, {},
                      versions->visualItemRect(versions->item(lineOfA)).center());
    EXPECT_EQ(versions->currentRow(), lineOfA);
    savePicture(*host, QStringLiteral("doc_versions_dialog_with_replaced_line"));
    QTest::mouseClick(DocVersionsDialog::restoreButton(host), Qt::LeftButton);
    // Restoring has to reach both places: the stored body first, then the editor that A still has
    // open.
    ASSERT_TRUE(waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("A adds")); }));
    ASSERT_TRUE(waitUntil([&] { return linesOf(editorOf(onA)) == QStringList{QStringLiteral("第一行 A adds")}; }))
        << linesOf(editorOf(onA)).join(u'|').toStdString();
    EXPECT_TRUE(waitUntil([&] { return host.isNull() || !host->isVisible(); }));
}

// Online, A types without saving while B saves; A's save replaces B's line. A is told
// B's version is kept, and B, whose line left its open editor, is told its own is.
TEST_F(DocTwoHomesTest, ASaveOverAnotherDevicesLineTellsThatDeviceToo)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    auto *onA = openOnA(node);
    ASSERT_TRUE(showPageOnB(node));
    auto *onB = tabOnB(node);
    ASSERT_TRUE(typeInto(onA, QStringLiteral(" A unsaved")));
    // Both editors now hold unsaved text made from the same "第一行", and neither device has stored
    // its line yet.
    ASSERT_TRUE(typeInto(onB, QStringLiteral(" B line")));
    ASSERT_TRUE(saveWithButton(onB, b, QStringLiteral("B line")));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B line")); }));
    // The row in A's store is not enough. A's open editor must also have noticed B's version,
    // since only then does its save keep that version before replacing it.
    ASSERT_TRUE(waitUntil([&] { return onA->richController()->noteProvider().keepsReceivedOnSave(); }));

    ASSERT_TRUE(saveWithButton(onA, a, QStringLiteral("A unsaved")));
    ASSERT_TRUE(waitUntil([&] { return !messagesFor(a).isEmpty(); }));
    // The message on A says that the other device's version was kept in the history. The one
    // expected on B below says that this device's own version was.
    EXPECT_EQ(messagesFor(a),
              QStringList{QStringLiteral("文档「周报」在其他设备上也被修改，其他设备的版本已保存到它的「历史版本」")});
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("A unsaved")); }));
    // B had saved and has nothing unsaved, so its open editor takes A's line in full.
    ASSERT_TRUE(waitUntil([&] { return linesOf(editorOf(onB)) == QStringList{QStringLiteral("第一行 A unsaved")}; }))
        << linesOf(editorOf(onB)).join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !messagesFor(b).isEmpty(); }));
    EXPECT_EQ(messagesFor(b),
              QStringList{QStringLiteral("文档「周报」在其他设备上也被修改，本机的版本已保存到它的「历史版本」")});
    savePicture(*window, QStringLiteral("doc_line_replaced_by_other_device"));

    // The tab's menu opens the versions, B's line among them.
    DocTabTitle *title = nullptr;
    for (auto *each : docPage()->findChildren<DocTabTitle *>())
        if (each->shownTitle() == QStringLiteral("周报"))
            title = each;
    ASSERT_TRUE(title);
    // geometry() is in the parent's coordinates, so the right click goes to the parent widget at
    // the centre of the title.
    QTest::mouseClick(title->parentWidget(), Qt::RightButton, {}, title->geometry().center());
    ui_kit::DropMenuEntryView *entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *each : window->findChildren<ui_kit::DropMenuEntryView *>())
            if (each->isVisible() && each->accessibleName() == DuvuZirContentLayoutView::kVersions)
                entry = each;
        return entry != nullptr;
    }));
    savePicture(*window, QStringLiteral("doc_tab_menu_with_versions"));
    QTest::mouseClick(entry, Qt::LeftButton);
    DesktopDialogHost *host = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is a top-level window of its own, so it is searched for among all of them. A
        // non-null versions controller tells it from other dialogs that use the same host.
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<DesktopDialogHost *>(top);
                shown && shown->isVisible() && DocVersionsDialog::controller(shown))
                host = shown;
        return host && !DocVersionsDialog::controller(host)->isLoading() && DocVersionsDialog::list(host)->count() > 0;
    }));
    QStringList texts;
    // Taken from the controller, which holds all the versions at once, so no row has to be
    // selected to read its text.
    for (const auto &version : DocVersionsDialog::controller(host)->versions())
        texts << DocVersionsController::textOf(version);
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("B line"))) << texts.join(u'|').toStdString();
    QPushButton *close = nullptr;
    for (auto *button : host->findChildren<QPushButton *>())
        if (button->text() == DocVersionsDialog::kClose)
            close = button;
    ASSERT_TRUE(close);
    // Closing may delete the host or only hide it; the QPointer lets the check accept both.
    QPointer<DesktopDialogHost> closing(host);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return closing.isNull() || !closing->isVisible(); }));
}

// B tags the document while A has it open; A's save keeps B's tag linked on both.
TEST_F(DocTwoHomesTest, ASaveFromAnEditorOpenedBeforeATagKeepsTheTagLinked)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    auto *onA = openOnA(node);
    // A's editor must exist before the tag is made, so that it starts from a node without tags.
    // This is the state in which a save could drop the link.
    ASSERT_TRUE(waitUntil([&] { return editorOf(onA) != nullptr; }));
    auto tagged = *wait(docsOf(b).queryNode(id));
    tagged.tags = QStringLiteral("周会");
    wait(docsOf(b).updateDocNode(tagged));
    // Waits on the link row on A, not only on the node's tags text, because the link is what the
    // save must leave in place.
    ASSERT_TRUE(syncUntil(b, a, [&] { return linkedTags(a, id) == QStringList{QStringLiteral("周会")}; }));

    ASSERT_TRUE(typeInto(onA, QStringLiteral(" A adds")));
    ASSERT_TRUE(saveWithButton(onA, a, QStringLiteral("A adds")));
    // saveWithButton returns once the body is stored, and work on the tag links may still be
    // running then, so it is drained before they are read.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_EQ(linkedTags(a, id), QStringList{QStringLiteral("周会")});
    // The tags text on the content row must agree with the links.
    EXPECT_EQ(wait(docsOf(a).queryNodeContent(id))->tags, QStringLiteral("周会"));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("A adds")); }));
    EXPECT_EQ(linkedTags(b, id), QStringList{QStringLiteral("周会")});
}

// A renames the document B has open: B's tab and editor take the new title as its tree does.
TEST_F(DocTwoHomesTest, AnOpenDocumentTakesATitleGivenOnAnotherDevice)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    ASSERT_TRUE(showPageOnB(node));
    auto *tab = tabOnB(node);
    // The old title is seen in the tree first, so its change to "月报" is known to happen in the
    // open page.
    ASSERT_TRUE(waitUntil([&] { return treeRows().contains(QStringLiteral("周报")); }));

    auto renamed = *wait(docsOf(a).queryNode(id));
    renamed.title = QStringLiteral("月报");
    wait(docsOf(a).updateDocNode(renamed));
    ASSERT_TRUE(syncUntil(a, b, [&] { return wait(docsOf(b).queryNode(id))->title == QStringLiteral("月报"); }));
    EXPECT_TRUE(waitUntil([&] { return treeRows().contains(QStringLiteral("月报")); }));
    // The tab strip, the editor's title and the tab's own node are checked one by one, as each
    // holds the title for itself.
    EXPECT_TRUE(waitUntil([&] { return tabIds(layout()->primaryTabs()) == QStringLiteral("月报"); }));
    EXPECT_TRUE(waitUntil([&] { return tab->richController()->titleText() == QStringLiteral("月报"); }));
    EXPECT_EQ(tab->currentNode()->title, QStringLiteral("月报"));
    savePicture(*window, QStringLiteral("doc_renamed_on_other_device"));

    // B's next save keeps that title.
    ASSERT_TRUE(typeInto(tab, QStringLiteral(" B adds")));
    ASSERT_TRUE(saveWithButton(tab, b, QStringLiteral("B adds")));
    EXPECT_EQ(wait(docsOf(b).queryNode(id))->title, QStringLiteral("月报"));
    EXPECT_EQ(wait(docsOf(b).queryNodeContent(id))->title, QStringLiteral("月报"));
}

// A tags the document B has open: B's tag row shows the tag as its tree's node holds it,
// and a tag B then picks in that row is added beside it, never in its place.
TEST_F(DocTwoHomesTest, AnOpenDocumentShowsATagGivenOnAnotherDeviceAndATagPickedThereKeepsIt)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    ASSERT_TRUE(showPageOnB(node));
    auto *tab = tabOnB(node);
    auto *row = editorOnB(node)->metadataRow();
    ASSERT_TRUE(row);
    const auto chipNames = [&] {
        QStringList names;
        for (NoteTagChip *chip : row->chips())
            names << chip->text();
        return names;
    };
    // The row starts empty, so the chip that appears below can only come from A's change.
    ASSERT_TRUE(chipNames().isEmpty());

    auto tagged = *wait(docsOf(a).queryNode(id));
    tagged.tags = QStringLiteral("周会");
    wait(docsOf(a).updateDocNode(tagged));
    ASSERT_TRUE(syncUntil(a, b, [&] { return linkedTags(b, id) == QStringList{QStringLiteral("周会")}; }));
    // The link is already in B's store here; this waits for the open tag row to take it up.
    EXPECT_TRUE(waitUntil([&] { return chipNames() == QStringList{QStringLiteral("周会")}; }))
        << chipNames().join(u',').toStdString();

    QTest::mouseClick(row->tagButton(), Qt::LeftButton);
    TagPopupWidget *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The popup is searched for under the page's window and may appear only after the click
        // has been handled, hence the poll.
        popup = window->findChild<TagPopupWidget *>();
        return popup != nullptr;
    }));
    QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("plan"));
    // Return takes the typed name as a tag; nothing is picked from a list.
    QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
    // Written in sorted order, with Latin "plan" before "周会". The chips are sorted before
    // comparing because their order is not under test, while linkedTags already returns its names
    // sorted.
    const QStringList both{QStringLiteral("plan"), QStringLiteral("周会")};
    EXPECT_TRUE(waitUntil([&] {
        QStringList names = chipNames();
        names.sort();
        return names == both;
    })) << chipNames().join(u',').toStdString();
    savePicture(*window, QStringLiteral("doc_tagged_on_other_device"));
    EXPECT_TRUE(waitUntil([&] { return linkedTags(b, id) == both; })) << linkedTags(b, id).join(u',').toStdString();
    // The links on B must be completely written before they are sent to A.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    ASSERT_TRUE(syncUntil(b, a, [&] { return linkedTags(a, id) == both; }))
        << linkedTags(a, id).join(u',').toStdString();
    // B never picked this tag, so it can be in the selection only if the open editor took it over
    // from A. Without it there, a later pick could write the list back without A's tag.
    EXPECT_TRUE(tab->richController()->tagPopupController().selectTags.contains(QStringLiteral("周会")));
}

// Groups made, renamed and deleted on A reach B's open tree, with a document moved into one.
TEST_F(DocTwoHomesTest, TheOpenTreeFollowsGroupsMadeRenamedAndDeletedOnAnotherDevice)
{
    const auto node = makeDocOnA(QStringLiteral("第一行"));
    const QString id = node.uuid.toString();
    ASSERT_TRUE(showPageOnB(node));
    auto *header = docPage()->findChild<DocSidebarHeader *>();
    ASSERT_TRUE(header);
    // The starting point: one group and one document. The later counts are read against it.
    ASSERT_TRUE(waitUntil([&] { return header->subtitle() == QStringLiteral("1 个分组 / 1 篇文档"); }))
        << header->subtitle().toStdString();

    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("会议纪要");
    group.docRepoId = node.docRepoId;
    group.orderIndex = 1;
    wait(docsOf(a).createDocGroup(group));
    // Read from A's store and changed only in its group, so that the update carries the other
    // fields as stored.
    auto moved = *wait(docsOf(a).queryNode(id));
    moved.docGroupId = group.uuid.toString();
    wait(docsOf(a).updateDocNode(moved));
    ASSERT_TRUE(syncUntil(a, b, [&] {
        const auto there = wait(docsOf(b).queryNode(id));
        return there && there->docGroupId == group.uuid.toString();
    }));
    // The group count goes from 1 to 2 while the document count stays at 1, because the document
    // was moved and not copied.
    EXPECT_TRUE(waitUntil([&] { return header->subtitle() == QStringLiteral("2 个分组 / 1 篇文档"); }))
        << header->subtitle().toStdString();
    EXPECT_TRUE(waitUntil([&] { return treeRows().contains(QStringLiteral("会议纪要")); }))
        << treeRows().join(u',').toStdString();
    // Shows that the document is counted under the new group in the tree, which the subtitle's
    // totals alone cannot tell.
    EXPECT_EQ(treeOnB()->docCountOf(group.uuid.toString()), 1);
    savePicture(*window, QStringLiteral("doc_group_made_on_other_device"));

    // Replaces the local struct, where the test had set only a title, a repository and an order,
    // with the row as stored, so the rename starts from complete data.
    group = *wait(docsOf(a).queryDocGroup(group.uuid.toString()));
    group.title = QStringLiteral("周会纪要");
    wait(docsOf(a).updateDocGroup(group));
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return wait(docsOf(b).queryDocGroup(group.uuid.toString()))->title == QStringLiteral("周会纪要");
    }));
    EXPECT_TRUE(waitUntil([&] {
        // contains on a string list compares whole entries. The old name must also be gone, or the
        // renamed group would be shown twice.
        return treeRows().contains(QStringLiteral("周会纪要")) && !treeRows().contains(QStringLiteral("会议纪要"));
    })) << treeRows().join(u',').toStdString();

    // The group still holds the document when it is deleted.
    wait(docsOf(a).deleteDocGroup(group));
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(docsOf(b).queryDocGroup(group.uuid.toString())).has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !treeRows().contains(QStringLiteral("周会纪要")); }))
        << treeRows().join(u',').toStdString();
    // Only the group count is compared, back from 2 to 1. The number of documents after it is left
    // open here.
    EXPECT_TRUE(waitUntil([&] { return header->subtitle().startsWith(QStringLiteral("1 个分组")); }))
        << header->subtitle().toStdString();
}

} // namespace
} // namespace tavrio::test
