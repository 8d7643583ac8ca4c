#include "cloud_client/src/protocol/entity_records.h"

#include "base/clock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cloud_client;
using base::Json;

namespace {

QStringList keysOf(const Json &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

struct KeyOrderCase
{
    const char *name;
    std::function<Json()> make;
    const char *keys;
};

const UuidValue kNoteId = UuidValue::parse(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));

class DefaultKeys : public testing::TestWithParam<KeyOrderCase> {};

TEST_P(DefaultKeys, WritesOnlyNonNullFieldsInFieldOrder)
{
    EXPECT_EQ(keysOf(GetParam().make()), split(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(Records, DefaultKeys, testing::Values(
    KeyOrderCase{"linkSet", [] { return ZoltLinkSet{}.toJson(); },
        "uuid top favorite linkCount noteCount docCount docNodeCount taskCount taskNodeCount fileCount urlCount deleted"},
    KeyOrderCase{"note", [] { return ZoltNote{}.toJson(); }, "uuid top favorite deleted"},
    KeyOrderCase{"repository", [] { return DuvuZirRepository{}.toJson(); }, "uuid top favorite deleted"},
    KeyOrderCase{"group", [] { return DuvuZirGroup{}.toJson(); }, "uuid deleted"},
    KeyOrderCase{"node", [] { return DuvuZirNode{}.toJson(); }, "uuid top favorite deleted"},
    KeyOrderCase{"nodeWithPidTime", [] {
        return DuvuZirNode{.serverMergeTime = 7, .pidTime = base::DateTime::fromMs(1000, true)}.toJson(); },
        "uuid top favorite deleted serverMergeTime pidTime"},
    KeyOrderCase{"task", [] { return ZoltTask{}.toJson(); }, "uuid isCompleted deleted"},
    KeyOrderCase{"taskNode", [] { return ZoltTaskNode{}.toJson(); }, "uuid deleted"},
    KeyOrderCase{"taskNodeRecord", [] { return ZoltTaskNodeRecord{}.toJson(); }, "deleted uuid"},
    KeyOrderCase{"taskNodeRecordWithIds", [] {
        return ZoltTaskNodeRecord{.id = 3, .userId = 4, .serverMergeTime = 9}.toJson(); },
        "id userId deleted uuid serverMergeTime"},
    KeyOrderCase{"noteShare", [] {
        return ZoltNoteShare{.noteId = kNoteId, .password = QStringLiteral("pw")}.toJson(); },
        "uuid noteId isPublic password readCount deleted"},
    KeyOrderCase{"noteRecordWithUser", [] {
        return ZoltNoteRecord{.userId = 0, .noteId = kNoteId, .deleted = false}.toJson(); },
        "uuid userId noteId deleted"},
    KeyOrderCase{"taskNodeLink", [] {
        return ZoltTaskNodeLink{.taskNodeId = QStringLiteral("n"), .title = QStringLiteral("t"),
                                .link = QStringLiteral("https://x")}.toJson(); },
        "uuid taskNodeId title link deleted"},
    KeyOrderCase{"link", [] {
        return ZoltLink{.linkSetId = QStringLiteral("s"), .targetUuid = QStringLiteral("t"),
                        .type = QStringLiteral("note")}.toJson(); },
        "uuid linkSetId targetUuid type deleted"},
    KeyOrderCase{"file", [] {
        return ZoltFile{.name = QStringLiteral("a.png"), .path = QStringLiteral("/a.png"), .size = 3,
                        .deleted = false}.toJson(); },
        "name path size deleted createdOn uuid"},
    KeyOrderCase{"fileAudit", [] {
        return ZoltFile{.name = QStringLiteral("a"), .path = QStringLiteral("p"),
                        .modifiedBy = QStringLiteral("m")}.toJson(); },
        "name path size deleted createdOn modifiedBy uuid"},
    KeyOrderCase{"mergeTimeCounter", [] {
        return ZoltMergeTimeCounter{.type = QStringLiteral("note"), .currentValue = 5}.toJson(); },
        "type currentValue"},
    KeyOrderCase{"userInfo", [] { return ZoltUserInfo{}.toJson(); }, "uuid deleted"},
    KeyOrderCase{"taskNodeNoteRecord", [] {
        return ZoltTaskNodeNoteRecord{.type = QStringLiteral("content")}.toJson(); },
        "uuid type deleted"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordJson, DefaultValuesOfANewLinkSet)
{
    const Json json = ZoltLinkSet{}.toJson();
    EXPECT_TRUE(UuidValue::isValid(QString::fromStdString(json["uuid"].get<std::string>())));
    EXPECT_EQ(json["uuid"].get<std::string>()[14], '4');
    EXPECT_EQ(json["top"], false);
    EXPECT_EQ(json["linkCount"], 0);
    EXPECT_NE(ZoltLinkSet{}.uuid, ZoltLinkSet{}.uuid);
}

} // namespace
