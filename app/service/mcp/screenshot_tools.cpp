/*
 * Answers three MCP tools that render interface components to images: one component, a list of the
 * registered ones, and a batch. Each handler asks for the provider, awaits its captures where
 * needed and turns the outcome into a McpToolResult. With no adapter installed a stub provider
 * reports an empty registry, so the handlers need no null checks. A client's save path or output
 * folder goes through ScreenshotProvider::confinePath before the provider sees it. The
 * registration function at the end binds the handlers to tool names and argument schemas.
 */
#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/mcp_server.h"
#include "app/service/mcp/mcp_tool_text.h"
#include "app/service/mcp/screenshot_provider.h"

#include "base/error.h"

namespace tavrio {

namespace {

using namespace mcp_text;

// Without an adapter (a run without windows) no component is registered.
class NoScreenshots final : public ScreenshotProvider
{
public:
    bool hasComponent(const QString &) const override { return false; }
    QList<Component> componentInfo() const override { return {}; }
    QCoro::Task<std::optional<QString>> captureToBase64(QString, std::optional<double>, std::optional<double>,
                                                        double) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> captureAndSave(QString, QString, std::optional<double>,
                                                       std::optional<double>, double) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<QList<BatchItem>> captureBatch(QStringList names, QString, std::optional<double>,
                                               std::optional<double>, double) override
    {
        // Keeps the contract of one item per name, in order, so a batch counts each one as failed.
        // With neither path nor error set, an item is printed as "[FAIL] name -> unknown".
        QList<BatchItem> items;
        for (const QString &name : names)
            items.append({name, std::nullopt, false, std::nullopt});
        co_return items;
    }
};

// Gives a non-null provider and looks the instance up at each call, so an adapter registered after
// the tools is still found. The returned shared_ptr keeps the adapter alive while a handler is
// suspended, even if setInstance replaces it meanwhile.
std::shared_ptr<ScreenshotProvider> provider()
{
    if (auto p = ScreenshotProvider::instance())
        return p;
    // The stub has no state, so one object serves all callers.
    static const auto none = std::make_shared<NoScreenshots>();
    return none;
}

QCoro::Task<McpToolResult> screenshot(base::Json args)
{
    try {
        const QString name = *optString(args, "component");
        const auto width = optReal(args, "width");
        const auto height = optReal(args, "height");
        const double scale = optReal(args, "scale").value_or(2.0);
        const auto saveTo = optString(args, "save_to");
        const auto shots = provider();
        // Checked before any capture, so an unknown name is answered with the names to pick from
        // instead of a general capture failure. With the stub this branch is taken for any name,
        // and the list is empty.
        if (!shots->hasComponent(name)) {
            QStringList names;
            for (const auto &c : shots->componentInfo())
                names << c.name;
            co_return McpToolResult::text(QStringLiteral("组件未注册: ") + name + QStringLiteral("\n可用组件列表:\n")
                                              + names.join(u'\n'),
                                          true);
        }
        // Without save_to the picture itself is the answer; with it the answer is text holding the
        // saved path.
        if (!saveTo) {
            const auto data = co_await shots->captureToBase64(name, width, height, scale);
            if (!data)
                co_return McpToolResult::text(QStringLiteral("截图失败: 未能生成图片数据"), true);
            co_return McpToolResult::image(*data);
        }
        // Both "a.png" and "screenshots/a.png" become a.png in the screenshots folder. A path that
        // leaves the folder throws here, before anything is captured.
        const QString target = ScreenshotProvider::confinePath(*saveTo);
        const auto saved = co_await shots->captureAndSave(name, target, width, height, scale);
        if (!saved)
            co_return McpToolResult::text(QStringLiteral("截图失败: 未能生成图片数据"), true);
        co_return McpToolResult::text(QStringLiteral("截图已保存到: ") + *saved);
    } catch (const std::exception &e) {
        co_return McpToolResult::text(QStringLiteral("截图失败: ") + base::errorMessage(e), true);
    }
}

QCoro::Task<McpToolResult> listComponents(base::Json)
{
    const auto components = provider()->componentInfo();
    // An empty registry is a normal answer, not an error. This return also guards
    // components.first() below, which must not be called on an empty list.
    if (components.isEmpty())
        co_return McpToolResult::text(QStringLiteral("当前没有注册任何可截图组件"));
    QStringList lines{QStringLiteral("可截图组件列表 (共 %1 个):").arg(components.size()), QString()};
    for (const auto &c : components)
        lines << QStringLiteral("- ") + c.name + QStringLiteral(": ") + c.description;
    lines << QString() << QStringLiteral("使用 screenshot 工具截取指定组件，例如:")
          << QStringLiteral("  {\"component\": \"") + components.first().name + QStringLiteral("\"}");
    co_return McpToolResult::text(lines.join(u'\n'));
}

QCoro::Task<McpToolResult> screenshotBatch(base::Json args)
{
    try {
        const QStringList names = *optStringList(args, "components");
        const QString outputDir = optString(args, "output_dir").value_or(QStringLiteral("screenshots"));
        const auto width = optReal(args, "width");
        const auto height = optReal(args, "height");
        const double scale = optReal(args, "scale").value_or(2.0);
        // The default resolves to the screenshots folder itself, and "screenshots/docs" to its
        // subfolder docs. A throw here ends the whole batch before the first capture.
        const QString folder = ScreenshotProvider::confinePath(outputDir);
        const auto items = co_await provider()->captureBatch(names, folder, width, height, scale);
        int ok = 0;
        QStringList lines;
        for (const auto &item : items) {
            ok += item.success ? 1 : 0;
            // A path is shown ahead of an error text, and "unknown" stands in when the item has
            // neither.
            lines << QStringLiteral("[") + (item.success ? QStringLiteral("OK") : QStringLiteral("FAIL"))
                         + QStringLiteral("] ") + item.component + QStringLiteral(" -> ")
                         + item.path.value_or(item.error.value_or(QStringLiteral("unknown")));
        }
        // Prepended in reverse: first the blank line, then the summary, which ends up on top.
        // Three items with two successes give the figures 3, 2 and 1.
        lines.prepend(QString());
        lines.prepend(QStringLiteral("批量截图完成: %1 个组件, %2 成功, %3 失败")
                          .arg(items.size())
                          .arg(ok)
                          .arg(items.size() - ok));
        co_return McpToolResult::text(lines.join(u'\n'));
    } catch (const std::exception &e) {
        co_return McpToolResult::text(QStringLiteral("批量截图失败: ") + base::errorMessage(e), true);
    }
}

} // namespace

// Argument names here must match the keys the handlers read. Those passed with true are
// dereferenced there without a fallback, so the flag and the handler have to change together.
void registerScreenshotTools(McpServer &server)
{
    server.registerTool(
        QStringLiteral("screenshot"),
        QStringLiteral("截取指定 UI 组件的截图。返回 Base64 编码的 PNG 图片数据，或保存到指定路径。可用于生成文档截图、自动化测试等。"),
        McpSchema()
            .string("component",
                    QStringLiteral("组件名称，如 ai_team_main, employee_list 等。使用 screenshot_list_components 查看所有可用组件。"),
                    true)
            .number("width", QStringLiteral("截图宽度（逻辑像素），默认使用组件注册时的默认值（通常为 390）"))
            .number("height", QStringLiteral("截图高度（逻辑像素），默认使用组件注册时的默认值（通常为 844）"))
            .number("scale", QStringLiteral("像素缩放比例，默认 2.0（Retina 效果）"))
            .string("save_to",
                    QStringLiteral("保存路径（可选）。如果提供，截图将保存到该路径，同时返回 Base64 数据。支持绝对路径或相对路径（基于应用文档目录）。"))
            .toJson(),
        screenshot);
    server.registerTool(QStringLiteral("screenshot_list_components"),
                        QStringLiteral("列出所有可截图的 UI 组件名称及其描述信息。"), McpSchema().toJson(), listComponents);
    server.registerTool(
        QStringLiteral("screenshot_batch"), QStringLiteral("批量截取多个 UI 组件的截图并保存到指定目录。"),
        McpSchema()
            .stringArray("components", QStringLiteral("组件名称列表"), true)
            .string("output_dir", QStringLiteral("输出目录路径（相对于应用文档目录或绝对路径），默认为 screenshots"))
            .number("width", QStringLiteral("统一截图宽度（逻辑像素）"))
            .number("height", QStringLiteral("统一截图高度（逻辑像素）"))
            .number("scale", QStringLiteral("像素缩放比例，默认 2.0"))
            .toJson(),
        screenshotBatch);
}

} // namespace tavrio
