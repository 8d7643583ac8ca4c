/*
 * Pins the table that describes each synchronised data kind: its wire name, database table, and
 * whether it is merged and packed. The expected values are written out a second time here, so a
 * change to the registry has to be made on purpose in both places. The first two tests read the
 * shared registry, while the last builds its own to try out the rules for adding entries.
 */
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/received_rows_merger.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

struct KindCase
{
    ZoltbakDataType type;
    const char *wireName;
    const char *table;
    // True for kinds whose received rows are merged into a local table. The entries with false
    // have an empty table name, and the test expects neither a merge nor a packing for them.
    bool merged;
};

// The wire names are what other devices send and expect.
const KindCase kKinds[] = {
    {ZoltbakDataType::note, "note", "zolt_note", true},
    {ZoltbakDataType::docRepository, "docRepository", "zolt_doc_repository", true},
    {ZoltbakDataType::docGroup, "docGroup", "zolt_doc_group", true},
    {ZoltbakDataType::docNode, "docNode", "zolt_doc_node", true},
    {ZoltbakDataType::docNodeContent, "docNodeContent", "zolt_doc_node_content", true},
    {ZoltbakDataType::task, "task", "zolt_task", true},
    {ZoltbakDataType::taskNode, "taskNode", "zolt_task_node", true},
    {ZoltbakDataType::taskNodeNote, "taskNodeNote", "zolt_task_node_note", true},
    {ZoltbakDataType::taskNodeFile, "taskNodeFile", "zolt_task_node_file", true},
    {ZoltbakDataType::taskNodeIssue, "taskNodeIssue", "zolt_task_node_issue", true},
    {ZoltbakDataType::taskNodeLink, "taskNodeLink", "zolt_task_node_link", true},
    {ZoltbakDataType::taskNodeRecord, "taskNodeRecord", "zolt_task_node_record", true},
    {ZoltbakDataType::project, "project", "", false},
    {ZoltbakDataType::projectModule, "projectModule", "", false},
    {ZoltbakDataType::projectSkill, "projectSkill", "", false},
    {ZoltbakDataType::projectIssue, "projectIssue", "", false},
    {ZoltbakDataType::projectPermission, "projectPermission", "", false},
    {ZoltbakDataType::link, "link", "zolt_link", true},
    {ZoltbakDataType::linkSet, "linkSet", "zolt_link_set", true},
    {ZoltbakDataType::file, "file", "zolt_file_info", true},
    {ZoltbakDataType::tag, "tag", "zolt_tag", true},
};

} // namespace

TEST(DataKindRegistry, EveryKindHasOneEntryWithItsWireNameAndTable)
{
    const auto &registry = DataKindRegistry::instance();
    // Equal sizes plus a successful lookup of each listed type mean the registry holds no kind
    // that the list lacks. A new kind therefore needs a line in kKinds.
    ASSERT_EQ(registry.kinds().size(), std::size(kKinds));
    for (const KindCase &c : kKinds) {
        const DataKind &kind = registry.kind(c.type);
        EXPECT_EQ(kind.wireName, QString::fromLatin1(c.wireName));
        EXPECT_EQ(kind.table, QString::fromLatin1(c.table)) << c.wireName;
        EXPECT_EQ(bool(kind.merge), c.merged) << c.wireName;
        EXPECT_EQ(isMergedKind(c.type), c.merged) << c.wireName;
        EXPECT_EQ(bool(kind.packing), c.merged) << c.wireName; // what is merged is also packed
        EXPECT_NE(kind.converter, nullptr);
        // Compares addresses: lookup by name and lookup by type must lead to the same entry, not
        // to two equal copies.
        EXPECT_EQ(registry.find(kind.wireName), &kind);
    }
    // Wire names are case-sensitive, and an unknown name gives null rather than an exception.
    EXPECT_EQ(registry.find(QStringLiteral("Note")), nullptr);
}

TEST(DataKindRegistry, PackingOrderAndTagTargetsStayAsTheyWere)
{
    const auto &registry = DataKindRegistry::instance();
    QStringList packed;
    QStringList everything;
    for (const DataKind *kind : registry.packedKinds()) {
        packed << kind->wireName;
        // Kinds without liveRowsOnly are packed with their deleted rows too. That is why two
        // deleted file rows still show up in a pack while deleted notes don't.
        if (!kind->packing->liveRowsOnly)
            everything << kind->wireName;
    }
    // Order matters in this comparison: the same 16 kinds in another sequence fail it.
    EXPECT_EQ(packed, (QStringList{"task", "taskNode", "taskNodeNote", "taskNodeFile", "taskNodeIssue", "taskNodeLink",
                                   "taskNodeRecord", "note", "docNodeContent", "docRepository", "docGroup", "docNode",
                                   "file", "linkSet", "link", "tag"}));
    EXPECT_EQ(everything, (QStringList{"docNodeContent", "file"}));
    EXPECT_EQ(registry.kind(ZoltbakDataType::docNode).packing->failureText, QStringLiteral("⚠️ 打包文档节点数据失败: "));

    QStringList tagged;
    // Joined into one string so that a mismatch prints table, target type and label together, such
    // as "zolt_note/note/笔记".
    for (const auto &table : registry.taggedTables())
        tagged << table.table + u'/' + table.targetType + u'/' + table.label;
    // The whole-space scan's order: its "updated" counts depend on it.
    EXPECT_EQ(tagged, (QStringList{"zolt_note/note/笔记", "zolt_task/task/任务",
                                   "zolt_doc_repository/doc_repo/文档仓库", "zolt_doc_node/doc_node/文档节点"}));
}

TEST(DataKindRegistry, AddingAKindTwiceOrWithoutNameFails)
{
    // A separate registry, so the entries added here don't reach the shared instance.
    DataKindRegistry registry;
    // Type, wire name and converter are enough for an entry; table, merge and packing may stay
    // unset.
    registry.add({.type = ZoltbakDataType::note, .wireName = QStringLiteral("note"),
                  .converter = [](base::Json &) {}});
    EXPECT_THROW(registry.add({.type = ZoltbakDataType::note, .wireName = QStringLiteral("note"),
                               .converter = [](base::Json &) {}}),
                 std::logic_error);
    EXPECT_THROW(registry.add({.type = ZoltbakDataType::tag, .converter = [](base::Json &) {}}), std::logic_error);
    // kind() throws for a type that was not added, unlike find(), which returns null for an
    // unknown name.
    EXPECT_THROW(registry.kind(ZoltbakDataType::task), std::logic_error);
}
