/*
 * Covers skills that are read from a folder on disk or from a stored configuration, from parsing
 * the front matter to running the resulting tools. The fixture writes skill files into a temporary
 * folder, loads a `FolderSkill` from them and replaces the model by a recorder, so tests can
 * compare the exact prompt a tool would send. A skill has to be initialized before its tools are
 * used. Further tests deal with file names, links and folder paths that lead out of the folder
 * they belong to.
 */
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/skill/config/config_skill.h"
#include "agent/src/skill/config/config_tool_adapter.h"
#include "agent/src/skill/folder/folder_skill.h"
#include "agent/src/skill/folder/folder_tool_adapter.h"
#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/folder/skill_md_parser.h"
#include "agent/tests/agent_test_support.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace agent {
namespace {

// Creates the parent folders first and replaces an existing file, which the cache test relies on.
// A failed ASSERT leaves just this helper; the calling test goes on.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

TEST(SkillMdParserTest, FrontMatterForms)
{
    struct Case
    {
        // A null `name` means that the name is not checked for that case.
        const char *text;
        bool raw;
        const char *body;
        const char *name;
    };
    // Front matter ends at the first line that begins with three dashes, so "----" closes it and
    // leaves "-" at the start of the body. Without a closing line the whole text is the body. A
    // front matter list is still taken off although it gives no keys, and a `_raw: true` key marks
    // the document as raw even though it has front matter.
    const Case cases[] = {
        {"---\nname: demo\ndescription: 演示\n---\n正文 {{content}}", false, "正文 {{content}}", "demo"},
        {"\r\n---\r\nname: crlf\r\n---\r\nbody\r\n", false, "body", "crlf"},
        {"---\nname: x\n----\nrest", false, "-\nrest", "x"},
        {"---\nname: x\nno closing line", true, "---\nname: x\nno closing line", nullptr},
        {"# 标题\n内容", true, "# 标题\n内容", nullptr},
        {"---\n- a\n- b\n---\nlist front", false, "list front", nullptr},
        {"---\n_raw: true\n---\nraw again", true, "raw again", nullptr},
    };
    for (const auto &c : cases) {
        const auto doc = SkillMdParser::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(doc.isRawMarkdown(), c.raw) << c.text;
        EXPECT_EQ(doc.body, QString::fromUtf8(c.body)) << c.text;
        if (c.name)
            EXPECT_EQ(doc.frontMatter.value("name", ""), c.name) << c.text;
    }
    // Broken YAML between proper dashes is an error and does not fall back to raw Markdown.
    EXPECT_THROW(SkillMdParser::parse(QStringLiteral("---\nname: [unclosed\n---\nbody")), FormatError);

    const auto typed = SkillMdParser::yamlToJson(
        QStringLiteral("a: 1\nb: 2.5\nc: true\nd: ~\ne: '7'\nf: [x, 3]\ng: {h: no}\n"));
    // Quotes keep '7' a string, and a plain `no` also stays a string, while `true` becomes a
    // boolean and `~` null.
    EXPECT_EQ(typed, base::Json::parse(R"({"a":1,"b":2.5,"c":true,"d":null,"e":"7","f":["x",3],"g":{"h":"no"}})"));
}

// Held by shared pointer, so the recording function and the fixture see the same list of prompts.
struct Calls
{
    QStringList prompts;
};

// The context keeps a bare pointer to the registry, which therefore has to outlive every skill
// built from it. The model function notes the prompt and gives a fixed answer.
SkillContext contextFor(ToolRegistry *registry, std::shared_ptr<Calls> calls)
{
    SkillContext context;
    context.toolRegistry = registry;
    context.employeeId = QStringLiteral("emp-1");
    context.invokeLlm = [calls](QString prompt) -> QCoro::Task<QString> {
        calls->prompts << prompt;
        co_return QStringLiteral("答复");
    };
    return context;
}

class FolderSkillTest : public ::testing::Test
{
protected:
    // Only joins the path and creates nothing, so a test can also name a folder that does not
    // exist.
    QString skillDir(const QString &name) { return _dir.path() + QLatin1Char('/') + name; }
    // Passes no name, so the skill has to find one in its files or its folder. Errors from
    // `initialize` come out of the wait, which is why tests that expect them build the skill
    // themselves.
    std::shared_ptr<FolderSkill> load(const QString &name)
    {
        auto skill = std::make_shared<FolderSkill>(skillDir(name), QStringLiteral("id-") + name, std::nullopt,
                                                   contextFor(&_registry, _calls));
        base::test::wait(skill->initialize());
        return skill;
    }
    // Returns the prompt sent to the model, not the model's answer, or the error text when the
    // tool failed. A successful run must have called the model, because `last` needs at least one
    // recorded prompt.
    QString run(const std::shared_ptr<FolderSkill> &skill, int tool, base::Json args, bool *isError = nullptr)
    {
        const auto result = base::test::wait(skill->tools().at(tool)->execute(std::move(args)));
        if (isError)
            *isError = result.isError;
        return result.isError ? result.content : _calls->prompts.last();
    }

    QTemporaryDir _dir;
    ToolRegistry _registry;
    std::shared_ptr<Calls> _calls = std::make_shared<Calls>();
};

TEST_F(FolderSkillTest, EntryFilesAndDefaultTools)
{
    writeFile(skillDir("both") + "/SKILL.md", "---\nname: 双文件\n---\nfrom md");
    writeFile(skillDir("both") + "/skill.yaml", "---\nname: yaml\n---\nfrom yaml");
    writeFile(skillDir("yaml") + "/skill.yaml", "name: plain\ndescription: not front matter {{content}}");
    writeFile(skillDir("raw") + "/SKILL.md", "\n  ## 写诗助手  \n请写 {{content}}，{{missing}}");
    writeFile(skillDir("nodesc") + "/SKILL.md", "---\nname: 无描述\n---\n");
    writeFile(skillDir("empty-tools") + "/SKILL.md", "---\ntools: []\n---\nbody");

    // Both entry files exist here, and SKILL.md wins over skill.yaml for the name as well as the
    // prompt.
    const auto both = load("both");
    EXPECT_EQ(both->name(), QStringLiteral("双文件"));
    EXPECT_EQ(run(both, 0, {{"content", "x"}}), QStringLiteral("from md"));

    const auto yaml = load("yaml");
    EXPECT_EQ(yaml->name(), QStringLiteral("yaml")); // plain YAML is raw Markdown
    // A document that lists no tools gets one default tool with a single content schema. The
    // skill's name is that of its folder, "yaml", not the "plain" in the text.
    EXPECT_EQ(yaml->tools().at(0)->inputJsonSchema(), FolderSkillConfig::contentSchema());
    EXPECT_EQ(run(yaml, 0, {{"content", "C"}}), QStringLiteral("name: plain\ndescription: not front matter C"));

    const auto raw = load("raw");
    EXPECT_EQ(raw->name(), QStringLiteral("raw"));
    // Taken from the first heading, without its hash signs and the spaces around it.
    EXPECT_EQ(raw->description(), QStringLiteral("写诗助手"));
    // Blank space at the start of the text is trimmed. A placeholder with no argument stays as it
    // is, and an argument with no placeholder, even a null one, changes nothing.
    EXPECT_EQ(run(raw, 0, {{"content", "春天"}, {"other", nullptr}}),
              QStringLiteral("## 写诗助手  \n请写 春天，{{missing}}"));

    const auto nodesc = load("nodesc");
    EXPECT_EQ(nodesc->tools().at(0)->name(), QStringLiteral("无描述"));
    // With no description given, the tool uses its name for it.
    EXPECT_EQ(nodesc->tools().at(0)->description(), QStringLiteral("无描述"));

    // An empty `tools` list is a choice of no tools, unlike a missing key, which brings the
    // default tool.
    EXPECT_TRUE(load("empty-tools")->tools().isEmpty());

    // Built by hand because the test looks at the message and the path inside the exception.
    auto missing = std::make_shared<FolderSkill>(skillDir("none"), QStringLiteral("n"), std::nullopt,
                                                 contextFor(&_registry, _calls));
    try {
        base::test::wait(missing->initialize());
        // Reached only when `initialize` did not throw.
        ADD_FAILURE();
    } catch (const FileSystemError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少入口文件（SKILL.md 或 skill.yaml）"));
        EXPECT_EQ(e.path(), skillDir("none"));
    }
}

TEST_F(FolderSkillTest, ToolDefinitionsPromptsResourcesAndCache)
{
    // With a fixed clock the test can move time by exact amounts and reach the limit of the cache
    // without sleeping.
    base::FixedClock clock(qint64(1'700'000'000'000) * 1000);
    base::Clock::setCurrentForTesting(&clock);
    writeFile(skillDir("tools") + "/SKILL.md",
              "---\nname: 工具集\ntools:\n"
              "  - name: summarize\n    prompt_file: sum.md\n    resource: ref.md\n    requires_permission: true\n"
              "    parameters:\n      properties:\n        text: {type: string}\n"
              "  - name: '  '\n    parameters: {}\n"
              "  - name: typed\n    parameters: {type: object, properties: {}}\n"
              "---\n");
    writeFile(skillDir("tools") + "/prompt/sum.md", "总结 {{text}} 和 {{n}} {{list}} {{map}}");
    writeFile(skillDir("tools") + "/resources/ref.md", "参考内容");
    const auto skill = load("tools");
    // The order of the tools follows the file: 0 has prompt, resource and permission, 1 has a
    // blank name, 2 has a complete schema.
    const auto tools = skill->tools();
    ASSERT_EQ(tools.size(), 3);
    EXPECT_TRUE(tools[0]->requiresPermission());
    EXPECT_EQ(tools[0]->permissionType(), QStringLiteral("folder_skill"));
    EXPECT_FALSE(tools[2]->requiresPermission());
    // The file gives only `properties`, and the missing `type` is added. For the empty parameters
    // of the next tool both keys are filled in.
    EXPECT_EQ(tools[0]->inputJsonSchema(),
              base::Json::parse(R"({"type":"object","properties":{"text":{"type":"string"}}})"));
    EXPECT_EQ(tools[1]->inputJsonSchema(), base::Json::parse(R"({"type":"object","properties":{}})"));
    EXPECT_TRUE(tools[1]->name().startsWith(QStringLiteral("folder_unnamed_")));
    // The name is made up for a tool without one, so it must stay the same each time it is asked
    // for.
    EXPECT_EQ(tools[1]->name(), tools[1]->name());
    // The description still uses the name as written: one space after the colon plus the two
    // spaces of the name.
    EXPECT_EQ(tools[1]->description(), QStringLiteral("Folder skill tool:   "));

    const base::Json args = base::Json::parse(R"({"text":"{{n}}","n":3,"list":[1,"a"],"map":{"k":true}})");
    // The value of text is itself "{{n}}" and is filled as well, so 3 appears twice. Lists and
    // maps are written without quotes, and the resource follows the prompt after a dividing line.
    EXPECT_EQ(run(skill, 0, args), QStringLiteral("总结 3 和 3 [1, a] {k: true}\n\n---\n参考资料:\n参考内容"));

    // A change within 30 seconds of the last read is not seen; after that it is.
    writeFile(skillDir("tools") + "/prompt/sum.md", "新模板");
    clock.advanceMs(29'000);
    // At 29 seconds the old template is still served, and this use does not renew its age.
    EXPECT_TRUE(run(skill, 0, base::Json::object()).startsWith(QStringLiteral("总结")));
    clock.advanceMs(1'000);
    // One second later the age is exactly 30 seconds, which is already enough to read the file
    // again.
    EXPECT_TRUE(run(skill, 0, base::Json::object()).startsWith(QStringLiteral("新模板")));
    base::Clock::setCurrentForTesting(nullptr);
}

TEST_F(FolderSkillTest, FileNamesMustStayInsideTheSkillFolder)
{
    writeFile(_dir.path() + "/secret.txt", "机密");
    // Seen from the skill's prompt folder, the first name leads to the file written above, so it
    // is refused for where it points and not because nothing is there. The last name reaches the
    // parser as `a\\b.md` in double quotes, which YAML reads as one backslash.
    const char *hostile[] = {"../../secret.txt", "/etc/passwd", "sub/dir.md", "..", "a\\\\b.md"};
    for (const char *name : hostile) {
        // The names contain slashes and cannot be folder names themselves, so a hash of each is
        // used.
        const QString folder = QStringLiteral("bad-%1").arg(qHash(QString::fromUtf8(name)));
        writeFile(
            skillDir(folder) + "/SKILL.md",
            QStringLiteral("---\ntools:\n  - name: t\n    prompt_file: \"%1\"\n---\n").arg(QString::fromUtf8(name)));
        auto skill = std::make_shared<FolderSkill>(skillDir(folder), folder, std::nullopt,
                                                   contextFor(&_registry, _calls));
        // The name alone is enough for a refusal, already while loading and before any tool runs.
        EXPECT_THROW(base::test::wait(skill->initialize()), FormatError) << name;
    }
    // A link inside the folder that leads out of it is refused when read.
    writeFile(skillDir("link") + "/SKILL.md", "---\ntools:\n  - name: t\n    resource_file: ref.md\n---\nbody");
    QDir().mkpath(skillDir("link") + "/resources");
    ASSERT_TRUE(QFile::link(_dir.path() + "/secret.txt", skillDir("link") + "/resources/ref.md"));
    // Loading succeeds, since "ref.md" is a proper name; where the link leads matters only once
    // the tool reads it.
    const auto link = load("link");
    bool isError = false;
    // The refusal arrives as an error result and not as an exception, and the text behind the link
    // must not appear in it.
    const QString text = run(link, 0, base::Json::object(), &isError);
    EXPECT_TRUE(isError);
    EXPECT_TRUE(text.startsWith(QStringLiteral("技能执行失败: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("机密")));
}

TEST_F(FolderSkillTest, WrongValueTypesAndModelFailures)
{
    // Values of the wrong type are not converted: a number as name, a number as tool, a list as
    // parameters and a quoted 'yes' as permission all fail. The error type differs from the one
    // for broken YAML.
    const char *bad[] = {"---\nname: 5\n---\n", "---\ntools: [3]\n---\n", "---\ntools:\n  - parameters: [1]\n---\n",
                         "---\ntools:\n  - requires_permission: 'yes'\n---\n"};
    int i = 0;
    for (const char *text : bad) {
        const QString folder = QStringLiteral("type-%1").arg(i++);
        writeFile(skillDir(folder) + "/SKILL.md", QString::fromUtf8(text));
        auto skill = std::make_shared<FolderSkill>(skillDir(folder), folder, std::nullopt,
                                                   contextFor(&_registry, _calls));
        EXPECT_THROW(base::test::wait(skill->initialize()), TypeError) << text;
    }
    writeFile(skillDir("fail") + "/SKILL.md", "body");
    SkillContext context = contextFor(&_registry, _calls);
    context.invokeLlm = [](QString) -> QCoro::Task<QString> {
        throw base::Error(QStringLiteral("未配置模型"));
        // Never reached, but the `co_return` makes the lambda a coroutine, so the exception is
        // kept in the task and appears when it is awaited.
        co_return QString();
    };
    FolderSkill skill(skillDir("fail"), QStringLiteral("f"), std::nullopt, context);
    base::test::wait(skill.initialize());
    const auto result = base::test::wait(skill.tools().at(0)->execute({{"content", "x"}}));
    // A failing model does not throw out of the tool; its message is put behind the fixed prefix
    // in an error result.
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content, QStringLiteral("技能执行失败: 未配置模型"));

    // Without a context the skill can still be created and asked for the name it was given; only
    // `initialize` fails.
    FolderSkill noContext(skillDir("fail"), QStringLiteral("g"), QStringLiteral("给定名"), std::nullopt);
    EXPECT_EQ(noContext.name(), QStringLiteral("给定名"));
    EXPECT_THROW(base::test::wait(noContext.initialize()), base::Error);
}

TEST_F(FolderSkillTest, SkillFolderNamesAndCopiesStayInsideTheSkillsFolder)
{
    const QString skills = _dir.path() + QStringLiteral("/skills/folder");
    QDir().mkpath(skills);
    // This folder has not been created, so the result depends on the name and does not need the
    // folder to exist.
    EXPECT_EQ(resolveFolderSkillPath(skills, QStringLiteral("写作")), skills + QStringLiteral("/写作"));
    // A usable name is a single folder directly below the skills folder. "." would be the skills
    // folder itself, and backslashes are refused too, though some systems allow them in names.
    for (const char *hostile : {"..", "../..", "../outside", "a/b", "/etc", "", ".", "a\\..\\.."})
        EXPECT_EQ(resolveFolderSkillPath(skills, QString::fromUtf8(hostile)), std::nullopt) << hostile;

    // A normal copy replaces the old folder; links in the source are not followed.
    writeFile(_dir.path() + "/source/SKILL.md", "新");
    writeFile(_dir.path() + "/source/prompt/p.md", "模板");
    writeFile(_dir.path() + "/secret/key.txt", "机密");
    ASSERT_TRUE(QFile::link(_dir.path() + "/secret/key.txt", _dir.path() + "/source/leak.txt"));
    writeFile(skills + "/demo/old.txt", "旧");
    copySkillDirectory(skills, _dir.path() + "/source", skills + "/demo");
    EXPECT_TRUE(QFileInfo::exists(skills + "/demo/prompt/p.md"));
    // The old folder is replaced and not merged with the new one, so files missing from the source
    // disappear.
    EXPECT_FALSE(QFileInfo::exists(skills + "/demo/old.txt"));
    // The file behind the link exists, so a copied link would count as existing here too: the link
    // is left out altogether, not just its content.
    EXPECT_FALSE(QFileInfo::exists(skills + "/demo/leak.txt"));

    // A target that is the skills folder itself, lies outside it, or is a link
    // to another place is refused before anything is deleted.
    ASSERT_TRUE(QFile::link(_dir.path() + "/secret", skills + "/linked"));
    const QString targets[] = {skills, skills + "/..", _dir.path() + "/secret", skills + "/linked"};
    for (const QString &target : targets) {
        EXPECT_THROW(copySkillDirectory(skills, _dir.path() + "/source", target), base::Error) << target.toStdString();
        // Checked after each target, because clearing a target that is a link or lies outside
        // would have removed this file.
        EXPECT_TRUE(QFileInfo::exists(_dir.path() + "/secret/key.txt"));
    }
    EXPECT_TRUE(QFileInfo::exists(skills + "/demo/SKILL.md"));
    // The source lies inside the target here, so replacing the target would delete what is to be
    // copied.
    EXPECT_THROW(copySkillDirectory(skills, skills + "/demo/prompt", skills + "/demo"), base::Error);
}

// The folder path a record is stored with here: this device's own stays, any
// other device's becomes the skill's folder here, never one outside the skills folder.
TEST_F(FolderSkillTest, AFolderPathOfAnotherDeviceBecomesThisDevicesFolderOfTheSkill)
{
    const QString skills = _dir.path() + QStringLiteral("/skills/folder");
    // Of the folders named in the cases, only these two exist: one inside the skills folder and
    // one outside it.
    QDir().mkpath(skills + QStringLiteral("/wx-folder"));
    QDir().mkpath(_dir.path() + QStringLiteral("/picked"));
    // The second key is there to show that a rewrite changes the path and keeps the rest.
    const auto config = [](const QString &path) {
        return QString::fromStdString(base::Json{{"folder_path", path.toStdString()}, {"autoStart", true}}.dump());
    };
    struct Case
    {
        const char *what;
        QString name;
        std::optional<QString> config;
        // When true, a folder that exists on this device is kept even though it lies outside the
        // skills folder.
        bool keepFoldersHere;
        // The folder_path stored; none when the configuration stays as it is.
        std::optional<QString> stored;
    };
    // A path inside the skills folder stays. Otherwise the last part of the path is used if such a
    // folder exists here, as with wx-folder, then the skill's name, then the last part even
    // without a folder. With ".." for both nothing is left and the configuration stays. The path
    // with "/../../picked" starts like one inside but resolves to the outer folder, so it is
    // replaced by the skill's name.
    const Case cases[] = {
        {"this device's own folder", QStringLiteral("写作"), config(skills + QStringLiteral("/写作")), false,
         std::nullopt},
        {"another device's folder", QStringLiteral("写作"), config(QStringLiteral("/home/b/skills/写作")), false,
         skills + QStringLiteral("/写作")},
        {"another system's kind of path", QStringLiteral("写作"), config(QStringLiteral("C:\\Users\\b\\skills\\写作")),
         false, skills + QStringLiteral("/写作")},
        {"its own folder here under another name", QStringLiteral("天气"),
         config(QStringLiteral("/elsewhere/wx-folder")), false, skills + QStringLiteral("/wx-folder")},
        {"a name that cannot be a folder takes the path's last part", QStringLiteral(".."),
         config(QStringLiteral("/home/b/skills/摘要")), false, skills + QStringLiteral("/摘要")},
        {"nothing usable stays", QStringLiteral(".."), config(QStringLiteral("/home/b/..")), false, std::nullopt},
        {"a path inside the skills folder that climbs out", QStringLiteral("写作"),
         config(skills + QStringLiteral("/../../picked")), false, skills + QStringLiteral("/写作")},
        {"a folder picked on this device", QStringLiteral("写作"), config(_dir.path() + QStringLiteral("/picked")),
         true, std::nullopt},
        {"...taken for another device's without that", QStringLiteral("写作"),
         config(_dir.path() + QStringLiteral("/picked")), false, skills + QStringLiteral("/写作")},
        {"no folder path", QStringLiteral("写作"), QStringLiteral(R"({"prompt":"x"})"), false, std::nullopt},
        {"not an object", QStringLiteral("写作"), QStringLiteral("[1]"), false, std::nullopt},
        {"no configuration", QStringLiteral("写作"), std::nullopt, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> next = folderConfigHere(skills, c.name, std::nullopt, c.config, c.keepFoldersHere);
        // No value means that the configuration needs no change, so both sides must agree on that
        // before the stored path is compared.
        ASSERT_EQ(next.has_value(), c.stored.has_value()) << next.value_or(QString()).toStdString();
        if (!next)
            continue;
        const base::Json object = base::parseJson(*next);
        EXPECT_EQ(base::fromStd(object["folder_path"].get<std::string>()), *c.stored);
        EXPECT_EQ(object["autoStart"], true);
    }
}

TEST(ConfigSkillTest, RecordsBecomeOnePromptTool)
{
    struct Case
    {
        std::optional<QString> config;
        bool ok;
        QString prompt;
        bool permission;
    };
    // A configuration may be absent, but one that is present must be a JSON object with the right
    // types: the text "true" is not accepted as a permission, nor a string as parameters.
    const Case cases[] = {
        {std::nullopt, true, QString(), false},
        {QStringLiteral(""), true, QString(), false},
        {QStringLiteral(
             R"({"prompt":"翻译 {{text}}","parameters":{"properties":{"text":{"type":"string"}}},"requires_permission":true})"),
         true, QStringLiteral("翻译 {{text}}"), true},
        {QStringLiteral("not json"), false, {}, false},
        {QStringLiteral("[1]"), false, {}, false},
        {QStringLiteral(R"({"requires_permission":"true"})"), false, {}, false},
        {QStringLiteral(R"({"parameters":"x"})"), false, {}, false},
    };
    for (const auto &c : cases) {
        AiEmployeeSkillEntity entity;
        entity.uuid = QStringLiteral("0123abcd-0000-4000-8000-000000000000");
        entity.name = QStringLiteral("配置技能");
        entity.skillType = QStringLiteral("config");
        entity.config = c.config;
        if (!c.ok) {
            // Reading the configuration for the message is possible because each failing case has
            // one.
            EXPECT_THROW(ConfigSkill::fromEntity(entity), base::Error) << c.config->toStdString();
            continue;
        }
        const auto skill = ConfigSkill::fromEntity(entity);
        EXPECT_EQ(skill->prompt(), c.prompt);
        EXPECT_EQ(skill->requiresPermission(), c.permission);
        // The record is parsed at once, but the tool appears only after `initialize`.
        EXPECT_TRUE(skill->tools().isEmpty());
        base::test::wait(skill->initialize());
        ASSERT_EQ(skill->tools().size(), 1);
        // The tool's name is "cfg_" plus the first eight characters of the uuid, so ids that begin
        // alike give the same name.
        EXPECT_EQ(skill->tools().at(0)->name(), QStringLiteral("cfg_0123abcd"));
        EXPECT_EQ(skill->tools().at(0)->requiresPermission(), c.permission);
    }
    ConfigSkill shortId(QStringLiteral("abc"), QStringLiteral("n"), {}, {}, base::Json::object(), false);
    // The id "abc" is shorter than those eight characters. The constructor accepts it, and the
    // error comes when `initialize` builds the tool.
    EXPECT_THROW(base::test::wait(shortId.initialize()), std::out_of_range);
}

} // namespace
} // namespace agent
