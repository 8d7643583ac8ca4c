/*
 * Checks the JSON form of the entity records: which keys they write and in what order, what they
 * refuse to read, and how copyWith changes them. Most checks are table-driven, with small lambdas
 * hiding the record type so that one test body serves many records. The round trips fill records
 * from the same field macros that list their fields, while the key lists, field counts and read
 * cases are written out by hand and so catch a change in those macros. The tests that depend on
 * the time or zone swap in a fixed clock.
 */
#include "cloud_client/src/protocol/entity_records.h"

#include "base/clock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cloud_client;
using base::Json;

namespace {

// Returns the keys in iteration order. The order checks rely on Json keeping insertion order; a
// sorted object would put "deleted" before "uuid" and fail them.
QStringList keysOf(const Json &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Turns a space-separated key list into one that compares directly with keysOf. Long lists are
// built from adjacent literals, so the first part has to end in a space or two keys would fuse.
QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// One expected key list. The record is made by a function so that it is built while its test runs,
// not when the case table is set up.
struct KeyOrderCase
{
    // Becomes the test's suffix, so it has to be unique within the suite and hold only letters,
    // digits or underscores.
    const char *name;
    std::function<Json()> make;
    const char *keys;
};

// Parsed during static initialization. Parsing throws on bad text, so a typo here would end the
// program before a test runs. The lambdas below read it only once their tests run.
const UuidValue kNoteId = UuidValue::parse(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));

class DefaultKeys : public testing::TestWithParam<KeyOrderCase>
{
};

// Comparing whole lists catches a key too many, a key too few and a wrong position alike.
TEST_P(DefaultKeys, WritesOnlyNonNullFieldsInFieldOrder)
{
    EXPECT_EQ(keysOf(GetParam().make()), split(GetParam().keys));
}

// The lists show which fields have a default and which stay null. A new task writes isCompleted, a
// new task node does not. A zero is a value, not an absence: noteRecordWithUser sets userId to 0
// and the key appears. Field order differs between records, too: a task node record puts deleted
// before uuid, and a file puts uuid last. Changing a default or moving a field means changing the
// matching list here.
INSTANTIATE_TEST_SUITE_P(
    Records, DefaultKeys,
    testing::Values(
        KeyOrderCase{"linkSet", [] { return ZoltLinkSet{}.toJson(); },
                     "uuid top favorite linkCount noteCount docCount docNodeCount taskCount taskNodeCount fileCount "
                     "urlCount deleted"},
        KeyOrderCase{"note", [] { return ZoltNote{}.toJson(); }, "uuid top favorite deleted"},
        KeyOrderCase{"repository", [] { return DuvuZirRepository{}.toJson(); }, "uuid top favorite deleted"},
        KeyOrderCase{"group", [] { return DuvuZirGroup{}.toJson(); }, "uuid deleted"},
        KeyOrderCase{"node", [] { return DuvuZirNode{}.toJson(); }, "uuid top favorite deleted"},
        KeyOrderCase{
            "nodeWithPidTime",
            [] { return DuvuZirNode{.serverMergeTime = 7, .pidTime = base::DateTime::fromMs(1000, true)}.toJson(); },
            "uuid top favorite deleted serverMergeTime pidTime"},
        KeyOrderCase{"task", [] { return ZoltTask{}.toJson(); }, "uuid isCompleted deleted"},
        KeyOrderCase{"taskNode", [] { return ZoltTaskNode{}.toJson(); }, "uuid deleted"},
        KeyOrderCase{"taskNodeRecord", [] { return ZoltTaskNodeRecord{}.toJson(); }, "deleted uuid"},
        KeyOrderCase{"taskNodeRecordWithIds",
                     [] { return ZoltTaskNodeRecord{.id = 3, .userId = 4, .serverMergeTime = 9}.toJson(); },
                     "id userId deleted uuid serverMergeTime"},
        KeyOrderCase{"noteShare",
                     [] { return ZoltNoteShare{.noteId = kNoteId, .password = QStringLiteral("pw")}.toJson(); },
                     "uuid noteId isPublic password readCount deleted"},
        KeyOrderCase{"noteRecordWithUser",
                     [] { return ZoltNoteRecord{.userId = 0, .noteId = kNoteId, .deleted = false}.toJson(); },
                     "uuid userId noteId deleted"},
        KeyOrderCase{"taskNodeLink",
                     [] {
    // The uuid and deleted keys are expected although this record sets neither, so both come from
    // defaults.
    return ZoltTaskNodeLink{
        .taskNodeId = QStringLiteral("n"), .title = QStringLiteral("t"), .link = QStringLiteral("https://x")}
        .toJson();
                     },
                     "uuid taskNodeId title link deleted"},
        KeyOrderCase{"link",
                     [] {
    return ZoltLink{.linkSetId = QStringLiteral("s"), .targetUuid = QStringLiteral("t"), .type = QStringLiteral("note")}
        .toJson();
                     },
                     "uuid linkSetId targetUuid type deleted"},
    KeyOrderCase{"file",
                 [] {
    // createdOn is not given, yet its key is expected, because it defaults to the current time.
    return ZoltFile{.name = QStringLiteral("a.png"), .path = QStringLiteral("/a.png"), .size = 3, .deleted = false}
        .toJson();
                 },
                 "name path size deleted createdOn uuid"},
    KeyOrderCase{"fileAudit",
                 [] {
    // Neither size nor deleted is given, and both keys are still expected. modifiedBy takes its
    // place in field order, before uuid, and not at the end where a late addition might land.
    return ZoltFile{.name = QStringLiteral("a"), .path = QStringLiteral("p"), .modifiedBy = QStringLiteral("m")}
        .toJson();
                 },
                 "name path size deleted createdOn modifiedBy uuid"},
    KeyOrderCase{"mergeTimeCounter",
                 [] { return ZoltMergeTimeCounter{.type = QStringLiteral("note"), .currentValue = 5}.toJson(); },
                 "type currentValue"},
    KeyOrderCase{"userInfo", [] { return ZoltUserInfo{}.toJson(); }, "uuid deleted"},
    KeyOrderCase{"taskNodeNoteRecord",
                 [] { return ZoltTaskNodeNoteRecord{.type = QStringLiteral("content")}.toJson(); },
                 "uuid type deleted"}),
    [](const auto &info) { return std::string(info.param.name); });

// The key lists above check names only; this looks at the values behind them.
TEST(RecordJson, DefaultValuesOfANewLinkSet)
{
    const Json json = ZoltLinkSet{}.toJson();
    EXPECT_TRUE(UuidValue::isValid(QString::fromStdString(json["uuid"].get<std::string>())));
    // Index 14 is the version digit: eight characters, a dash, four characters and a dash come
    // before it. A 4 marks a random UUID.
    EXPECT_EQ(json["uuid"].get<std::string>()[14], '4');
    EXPECT_EQ(json["top"], false);
    EXPECT_EQ(json["linkCount"], 0);
    // The default is generated anew for each object. A shared default would give two new records
    // the same identity.
    EXPECT_NE(ZoltLinkSet{}.uuid, ZoltLinkSet{}.uuid);
}

} // namespace

namespace {

// A value of every field kind, so a record can be filled completely from its field table.
template <typename Kind>
typename Kind::Type sample();
// The primary template has no body, so a field kind without its own specialization cannot be used
// in the round trips. Add one here together with a new kind.
template <>
fields::Int::Type sample<fields::Int>()
{
    return 42;
}
// Mixes Chinese and ASCII so that an encoding slip in writing or parsing changes the text.
template <>
fields::Text::Type sample<fields::Text>()
{
    return QStringLiteral("文本 text");
}
template <>
fields::Bool::Type sample<fields::Bool>()
{
    return true;
}
// Microseconds since the epoch, in UTC: 2024-05-01 08:00:00.123456. The last three digits are not
// zero, so a cut to milliseconds would show in the comparison.
template <>
fields::Time::Type sample<fields::Time>()
{
    return base::DateTime::fromMicros(1714550400123456, true);
}
// Not zero, so that a count lost and replaced by zero would be noticed.
template <>
fields::Counter::Type sample<fields::Counter>()
{
    return 7;
}
template <>
fields::RequiredText::Type sample<fields::RequiredText>()
{
    return QStringLiteral("required");
}
template <>
fields::Flag::Type sample<fields::Flag>()
{
    return true;
}
template <>
fields::FlagOrFalse::Type sample<fields::FlagOrFalse>()
{
    return true;
}
// Random on each call, so two filled records never compare equal by design. The round trip
// therefore fills a record once and keeps that JSON.
template <>
fields::Id::Type sample<fields::Id>()
{
    return UuidValue::generate();
}
template <>
fields::Ref::Type sample<fields::Ref>()
{
    return kNoteId;
}
// Whole milliseconds this time, which are written with three decimals, so the round trips cover
// both time forms.
template <>
fields::CreatedNow::Type sample<fields::CreatedNow>()
{
    return base::DateTime::fromMs(1700000000000, true);
}
// The child is filled only in part: its uuid and deleted come from defaults and its other fields
// stay null. Nested reading thus also meets keys that are left out.
template <>
fields::Nested<ZoltTaskNode>::Type sample<fields::Nested<ZoltTaskNode>>()
{
    return ZoltTaskNode{.name = QStringLiteral("child"), .isCompleted = false};
}

// Hides the record type behind plain functions, which lets a single fixture run every record
// listed below.
struct RoundTripCase
{
    const char *name;
    std::function<Json()> fullJson;
    // Reads the JSON into a record and writes that record out again.
    std::function<Json(const Json &)> reread;
    std::function<QStringList()> fieldNames;
};

// Handed to a record's field macro, which applies it to the kind and name of its fields. For kind
// Text and name title it expands to record.title = sample<fields::Text>();
#define CC_FILL(Kind, name) record.name = sample<fields::Kind>();
// Builds one case from a record class and its field macro. The class name is also turned into text
// and serves as the test name, so each record can be listed once. Filling goes through the field
// macro, while the expected order comes from the class's own fieldNames().
#define ROUND_TRIP(Name, FIELDS)                                                                                       \
    RoundTripCase                                                                                                      \
    {                                                                                                                  \
#Name, [] { Name record; FIELDS(CC_FILL) return record.toJson(); }, \
                  [](const Json &json) { return Name::fromJson(json).toJson(); }, \
                  [] { return Name::fieldNames(); }                                                  \
    }

class FullRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

// Since no sample is null, no key may be left out, and the written keys have to equal the full
// field list.
TEST_P(FullRoundTrip, EveryFieldWrittenInTableOrderAndReadBack)
{
    // Kept in one variable because a second call would generate other UUIDs.
    const Json full = GetParam().fullJson();
    EXPECT_EQ(keysOf(full), GetParam().fieldNames());
    // Stays in memory, so it tests the reading and writing of the fields alone.
    EXPECT_EQ(GetParam().reread(full), full);
    // Goes through text as well, as a real exchange would. Comparing the dumps also pins key order
    // and the spelling of numbers and times.
    EXPECT_EQ(GetParam().reread(Json::parse(full.dump())).dump(), full.dump());
}

// A record is covered here only if it has a line, and the class must be paired with its own field
// macro: the macro assigns to members by name, and the key check compares it with the class's
// field list.
INSTANTIATE_TEST_SUITE_P(
    Records, FullRoundTrip,
    testing::Values(
        ROUND_TRIP(ZoltNote, ZOLT_NOTE_FIELDS), ROUND_TRIP(ZoltNoteRecord, ZOLT_NOTE_RECORD_FIELDS),
        ROUND_TRIP(ZoltNoteShare, ZOLT_NOTE_SHARE_FIELDS), ROUND_TRIP(ZoltNoteTag, ZOLT_NOTE_TAG_FIELDS),
        ROUND_TRIP(DuvuZirRepository, DUVU_ZIR_REPOSITORY_FIELDS),
        ROUND_TRIP(DuvuZirRepositoryRecord, DUVU_ZIR_REPOSITORY_RECORD_FIELDS),
        ROUND_TRIP(DuvuZirRepositoryTag, DUVU_ZIR_REPOSITORY_TAG_FIELDS),
        ROUND_TRIP(DuvuZirGroup, DUVU_ZIR_GROUP_FIELDS), ROUND_TRIP(DuvuZirGroupRecord, DUVU_ZIR_GROUP_RECORD_FIELDS),
        ROUND_TRIP(DuvuZirNode, DUVU_ZIR_NODE_FIELDS), ROUND_TRIP(DuvuZirNodeRecord, DUVU_ZIR_NODE_RECORD_FIELDS),
        ROUND_TRIP(DuvuZirNodeContent, DUVU_ZIR_NODE_CONTENT_FIELDS),
        ROUND_TRIP(DuvuZirNodeContentRecord, DUVU_ZIR_NODE_CONTENT_RECORD_FIELDS),
        ROUND_TRIP(DuvuZirTag, DUVU_ZIR_TAG_FIELDS), ROUND_TRIP(ZoltTask, ZOLT_TASK_FIELDS),
        ROUND_TRIP(ZoltTaskRecord, ZOLT_TASK_RECORD_FIELDS), ROUND_TRIP(ZoltTaskTag, ZOLT_TASK_TAG_FIELDS),
        ROUND_TRIP(ZoltTaskNode, ZOLT_TASK_NODE_FIELDS),
        ROUND_TRIP(ZoltTaskNodeMergeRecord, ZOLT_TASK_NODE_MERGE_RECORD_FIELDS),
        ROUND_TRIP(ZoltTaskNodeRecord, ZOLT_TASK_NODE_RECORD_FIELDS),
        ROUND_TRIP(ZoltTaskNodeRecordRecord, ZOLT_TASK_NODE_RECORD_RECORD_FIELDS),
        ROUND_TRIP(ZoltMergeTimeCounter, ZOLT_MERGE_TIME_COUNTER_FIELDS),
        ROUND_TRIP(ZoltTaskNodeFile, ZOLT_TASK_NODE_FILE_FIELDS),
        ROUND_TRIP(ZoltTaskNodeLink, ZOLT_TASK_NODE_LINK_FIELDS),
        ROUND_TRIP(ZoltTaskNodeIssue, ZOLT_TASK_NODE_ISSUE_FIELDS),
        ROUND_TRIP(ZoltTaskNodeNote, ZOLT_TASK_NODE_NOTE_FIELDS),
        ROUND_TRIP(ZoltTaskNodeNoteRecord, ZOLT_TASK_NODE_NOTE_RECORD_FIELDS),
        ROUND_TRIP(ZoltTaskNodeFileRecord, ZOLT_TASK_NODE_FILE_RECORD_FIELDS),
        ROUND_TRIP(ZoltTaskNodeLinkRecord, ZOLT_TASK_NODE_LINK_RECORD_FIELDS),
        ROUND_TRIP(ZoltTaskNodeIssueRecord, ZOLT_TASK_NODE_ISSUE_RECORD_FIELDS),
        ROUND_TRIP(ZoltLinkSet, ZOLT_LINK_SET_FIELDS), ROUND_TRIP(ZoltLinkSetRecord, ZOLT_LINK_SET_RECORD_FIELDS),
        ROUND_TRIP(ZoltLink, ZOLT_LINK_FIELDS), ROUND_TRIP(ZoltLinkRecord, ZOLT_LINK_RECORD_FIELDS),
        ROUND_TRIP(ZoltUserInfo, ZOLT_USER_INFO_FIELDS), ROUND_TRIP(ZoltFile, ZOLT_FILE_FIELDS),
        ROUND_TRIP(ZoltFileUsage, ZOLT_FILE_USAGE_FIELDS)),
    [](const auto &info) { return std::string(info.param.name); });

// The round trip takes both the filled fields and the expected names from the field tables, so a
// field deleted from a table would go unnoticed there. These hand-written numbers catch it. When a
// field is added or removed on purpose, change the number in the same step.
TEST(RecordJson, FieldCountsOfTheRecords)
{
    const std::vector<std::pair<qsizetype, qsizetype>> counts = {
        {ZoltNote::fieldNames().size(), 20},
        {ZoltNoteRecord::fieldNames().size(), 17},
        {ZoltNoteShare::fieldNames().size(), 15},
        {ZoltNoteTag::fieldNames().size(), 12},
        {DuvuZirRepository::fieldNames().size(), 23},
        {DuvuZirRepositoryRecord::fieldNames().size(), 23},
        {DuvuZirRepositoryTag::fieldNames().size(), 12},
        {DuvuZirGroup::fieldNames().size(), 15},
        {DuvuZirGroupRecord::fieldNames().size(), 15},
        {DuvuZirNode::fieldNames().size(), 28},
        {DuvuZirNodeContent::fieldNames().size(), 26},
        {DuvuZirNodeRecord::fieldNames().size(), 28},
        {DuvuZirNodeContentRecord::fieldNames().size(), 27},
        {DuvuZirTag::fieldNames().size(), 12},
        {ZoltTask::fieldNames().size(), 23},
        {ZoltTaskRecord::fieldNames().size(), 23},
        {ZoltTaskTag::fieldNames().size(), 12},
        {ZoltTaskNode::fieldNames().size(), 22},
        {ZoltTaskNodeMergeRecord::fieldNames().size(), 21},
        {ZoltTaskNodeRecord::fieldNames().size(), 19},
        {ZoltTaskNodeRecordRecord::fieldNames().size(), 18},
        {ZoltMergeTimeCounter::fieldNames().size(), 4},
        {ZoltTaskNodeFile::fieldNames().size(), 16},
        {ZoltTaskNodeLink::fieldNames().size(), 15},
        {ZoltTaskNodeIssue::fieldNames().size(), 14},
        {ZoltTaskNodeNote::fieldNames().size(), 14},
        {ZoltTaskNodeNoteRecord::fieldNames().size(), 14},
        {ZoltTaskNodeFileRecord::fieldNames().size(), 16},
        {ZoltTaskNodeLinkRecord::fieldNames().size(), 15},
        {ZoltTaskNodeIssueRecord::fieldNames().size(), 14},
    };
    // The index is all that identifies a failing record, and it counts from zero: "record #9" is
    // the tenth entry, DuvuZirNode. EXPECT lets the loop go on, so one run reports every wrong
    // count.
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(counts[i].first, counts[i].second) << "record #" << i;
}

// The fields a record reads as yes/no and as date-times, by their kinds:
// rows from older homes are brought to them before they are read.
TEST(RecordJson, YesNoAndTimeFieldsFollowTheFieldKinds)
{
    // The names follow the order of the field table, so moving a field changes these lists.
    // Urgency and importance of a task are yes/no values, which is why a number for urgency is
    // refused in the read cases below.
    EXPECT_EQ(DuvuZirNode::yesNoFieldNames(), (QStringList{"top", "favorite", "deleted"}));
    EXPECT_EQ(ZoltTask::yesNoFieldNames(), (QStringList{"urgency", "importance", "isCompleted", "deleted"}));
    EXPECT_EQ(ZoltTaskNodeRecord::timeFieldNames(),
              (QStringList{"eventTime", "deleteTime", "createTime", "updateTime"}));
    EXPECT_EQ(ZoltTaskNode::timeFieldNames(),
              (QStringList{"completeDate", "deleteTime", "createTime", "updateTime", "pidTime"}));
    // A record without fields of this kind gives an empty list.
    EXPECT_TRUE(ZoltMergeTimeCounter::yesNoFieldNames().isEmpty());
}

// A missing key or a wrong JSON type is a type failure. Text of the right JSON type that cannot be
// parsed, such as "yesterday" for a time, is a format failure.
enum class Outcome { Reads, TypeFails, FormatFails };

// One JSON text and the result of reading it as a given record.
struct ReadCase
{
    const char *name;
    std::function<void(const Json &)> read;
    const char *json;
    Outcome outcome;
};

// Throws the record away, since these cases only ask whether reading succeeds. R cannot be deduced
// and has to be named by the caller.
template <typename R>
std::function<void(const Json &)> reader()
{
    return [](const Json &json) { R::fromJson(json); };
}

// A quoted UUID that is spliced between raw strings by literal concatenation. Keep the space
// between U and a following raw string: without it, UR would be read as the prefix of a char32_t
// raw literal and the macro would not expand.
#define U "\"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b\""

class StrictReading : public testing::TestWithParam<ReadCase>
{
};

// Unknown keys and null optional fields must pass. The failures concern required keys and values
// of the wrong type or format.
TEST_P(StrictReading, FailsOnMissingOrMistypedKeysOnly)
{
    // Parsed outside the expectations, so a typo in a case's JSON fails as a parse error instead
    // of passing for the expected one.
    const Json json = Json::parse(GetParam().json);
    // EXPECT_THROW also fails when a different exception type arrives, so mixing up the two error
    // kinds is caught.
    switch (GetParam().outcome) {
    case Outcome::Reads: EXPECT_NO_THROW(GetParam().read(json)); break;
    case Outcome::TypeFails: EXPECT_THROW(GetParam().read(json), TypeError); break;
    case Outcome::FormatFails: EXPECT_THROW(GetParam().read(json), FormatError); break;
    }
}

// The same key can be strict in one record and loose in another: docRepoId takes any text in a
// group but must be a UUID in a repository tag. The UUID check looks at the variant digit, the
// first of the fourth group: "ca7b" fails because only 8, 9, a and b are allowed there, yet the
// all-zero and all-F UUIDs are accepted as special values. Numbers are strict as well, so 2.0 does
// not pass for an integer orderIndex. A null optional reads, while a required key that is absent
// is a type failure.
INSTANTIATE_TEST_SUITE_P(
    Records, StrictReading,
    testing::Values(
        ReadCase{"noteWithoutUuid", reader<ZoltNote>(), R"({"top":true,"favorite":false,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"noteWithoutDeleted", reader<ZoltNote>(), R"({"uuid":)" U R"(,"top":true,"favorite":false})",
                 Outcome::TypeFails},
        ReadCase{"noteExtraKeys", reader<ZoltNote>(),
                 R"({"uuid":)" U R"(,"top":true,"favorite":false,"deleted":false,"x":1})", Outcome::Reads},
        ReadCase{"noteTopAsNumber", reader<ZoltNote>(), R"({"uuid":)" U R"(,"top":1,"favorite":false,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"noteWithoutFavorite", reader<ZoltNote>(), R"({"uuid":)" U R"(,"top":true,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"noteTimeAsNumber", reader<ZoltNote>(),
                 R"({"uuid":)" U R"(,"top":true,"favorite":false,"deleted":false,"createTime":1700000000000})",
                 Outcome::TypeFails},
        ReadCase{"noteTimeGarbage", reader<ZoltNote>(),
                 R"({"uuid":)" U R"(,"top":true,"favorite":false,"deleted":false,"createTime":"yesterday"})",
                 Outcome::FormatFails},
        ReadCase{"noteUuidNoUuid", reader<ZoltNote>(), R"({"uuid":"abc","top":true,"favorite":false,"deleted":false})",
                 Outcome::FormatFails},
        ReadCase{"noteUuidBadVariant", reader<ZoltNote>(),
                 R"({"uuid":"6f1c2a3b-4d5e-4f60-ca7b-9c0d1e2f3a4b","top":true,"favorite":false,"deleted":false})",
                 Outcome::FormatFails},
        ReadCase{"noteUuidNil", reader<ZoltNote>(),
                 R"({"uuid":"00000000-0000-0000-0000-000000000000","top":true,"favorite":false,"deleted":false})",
                 Outcome::Reads},
        ReadCase{"noteUuidMaxUpper", reader<ZoltNote>(),
                 R"({"uuid":"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF","top":true,"favorite":false,"deleted":false})",
                 Outcome::Reads},
        ReadCase{"noteFromList", reader<ZoltNote>(), R"([])", Outcome::TypeFails},
        ReadCase{"noteRecordWithoutNoteId", reader<ZoltNoteRecord>(), R"({"uuid":)" U R"(,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"shareWithoutReadCount", reader<ZoltNoteShare>(),
                 R"({"uuid":)" U R"(,"noteId":)" U R"(,"isPublic":false,"deleted":false})", Outcome::TypeFails},
        ReadCase{"shareWithReadCount", reader<ZoltNoteShare>(),
                 R"({"uuid":)" U R"(,"noteId":)" U R"(,"isPublic":false,"readCount":3,"deleted":false})",
                 Outcome::Reads},
        ReadCase{"groupOrderIndexFloat", reader<DuvuZirGroup>(),
                 R"({"uuid":)" U R"(,"deleted":false,"orderIndex":2.0})", Outcome::TypeFails},
        ReadCase{"groupRepoIdAnyText", reader<DuvuZirGroup>(),
                 R"({"uuid":)" U R"(,"deleted":false,"docRepoId":"not a uuid"})", Outcome::Reads},
        ReadCase{"repositoryTagRepoIdNoUuid", reader<DuvuZirRepositoryTag>(),
                 R"({"uuid":)" U R"(,"deleted":false,"docRepoId":"not a uuid"})", Outcome::FormatFails},
        ReadCase{"groupRecordWithoutGroupId", reader<DuvuZirGroupRecord>(), R"({"uuid":)" U R"(,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"nodePuuidAnyText", reader<DuvuZirNode>(),
                 R"({"uuid":)" U R"(,"top":false,"favorite":false,"deleted":false,"puuid":"xyz"})", Outcome::Reads},
        ReadCase{"docTagNodeIdNoUuid", reader<DuvuZirTag>(), R"({"uuid":)" U R"(,"deleted":false,"docNodeId":"xyz"})",
                 Outcome::FormatFails},
        ReadCase{"taskWithoutDeleted", reader<ZoltTask>(), R"({"uuid":)" U R"(})", Outcome::TypeFails},
        ReadCase{"taskUrgencyAsNumber", reader<ZoltTask>(), R"({"uuid":)" U R"(,"deleted":false,"urgency":1})",
                 Outcome::TypeFails},
        ReadCase{"taskIsCompletedNull", reader<ZoltTask>(), R"({"uuid":)" U R"(,"deleted":false,"isCompleted":null})",
                 Outcome::Reads},
        ReadCase{"taskIsCompletedAsText", reader<ZoltTask>(),
                 R"({"uuid":)" U R"(,"deleted":false,"isCompleted":"yes"})", Outcome::TypeFails},
        ReadCase{"taskRecordWithoutTaskId", reader<ZoltTaskRecord>(), R"({"uuid":)" U R"(,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"taskRecordTaskIdNoUuid", reader<ZoltTaskRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskId":"t-1"})", Outcome::FormatFails},
        ReadCase{"taskTagMinimal", reader<ZoltTaskTag>(), R"({"uuid":)" U R"(,"taskId":)" U R"(,"deleted":false})",
                 Outcome::Reads},
        ReadCase{"progressNestedAsText", reader<ZoltTaskNodeRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskNode":"item"})", Outcome::TypeFails},
        ReadCase{"progressNestedWithoutUuid", reader<ZoltTaskNodeRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskNode":{"deleted":false}})", Outcome::TypeFails},
        ReadCase{"progressNestedNull", reader<ZoltTaskNodeRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskNode":null})", Outcome::Reads},
        ReadCase{"mergeRecordWithoutNodeId", reader<ZoltTaskNodeMergeRecord>(), R"({"uuid":)" U R"(,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"mergeRecordNodeIdNoUuid", reader<ZoltTaskNodeMergeRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskNodeId":"n"})", Outcome::FormatFails},
        ReadCase{"counterWithoutValue", reader<ZoltMergeTimeCounter>(), R"({"type":"note"})", Outcome::TypeFails},
        ReadCase{"counterTypeAsNumber", reader<ZoltMergeTimeCounter>(), R"({"type":3,"currentValue":5})",
                 Outcome::TypeFails},
        ReadCase{"fileRecordWithoutRef", reader<ZoltTaskNodeFileRecord>(), R"({"uuid":)" U R"(,"deleted":false})",
                 Outcome::TypeFails},
        ReadCase{"fileRecordRefNoUuid", reader<ZoltTaskNodeFileRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"taskNodeFileId":"f"})", Outcome::FormatFails},
        ReadCase{"issueMinimal", reader<ZoltTaskNodeIssue>(), R"({"uuid":)" U R"(,"deleted":false})", Outcome::Reads},
        ReadCase{"linkRecordLinkIdNoUuid", reader<ZoltLinkRecord>(),
                 R"({"uuid":)" U R"(,"deleted":false,"linkId":"l"})", Outcome::FormatFails},
        ReadCase{
            "linkSetWithoutTop", reader<ZoltLinkSet>(),
            R"({"uuid":)" U
            R"(,"favorite":false,"linkCount":0,"noteCount":0,"docCount":0,"docNodeCount":0,"taskCount":0,"taskNodeCount":0,"fileCount":0,"urlCount":0,"deleted":false})",
            Outcome::TypeFails},
        ReadCase{
            "linkSetRecordWithoutLinkSetId", reader<ZoltLinkSetRecord>(),
            R"({"uuid":)" U
            R"(,"top":false,"favorite":false,"linkCount":0,"noteCount":0,"docCount":0,"docNodeCount":0,"taskCount":0,"taskNodeCount":0,"fileCount":0,"urlCount":0,"deleted":false})",
            Outcome::TypeFails},
        ReadCase{"fileWithoutCreatedOn", reader<ZoltFile>(),
                 R"({"uuid":)" U R"(,"name":"a","path":"p","size":1,"deleted":false})", Outcome::TypeFails},
        ReadCase{"fileWithoutName", reader<ZoltFile>(),
                 R"({"uuid":)" U R"(,"path":"p","size":1,"deleted":false,"createdOn":"2024-01-01T00:00:00.000Z"})",
                 Outcome::TypeFails},
        ReadCase{"fileUsageAnyUuid", reader<ZoltFileUsage>(), R"({"userId":1,"uuid":"not-checked","size":9})",
                 Outcome::Reads},
        ReadCase{"userInfoWithoutDeleted", reader<ZoltUserInfo>(), R"({"uuid":)" U R"(})", Outcome::TypeFails}),
    [](const auto &info) { return std::string(info.param.name); });

// Lower-casing on reading lets UUIDs that differ only in case compare as equal. It applies to the
// record's own uuid and to references such as taskId.
TEST(RecordJson, UpperCaseUuidsAreHeldInLowerCase)
{
    const auto record = ZoltTaskRecord::fromJson(Json::parse(
        R"({"uuid":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","taskId":"ABCDEF01-2345-4678-9ABC-DEF012345678","deleted":false})"));
    EXPECT_EQ(record.uuid.toString(), QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    EXPECT_EQ(record.toJson()["taskId"], "abcdef01-2345-4678-9abc-def012345678");
}

TEST(RecordJson, UuidErrorText)
{
    try {
        UuidValue::parse(QStringLiteral("no uuid"));
        // Without this, a parse that accepted the text would let the test pass without checking
        // anything.
        FAIL();
    } catch (const FormatError &e) {
        // The exact wording is pinned, so changing the message means changing this line.
        EXPECT_EQ(e.message(), QStringLiteral("The provided UUID is invalid."));
    }
}

TEST(RecordJson, LocalTimesAreWrittenAsUtcWithMicroseconds)
{
    // The zone is the point of this clock: text without a zone is read as local time, and fixing
    // Shanghai gives the same result on a machine in any zone.
    base::FixedClock clock(0, QTimeZone("Asia/Shanghai"));
    base::Clock::setCurrentForTesting(&clock);
    // 2024-05-01 16:00:00.123456 in Shanghai is 08:00 UTC.
    const auto local = base::DateTime::parse(QStringLiteral("2024-05-01T16:00:00.123456"));
    // Stops here if parsing failed, as the next line dereferences the value. It also makes sure
    // the input really is local, or the conversion below would prove nothing.
    ASSERT_TRUE(local && !local->isUtc());
    const ZoltTask task{.createTime = *local};
    const Json json = task.toJson();
    // Shanghai is eight hours ahead, so 16:00 becomes 08:00, and all six decimals are kept.
    EXPECT_EQ(json["createTime"], "2024-05-01T08:00:00.123456Z");

    const ZoltTask back = ZoltTask::fromJson(json);
    ASSERT_TRUE(back.createTime);
    EXPECT_TRUE(back.createTime->isUtc());
    // The zone flag has changed from local to UTC, but the instant has not.
    EXPECT_EQ(back.createTime->micros(), local->micros());

    // A zone-less text stays local, as written.
    Json zoneless = json;
    zoneless["createTime"] = "2024-05-01T16:00:00.123456";
    EXPECT_FALSE(ZoltTask::fromJson(zoneless).createTime->isUtc());
    base::Clock::setCurrentForTesting(nullptr);
}

TEST(RecordJson, TaskDepartures)
{
    // The smallest task that can be read. The missing isCompleted becomes false, while the other
    // fields checked here stay null.
    const auto task = ZoltTask::fromJson(Json::parse(R"({"uuid":)" U R"(,"deleted":false})"));
    EXPECT_FALSE(task.isCompleted);
    EXPECT_FALSE(task.name || task.urgency || task.completeDate || task.id);

    // A task node differs: a missing isCompleted stays unset and is not written back, so "unknown"
    // does not turn into "not completed".
    const auto node = ZoltTaskNode::fromJson(Json::parse(R"({"uuid":)" U R"(,"deleted":false})"));
    EXPECT_FALSE(node.isCompleted.has_value());
    EXPECT_FALSE(node.toJson().contains("isCompleted"));

    const Json tag = Json::parse(R"({"uuid":)" U R"(,"taskId":)" U R"(,"deleted":false})");
    // Comparing the whole object shows that reading and writing adds no keys for the unset fields.
    EXPECT_EQ(ZoltTaskTag::fromJson(tag).toJson(), tag);

    const Json counter = Json::parse(R"({"type":"note","currentValue":5})");
    // A counter has neither uuid nor deleted, so nothing is filled in by default and the two given
    // keys come back alone.
    const auto c = ZoltMergeTimeCounter::fromJson(counter);
    EXPECT_FALSE(c.id || c.userId);
    EXPECT_EQ(c.toJson(), counter);
}

TEST(RecordJson, ProgressRecordNestsItsItem)
{
    // Neither uuid is given, so the record and its nested node generate one each. The node's uuid
    // is compared further down to show that reading keeps it instead of generating another.
    ZoltTaskNodeRecord record{.taskId = QStringLiteral("t"),
                              .taskNode = ZoltTaskNode{.name = QStringLiteral("写报告")},
                              .eventType = QStringLiteral("completed")};
    const Json json = record.toJson();
    // The node has to be a real JSON object and not text holding JSON; the read cases above refuse
    // a text in this place. The assertion also stops the test before the next line looks inside.
    ASSERT_TRUE(json["taskNode"].is_object());
    EXPECT_EQ(json["taskNode"]["name"], "写报告");
    const auto back = ZoltTaskNodeRecord::fromJson(json);
    // Guards the two dereferences that follow.
    ASSERT_TRUE(back.taskNode);
    EXPECT_EQ(back.taskNode->uuid, record.taskNode->uuid);
    EXPECT_EQ(back.taskNode->name, QStringLiteral("写报告"));
}

TEST(RecordJson, IgnoredAndUncheckedKeys)
{
    const auto usage = ZoltFileUsage::fromJson(Json::parse(R"({"userId":1,"uuid":"Not-A-Uuid","size":9})"));
    // Here uuid is plain text: it is neither checked nor lower-cased, unlike the UUID fields of
    // the other records.
    EXPECT_EQ(usage.uuid, QStringLiteral("Not-A-Uuid"));

    // This record has no serverMergeTime field, so the key is ignored on reading and is lost when
    // the record is written again.
    const auto body = ZoltTaskNodeNoteRecord::fromJson(
        Json::parse(R"({"uuid":)" U R"(,"deleted":false,"serverMergeTime":5})"));
    EXPECT_FALSE(body.toJson().contains("serverMergeTime"));

    const auto link = ZoltLinkSet::fromJson(Json::parse(
        R"({"uuid":)" U
        R"(,"top":false,"favorite":false,"linkCount":3,"noteCount":0,"docCount":0,"docNodeCount":0,"taskCount":0,"taskNodeCount":0,"fileCount":0,"urlCount":0,"deleted":false})"));
    // The count comes back as read; it is neither reset to its default of 0 nor worked out from
    // the other counts, which are all 0 here.
    EXPECT_EQ(link.toJson()["linkCount"], 3);
}

TEST(RecordJson, FileCreatedOnDefaultsToNow)
{
    // Microseconds since the epoch: 2024-05-01 08:00 UTC, which is 16:00 in Shanghai.
    base::FixedClock clock(1714550400000000, QTimeZone("Asia/Shanghai"));
    base::Clock::setCurrentForTesting(&clock);
    const ZoltFile file{.name = QStringLiteral("a"), .path = QStringLiteral("p"), .size = 1};
    // The clock is removed before the checks, which shows that the time was taken when the record
    // was built and not when it is written. It also keeps the global pointer from outliving this
    // local object.
    base::Clock::setCurrentForTesting(nullptr);
    EXPECT_FALSE(file.createdOn.isUtc());
    // The local time is converted to UTC on writing. With no microseconds left over, three
    // decimals are written instead of the six seen for .123456.
    EXPECT_EQ(file.toJson()["createdOn"], "2024-05-01T08:00:00.000Z");
}

TEST(RecordJson, ToStringIsCompactJson)
{
    const ZoltUserInfo info{.uuid = UuidValue(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b")),
                            .nickname = QStringLiteral("小林")};
    EXPECT_EQ(info.toString(),
              QStringLiteral(R"({"uuid":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b","nickname":"小林","deleted":false})"));
}

TEST(CopyWith, GivenFieldsReplaceOthersStay)
{
    // Holds values that differ from the defaults, so a field that was reset instead of carried
    // over would show.
    const ZoltTask task{.id = 5,
                        .name = QStringLiteral("旧任务"),
                        .isCompleted = true,
                        .completeDate = base::DateTime::fromMs(1000, true)};
    // A field of the change has three states: not named keeps the old value, a value replaces it,
    // and kNull clears it. A plain optional could not tell "not named" from "set to null".
    // Designated initializers have to follow declaration order, so keep that order when adding
    // one.
    const ZoltTask reopened = task.copyWith(
        {.uuid = UuidValue::generate(), .userId = 0, .isCompleted = false, .completeDate = kNull});
    EXPECT_FALSE(reopened.completeDate);
    EXPECT_FALSE(reopened.isCompleted);
    // Zero counts as a given value, as does the false for isCompleted above; neither is taken for
    // "not named".
    EXPECT_EQ(reopened.userId, 0);
    EXPECT_EQ(reopened.name, task.name);
    EXPECT_EQ(reopened.id, 5);
    EXPECT_NE(reopened.uuid, task.uuid);
    // The source still has its date: copyWith returns a new record and leaves the old one alone.
    EXPECT_TRUE(task.completeDate);

    // With nothing named, even the uuid is carried over. A copy gets a new identity only when the
    // caller passes one, as above.
    const ZoltTask same = task.copyWith();
    EXPECT_EQ(same.toJson(), task.toJson());

    const DuvuZirRepository repo{.title = QStringLiteral("a"),
                                 .tags = QStringLiteral("x,y"),
                                 .cover = QStringLiteral("c"),
                                 .top = true,
                                 .gitUrl = QStringLiteral("g"),
                                 .createTime = base::DateTime::fromMs(5, true)};
    // Clears one text and replaces another in the same call; the unnamed fields checked below must
    // come through unchanged.
    const auto edited = repo.copyWith({.title = QStringLiteral("b"), .tags = kNull});
    EXPECT_FALSE(edited.tags);
    EXPECT_EQ(edited.title, QStringLiteral("b"));
    EXPECT_EQ(edited.cover, repo.cover);
    EXPECT_EQ(edited.gitUrl, repo.gitUrl);
    // The default for top is false, so true here proves that the value was copied.
    EXPECT_EQ(edited.top, true);
    EXPECT_EQ(edited.createTime, repo.createTime);
    EXPECT_EQ(edited.uuid, repo.uuid);
    EXPECT_EQ(repo.tags, QStringLiteral("x,y"));

    // The uuid is generated when the user is built, and the renamed copy must keep it, since it
    // still stands for the same user.
    const ZoltUserInfo user{.id = 9, .nickname = QStringLiteral("old")};
    const auto renamed = user.copyWith({.nickname = QStringLiteral("new")});
    EXPECT_EQ(renamed.id, 9);
    EXPECT_EQ(renamed.uuid, user.uuid);
    EXPECT_EQ(renamed.nickname, QStringLiteral("new"));
}

} // namespace
