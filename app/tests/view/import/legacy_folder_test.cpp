/*
 * Checks how a duvuzir folder is read and then imported as a new repository. The tests of reading
 * call scan() on small folders written on the spot or on the fixture, and look at the returned
 * tree and log. The tests of importing drive ImportDuvuzirController in a fixed order, folder,
 * scan, import, and read the outcome from its log and from the database. Log texts are compared
 * literally, so a reworded message in the importer has to be changed here too.
 */
#include "app/tests/view/import/import_test_support.h"

#include "app/view/desktop/doc/import/duvuzir_scan.h"
#include "app/view/desktop/doc/import/import_duvuzir_controller.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

namespace tavrio::test {

using base::test::wait;
using doc_import::DuvuzirScanOutcome;
using doc_import::ImportDuvuzirController;
using doc_import::ImportDuvuzirStep;

namespace {

// Lines are gathered in a list of their own and then replace what the caller's log held. One list
// can therefore serve several scans in a row without mixing their lines.
DuvuzirScanOutcome scan(const QString &root, QStringList *log = nullptr)
{
    QStringList lines;
    auto outcome = doc_import::scanDuvuzirRepository(root, [&lines](QString line) { lines << line; });
    if (log)
        *log = lines;
    return outcome;
}

} // namespace

// Supplies folders of the smallest readable shape and the one path through the controller that
// ends in an import. legacyFolder() truncates the two files on each call, so a loop over cases may
// reuse the default name: each case sees just its own JSON. A test that adds other files, such as
// images, needs a name of its own, or they stay for the next round.
class LegacyFolderTest : public ImportSpaceTest
{
protected:
    // A folder with the given two JSON files and nothing else.
    QString legacyFolder(const QByteArray &info, const QByteArray &pages, const QString &name = "legacy")
    {
        const QString root = home.file(name);
        writeFile(root + "/docs/docInfo.json", info);
        writeFile(root + "/docs/docPages.json", pages);
        return root;
    }
    void runImport(ImportDuvuzirController &c, const QString &root)
    {
        c.setSelectedPath(root);
        wait(c.scanDuvuzirRepo());
        // A good scan is what moves the controller to confirmImport. A failed ASSERT leaves only
        // this helper, not the calling test, so callers that go on to use the result check the
        // step again.
        ASSERT_EQ(c.currentStep(), ImportDuvuzirStep::confirmImport) << messages(c.logs()).join('\n').toStdString();
        wait(c.startImport());
    }
};

TEST_F(LegacyFolderTest, TheRepositoryNameFallsBackInOrder)
{
    // projectName wins over title, and title over the built-in name. A null counts as absent, so
    // the second case falls through to "A" and the last one through both fields. The description
    // is not used as a name.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {R"({"projectName": "P", "title": "T"})", "P"},
        {R"({"projectName": null, "title": "A"})", "A"},
        {R"({"title": "T", "description": "D"})", "T"},
        {R"({})", "DuvuZir导入"},
        {R"({"projectName": null, "title": null})", "DuvuZir导入"},
    };
    for (const auto &[info, name] : cases) {
        const auto outcome = scan(legacyFolder(info, "{}"));
        ASSERT_TRUE(outcome.result) << info.toStdString();
        EXPECT_EQ(outcome.result->name, name);
        EXPECT_TRUE(outcome.result->groups.isEmpty());
        EXPECT_EQ(outcome.result->totalNodes, 0);
        EXPECT_TRUE(outcome.result->imageFiles.isEmpty());
    }
}

TEST_F(LegacyFolderTest, UnreadableFoldersFailTheWholeScan)
{
    struct Case
    {
        QByteArray info;
        QByteArray pages;
        QString lastLog;
    };
    // A wrong type at the top of either file ends the scan with no result, unlike a fault inside
    // one group, and the reason is the last line logged. The \xff case is an ordinary literal
    // because a raw one would keep the backslash as text.
    const std::vector<Case> cases{
        {R"({"projectName": 5})", "{}", "扫描出错: projectName 应为字符串"},
        {"[1]", "{}", "扫描出错: docInfo.json 的顶层应为对象"},
        {"{", "{}", "扫描出错: docInfo.json 不是有效的 JSON"},
        {"{}", R"({"tabs": 1})", "扫描出错: tabs 应为数组"},
        {"{}", R"({"tabs": [1]})", "扫描出错: tabs 的条目应为对象"},
        {"{\"title\": \"\xff\"}", "{}", "扫描出错: docInfo.json 不是有效的 UTF-8 文本"},
    };
    for (const auto &c : cases) {
        QStringList log;
        const auto outcome = scan(legacyFolder(c.info, c.pages), &log);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(log.last(), c.lastLog);
    }
    QStringList log;
    const QString root = home.file("only_info");
    writeFile(root + "/docs/docInfo.json", "{}");
    EXPECT_FALSE(scan(root, &log).result);
    // The log holds this single line, without the "读取仓库信息..." that a full scan begins with, so the
    // presence of both files is checked before anything is read.
    EXPECT_EQ(log, QStringList{"错误: 未找到 docPages.json"});
    EXPECT_FALSE(scan(home.file("nothing"), &log).result);
    EXPECT_EQ(log, QStringList{"错误: 未找到 docInfo.json"});
}

TEST_F(LegacyFolderTest, TypingFailuresFailTheirGroupOnly)
{
    // Each entry breaks one rule of a node. Numbers are not rounded or converted: 2.5 and the
    // string "2" are both refused as an orderIndex. A node must have a uuid, while the title may
    // be left out, as the good node "k" below shows.
    const std::vector<std::pair<QByteArray, QString>> badNodes{
        {R"({"docPage": {"uuid": "n", "orderIndex": 2.5}})", "orderIndex 应为整数"},
        {R"({"docPage": {"uuid": "n", "orderIndex": "2"}})", "orderIndex 应为整数"},
        {R"({"docPage": {"uuid": "n", "puid": 7}})", "puid 应为字符串"},
        {R"({"docPage": {"title": "no uuid"}})", "uuid 应为字符串"},
        {R"({"docPage": {"uuid": "n", "title": 1}})", "title 应为字符串"},
        {R"(3)", "节点条目应为对象"},
    };
    for (const auto &[node, error] : badNodes) {
        // The bad node sits in the middle group, between two good ones. Groups "a" and "c" must
        // both survive, which shows that reading goes on after the failure. Group "c" has no
        // docTree at all and is still accepted, as a group without nodes.
        const QByteArray pages = R"({"tabs": [{"uuid": "a", "docTree": {"children": [{"docPage": {"uuid": "k"}}]}},
                                     {"uuid": "b", "docTree": {"children": [)" + node + R"(]}},
                                     {"uuid": "c", "orderIndex": 4}]})";
        QStringList log;
        const auto outcome = scan(legacyFolder("{}", pages), &log);
        ASSERT_TRUE(outcome.result) << node.toStdString();
        ASSERT_EQ(outcome.result->groups.size(), 2);
        EXPECT_EQ(outcome.result->groups[0].uuid, "a");
        // Index 4 belongs to "c", so the second group left is the one after the failure. The
        // single node counted is "k" of group "a"; nothing from "b" is added to the total.
        EXPECT_EQ(outcome.result->groups[1].orderIndex, 4);
        EXPECT_EQ(outcome.result->totalNodes, 1);
        EXPECT_TRUE(log.contains("解析分组失败: " + error)) << log.join('\n').toStdString();
    }
}

TEST_F(LegacyFolderTest, TheFixtureReadsAsOneTreeWithItsImages)
{
    QStringList log;
    const auto outcome = scan(fixture("duvuzir_basic"), &log);
    ASSERT_TRUE(outcome.result);
    const auto &r = *outcome.result;
    EXPECT_EQ(r.name, "旧仓库");
    EXPECT_EQ(r.description, "从旧版导入");
    ASSERT_EQ(r.groups.size(), 2);
    EXPECT_EQ(r.groups[0].title, "分组一");
    EXPECT_EQ(r.groups[0].orderIndex, 3);
    EXPECT_EQ(r.groups[1].title, "未命名分组");
    EXPECT_TRUE(r.groups[1].nodes.isEmpty());
    // The entry without docPage is skipped with its child; n3's only child entry has none, so n3 is a document.
    ASSERT_EQ(r.groups[0].nodes.size(), 3);
    EXPECT_TRUE(r.groups[0].nodes[0].isFolder());
    EXPECT_FALSE(r.groups[0].nodes[0].children[1].isFolder());
    EXPECT_EQ(r.groups[0].nodes[1].title, "无内容");
    EXPECT_FALSE(r.groups[0].nodes[1].orderIndex);
    // Folders count as well as documents: three nodes at the top and two below the first of them.
    EXPECT_EQ(r.totalNodes, 5);
    // The failure line stands for one more entry that is dropped, which leaves the two groups
    // checked above. The scan still goes on to the images.
    EXPECT_EQ(log, (QStringList{"读取仓库信息...", "读取文档分组和树...", "解析分组失败: uuid 应为字符串", "扫描图片文件..."}));
    // img1 holds x.png and img1.png: the one named after the folder; img2 holds none.
    ASSERT_EQ(r.imageFiles.size(), 2);
    EXPECT_EQ(r.imageFiles[0].first, "img1");
    EXPECT_TRUE(r.imageFiles[0].second.endsWith("/img1/img1.png"));
    EXPECT_EQ(r.imageFiles[1].first, "img3");
}

TEST_F(LegacyFolderTest, ContentPathsTakeOnlyPlainIds)
{
    // Both ids become single folder names in the path, so anything that could change the level is
    // refused and gives no path. With "../../x" the path would climb from /r/docs/pages/g to
    // /r/docs/x, and an empty id or "." would point at the group's own folder.
    EXPECT_EQ(doc_import::duvuzirContentPath("/r/docs", "g", "n"), "/r/docs/pages/g/n/json/doc.json");
    for (const auto &[group, node] : std::vector<std::pair<QString, QString>>{
             {"g", "../../x"}, {"..", "n"}, {"g", "a/b"}, {"g", ""}, {"g", "."}})
        EXPECT_FALSE(doc_import::duvuzirContentPath("/r/docs", group, node)) << group.toStdString() << node.toStdString();
}

TEST_F(LegacyFolderTest, ImportCreatesARepositoryAndRefusesIdsThatLeaveTheFolder)
{
    // The depth of this target matters. Contents are looked up under picked/repo/docs/pages and
    // the group's folder, and four steps up from there is picked/, where the planted file is put.
    // With a deeper target the id would point elsewhere, and the test would pass without testing
    // the refusal.
    const QString root = copyFixture("duvuzir_basic", "picked/repo");
    // A content file planted where "../../../../planted" points, outside the picked folder.
    writeFile(home.file("picked/planted/json/doc.json"), R"([{"type":"text","level":0,"text":"秘密"}])");
    ImportDuvuzirController c;
    runImport(c, root);
    ASSERT_EQ(c.currentStep(), ImportDuvuzirStep::completed);
    const QStringList lines = messages(c.logs());
    EXPECT_TRUE(lines.contains("✓ 导入内容: 文档二"));
    // An id that is refused is logged just like a file that does not exist.
    EXPECT_TRUE(lines.contains("! 跳过: 越界 (内容文件不存在)"));
    EXPECT_TRUE(lines.contains("! 跳过: 无内容 (内容文件不存在)"));
    EXPECT_TRUE(lines.filter(QRegularExpression("^✗ 导入内容失败: 文档三 - ")).size() == 1) << lines.join('\n').toStdString();
    // Skipped nodes count neither as success nor as failure. Of the five nodes one is a folder,
    // two are skipped, one is imported and one fails, hence 1 and 1 here while processedNodes()
    // below is 5.
    EXPECT_EQ(lines.mid(lines.size() - 5),
              (QStringList{QString(40, '='), "导入完成！", "  - 新仓库: 旧仓库", "  - 成功: 1, 失败: 1", QString(40, '=')}));
    EXPECT_EQ(c.processedNodes(), 5);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_doc_node_content WHERE textContent LIKE '%秘密%'"), QStringList{"0"});

    const QString repo = *c.newRepoId();
    EXPECT_EQ(sql("SELECT title, description FROM zolt_doc_repository WHERE uuid = '" + repo + "'"),
              QStringList{"旧仓库|从旧版导入"});
    // Sorted by orderIndex, the untitled group comes first, the reverse of its place in the
    // scanned list.
    EXPECT_EQ(sql("SELECT title, orderIndex FROM zolt_doc_group WHERE docRepoId = '" + repo + "' ORDER BY orderIndex"),
              (QStringList{"未命名分组|0", "分组一|3"}));
    // Ordering by id shows the order of insertion: a folder goes in before its children, and they
    // go in before the next node at the top. Nodes whose content was skipped or failed are stored
    // all the same. Only the folder has no docNodeType.
    EXPECT_EQ(sql("SELECT n.title, IFNULL(p.title, ''), IFNULL(n.docNodeType, '') FROM zolt_doc_node n LEFT JOIN zolt_doc_node p "
                  "ON p.uuid = n.puuid WHERE n.docRepoId = '" + repo + "' ORDER BY n.id"),
              (QStringList{"文件夹||", "文档二|文件夹|richtext", "文档三|文件夹|richtext", "无内容||richtext", "越界||richtext"}));
    // Line breaks are replaced by a backslash and an n because sql() splits its output into rows
    // at each line break. The text keeps an empty line between blocks, the preview a single break.
    EXPECT_EQ(sql("SELECT REPLACE(c.textContent, char(10), '\\n'), REPLACE(c.previewContent, char(10), '\\n') FROM zolt_doc_node_content c JOIN zolt_doc_node n ON n.uuid = c.docNodeId "
                  "WHERE n.title = '文档二'").join('\n'),
              "# 文档二\\n\\n第一段|# 文档二\\n第一段");
    // The images keep their ids; the picture file is copied into the space's assets.
    EXPECT_EQ(sql("SELECT uuid, name, mimeType, storageType FROM zolt_file_info ORDER BY uuid"),
              (QStringList{"img1|img1.png|image/png|local", "img3|img3.jpg|image/jpeg|local"}));
    EXPECT_TRUE(QFile::exists(spacePath + "/assets/img1/img1.png"));

    // The same folder again: a second repository, the image records replaced under the same ids.
    ImportDuvuzirController again;
    runImport(again, root);
    EXPECT_NE(*again.newRepoId(), repo);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_doc_repository WHERE title = '旧仓库'"), QStringList{"2"});
    EXPECT_EQ(sql("SELECT COUNT(*) FROM zolt_file_info"), QStringList{"2"});
}

TEST_F(LegacyFolderTest, ALongLineIsCutAsTheMarkdownImportCutsItAndSaysSo)
{
    const QString root = copyFixture("duvuzir_basic", "picked/repo");
    // Replaces the fixture's content of 文档二. The long text is a child of the second top block, and
    // the warning below names block 2, so a nested line is reported under the block at the top
    // that holds it. The raw string stops inside the JSON string so that the five million letters
    // can be put in.
    writeFile(root + "/docs/pages/g1/n2/json/doc.json",
              R"([{"type":"text","level":0,"text":"标题"},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":")"
                  + QByteArray(5'000'000, 'b') + R"("}]}])");
    ImportDuvuzirController c;
    runImport(c, root);
    ASSERT_EQ(c.currentStep(), ImportDuvuzirStep::completed);
    const QString cut = "《文档二》 第 2 块有超过 100000 个字符的行，超出的部分未导入";
    const QStringList lines = messages(c.logs());
    const qsizetype done = lines.indexOf("✓ 导入内容: 文档二");
    ASSERT_GE(done, 0) << lines.join('\n').toStdString();
    // The warning has to follow the success line of its own document directly. value() gives an
    // empty string past the end, so a missing line fails the comparison and does not crash.
    EXPECT_EQ(lines.value(done + 1), "⚠ 部分内容未导入: " + cut);
    bool reported = false;
    for (const auto &result : c.results())
        reported = reported || (result.name == "文档二" && result.cuts == QStringList{cut});
    EXPECT_TRUE(reported);
    // The lower bound shows that the first 100000 characters were kept, the upper one that the
    // rest was not. The 500 between them leave room for the JSON around the text. SQLite prints a
    // true comparison as 1.
    EXPECT_EQ(sql("SELECT length(c.docNodeContent) BETWEEN 100000 AND 100500 FROM zolt_doc_node_content c JOIN zolt_doc_node n "
                  "ON n.uuid = c.docNodeId WHERE n.title = '文档二'"),
              QStringList{"1"});
}

TEST_F(LegacyFolderTest, ImageProgressIsLoggedEveryFifthAndAtTheEnd)
{
    // With 10 images the last one is also a fifth one and must be logged once, not twice: 5/10,
    // 10/10. With 7 the end falls between two fives: 5/7, 7/7.
    for (int total : {10, 7}) {
        const QString root = legacyFolder("{}", "{}", "images" + QString::number(total));
        for (int i = 0; i < total; ++i) {
            const QString id = QString("p%1").arg(i, 2, 10, QChar('0'));
            // The picture is named after its folder, which is how the scan chooses among several
            // files. The second round brings p00 to p06 again into the same space, and they count
            // as imported, not as skipped.
            writeFile(root + "/docs/assets/" + id + "/" + id + ".png", "png bytes " + id.toUtf8());
        }
        ImportDuvuzirController c;
        runImport(c, root);
        const QStringList progress = messages(c.logs()).filter("图片导入进度");
        QStringList expected{"✓ 图片导入进度: 5/" + QString::number(total) + " (成功: 5, 跳过: 0)"};
        expected << "✓ 图片导入进度: " + QString::number(total) + "/" + QString::number(total) + " (成功: "
                        + QString::number(total) + ", 跳过: 0)";
        EXPECT_EQ(progress, expected);
        EXPECT_TRUE(messages(c.logs()).contains("✓ 图片导入完成: 成功 " + QString::number(total) + ", 跳过 0"));
    }
}

TEST_F(LegacyFolderTest, StepsWithoutAFolderOrAScanOnlyToast)
{
    ImportDuvuzirController c;
    wait(c.scanDuvuzirRepo());
    // The last toast is shared by the whole process, so it is read right after the call that
    // should have shown it.
    EXPECT_EQ(Toast::lastMessage(), ImportDuvuzirController::kNoFolder);
    wait(c.startImport());
    EXPECT_EQ(Toast::lastMessage(), ImportDuvuzirController::kNoScan);
    EXPECT_EQ(c.currentStep(), ImportDuvuzirStep::selectRepo);
    c.setSelectedPath(home.file("nothing"));
    wait(c.scanDuvuzirRepo());
    EXPECT_EQ(c.currentStep(), ImportDuvuzirStep::selectRepo);
    // The first log line is left out of the comparison. A missing folder leaves the step at
    // selectRepo, so another one can be chosen.
    EXPECT_EQ(messages(c.logs()).mid(1), (QStringList{"错误: 未找到 docInfo.json", "扫描失败：未找到有效的duvuzir仓库"}));
    c.setSelectedPath(legacyFolder(R"({"projectName": 5})", "{}"));
    wait(c.scanDuvuzirRepo());
    EXPECT_EQ(Toast::lastMessage(), "扫描duvuzir仓库失败: projectName 应为字符串");
    // Scanning again keeps the chosen folder, here the default one of legacyFolder().
    c.rescan();
    EXPECT_EQ(c.selectedPath(), home.file("legacy"));
}

} // namespace tavrio::test
