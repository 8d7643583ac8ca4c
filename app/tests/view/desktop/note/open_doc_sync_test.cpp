#include "app/service/doc/doc_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/widget/edit_surface.h"
#include "local_store/src/services/instance_map.h"

#include <QDateTime>
#include <QScopeGuard>

namespace tavrio::test {
namespace {

using base::test::wait;

// One document open on two devices at once, over one WebDAV folder on loopback.
class OpenDocSyncTest : public TwoHomesTest
{
protected:
    // A repository, a group and an empty document made on A and received on B.
    cloud_client::DuvuZirNode makeDocOnA()
    {
        const QString id = createDocument(a).uuid.toString();
        EXPECT_TRUE(syncUntil(a, b, [&] { return wait(DocServiceImpl::getInstance(b).queryNode(id)).has_value(); }));
        return *wait(DocServiceImpl::getInstance(a).queryNode(id));
    }
    DuvuZirDocTabContent *openOn(const QString &space, const cloud_client::DuvuZirNode &node)
    {
        QWidget *w = deviceWindow();
        auto *tab = new DuvuZirDocTabContent(node, std::nullopt, space, w);
        tab->resize(900, 640);
        w->show();
        return tab;
    }
    static editor::YsEditController *editorOf(DuvuZirDocTabContent *tab)
    {
        return tab && tab->richController() ? tab->richController()->editController() : nullptr;
    }
    static ZoltRichContentView *viewOf(DuvuZirDocTabContent *tab)
    {
        return qobject_cast<ZoltRichContentView *>(tab->editorView());
    }
    bool typeInto(DuvuZirDocTabContent *tab, const QString &text)
    {
        if (!waitUntil([&] { return editorOf(tab) && viewOf(tab) && viewOf(tab)->surface(); }))
            return false;
        // The other device's window, shown just before, may take the activation after
        // this one is asked for: asked again until this window holds it.
        QWidget *top = tab->window();
        const bool active = waitUntil(
            [&] {
                if (!top->isActiveWindow())
                    QApplication::setActiveWindow(top);
                return top->isActiveWindow();
            },
            5000);
        if (!active)
            return false;
        viewOf(tab)->surface()->setFocus();
        putCaretAtEnd(editorOf(tab));
        QTest::keyClicks(viewOf(tab)->surface(), text);
        return waitUntil([&] { return tab->richController()->isCache(); });
    }
    QString storedBody(const QString &space, const QString &node)
    {
        const auto stored = wait(DocServiceImpl::getInstance(space).queryNodeContent(node));
        return stored ? stored->docNodeContent.value_or(QString()) : QString();
    }
    QStringList rowUuids(const QString &space, const QString &node)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QStringList uuids;
        for (const auto &row : wait(local_store::queryRows(
                 path, "SELECT uuid FROM zolt_doc_node_content WHERE docNodeId = ? ORDER BY uuid", {node})))
            uuids << std::get<QString>(row.entries().first().second);
        return uuids;
    }
    QStringList savedBodies(const QString &space, const QString &node)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QStringList bodies;
        for (const auto &row : wait(local_store::queryRows(
                 path, "SELECT docNodeContent FROM zolt_doc_node_content_record WHERE docNodeId = ?", {node})))
            bodies << std::get<QString>(row.entries().first().second);
        return bodies;
    }
};

// A and B open the same new, empty document. What A saves shows in B's editor,
// which held nothing unsaved; what B then adds reaches A the same way, in the one
// content row the node has on both devices.
TEST_F(OpenDocSyncTest, AnOpenDocumentFollowsTheOtherDevicesBodyInOneRowPerNode)
{
    const auto node = makeDocOnA();
    const QString id = node.uuid.toString();
    auto *onA = openOn(a, node);
    auto *onB = openOn(b, node);
    ASSERT_TRUE(waitUntil([&] { return editorOf(onA) && editorOf(onB); }));

    ASSERT_TRUE(typeInto(onA, QStringLiteral("Doc body from A.")));
    QTest::mouseClick(viewOf(onA)->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("Doc body from A.")); }));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("Doc body from A.")); }));
    ASSERT_TRUE(waitUntil([&] {
        return linesOf(editorOf(onB)).join(u'|').contains(QStringLiteral("Doc body from A."));
    })) << linesOf(editorOf(onB)).join(u'|').toStdString();
    EXPECT_FALSE(onB->richController()->isCache());
    savePicture(*onB->window(), QStringLiteral("open_doc_followed_other_device"));

    ASSERT_TRUE(typeInto(onB, QStringLiteral(" B adds.")));
    QTest::mouseClick(viewOf(onB)->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(b, id).contains(QStringLiteral("B adds.")); }));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B adds.")); }));
    ASSERT_TRUE(waitUntil([&] { return linesOf(editorOf(onA)).join(u'|').contains(QStringLiteral("B adds.")); }));
    EXPECT_EQ(rowUuids(a, id).size(), 1);
    EXPECT_EQ(rowUuids(a, id), rowUuids(b, id));
    // A's text is kept on B among the versions B's save replaced.
    EXPECT_TRUE(savedBodies(b, id).join(u'|').contains(QStringLiteral("Doc body from A.")));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();
}

// The phone shows a document through the same controller in its phone view: it follows
// A's body the same way, in a phone-sized window.
TEST_F(OpenDocSyncTest, ThePhonesDocumentViewFollowsTheOtherDevicesBody)
{
    const auto node = makeDocOnA();
    const QString id = node.uuid.toString();
    auto *onA = openOn(a, node);
    QWidget *phone = deviceWindow(390, 844);
    ZoltRichContentController onB(std::make_unique<DuvuZirNoteProvider>(node, b));
    auto *view = new ZoltMobileRichContentView(onB, phone);
    // The view goes before the controller it shows.
    const auto release = qScopeGuard([view] { delete view; });
    view->resize(390, 844);
    phone->show();
    onB.onInit();
    ASSERT_TRUE(waitUntil([&] { return editorOf(onA) && onB.editController() && view->surface(); }));

    ASSERT_TRUE(typeInto(onA, QStringLiteral("Doc body from A.")));
    QTest::mouseClick(viewOf(onA)->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("Doc body from A.")); }));
    ASSERT_TRUE(waitUntil(
        [&] { return linesOf(onB.editController()).join(u'|').contains(QStringLiteral("Doc body from A.")); }));
    EXPECT_FALSE(onB.isCache());
    savePicture(*phone, QStringLiteral("phone_doc_followed_other_device"));
    wait(onB.onDispose());
}

// B holds an unsaved line when A's body arrives: B's line stays on screen, and B's
// save keeps A's version among the node's saved versions and says so.
TEST_F(OpenDocSyncTest, ASaveOverAnUnseenVersionKeepsItAndSaysSo)
{
    const auto node = makeDocOnA();
    const QString id = node.uuid.toString();
    auto *onA = openOn(a, node);
    auto *onB = openOn(b, node);
    ASSERT_TRUE(waitUntil([&] { return editorOf(onA) && editorOf(onB); }));
    ASSERT_TRUE(typeInto(onB, QStringLiteral("B unsaved line")));

    ASSERT_TRUE(typeInto(onA, QStringLiteral("Doc body from A.")));
    QTest::mouseClick(viewOf(onA)->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("Doc body from A.")); }));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("Doc body from A.")); }));
    auto &provider = onB->richController()->noteProvider();
    ASSERT_TRUE(waitUntil([&] { return provider.keepsReceivedOnSave(); }));
    EXPECT_EQ(linesOf(editorOf(onB)).join(u'|'), QStringLiteral("B unsaved line"));

    QTest::mouseClick(viewOf(onB)->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(b, id).contains(QStringLiteral("B unsaved line")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(
        toasts.value(0),
        std::make_pair(b, QStringLiteral("文档「周报」在其他设备上也被修改，其他设备的版本已保存到它的「历史版本」")));
    EXPECT_TRUE(savedBodies(b, id).join(u'|').contains(QStringLiteral("Doc body from A.")));

    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B unsaved line")); }));
    ASSERT_TRUE(
        waitUntil([&] { return linesOf(editorOf(onA)).join(u'|').contains(QStringLiteral("B unsaved line")); }));
    EXPECT_EQ(rowUuids(a, id).size(), 1);
    EXPECT_EQ(rowUuids(a, id), rowUuids(b, id));
}

// Both devices wrote the document's first content before either heard of the other's:
// after a sync each way both hold one row, the same uuid and the later body, and the
// earlier body among the saved versions.
TEST_F(OpenDocSyncTest, TwoFirstSavesMadeApartLeaveOneRowAlikeOnBothDevices)
{
    const auto node = makeDocOnA();
    const QString id = node.uuid.toString();
    const auto firstSave = [&](const QString &space, const QString &body) {
        cloud_client::DuvuZirNodeContent c;
        c.docNodeId = id;
        c.docRepoId = node.docRepoId;
        c.docGroupId = node.docGroupId;
        c.docNodeContent = doc({para(body)});
        wait(DocServiceImpl::getInstance(space).updateDocNodeContent(c));
    };
    firstSave(a, QStringLiteral("A 的正文"));
    // B's is the later one.
    const qint64 savedOnA = wait(DocServiceImpl::getInstance(a).queryNodeContent(id))->updateTime->ms();
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > savedOnA; }));
    firstSave(b, QStringLiteral("B 的正文"));
    ASSERT_NE(rowUuids(a, id), rowUuids(b, id));

    ASSERT_TRUE(syncUntil(a, b, [&] { return savedBodies(b, id).join(u'|').contains(QStringLiteral("A 的正文")); }));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 的正文")); }));
    for (const QString &space : {a, b}) {
        SCOPED_TRACE(space.toStdString());
        EXPECT_EQ(rowUuids(space, id).size(), 1);
        EXPECT_TRUE(storedBody(space, id).contains(QStringLiteral("B 的正文")));
        EXPECT_TRUE(savedBodies(space, id).join(u'|').contains(QStringLiteral("A 的正文")));
    }
    EXPECT_EQ(rowUuids(a, id), rowUuids(b, id));
}

} // namespace
} // namespace tavrio::test
