// A named pipe handed to a tool of the agent wherever the tool takes a path:
// the tool answers at once, one that reads or writes the path with a Chinese
// reason, and none waits for someone at the pipe's other end. The rows come
// from the agent's own tool table: every argument of every tool that names a
// file or folder, so a tool gained with such an argument has its row.
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/regular_file.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/tool/tool_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace agent::test {
namespace {

using Json = base::Json;

bool namesAPath(const std::string &key)
{
    for (const char *part : {"path", "file", "dir", "source", "destination"})
        if (key.find(part) != std::string::npos)
            return true;
    return false;
}

// A value of the kind the schema asks for, harmless to the tool.
Json harmless(const Json &property, const QString &file)
{
    if (!property.is_object() || !property.value("type", Json()).is_string())
        return file.toStdString();
    const std::string type = property.value("type", std::string("string"));
    if (type == "array")
        return Json::array({harmless(property.value("items", Json::object()), file)});
    if (type == "integer" || type == "number")
        return 1;
    if (type == "boolean")
        return false;
    if (type == "object") {
        Json object = Json::object();
        const Json properties = property.value("properties", Json::object());
        for (const auto &[key, inner] : properties.items())
            object[key] = harmless(inner, file);
        return object;
    }
    if (property.contains("enum") && property["enum"].is_array() && !property["enum"].empty())
        return property["enum"].front();
    return file.toStdString();
}

// Whoever waits at either end of the pipe is let go.
void releasePipe(const QString &pipe)
{
    const QByteArray name = QFile::encodeName(pipe);
    for (const int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
        const int fd = ::open(name.constData(), flags);
        if (fd >= 0)
            ::close(fd);
    }
}

// The arguments a tool reads or writes the file of: their answer names why it did not.
const std::set<std::string> kOpened{"file_read.path",        "file_write.path",   "file_patch.path",
                                    "file_copy.source",      "code_symbols.path", "content_search.path",
                                    "send_file_message.path"};

TEST(SpecialFiles, NoToolWaitsOnANamedPipe)
{
    base::test::TempHome home;
    TempTree tree;
    tree.write(QStringLiteral("plain.txt"), "plain\n");
    const QString pipe = tree.path(QStringLiteral("pipe"));
    auto adapter = std::make_shared<LlmChatAdapter>();
    AgentImpl agent(adapter, QStringLiteral("dev-1"), QStringLiteral("emp-1"));
    base::test::wait(agent.initialize(QStringLiteral("emp-1")));

    int rows = 0;
    for (const std::shared_ptr<AgentTool> &tool : agent.toolRegistry().tools()) {
        const Json schema = tool->inputJsonSchema();
        if (!schema.contains("properties") || !schema["properties"].is_object())
            continue;
        for (const auto &[key, property] : schema["properties"].items()) {
            if (!namesAPath(key))
                continue;
            const std::string row = tool->name().toStdString() + '.' + key;
            SCOPED_TRACE(row);
            ++rows;
            QFile::remove(pipe);
            QFile::remove(tree.path(QStringLiteral("copy.txt")));
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            Json arguments = Json::object();
            for (const Json &required : schema.value("required", Json::array()))
                if (required.is_string() && schema["properties"].contains(required.get<std::string>()))
                    arguments[required.get<std::string>()] = harmless(schema["properties"][required.get<std::string>()],
                                                                      required == "destination"
                                                                          ? tree.path(QStringLiteral("copy.txt"))
                                                                          : tree.path(QStringLiteral("plain.txt")));
            arguments[key] = property.value("type", std::string()) == "array" ? Json::array({pipe.toStdString()})
                                                                              : Json(pipe.toStdString());
            QString answer;
            try {
                answer = run(*tool, arguments, 10000).content;
            } catch (const std::exception &e) {
                answer = QString::fromUtf8(e.what());
            }
            if (answer == QStringLiteral("deadline passed")) {
                ADD_FAILURE() << "waited on the pipe";
                releasePipe(pipe);
                continue;
            }
            if (kOpened.count(row))
                EXPECT_TRUE(answer.contains(notRegularFileText(pipe))) << answer.toStdString();
        }
    }
    EXPECT_GE(rows, int(kOpened.size()));
    base::test::wait(agent.dispose());
}

} // namespace
} // namespace agent::test
