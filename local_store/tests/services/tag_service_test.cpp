/*
 * Checks the tag service from its text helpers up to merging tags and relations that were made
 * elsewhere. Tags and relations are deleted by a flag, so many tests read live rows and all rows
 * separately to tell revived rows from new ones. A tag's name leads to one stored row, and saving,
 * refreshing, receiving and importing all have to end at that row's uuid. Renames and removals are
 * also followed into the tags text of the notes.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <SQLiteCpp/Statement.h>

using base::test::wait;

namespace local_store::test {
namespace {

using Tags = LocalTagService;

class TagServiceTest : public RepositoryTest
{
protected:
    Tags &tags() { return Tags::getInstance(path()); }
    // Counts live links only; relations dropped by a refresh stay in the table with their flag
    // set.
    qint64 liveRelations(const QString &target)
    {
        return scalar(QString(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0 AND targetId = '") + target
                              + QStringLiteral("'")));
    }
};

TEST(TagTextTest, ParseAndSerialize)
{
    // Names are trimmed and empty parts are dropped, so stray commas and spaces leave no nameless
    // tag.
    EXPECT_EQ(Tags::parseTags(QStringLiteral(" a ,,b ,")), (QStringList{"a", "b"}));
    // An empty QString equals a null one here, so this does not tell the two apart.
    EXPECT_EQ(Tags::serializeTags({}), QString());
    EXPECT_EQ(Tags::splitTagsText(QStringLiteral("x,,y")), (QStringList{"x", "y"}));
    EXPECT_TRUE(Tags::splitTagsText(std::nullopt).isEmpty());
    // A JSON list is read as well as comma text; the space inside a name is kept.
    EXPECT_EQ(Tags::splitTagsText(QStringLiteral(R"(["a","b c",""])")), (QStringList{"a", "b c"}));
}

// One call of updateTagsField: newName together with oldName asks for a rename, remove alone for a
// removal.
struct FieldCase
{
    const char *text;
    std::optional<QString> newName, oldName, remove;
    // No value means that the field needs no write, which is different from an empty text, the
    // result of removing the last name.
    std::optional<QString> expected;
};

TEST(TagTextTest, UpdateTagsField)
{
    const std::optional<QString> none;
    // Removing x from x gives an empty text, while a name that is not in the list gives no value.
    // Renaming x to y in x,y gives y,y, as the helper does not join equal names. Renaming x to
    // itself counts as no change.
    const FieldCase cases[] = {
        {"x,z", QStringLiteral("y"), QStringLiteral("x"), none, QStringLiteral("y,z")},
        {"x,z", QStringLiteral("y"), QStringLiteral("q"), none, none},
        {"x", none, none, QStringLiteral("x"), QString()},
        {"x,z", none, none, QStringLiteral("q"), none},
        {"", QStringLiteral("y"), QStringLiteral("x"), none, none},
        {"x,y", QStringLiteral("y"), QStringLiteral("x"), none, QStringLiteral("y,y")},
        {"x", QStringLiteral("x"), QStringLiteral("x"), none, none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tags::updateTagsField(QString::fromUtf8(c.text), c.newName, c.oldName, c.remove), c.expected) << c.text;
}

TEST_F(TagServiceTest, RefreshRevivesKeptRelationsAndDropsOthers)
{
    wait(tags().refreshTagsForTarget({"b", "c"}, "note", "n1"));
    // The id of b's relation is remembered so that the second refresh can be shown to keep that
    // very row, not a new one with the same content.
    const QString bRelation = QString::number(scalar(QStringLiteral(
        "SELECT r.id FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid WHERE t.name = 'b'")));
    // The names a and a with a leading space are one tag after trimming, so two links are live.
    // Three rows are stored in total: a is new, b is kept and c remains as a deleted row.
    wait(tags().refreshTagsForTarget({"a", " a", "b"}, "note", "n1"));
    EXPECT_EQ(liveRelations("n1"), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                    "WHERE t.name = 'b' AND r.deleted = 0 AND r.id = ")
                     + bRelation),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag WHERE name = 'a' AND deleted = 0")), 1);
}

TEST_F(TagServiceTest, SaveTagRevivesTheDeletedRowOfItsName)
{
    wait(tags().refreshTagsForTarget({"work"}, "note", "n1"));
    // This uuid is the identity that relations point at, so it has to survive the delete and the
    // save below.
    const QString oldUuid = wait(tags().getTagByName("work"))->uuid;
    EXPECT_EQ(wait(tags().deleteTag("work")), 1);
    EXPECT_FALSE(wait(tags().getTagByName("work")));

    ZoltTag again;
    again.uuid = QStringLiteral("fresh-uuid");
    again.name = QStringLiteral("work");
    again.color = QStringLiteral("#f00");
    // The tag is passed in as fresh-uuid but comes back under the old uuid. Callers must go on
    // with the returned tag, since the uuid they made up is not stored. The new color is written
    // to the revived row.
    const ZoltTag saved = wait(tags().saveTag(again));
    EXPECT_EQ(saved.uuid, oldUuid);
    auto live = wait(tags().getTagByName("work"));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->uuid, oldUuid);
    EXPECT_EQ(live->color, QStringLiteral("#f00"));

    // A refresh through the deleted name now relates to a stored row.
    wait(tags().deleteTag("work"));
    wait(tags().refreshTagsForTarget({"work"}, "task", "t1"));
    // Both deleted flags are checked, because a live relation to a tag that stayed deleted would
    // not be enough.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                                    "WHERE r.targetId = 't1' AND r.deleted = 0 AND t.deleted = 0")),
              1);
}

TEST_F(TagServiceTest, LookupIncludingDeletedPrefersTheLiveRow)
{
    EXPECT_FALSE(wait(tags().getTagByNameIncludingDeleted("gone")));
    wait(tags().saveTag(ZoltTag::withName("gone")));
    const QString uuid = wait(tags().getTagByName("gone"))->uuid;
    wait(tags().deleteTag("gone"));
    // The deleted row is found with its uuid intact and a deleteTime equal to the pinned now,
    // whereas the plain lookup would not return it.
    auto dead = wait(tags().getTagByNameIncludingDeleted("gone"));
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->uuid, uuid);
    EXPECT_TRUE(dead->deleted);
    EXPECT_EQ(dead->deleteTime->ms(), clock.nowMs());

    // Saving a new tag of the same name revives the row, so the lookup now gives it as live, still
    // under the first uuid.
    wait(tags().saveTag(ZoltTag::withName("gone")));
    auto live = wait(tags().getTagByNameIncludingDeleted("gone"));
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->deleted);
    EXPECT_EQ(live->uuid, uuid);
}

TEST(ZoltTagTest, CopyWithReplacesOnlyItsFieldsAndFromMapIsStrict)
{
    ZoltTag tag = ZoltTag::withName("a");
    tag.parentId = QStringLiteral("p");
    tag.useCount = 4;
    tag.deleted = true;
    tag.deleteTime = base::DateTime::fromMs(5);
    tag.color = QStringLiteral("red");
    // Fields left out keep their value, such as parentId and useCount. For color and deleteTime an
    // inner empty optional means clear it, which is why leaving them out and passing an empty
    // value are not the same.
    const auto copy = tag.copyWith({.name = QStringLiteral("b"),
                                    .color = std::optional<QString>(),
                                    .deleted = false,
                                    .deleteTime = std::optional<base::DateTime>(),
                                    .updateTime = base::DateTime::fromMs(9)});
    EXPECT_EQ(copy.uuid, tag.uuid);
    EXPECT_EQ(copy.name, QStringLiteral("b"));
    EXPECT_FALSE(copy.color);
    EXPECT_FALSE(copy.deleted);
    EXPECT_FALSE(copy.deleteTime);
    EXPECT_EQ(copy.updateTime->ms(), 9);
    EXPECT_EQ(copy.parentId, QStringLiteral("p"));
    EXPECT_EQ(copy.useCount, 4);
    // A round trip through the map must lose nothing; the maps are compared, and the key count
    // below catches a column that is added or dropped.
    EXPECT_EQ(ZoltTag::fromMap(copy.toMap()).toMap(), copy.toMap());
    EXPECT_EQ(copy.toMap().keys().size(), 15);

    base::RowMap row = tag.toMap();
    // A deleted value of 2 reads as false, so the flag is not simply any nonzero number.
    row.set(QStringLiteral("deleted"), qint64(2));
    EXPECT_FALSE(ZoltTag::fromMap(row).deleted);
    // The fraction 1.5 fits none of these columns, whether text, integer or time. Each pass starts
    // from a good map, so one wrong column at a time has to cause the error.
    for (const char *key : {"uuid", "name", "sortOrder", "deleteTime"}) {
        base::RowMap wrong = tag.toMap();
        wrong.set(QString::fromLatin1(key), 1.5);
        EXPECT_THROW(ZoltTag::fromMap(wrong), base::RowTypeError) << key;
    }
    base::RowMap nameless = tag.toMap();
    // A null name is refused too, not turned into an empty one.
    nameless.setNull(QStringLiteral("name"));
    EXPECT_THROW(ZoltTag::fromMap(nameless), base::RowTypeError);
}

TEST_F(TagServiceTest, SaveTagUpdatesTheLiveRowUnderItsUuid)
{
    ZoltTag first;
    first.uuid = QStringLiteral("u1");
    first.name = QStringLiteral("x");
    wait(tags().saveTag(first));
    ZoltTag second;
    second.uuid = QStringLiteral("u2");
    second.name = QStringLiteral("x");
    second.icon = QStringLiteral("star");
    // The name x is already held by the live row u1, so the save goes to that row: u1 comes back,
    // the icon is taken over and no second row appears.
    EXPECT_EQ(wait(tags().saveTag(second)).uuid, QStringLiteral("u1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag")), 1);
    EXPECT_EQ(wait(tags().getTagByName("x"))->icon, QStringLiteral("star"));
}

TEST_F(TagServiceTest, DeleteAndRenameTag)
{
    // Deleting an unknown name is no error and reports zero rows.
    EXPECT_EQ(wait(tags().deleteTag("nothing")), 0);
    wait(tags().refreshTagsForTarget({"a", "b"}, "note", "n1"));
    const auto result = wait(tags().renameTag("a", "c"));
    EXPECT_EQ(result.affectedCount, 1);
    EXPECT_EQ(result.toString(), QStringLiteral("TagOperationResult(affectedCount: 1, affectedTables: [zolt_tag])"));
    // The name b belongs to another live tag, so renaming onto it must fail instead of leaving two
    // tags with one name.
    EXPECT_ANY_THROW(wait(tags().renameTag("c", "b")));
}

TEST_F(TagServiceTest, StatisticsCountLiveRelations)
{
    wait(tags().refreshTagsForTarget({"a", "b"}, "note", "n1"));
    wait(tags().refreshTagsForTarget({"b"}, "task", "t1"));
    wait(tags().refreshTagsForTarget({"b"}, "note", "n2"));
    ZoltTag lonely;
    lonely.uuid = QStringLiteral("z");
    // The leading 0 sorts before the letters, so this tag comes first by name. It has no relation
    // at all and must still be listed, with a count of zero.
    lonely.name = QStringLiteral("0-lonely");
    wait(tags().saveTag(lonely));
    auto byName = wait(tags().getAllTagStatistics(false));
    ASSERT_EQ(byName.size(), 3);
    EXPECT_EQ(byName[0].name, QStringLiteral("0-lonely"));
    EXPECT_EQ(byName[0].noteCount, 0);
    // With true the most used tag comes first: b has three links, two notes and one task, against
    // one for a.
    auto byUse = wait(tags().getAllTagStatistics(true));
    EXPECT_EQ(byUse[0].name, QStringLiteral("b"));
    EXPECT_EQ(byUse[0].noteCount, 2);
    EXPECT_EQ(byUse[0].taskCount, 1);
}

// One rename or removal over all notes. The flag remove picks the service method, and newName is
// not read for a removal.
struct CascadeCase
{
    const char *name;
    bool remove;
    const char *tag;
    const char *newName;
    QStringList expectedTexts; // tags of n1..n4 afterwards
    // How many rows the service returns, that is, the notes whose text really changed.
    int changed;
};

class TagCascadeTest : public TagServiceTest, public ::testing::WithParamInterface<CascadeCase>
{
};

TEST_P(TagCascadeTest, RewritesOnlyExactNames)
{
    const auto &c = GetParam();
    // The notes hold the name alone, as the start of a longer name, between two others, and in a
    // deleted note. Only n1 and n3 may be rewritten for ab.
    exec(QStringLiteral("INSERT INTO zolt_note (uuid, userId, tags, deleted, updateTime) VALUES "
                        "('n1', 0, 'ab', 0, 1), ('n2', 0, 'abc,x', 0, 1), ('n3', 0, 'x,ab,y', 0, 1), ('n4', 0, 'ab', 1, 1)"));
    auto &notes = LocalZoltNoteService::getInstance(path());
    const auto rows = c.remove ? wait(notes.removeTagFromAllNotes(QString::fromUtf8(c.tag)))
                               : wait(notes.renameTagInAllNotes(QString::fromUtf8(c.tag), QString::fromUtf8(c.newName)));
    EXPECT_EQ(rows.size(), c.changed);
    // A rewritten note is stamped with the pinned now in place of its seeded 1.
    for (const base::RowMap &row : rows)
        EXPECT_EQ(row.optInt(QStringLiteral("updateTime")), clock.nowMs());
    auto db = base::test::wait(LocalDatabase::getInstance(path()));
    // The texts are read in uuid order so that they line up with expectedTexts, and deleted notes
    // are included to show that n4 keeps its text.
    auto job = [](SQLite::Database &raw) {
        QStringList out;
        SQLite::Statement st(raw, "SELECT tags FROM zolt_note ORDER BY uuid");
        while (st.executeStep())
            out << QString::fromStdString(st.getColumn(0).getString());
        return out;
    };
    EXPECT_EQ(base::test::wait(db->run(std::move(job))), c.expectedTexts);
}

// Removing ab empties n1 and turns x,ab,y into x,y without a doubled comma. The absent case looks
// for a, which is only part of ab and abc, so nothing changes. The last argument names the cases,
// and those names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Cascades, TagCascadeTest,
    ::testing::Values(CascadeCase{"remove", true, "ab", "", {"", "abc,x", "x,y", "ab"}, 2},
                      CascadeCase{"rename", false, "ab", "q", {"q", "abc,x", "x,q,y", "ab"}, 2},
                      CascadeCase{"absent", true, "a", "", {"ab", "abc,x", "x,ab,y", "ab"}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TagServiceTest, OnlyTaggedTablesAreRewritten)
{
    // A table name that is not one of the tagged tables is refused with an exception, and the
    // query below confirms that zolt_tag still exists.
    EXPECT_THROW(wait(tags().batchUpdateEntityTags(QStringLiteral("zolt_note; DROP TABLE zolt_tag"), true, "a")),
                 std::invalid_argument);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'zolt_tag'")), 1);
}

// Builds a tag as it would arrive from elsewhere, with its own uuid and times. Both times are the
// same, and color stays unset when none is given.
ZoltTag receivedTag(const char *uuid, const char *name, qint64 created, const char *color = nullptr)
{
    ZoltTag t;
    t.uuid = QString::fromUtf8(uuid);
    t.name = QString::fromUtf8(name);
    t.createTime = base::DateTime::fromMs(created);
    t.updateTime = base::DateTime::fromMs(created);
    if (color)
        t.color = QString::fromUtf8(color);
    return t;
}

// A received row whose name another uuid holds here: one tag stays, the same
// one whichever side merges, and every link of both reaches it.
TEST_F(TagServiceTest, ReceivedTagOfAHeldNameBecomesOneTagWithEveryLink)
{
    struct Case
    {
        const char *label;
        qint64 localCreated, incomingCreated;
        const char *kept;
    };
    // The tag with the smaller createTime is kept, wherever it comes from: 1000 wins over 2000 in
    // both directions. Two devices that merge each other's row therefore choose the same uuid.
    const Case cases[] = {
        {"the incoming row is older", 2000, 1000, "incoming"},
        {"the local row is older", 1000, 2000, "local"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases run in one test and share its database file, so the rows of the first must go
        // before the second.
        exec(QStringLiteral("DELETE FROM zolt_tag; DELETE FROM zolt_tag_relation;"));
        wait(tags().batchInsertTags({receivedTag("local", "exp", c.localCreated, "red")}));
        wait(tags().addTagRelation("local", "note", "n1"));
        wait(tags().addTagRelation("local", "note", "both"));
        wait(tags().batchInsertTags({receivedTag("child", "sub", 500)}));
        // The child hangs below the local tag, so its parentId has to follow when the incoming
        // uuid is the one kept.
        exec(QStringLiteral("UPDATE zolt_tag SET parentId = 'local' WHERE uuid = 'child';"));
        // Relations made elsewhere under the incoming uuid, one of them deleted.
        exec(QStringLiteral("INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, deleted) VALUES "
                              "('r1', 'incoming', 'task', 't1', 0), ('r2', 'incoming', 'note', 'both', 1);"));
        wait(tags().batchInsertTags({receivedTag("incoming", "exp", c.incomingCreated, "blue")}));

        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag WHERE name = 'exp'")), 1);
        const QString kept = QString::fromUtf8(c.kept);
        EXPECT_EQ(wait(tags().getTagByName("exp"))->uuid, kept);
        // The color follows the kept row; the two tags are not blended.
        EXPECT_EQ(wait(tags().getTagByName("exp"))->color, kept == "local" ? QStringLiteral("red") : QStringLiteral("blue"));
        // The target both is linked live under the local uuid and deleted under the incoming one.
        // After joining, it must have exactly one live link, not two and not a deleted one.
        for (const char *target : {"n1", "both", "t1"})
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0 AND tagUuid = '%1' "
                                            "AND targetId = '%2'")
                                 .arg(kept, QString::fromUtf8(target))),
                      1)
                << target;
        // Deleted relations are counted here as well, so no row at all may still point at the uuid
        // that was given up.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE tagUuid <> '%1' AND tagUuid <> 'child'").arg(kept)), 0);
        EXPECT_EQ(wait(tags().getTagByName("sub"))->parentId, kept);
    }
    // A row renamed elsewhere into a held name joins it the same way.
    exec(QStringLiteral("DELETE FROM zolt_tag; DELETE FROM zolt_tag_relation;"));
    wait(tags().batchInsertTags({receivedTag("a", "old", 1000), receivedTag("b", "new", 2000)}));
    wait(tags().addTagRelation("b", "note", "n2"));
    // Row b was stored as new and now arrives as old, a name that a holds. As a is older (1000
    // against 2000), b disappears and its link to n2 moves to a.
    wait(tags().batchInsertTags({receivedTag("b", "old", 2000)}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE tagUuid = 'a' AND targetId = 'n2' AND deleted = 0")), 1);
}

TEST_F(TagServiceTest, ImportedRelationsFindTheirTagByNameAndNeedALiveTarget)
{
    wait(tags().batchInsertTags({receivedTag("here", "exp", 1000)}));
    exec(QStringLiteral("INSERT INTO zolt_task (uuid, userId, name, deleted) VALUES ('t1', 0, 'x', 0), ('t2', 0, 'y', 1);"));
    // An entry gives tag uuid, tag name, target type and target id. The first finds its tag by
    // name, as its uuid is unknown here. The others fall away: a deleted task, a task that does
    // not exist, a tag known by neither uuid nor name, and a target type that is no tagged table.
    const QList<TagRelationEntry> entries{
        {QStringLiteral("elsewhere"), QStringLiteral("exp"), QStringLiteral("task"), QStringLiteral("t1")},
        {QStringLiteral("elsewhere"), QStringLiteral("exp"), QStringLiteral("task"), QStringLiteral("t2")},
        {QStringLiteral("elsewhere"), QStringLiteral("exp"), QStringLiteral("task"), QStringLiteral("missing")},
        {QStringLiteral("gone"), QStringLiteral("nope"), QStringLiteral("task"), QStringLiteral("t1")},
        {QStringLiteral("here"), QStringLiteral("exp"), QStringLiteral("zolt_user"), QStringLiteral("t1")},
    };
    EXPECT_EQ(wait(tags().importTagRelations(entries)), 1);
    // The second import reports 1 again although it adds no row, so the result counts the entries
    // that are in place, not new relations.
    EXPECT_EQ(wait(tags().importTagRelations(entries)), 1); // once only
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE tagUuid = 'here' AND targetId = 't1' AND deleted = 0")), 1);
}

} // namespace
} // namespace local_store::test
