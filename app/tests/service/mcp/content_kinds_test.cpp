#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/markdown_write_target.h"
#include "app/service/ai/note_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/support/timed_wait.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "base/console.h"
#include "base/testing/wait.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QSet>

namespace tavrio::test {
namespace {

using base::test::wait;

// The kinds an agent's tools meet: a note and a document node, each as rich
// text or as a mind map.
enum class Family { note, doc };
struct Kind
{
    const char *name;
    Family family;
    bool map;
};
const Kind kKinds[] = {
    {"rich note", Family::note, false},
    {"map note", Family::note, true},
    {"rich document", Family::doc, false},
    {"map document", Family::doc, true},
};

// What a tool does to the note or document its arguments name: keeps it (it
// reads, or makes or changes something else), deletes it, or writes Markdown
// into it, in place of its content or after it.
enum class Effect { keeps, deletes, writes, appends };

// One call of a tool. Its arguments name the kind's item as "$id", the
// documents' repository and group as "$repo" and "$group", and a repository
// and group that hold no kind as "$spareRepo" and "$spareGroup".
struct Row
{
    const char *tool;
    std::optional<Family> family; // none: the tool takes no note or document
    Effect effect;
    const char *arguments;
};

// The in-app MCP server's tools.
const Row kMcpRows[] = {
    {"create_note", Family::note, Effect::keeps, R"({"title":"新","content":"新内容"})"},
    {"search_notes", Family::note, Effect::keeps, R"({"keyword":"红字"})"},
    {"open_note", Family::note, Effect::keeps, R"({"note_id":"$id"})"},
    {"update_note", Family::note, Effect::writes, R"({"note_id":"$id","content":"新内容"})"},
    {"update_note", Family::note, Effect::appends, R"({"note_id":"$id","content":"新内容","append":true})"},
    {"delete_note", Family::note, Effect::deletes, R"({"note_id":"$id"})"},
    {"create_document", Family::doc, Effect::keeps,
     R"({"repo_id":"$repo","group_id":"$group","title":"新","content":"新内容"})"},
    {"open_document", Family::doc, Effect::keeps, R"({"document_id":"$id"})"},
};
// The MCP server's tools of tasks and pictures: they name no note or document.
const QStringList kMcpToolsOfOtherThings =
    QStringLiteral("screenshot screenshot_list_components screenshot_batch create_task_note query_task_note "
                   "query_task_files attach_task_file update_task_file detach_task_file create_task_issue "
                   "query_task_issues update_task_issue delete_task_issue create_task_link query_task_links "
                   "delete_task_link create_task_record query_task_records delete_task_record get_task_statistics "
                   "get_task_tags get_task_actual_time get_task_today_time get_task_heatmap create_task search_tasks "
                   "get_task delete_task update_task complete_task create_task_item search_task_items update_task_item "
                   "delete_task_item complete_task_item query_task_tree current_task current_task_item")
        .split(u' ');

// The AI chat's own note and document functions.
const Row kFunctionRows[] = {
    {"create_note", Family::note, Effect::keeps, R"({"title":"新","content":"新内容"})"},
    {"search_notes", Family::note, Effect::keeps, R"({"keyword":"红字"})"},
    {"delete_note", Family::note, Effect::deletes, R"({"noteId":"$id"})"},
    {"current_note", Family::note, Effect::keeps, R"({})"},
    {"update_note", Family::note, Effect::writes, R"({"noteId":"$id","content":"新内容"})"},
    {"update_note", Family::note, Effect::appends, R"({"noteId":"$id","content":"新内容","append":true})"},
    {"create_doc_repository", std::nullopt, Effect::keeps, R"({"title":"新库"})"},
    {"search_doc_repositories", std::nullopt, Effect::keeps, R"({})"},
    {"delete_doc_repository", std::nullopt, Effect::keeps, R"({"repositoryId":"$spareRepo"})"},
    {"create_doc_group", std::nullopt, Effect::keeps, R"({"repositoryId":"$repo","title":"新组"})"},
    {"search_doc_groups", std::nullopt, Effect::keeps, R"({})"},
    {"delete_doc_group", std::nullopt, Effect::keeps, R"({"groupId":"$spareGroup"})"},
    {"current_doc_repository", std::nullopt, Effect::keeps, R"({})"},
    {"current_doc_group", std::nullopt, Effect::keeps, R"({})"},
    {"current_doc_node", Family::doc, Effect::keeps, R"({})"},
    {"current_doc_node_content", Family::doc, Effect::keeps, R"({})"},
    {"create_doc_node", Family::doc, Effect::keeps, R"({"groupId":"$group","title":"新","content":"新内容"})"},
    {"update_doc_node", Family::doc, Effect::writes, R"({"nodeId":"$id","title":"改名","content":"新内容"})"},
    {"update_doc_node", Family::doc, Effect::appends, R"({"nodeId":"$id","content":"新内容","append":true})"},
    {"delete_doc_node", Family::doc, Effect::deletes, R"({"nodeId":"$id"})"},
    {"get_doc_node_content", Family::doc, Effect::keeps, R"({"nodeId":"$id"})"},
    {"set_doc_node_content", Family::doc, Effect::writes, R"({"nodeId":"$id","content":"新内容"})"},
    {"set_doc_node_content", Family::doc, Effect::appends, R"({"nodeId":"$id","content":"新内容","append":true})"},
    {"search_doc_node_content", Family::doc, Effect::keeps, R"({"keyword":"红字"})"},
    {"search_docs", Family::doc, Effect::keeps, R"({"keyword":"红字"})"},
    {"get_doc_tree", Family::doc, Effect::keeps, R"({"groupId":"$group","includeContent":true})"},
    {"current_page", std::nullopt, Effect::keeps, R"({})"},
};

const QString kMapJson = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"中心"},)"
                                        R"({"uuid":"a","parentId":"r","content":"分支"}]})");
constexpr qint64 kRed = 4294901760;

// Sets the colour of the run that reads `text`: a mark Markdown cannot say,
// so only a write that keeps the stored blocks keeps it.
bool colour(base::Json &element, const char *text)
{
    if (element.is_object() && element.value("text", std::string()) == text) {
        element["color"] = kRed;
        return true;
    }
    if (element.is_array() || element.is_object())
        for (auto &child : element.is_array() ? element : element["children"])
            if (colour(child, text))
                return true;
    return false;
}

// The texts of the stored element list in order, each run once, with "#" after a red one.
QStringList runsOf(const QString &stored)
{
    QStringList out;
    std::function<void(const base::Json &)> walk = [&](const base::Json &element) {
        if (element.is_array()) {
            for (const auto &e : element)
                walk(e);
            return;
        }
        if (!element.is_object())
            return;
        const QString text = base::fromStd(element.value("text", std::string()));
        if (!text.isEmpty())
            out << text + (element.value("color", qint64(0)) == kRed ? QStringLiteral("#") : QString());
        if (element.contains("children"))
            walk(element["children"]);
    };
    walk(base::Json::parse(stored.toStdString(), nullptr, false));
    return out;
}

// One item of each kind, made fresh for every call, as the pages store them.
struct Items
{
    QString repo, group, spareRepo, spareGroup;
    QString ids[4];
};

// What is stored of an item: its type and content, and whether it is there.
struct Stored
{
    bool present = false;
    std::optional<QString> type;
    std::optional<QString> content;
    std::optional<QString> title;
    bool operator==(const Stored &) const = default;
};

// Every tool of the in-app MCP server (listed by the server itself to the npm
// SDK client) and every note and document function of the AI chat, against
// every kind: it writes that kind soundly, or refuses with a Chinese reason
// and leaves it as it was; it never answers success for a kind it destroyed.
// What it wrote opens in the page of its kind.
class ContentKindsTest : public McpToolTest
{
protected:
    void SetUp() override
    {
        McpToolTest::SetUp();
        // As the app's start installs it.
        EditorMarkdownConverter::install();
        base::setConsoleSinkForTesting([](const QString &) {});
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        // The person allows each call once.
        PermissionService::instance().subscribe([](std::shared_ptr<PermissionRequest> r) {
            base::test::wait(PermissionService::instance().approvePermission(r->id, ApprovalMode::once));
        });
        NoteFunctions::registerTools();
        DocFunctions::registerTools();
    }
    void TearDown() override
    {
        wait(MCPManager::instance().stopServer());
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        ContextService::resetForTesting();
        EditServiceImpl::resetForTesting();
        MarkdownConverter::install(nullptr);
        base::setConsoleSinkForTesting({});
        McpToolTest::TearDown();
    }

    NoteServiceImpl &notes() { return NoteServiceImpl::getInstance(spaceId); }
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }

    QString richContent()
    {
        MarkdownImport imported = wait(
            MarkdownConverter::instance().importMarkdown(spaceId, QStringLiteral("红字在前")));
        EXPECT_TRUE(colour(imported.elements, "红字在前")) << imported.elements.dump();
        return wait(MarkdownConverter::instance().toStoredJson(imported.elements));
    }

    QString newRepo()
    {
        DocService::Repo repo;
        repo.uuid = cloud_client::UuidValue::generate();
        repo.title = QStringLiteral("库");
        repo.createTime = repo.updateTime = base::DateTime::now();
        wait(docs().createDocRepository(repo));
        return repo.uuid.toString();
    }
    QString newGroup(const QString &repo)
    {
        DocService::Group group;
        group.uuid = cloud_client::UuidValue::generate();
        group.docRepoId = repo;
        group.title = QStringLiteral("组");
        group.orderIndex = 0;
        group.createTime = group.updateTime = base::DateTime::now();
        wait(docs().createDocGroup(group));
        return group.uuid.toString();
    }

    Items makeItems()
    {
        Items items;
        items.repo = newRepo();
        items.group = newGroup(items.repo);
        items.spareRepo = newRepo();
        items.spareGroup = newGroup(items.spareRepo);
        const QString rich = richContent();
        for (int k = 0; k < 4; ++k) {
            const Kind &kind = kKinds[k];
            const QString type = kind.map ? QStringLiteral("mindmap") : QStringLiteral("rich");
            const QString content = kind.map ? kMapJson : rich;
            if (kind.family == Family::note) {
                cloud_client::ZoltNote note;
                note.uuid = cloud_client::UuidValue::generate();
                note.title = QString::fromLatin1(kind.name);
                note.noteType = type;
                note.noteContent = content;
                note.textContent = kind.map ? QStringLiteral("中心") : QStringLiteral("红字在前");
                note.createTime = note.updateTime = base::DateTime::now();
                items.ids[k] = wait(notes().createNote(note))->uuid.toString();
                continue;
            }
            DocService::Node node;
            node.uuid = cloud_client::UuidValue::generate();
            node.docGroupId = items.group;
            node.docRepoId = items.repo;
            node.title = QString::fromLatin1(kind.name);
            node.docNodeType = kind.map ? QStringLiteral("mindmap") : QStringLiteral("richtext");
            node.orderIndex = k;
            node.createTime = node.updateTime = base::DateTime::now();
            wait(docs().createDocNode(node));
            DocService::Content row;
            row.docNodeId = node.uuid.toString();
            row.docNodeType = node.docNodeType;
            row.docNodeContent = content;
            row.textContent = kind.map ? QStringLiteral("中心") : QStringLiteral("红字在前");
            row.updateTime = node.updateTime;
            wait(docs().updateDocNodeContent(row));
            items.ids[k] = node.uuid.toString();
        }
        return items;
    }

    Stored stored(Family family, const QString &id)
    {
        Stored s;
        if (family == Family::note) {
            if (const auto note = wait(notes().queryNoteByUuid(id)))
                s = {true, note->noteType, note->noteContent, note->title};
            return s;
        }
        if (const auto node = wait(docs().queryNode(id))) {
            const auto content = wait(docs().queryNodeContent(id));
            s = {true, node->docNodeType, content ? content->docNodeContent : std::nullopt, node->title};
        }
        return s;
    }

    static base::Json argumentsFor(const Row &row, const Items &items, int kind)
    {
        QString text = QString::fromUtf8(row.arguments);
        text.replace(QStringLiteral("$spareRepo"), items.spareRepo);
        text.replace(QStringLiteral("$spareGroup"), items.spareGroup);
        text.replace(QStringLiteral("$repo"), items.repo);
        text.replace(QStringLiteral("$group"), items.group);
        text.replace(QStringLiteral("$id"), items.ids[kind]);
        return base::Json::parse(text.toStdString());
    }

    // The page of the item's kind opens it; its shown texts, or nothing with a failure recorded.
    QStringList openedTexts(const Kind &kind, const QString &id)
    {
        QWidget window;
        window.resize(900, 640);
        std::unique_ptr<NoteContentHost> host;
        DuvuZirDocTabContent *tab = nullptr;
        if (kind.family == Family::note) {
            host = std::make_unique<NoteContentHost>(id, &window);
            wait(host->load());
        } else {
            tab = new DuvuZirDocTabContent(*wait(docs().queryNode(id)), std::nullopt, spaceId, &window);
        }
        window.show();
        ZoltRichContentController *rich = host ? host->controller() : tab->richController();
        ZoltMindContentController *mind = host ? host->mindController() : tab->mindController();
        QStringList texts;
        if (kind.map) {
            EXPECT_TRUE(mind) << kind.name << " opened as another kind";
            if (!mind || !waitUntil([&] { return mind->mindMapController() || !mind->loadError().isEmpty(); }))
                return {};
            EXPECT_EQ(mind->loadError(), QString());
            if (mind->mindMapController())
                for (const auto &node : mind->mindMapController()->document()->nodes)
                    texts << node->content.value_or(QString());
        } else {
            EXPECT_TRUE(rich) << kind.name << " opened as another kind";
            if (!rich || !waitUntil([&] { return rich->editController() || !rich->loadError().isEmpty(); }))
                return {};
            EXPECT_EQ(rich->loadError(), QString());
            if (rich->editController())
                for (const auto &block : rich->editController()->blockManager().blocks)
                    texts << block->element()->getText();
        }
        host.reset();
        delete tab;
        // Their saves on the way out end before the next item is made.
        settle(50);
        return texts;
    }

    // The answer of one call: whether it succeeded and its text.
    struct Answer
    {
        bool ok = false;
        QString text;
    };
    Answer callFunction(const Row &row, const base::Json &arguments)
    {
        const FunctionResult r = wait(ChatFunctions::executeFunction(QString::fromLatin1(row.tool), arguments,
                                                                     std::nullopt, std::nullopt, spaceId));
        return {r.isSuccess, r.error.value_or(QString())};
    }

    // Checks the call's effect on each kind's item, the one it named and the others.
    void check(const Row &row, int kind, const Items &items, const QList<Stored> &before, const Answer &answer)
    {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(kKinds[k].name);
            const Stored after = stored(kKinds[k].family, items.ids[k]);
            const bool named = k == kind && row.family == kKinds[k].family;
            if (!named || row.effect == Effect::keeps) {
                EXPECT_EQ(after, before[k]) << "an item the call did not write changed";
                continue;
            }
            if (row.effect == Effect::deletes) {
                EXPECT_TRUE(answer.ok) << answer.text.toStdString();
                EXPECT_FALSE(after.present);
                continue;
            }
            if (kKinds[k].map) {
                EXPECT_FALSE(answer.ok) << "a success for a map the Markdown would destroy";
                EXPECT_EQ(answer.text, kKinds[k].family == Family::note
                                           ? QStringLiteral("该笔记是思维导图，无法写入 Markdown 内容")
                                           : QStringLiteral("该文档是思维导图，无法写入 Markdown 内容"));
                EXPECT_EQ(after, before[k]);
                EXPECT_EQ(openedTexts(kKinds[k], items.ids[k]), (QStringList{"中心", "分支"}));
                continue;
            }
            EXPECT_TRUE(answer.ok) << answer.text.toStdString();
            EXPECT_EQ(after.type, before[k].type);
            const QStringList runs = runsOf(after.content.value_or(QString()));
            const QStringList shown = openedTexts(kKinds[k], items.ids[k]);
            if (row.effect == Effect::appends) {
                // The stored blocks stay as they were, their marks too, and the new text follows.
                EXPECT_EQ(runs, (QStringList{"红字在前#", "新内容"}));
                EXPECT_EQ(shown, (QStringList{"红字在前", "新内容"}));
            } else {
                EXPECT_EQ(runs, QStringList{"新内容"});
                EXPECT_EQ(shown, QStringList{"新内容"});
            }
        }
    }
};

TEST_F(ContentKindsTest, EveryToolWritesEachKindSoundlyOrRefusesAndLeavesItAsItWas)
{
    const QString node = nodeProgram();
    if (node.isEmpty())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    const QString url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);

    // Rows come from the tool lists themselves: a tool added without one fails here.
    const base::Json listed = runSdkClient(node, url, base::Json{{"calls", base::Json::array()}},
                                           home.file(QStringLiteral("list.json")));
    QSet<QString> mcpTools;
    for (const auto &name : listed.value("tools", base::Json::array()))
        mcpTools.insert(base::fromStd(name.get<std::string>()));
    ASSERT_FALSE(mcpTools.isEmpty()) << listed.dump();
    QSet<QString> mcpRowTools;
    for (const Row &row : kMcpRows)
        mcpRowTools.insert(QString::fromLatin1(row.tool));
    for (const QString &tool : mcpTools)
        EXPECT_TRUE(mcpRowTools.contains(tool) || kMcpToolsOfOtherThings.contains(tool))
            << "the MCP tool " << tool.toStdString() << " has no row";
    for (const QString &tool :
         mcpRowTools + QSet<QString>(kMcpToolsOfOtherThings.begin(), kMcpToolsOfOtherThings.end()))
        EXPECT_TRUE(mcpTools.contains(tool)) << "a row for " << tool.toStdString() << ", which the server lacks";
    // Those said to take no note or document name none in their arguments.
    for (const McpServer::Tool &tool : server->tools())
        if (kMcpToolsOfOtherThings.contains(tool.name))
            for (const char *key : {"note_id", "noteId", "document_id", "documentId", "nodeId", "node_id"})
                EXPECT_FALSE(tool.inputSchema.value("properties", base::Json::object()).contains(key))
                    << tool.name.toStdString() << " takes " << key;
    QSet<QString> functionRowTools;
    for (const Row &row : kFunctionRows)
        functionRowTools.insert(QString::fromLatin1(row.tool));
    for (const FunctionDefinition &definition : ChatFunctions::_allDefinitions())
        EXPECT_TRUE(functionRowTools.contains(definition.name))
            << "the AI function " << definition.name.toStdString() << " has no row";

    // The MCP calls go to the server over HTTP in one run of the SDK client:
    // each call on a fresh item of each kind.
    struct Planned
    {
        const Row *row;
        int kind;
        Items items;
        QList<Stored> before;
    };
    std::vector<Planned> planned;
    base::Json calls = base::Json::array();
    for (const Row &row : kMcpRows)
        for (int k = 0; k < 4; ++k) {
            Planned p{&row, k, makeItems(), {}};
            for (int j = 0; j < 4; ++j)
                p.before << stored(kKinds[j].family, p.items.ids[j]);
            calls.push_back({{"name", row.tool}, {"arguments", argumentsFor(row, p.items, k)}});
            planned.push_back(std::move(p));
        }
    const base::Json report = runSdkClient(node, url, base::Json{{"calls", calls}},
                                           home.file(QStringLiteral("calls.json")));
    const auto results = report.value("results", base::Json::array());
    ASSERT_EQ(results.size(), planned.size()) << report.dump();
    for (size_t i = 0; i < planned.size(); ++i) {
        const Planned &p = planned[i];
        SCOPED_TRACE(std::string("MCP ") + p.row->tool + " on the " + kKinds[p.kind].name);
        const base::Json &result = results[i];
        const base::Json content = result.value("content", base::Json::array());
        const Answer answer{!result.value("isError", false),
                            content.empty() ? QString() : base::fromStd(content[0].value("text", std::string()))};
        check(*p.row, p.kind, p.items, p.before, answer);
    }

    // The AI's functions through the chat's dispatcher, the person allowing each.
    for (const Row &row : kFunctionRows)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string("AI ") + row.tool + " on the " + kKinds[k].name);
            const Items items = makeItems();
            QList<Stored> before;
            for (int j = 0; j < 4; ++j)
                before << stored(kKinds[j].family, items.ids[j]);
            check(row, k, items, before, callFunction(row, argumentsFor(row, items, k)));
        }
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// The tools read a stored type as the pages that open it do, so what they
// write as rich text opens as rich text and a map they refuse opens as a map.
TEST(MarkdownWriteTargetTest, ReadsATypeAsTheNoteAndDocumentPagesDo)
{
    const std::optional<QString> types[] = {std::nullopt,
                                            QString(),
                                            QStringLiteral("rich"),
                                            QStringLiteral("richtext"),
                                            QStringLiteral("RichText"),
                                            QStringLiteral("text"),
                                            QStringLiteral("mind"),
                                            QStringLiteral("mindmap"),
                                            QStringLiteral("MindMap"),
                                            QStringLiteral("mind-text"),
                                            QStringLiteral("pdf")};
    for (const auto &type : types) {
        SCOPED_TRACE(type ? type->toStdString() : "absent");
        const auto kind = MarkdownWriteTarget::kindOf(type);
        const auto page = NoteContentHost::kindOf(type);
        EXPECT_EQ(kind == MarkdownWriteTarget::Kind::richText, page == NoteContentHost::Kind::rich);
        EXPECT_EQ(kind == MarkdownWriteTarget::Kind::mindMap, page == NoteContentHost::Kind::mind);
        EXPECT_EQ(int(NoteContentHost::kindOf(type)), int(DuvuZirDocTabContent::kindOf(type)));
        EXPECT_EQ(MarkdownWriteTarget::noteRefusal(type).has_value(), kind != MarkdownWriteTarget::Kind::richText);
    }
}

} // namespace
} // namespace tavrio::test
