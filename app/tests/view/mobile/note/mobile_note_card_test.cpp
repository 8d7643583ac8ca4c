/*
 * Exercises the mobile note card at two levels: the static parsers that pull image references and
 * preview text out of note content, and whole cards built over notes seeded into the fixture's
 * space. A controller starts from the copy of the note it is given and is handed to a card, whose
 * child widgets the tests then read. Later changes reach it through the space's edit service: a
 * notification makes the current controller take the note again, from the editor cache if that can
 * be read and otherwise from the store. A cache entry therefore has to be written before the
 * notification is sent.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_card_controller.h"
#include "app/view/mobile/note/mobile_note_meta_line.h"
#include "app/view/mobile/note/mobile_note_tag_chip.h"
#include "app/view/mobile/note/note_card_preview.h"
#include "base/clock.h"
#include "base/json_util.h"

#include <QDateTime>

namespace tavrio::test {
namespace {

using base::test::wait;

struct ImageCase
{
    const char *content;
    QStringList expected;
};

// Only the compact form counts: an "image" or "file" key directly followed by its colon and a
// non-empty string. The fourth row drops the second b.png and keeps b.png, a.pdf, c.png, whatever
// the extension. The last row is valid JSON yet yields nothing, because of a space after the
// colon, another key, a capital letter and an empty value.
TEST(MobileNoteCardImages, FindsDistinctReferencesInOrderOfFirstOccurrence)
{
    const std::vector<ImageCase> cases{
        {"", {}},
        {R"([{"type":"text","text":"无图"}])", {}},
        {R"([{"type":"image","image":"a.png"}])", {"a.png"}},
        {R"([{"image":"b.png"},{"file":"a.pdf"},{"image":"b.png"},{"file":"c.png"}])", {"b.png", "a.pdf", "c.png"}},
        {R"([{"image": "spaced.png"},{"src":"x.png"},{"Image":"upper.png"},{"image":""}])", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MobileNoteCardController::imageReferences(QString::fromUtf8(c.content)), c.expected) << c.content;
}

// The card's text preview read from the content, as the editor stores it on a
// save; content the editor cannot read leaves the stored preview to the card.
TEST(MobileNoteCardPreview, TheFirstSixTextBlocksBlankOnesIncludedOrNone)
{
    struct Case
    {
        QString content;
        // Empty and nullopt are different answers: [] is readable content without text, nullopt is
        // content that cannot be read.
        std::optional<QString> expected;
    };
    // Every element the editor stores carries its level.
    const auto text = [](const char *t) -> QString {
        return QStringLiteral(R"({"type":"text","level":0,"text":"%1"})").arg(QString::fromUtf8(t));
    };
    const auto list = [](const QStringList &elements) -> QString { return u'[' + elements.join(u',') + u']'; };
    // A blank text block keeps its line, so title, blank and quote join with two line breaks in a
    // row, while code and line elements leave nothing behind. An element without a level makes the
    // result nullopt even though its JSON parses.
    const std::vector<Case> cases{
        {QStringLiteral("[]"), QString()},
        {list({QStringLiteral(R"({"type":"title","level":1,"text":"标题"})"), text(""),
               QStringLiteral(R"({"type":"quote","level":0,"text":"引用"})")}),
         QStringLiteral("标题\n\n引用")},
        {list({QStringLiteral(R"({"type":"code","level":0,"code":"x = 1","language":"python"})"),
               QStringLiteral(R"({"type":"line","level":0})"), text("正文")}),
         QStringLiteral("正文")},
        {list({text("1"), text("2"), text("3"), text("4"), text("5"), text("6"), text("7")}),
         QStringLiteral("1\n2\n3\n4\n5\n6")},
        {QStringLiteral(R"({"primaryRootId":"r"})"), std::nullopt},
        {QStringLiteral("not json"), std::nullopt},
        {QStringLiteral(R"([{"type":"text","text":"没有层级"}])"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(note_card_preview::textOf(c.content), c.expected) << c.content.toStdString();
}

class MobileNoteCardTest : public MobileNoteTabTest
{
};

// The card's time reads like the desktop list's: two-digit hours and minutes.
TEST_F(MobileNoteCardTest, ShowsTheUpdateTimeWithTwoDigitHoursAndMinutes)
{
    // Built in the clock's own zone, so the expected 03:03 holds whatever zone the machine runs
    // in. Both parts are below ten, which makes missing padding visible.
    const QDateTime at(QDate(2026, 12, 20), QTime(3, 3), base::Clock::current().zone());
    auto note = seed(QStringLiteral("时间"), at.toMSecsSinceEpoch());
    note.updateTime = base::DateTime::fromMs(at.toMSecsSinceEpoch());
    auto card = std::make_unique<MobileNoteCard>(new MobileNoteCardController(note));
    EXPECT_TRUE(card->findChild<MobileNoteMetaLine *>()->text().startsWith(QStringLiteral("2026-12-20 03:03")))
        << card->findChild<MobileNoteMetaLine *>()->text().toStdString();
}

TEST_F(MobileNoteCardTest, FollowsEditsOfItsNoteWhileItIsTheCardsController)
{
    auto note = seed(QStringLiteral("卡片"), QDateTime::currentMSecsSinceEpoch(), QStringLiteral("甲, ,乙"),
                     QStringLiteral("rich"), QStringLiteral(R"([{"image":"p1.png"}])"), QStringLiteral("旧预览"));
    auto &bus = EditServiceImpl::getInstance(spaceId);
    // The bus is shared by the space and may already have listeners, so later counts are compared
    // with this one.
    const int before = bus.listenerCount();
    auto *first = new MobileNoteCardController(note);
    auto card = std::make_unique<MobileNoteCard>(first);
    EXPECT_TRUE(first->isRichText()) << "the older type name";
    EXPECT_EQ(first->tags(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_EQ(first->images, QStringList{QStringLiteral("p1.png")});
    EXPECT_TRUE(card->findChild<MobileNoteMetaLine *>()->text().endsWith(QStringLiteral(" 2 个标签")));
    EXPECT_EQ(bus.listenerCount(), before + 1);

    // A working copy in the editor cache wins over the stored note.
    auto edited = note;
    edited.previewContent = QStringLiteral("新预览");
    edited.noteContent = QStringLiteral(R"([{"image":"p2.png"},{"file":"p1.png"}])");
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + note.uuid.toString(),
                                              base::jsonToString(edited.toJson()));
    wait(bus.notifyNoteUpdated(note.uuid.toString()));
    EXPECT_EQ(first->note->previewContent, QStringLiteral("新预览"));
    EXPECT_EQ(first->images, (QStringList{QStringLiteral("p2.png"), QStringLiteral("p1.png")}));

    // The next controller takes over the listener and the image controllers.
    ImageController *image = &first->createImageController(QStringLiteral("p1.png"));
    // Starts from the edited copy, preview 新预览, so finding 旧预览 further down proves a fresh read
    // from the store. The first controller is still queried after the swap and has to outlive the
    // call.
    auto *second = new MobileNoteCardController(*first->note);
    card->replaceController(second);
    EXPECT_FALSE(first->isListening());
    EXPECT_TRUE(second->isListening());
    EXPECT_EQ(&second->createImageController(QStringLiteral("p1.png")), image);
    EXPECT_EQ(bus.listenerCount(), before + 1);

    // An unreadable cache falls back to the stored note.
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + note.uuid.toString(),
                                              QStringLiteral("{坏"));
    wait(bus.notifyNoteUpdated(note.uuid.toString()));
    EXPECT_EQ(second->note->previewContent, QStringLiteral("旧预览"));

    // Gone from the list: no listener is left behind.
    card.reset();
    // Lets pending work finish before the listeners are counted.
    settle();
    EXPECT_EQ(bus.listenerCount(), before);
}

TEST_F(MobileNoteCardTest, ABlankTitleShowsNoTitleLine)
{
    auto note = seed(QStringLiteral("   "), QDateTime::currentMSecsSinceEpoch(), {}, NoteTypes::kMindMap, {});
    MobileNoteCard card(new MobileNoteCardController(note));
    EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("noteCardTitle")));
    EXPECT_TRUE(card.controller()->isMindMap());
    EXPECT_FALSE(card.findChild<QWidget *>(QStringLiteral("noteCardTags")));
}

} // namespace
} // namespace tavrio::test
