/*
 * Checks the small mind-map preview that note cards show: what it reads from a note's content, how
 * tall it becomes, where the map sits in it, and when the map is built again. Some tests go
 * through NoteCard, others use MindMapCard and its controller directly. Measuring happens after
 * the card is shown, so nearly every test shows it and polls until previewOffset() has a value
 * before looking at geometry. The controller holds the map and the view's canvas refers to it,
 * which is why the later tests compare map pointers to tell a kept map from a rebuilt one.
 */
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using base::test::wait;

// Adds two helpers to the note page fixture: one makes a stored map by typing on the real page,
// the other gives a node's box in the card's own coordinates.
class MindMapCardTest : public NotePageTest
{
protected:
    // A note whose map was drawn on the mind-map page with its keys, as a person draws
    // one, and stored by that page when it went: the form every card is given.
    cloud_client::ZoltNote mapDrawnOnThePage()
    {
        // The note starts without any content; its title later turns up as the root's text.
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("旅行计划");
        note.noteType = NoteTypes::kMindMap;
        const auto created = *wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        const QString id = created.uuid.toString();
        {
            // The inner scope matters: the page is destroyed at its end, and the content read
            // afterwards is what the page had stored by then.
            NoteContentHost page(id);
            page.resize(900, 640);
            page.show();
            EXPECT_TRUE(waitUntil([&] { return page.mindView() && page.mindView()->canvas(); }));
            QApplication::setActiveWindow(&page);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&page, 5000));
            auto *map = page.mindController()->mindMapController();
            auto *canvas = page.mindView()->canvas();
            // The first Tab adds a child to the selected node, so the root is selected and the
            // canvas focused before any key is sent.
            map->selectState().setSelectNode(map->root());
            canvas->setFocus();
            // Adds one node: the key opens the inline editor, the text is committed, and Return
            // closes the editor. Waiting for an empty visible editor makes sure the text goes to
            // the new node and not to the one before.
            const auto add = [&](Qt::Key key, const QString &text) {
                QTest::keyClick(canvas, key);
                EXPECT_TRUE(waitUntil(
                    [&] {
                    return canvas->editor() && canvas->editor()->isVisible() && canvas->editor()->text().isEmpty();
                    },
                    5000));
                // The Chinese text is sent as an input method delivers it, in one commit, since it
                // has no key of its own to press.
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(canvas->editor(), &commit);
                QTest::keyClick(canvas->editor(), Qt::Key_Return);
                // The next key must reach the canvas again, so the editor has to be gone first; it
                // may be hidden or deleted.
                EXPECT_TRUE(waitUntil([&] { return !canvas->editor() || !canvas->editor()->isVisible(); }));
            };
            // Tab adds a child and Return a sibling of the node just made. This gives 交通, 住宿 and
            // 景点 under the root, and then 博物馆 under 景点.
            add(Qt::Key_Tab, QStringLiteral("交通"));
            add(Qt::Key_Return, QStringLiteral("住宿"));
            add(Qt::Key_Return, QStringLiteral("景点"));
            add(Qt::Key_Tab, QStringLiteral("博物馆"));
            EXPECT_TRUE(waitUntil([&] { return page.mindController()->isCache(); }));
        }
        // The page leaves work running after it is destroyed; the note is read back only when none
        // of it is left.
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        return *stored(id);
    }

    // The node's rectangle is computed in the canvas at its current scroll and scale, then moved
    // by the canvas's place in the card. toAlignedRect rounds outwards to whole pixels, so centres
    // are compared with a tolerance of 2.
    static QRect inCard(const MindMapCard &card, const mindmap::MindNodePtr &node)
    {
        auto *canvas = card.canvas();
        const double scale = canvas->controller().scale;
        return node->getStackRect(canvas->size(), canvas->xAxis().pixels(), canvas->yAxis().pixels(), scale)
            .toAlignedRect()
            .translated(canvas->pos());
    }
};

TEST_F(MindMapCardTest, ANoteCardShowsTheFirstLevelOfAMapStoredByTheMindPage)
{
    const auto note = mapDrawnOnThePage();
    // These checks guard the test itself: if the page stored another form, the card would no
    // longer be tested on the flat one.
    ASSERT_TRUE(note.noteContent);
    // The page writes the flat form: every node in one list, linked by its parent's id.
    ASSERT_TRUE(note.noteContent->contains(QStringLiteral("\"parentId\""))) << note.noteContent->toStdString();
    ASSERT_FALSE(note.noteContent->contains(QStringLiteral("\"children\"")));

    QWidget list;
    list.resize(320, 260);
    auto *column = new QVBoxLayout(&list);
    NoteCardController controller(note);
    // The list widget is the card's parent and deletes it with itself.
    auto *card = new NoteCard(&controller, std::nullopt, false, {}, &list);
    column->addWidget(card);
    column->addStretch(1);
    list.show();
    // The cast is also a check: for a note of the mind-map type the card must have chosen this
    // kind of preview.
    auto *preview = qobject_cast<MindMapCard *>(card->preview());
    ASSERT_TRUE(preview);
    // The offset is set only after the map was measured, so positions read earlier would not be
    // final.
    ASSERT_TRUE(waitUntil([&] { return preview->controller()->previewOffset().has_value() && preview->canvas(); }));

    EXPECT_EQ(preview->rootTitle(), QStringLiteral("旅行计划"));
    EXPECT_EQ(preview->childTitles(),
              (QStringList{QStringLiteral("交通"), QStringLiteral("住宿"), QStringLiteral("景点")}));
    auto *map = preview->controller()->mindMapController();
    const auto root = map->root();
    for (const auto &child : root->children)
        EXPECT_TRUE(child->isCollapsed()) << "only the first level shows";
    // The last child is 景点, which holds the one node typed with the second Tab. Folding must hide
    // that node in the preview, not drop it from the map.
    EXPECT_EQ(root->children.back()->children.size(), 1u) << "the deeper node is kept, folded away";

    // The three first-level nodes make the preview as tall as it goes; the root with its
    // branches sits in the middle of the preview both ways, each node at least partly in it.
    EXPECT_EQ(preview->height(), int(MindMapCardController::kMaxHeight));
    const QRect inside = preview->rect();
    const QRect rootBox = inCard(*preview, root);
    // Grows into the rectangle round the root and its three children; that rectangle's centre is
    // compared with the preview's, not the root's alone.
    QRect shown = rootBox;
    for (const auto &child : root->children) {
        const QRect box = inCard(*preview, child);
        EXPECT_TRUE(inside.intersects(box)) << child->info->content->toStdString();
        shown |= box;
    }
    EXPECT_TRUE(inside.intersects(rootBox));
    EXPECT_NEAR(shown.center().x(), inside.center().x(), 2);
    EXPECT_NEAR(shown.center().y(), inside.center().y(), 2);
    savePicture(list, QStringLiteral("mind-map-card-stored"));

    // On a dark surface the black root keeps an outline.
    useTheme(true);
    // The second card is built on the same controller as the first, so the map shown in the dark
    // must give the same titles.
    QWidget dark;
    dark.resize(320, 260);
    auto *darkColumn = new QVBoxLayout(&dark);
    auto *darkCard = new NoteCard(&controller, std::nullopt, true, {}, &dark);
    darkColumn->addWidget(darkCard);
    darkColumn->addStretch(1);
    dark.show();
    auto *darkPreview = qobject_cast<MindMapCard *>(darkCard->preview());
    ASSERT_TRUE(darkPreview);
    ASSERT_TRUE(waitUntil([&] { return darkPreview->controller()->previewOffset().has_value(); }));
    EXPECT_EQ(darkPreview->childTitles(), preview->childTitles());
    savePicture(dark, QStringLiteral("mind-map-card-stored-dark"));
}

// The root's text is taken from the map if it can be read, else from the note's title, and if that
// is empty too it is 思维导图. The first case has both a map and a title and shows that the map wins.
TEST_F(MindMapCardTest, WhatCannotBeReadShowsOneNodeNamedAfterTheNote)
{
    struct Case
    {
        QString content;
        QString title;
        QString root;
    };
    const QString flat = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"根"},{"uuid":"a","parentId":"r","content":"枝"}]})");
    // Besides the readable map, the cases cover empty content, plain text, an object without
    // nodes, an array in place of an object, and a node whose uuid is a number. None of them may
    // leave the card without a root.
    for (const auto &c :
         std::vector<Case>{{flat, QStringLiteral("别名"), QStringLiteral("根")},
                           {QString(), QStringLiteral("空导图"), QStringLiteral("空导图")},
                           {QStringLiteral("普通文字"), QString(), QStringLiteral("思维导图")},
                           {QStringLiteral("{}"), QStringLiteral("无节点"), QStringLiteral("无节点")},
                           {QStringLiteral("[1,2]"), QStringLiteral("数组"), QStringLiteral("数组")},
                           {QStringLiteral(R"({"nodes":[{"uuid":7}]})"), QString(), QStringLiteral("思维导图")}}) {
        MindMapCard card(c.content, c.title, std::nullopt);
        card.resize(300, 96);
        EXPECT_EQ(card.rootTitle(), c.root) << c.content.toStdString();
        // The accessible name follows the root's text, so a screen reader hears what is drawn.
        EXPECT_EQ(card.accessibleName(), c.root);
        // The preview takes no mouse events itself; Qt passes them to what lies beneath, such as
        // the card round it.
        EXPECT_TRUE(card.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

// The rows fit the subtree's height plus 100, held between 96 and 150: 20 gives 120 and 48 gives
// 148, while -10 would give 90 and is raised to 96, and 400 would give 500 and is cut to 150.
TEST(MindMapCardHeight, FollowsTheSubtreeWithinItsBounds)
{
    for (const auto &[subtree, height] :
         std::vector<std::pair<double, double>>{{0, 100}, {-10, 96}, {20, 120}, {48, 148}, {400, 150}})
        EXPECT_EQ(MindMapCardController::heightFor(subtree), height) << subtree;
}

TEST_F(MindMapCardTest, ASingleNodeIsMeasuredAndCentredAfterTheFirstFrame)
{
    // Empty content leaves a map of one node named after the title, the smallest map there is to
    // measure.
    MindMapCard card(QString(), QStringLiteral("单节点"), std::nullopt);
    // Until the first measurement the card has a fixed height, which the tests also use when they
    // resize it.
    EXPECT_EQ(card.height(), MindMapCard::kEmptyHeight) << "not yet measured";
    card.resize(300, card.height());
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.controller()->previewOffset().has_value(); }));
    auto *map = card.controller()->mindMapController();
    // The expected height is worked out from the size the root was actually measured at, so the
    // test does not depend on the fonts of the machine.
    const double expected = MindMapCardController::heightFor(map->root()->stackSize.height());
    EXPECT_EQ(card.height(), int(expected));
    // The controller keeps the exact height while the widget's is cut to whole pixels, hence the
    // int() above and none here.
    EXPECT_EQ(card.controller()->viewSize(), QSizeF(300, expected));
    EXPECT_NEAR(inCard(card, map->root()).center().x(), card.rect().center().x(), 2);
    EXPECT_NEAR(inCard(card, map->root()).center().y(), card.rect().center().y(), 2);
}

// The list's card reads an image node's picture from the space folder, as the
// mind-map page does, instead of drawing an empty box.
TEST_F(MindMapCardTest, AnImageNodeShowsItsPictureFromTheSpaceFolder)
{
    const QString rootDir = wait(ZoltWebAssetsFileManager(spaceId).getRootDir());
    const QString assetId = QStringLiteral("5f0c1e2d-card-picture");
    // The map names only the asset's id. The file lies in a folder of that name under assets, so
    // the card has to find photo.png by itself.
    ASSERT_TRUE(QDir().mkpath(rootDir + QStringLiteral("/assets/") + assetId));
    // Pixels are compared for this exact colour. That works because PNG keeps colours unchanged,
    // and the colour is unlikely to occur elsewhere in the card.
    const QColor colour(0xE1, 0x1D, 0x48);
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(rootDir + QStringLiteral("/assets/") + assetId + QStringLiteral("/photo.png")));
    const QString content = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"相册"},)"
                                           R"({"uuid":"p","parentId":"r","image":"%1","imageWidth":120,)"
                                           R"("imageHeight":80,"imageShowWidth":60,"imageShowHeight":40}]})")
                                .arg(assetId);
    MindMapCard card(content, QStringLiteral("相册"), std::nullopt);
    card.resize(300, card.height());
    card.show();
    // The picture may arrive after the first frame, so each poll draws the card anew. Shown at 60
    // by 40 it covers 2400 pixels at full scale; asking for more than 200 leaves room for scaling,
    // while an empty box would give none.
    const auto pictured = [&] {
        const QImage shot = card.grab().toImage();
        int hits = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                hits += shot.pixelColor(x, y) == colour ? 1 : 0;
        return hits > 200;
    };
    EXPECT_TRUE(waitUntil([&] { return card.controller()->previewOffset().has_value() && pictured(); }));
    savePicture(card, QStringLiteral("mind-map-card-picture"));
}

// A picture branch wider than what is left beside a wide root: the card still shows the
// root with its picture, centred together, whether the sizes are measured afresh or read
// from the stored map as after a restart.
TEST_F(MindMapCardTest, AWidePictureBranchShowsBesideItsRoot)
{
    const QString rootDir = wait(ZoltWebAssetsFileManager(spaceId).getRootDir());
    const QString assetId = QStringLiteral("7a1b2c3d-wide-picture");
    ASSERT_TRUE(QDir().mkpath(rootDir + QStringLiteral("/assets/") + assetId));
    const QColor colour(0x1D, 0x9E, 0x48);
    QImage picture(300, 200, QImage::Format_ARGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(rootDir + QStringLiteral("/assets/") + assetId + QStringLiteral("/photo.png")));
    // The first slot takes the asset's id and the second any further fields, so the same text
    // serves both with and without stored sizes.
    const QString node = QStringLiteral(R"({"uuid":"p","parentId":"r","image":"%1","imageWidth":300,)"
                                        R"("imageHeight":200,"imageShowWidth":300,"imageShowHeight":200%2})");
    // The slots here take further fields for the root and the whole picture node. Both are filled
    // in one arg() call, which puts in the two texts in a single pass and does not search them for
    // slots again.
    const QString map = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"二〇二五年夏天"%1},%2]})");
    struct Case
    {
        const char *name;
        QString content;
    };
    // In the second case the stored widths, 251 for the root and 346 for the picture, come to 597
    // even before any gap between them, far more than the 320 of the list. The first case has no
    // sizes, so they must be measured.
    for (const Case &c :
         {Case{"measured", map.arg(QString(), node.arg(assetId, QString()))},
          Case{"stored sizes", map.arg(QStringLiteral(R"(,"width":251,"height":66,"expand":true)"),
                                       node.arg(assetId, QStringLiteral(R"(,"width":346,"height":230)")))}}) {
        SCOPED_TRACE(c.name);
        cloud_client::ZoltNote note;
        // The note is never stored; it gets a fresh uuid, so the two rounds do not share one.
        note.uuid = cloud_client::UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        note.title = QStringLiteral("夏天");
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = c.content;
        QWidget list;
        list.resize(320, 260);
        auto *column = new QVBoxLayout(&list);
        NoteCardController controller(note);
        auto *card = new NoteCard(&controller, std::nullopt, false, {}, &list);
        column->addWidget(card);
        column->addStretch(1);
        list.show();
        auto *preview = qobject_cast<MindMapCard *>(card->preview());
        ASSERT_TRUE(preview);
        // Returns the count instead of a yes or no, because it is used twice: any pixel at all
        // ends the wait, and a fifth of the preview's area is asked for at the end.
        const auto pictured = [&] {
            const QImage shot = preview->grab().toImage();
            int hits = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    hits += shot.pixelColor(x, y) == colour ? 1 : 0;
            return hits;
        };
        ASSERT_TRUE(waitUntil([&] { return preview->controller()->previewOffset().has_value() && pictured() > 0; }))
            << c.content.toStdString();
        const auto root = preview->controller()->mindMapController()->root();
        // The nodes are taken by position below, so the map must have exactly this one branch.
        ASSERT_EQ(root->children.size(), 1u);
        const QRect rootBox = inCard(*preview, root);
        const QRect pictureBox = inCard(*preview, root->children.front());
        EXPECT_GT(rootBox.width(), 200);
        // Makes sure the case is the one meant: with a narrower map the centring below would prove
        // nothing about a map that is cut off.
        EXPECT_GT(rootBox.width() + pictureBox.width(), preview->width()) << "the map is wider than the card";
        // The two boxes are centred as one. Centring the root alone would push more of the picture
        // out of the card.
        EXPECT_NEAR(rootBox.united(pictureBox).center().x(), preview->rect().center().x(), 2);
        // A good part of the picture is in the card, and the root's text still shows.
        EXPECT_GT(pictured(), preview->height() * preview->width() / 5);
        EXPECT_GT(preview->rect().intersected(rootBox).width(), 40);
        // The case's name goes into the file name with its space replaced, as in "stored-sizes".
        savePicture(list,
                    QStringLiteral("mind-map-card-wide-picture-") + QString::fromLatin1(c.name).replace(u' ', u'-'));
    }
}

// Rebuilding is detected by comparing the map's address before and after each step: the same
// pointer means the map was kept. The second half hands a map from one controller to another
// through onDidUpdateWidget.
TEST_F(MindMapCardTest, TheMapIsRebuiltOnlyWhenItsValuesOrSizeChange)
{
    const QString first = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"一"},{"uuid":"a","parentId":"r","content":"甲"}]})");
    const QString second = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"二"},{"uuid":"b","parentId":"r","content":"乙"}]})");
    // A fixed time, shared by the controllers, so that a difference in time cannot be the cause of
    // a rebuild here.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    MindMapCardController controller(first, QStringLiteral("标题"), time);
    auto card = std::make_unique<MindMapCard>(&controller);
    card->resize(300, card->height());
    card->show();
    ASSERT_TRUE(waitUntil([&] { return controller.previewOffset().has_value(); }));
    auto *built = controller.mindMapController();
    ASSERT_EQ(&card->canvas()->controller(), built);

    // All three values and the size are as before, so neither call may touch the map; the events
    // are run to let a delayed rebuild show itself.
    controller.updateContent(first, QStringLiteral("标题"), time);
    card->resize(300, card->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.mindMapController(), built) << "same values, same size: the map stays";

    controller.updateContent(second, QStringLiteral("标题"), time);
    // No wait here: updateContent replaces the map before it returns, and the card has already
    // moved its canvas to the new one.
    EXPECT_NE(controller.mindMapController(), built);
    EXPECT_EQ(&card->canvas()->controller(), controller.mindMapController()) << "the canvas follows the new map";
    EXPECT_EQ(card->childTitles(), QStringList{QStringLiteral("乙")});
    built = controller.mindMapController();

    card->resize(260, card->height());
    // A resize, unlike new content, is waited for: the test polls until the controller has taken
    // over the width of 260.
    ASSERT_TRUE(waitUntil([&] { return controller.viewSize()->width() == 260; }));
    EXPECT_NE(controller.mindMapController(), built) << "a new width lays the map out again";

    // A view rebuilt with a new controller keeps the map when the note is the same...
    ASSERT_TRUE(waitUntil([&] { return controller.previewOffset().has_value(); }));
    // Has the same content, title and time as the controller now holds, which is the condition for
    // taking over its map.
    MindMapCardController same(second, QStringLiteral("标题"), time);
    built = controller.mindMapController();
    // The map moves and is not shared: the new controller has the same pointer and the old one is
    // left with null. Height and view size come along, so the new one need not measure again.
    same.onDidUpdateWidget(nullptr, &controller);
    EXPECT_EQ(same.mindMapController(), built);
    EXPECT_EQ(controller.mindMapController(), nullptr);
    EXPECT_EQ(same.cardHeight(), controller.cardHeight());
    EXPECT_EQ(same.viewSize(), controller.viewSize());
    EXPECT_EQ(card->canvas(), nullptr) << "the old view let go of the map it no longer has";
    // ...and builds its own when the note changed.
    MindMapCardController changed(first, QStringLiteral("标题"), time);
    // The content differs from that of the controller before it, so the map is not taken over; a
    // new one is there as soon as the call returns.
    changed.onDidUpdateWidget(nullptr, &same);
    EXPECT_NE(changed.mindMapController(), nullptr);
    EXPECT_EQ(changed.mindMapController()->root()->info->content, QStringLiteral("一"));
    // A view made on a controller that already has its map shows it without having to be laid out
    // first.
    MindMapCard shown(&changed);
    EXPECT_EQ(shown.rootTitle(), QStringLiteral("一"));
}

// Covers the same hand-over as above, but started from a live view by setController. Each round
// uses fresh controllers and checks the view, the old controller and the new one.
TEST_F(MindMapCardTest, AViewHandedAnotherControllerPassesItsMapOnAndFollowsTheNewOne)
{
    const QString first = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"一"},{"uuid":"a","parentId":"r","content":"甲"}]})");
    const QString second = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"二"},{"uuid":"b","parentId":"r","content":"乙"}]})");
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    struct Case
    {
        QString content;
        QDateTime updateTime;
        bool keepsMap;
        QString root;
    };
    // Only the first case matches in content and time and keeps the map. The third has the same
    // content but a time 60 seconds later, and that alone is enough for a new map, although the
    // root still reads 一.
    for (const Case &c :
         {Case{first, time, true, QStringLiteral("一")}, Case{second, time, false, QStringLiteral("二")},
          Case{first, time.addSecs(60), false, QStringLiteral("一")}}) {
        MindMapCardController old(first, QStringLiteral("标题"), time);
        MindMapCardController next(c.content, QStringLiteral("标题"), c.updateTime);
        // Declared after both controllers, so the view is destroyed before them and never points
        // to one that is gone.
        MindMapCard card(&old);
        card.resize(300, card.height());
        card.show();
        ASSERT_TRUE(waitUntil([&] { return old.previewOffset().has_value(); }));
        // Kept only to compare addresses after the hand-over.
        const auto *built = old.mindMapController();

        card.setController(&next);
        EXPECT_EQ(card.controller(), &next);
        // The old controller ends without a map in every case, also when the new one does not use
        // it.
        EXPECT_EQ(old.mindMapController(), nullptr) << "the map was handed over";
        EXPECT_EQ(next.mindMapController() == built, c.keepsMap) << c.root.toStdString();
        ASSERT_TRUE(card.canvas());
        EXPECT_EQ(&card.canvas()->controller(), next.mindMapController());
        EXPECT_EQ(card.rootTitle(), c.root);
        // A map built anew has to be measured first; only then does the card's height have to
        // match the new controller's.
        ASSERT_TRUE(waitUntil([&] { return next.previewOffset().has_value(); }));
        EXPECT_EQ(card.height(), int(next.cardHeight()));

        // The view no longer follows the controller it let go of.
        old.updateContent(second, QStringLiteral("别的"), time.addSecs(120));
        // The old controller was just given other content and a later time; the canvas and the
        // title must stay with the new one.
        EXPECT_EQ(&card.canvas()->controller(), next.mindMapController());
        EXPECT_EQ(card.rootTitle(), c.root);
    }
}

} // namespace
} // namespace tavrio::test
