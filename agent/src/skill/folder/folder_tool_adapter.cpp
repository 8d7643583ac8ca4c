#include "agent/src/skill/folder/folder_tool_adapter.h"

#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/safe_path.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("FolderToolAdapter"));
    return instance;
}

// The one-shot model call answers nothing once every attempt failed; the
// skill's caller must not take that for an answer.
const QString kNoAnswer = QStringLiteral("模型未返回任何内容");

quint64 nextIdentity()
{
    static std::atomic<quint64> counter{1};
    return counter++;
}

} // namespace

FolderToolAdapter::FolderToolAdapter(QString skillPath, FolderToolDef def, QString skillBody, InvokeLlm invokeLlm)
    : _skillPath(std::move(skillPath)), _def(std::move(def)), _skillBody(std::move(skillBody)),
      _invokeLlm(std::move(invokeLlm)), _identity(nextIdentity())
{
}

QString FolderToolAdapter::name() const
{
    if (!_def.name.trimmed().isEmpty())
        return _def.name;
    logger().warn(QStringLiteral("Folder Skill 工具名称为空 (skillPath=%1), 使用 fallback").arg(_skillPath));
    return QStringLiteral("folder_unnamed_") + QString::number(_identity, 36);
}

QString FolderToolAdapter::description() const
{
    return _def.description.isEmpty() ? QStringLiteral("Folder skill tool: ") + _def.name : _def.description;
}

base::Json FolderToolAdapter::inputJsonSchema() const
{
    if (_def.parameters.empty()) {
        logger().debug(QStringLiteral("工具 %1 (%2) 没有参数定义，使用空对象 schema").arg(_def.name, _skillPath));
        return base::Json{{"type", "object"}, {"properties", base::Json::object()}};
    }
    if (const auto type = _def.parameters.find("type"); type != _def.parameters.end() && !type->is_null())
        return _def.parameters;
    logger().debug(QStringLiteral("工具 %1 (%2) 的参数缺少 type，补为 object").arg(_def.name, _skillPath));
    base::Json schema{{"type", "object"}};
    for (const auto &[key, value] : _def.parameters.items())
        schema[key] = value;
    return schema;
}

QString FolderToolAdapter::valueText(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    if (value.is_number_float())
        return QString::number(value.get<double>(), 'g', 17);
    QStringList parts;
    if (value.is_array()) {
        for (const auto &item : value)
            parts << valueText(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    for (const auto &[key, item] : value.items())
        parts << base::fromStd(key) + QStringLiteral(": ") + valueText(item);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString FolderToolAdapter::_loadCachedFile(const QString &folder, const QString &fileName)
{
    // The name was checked as one segment at load; a link inside the skill
    // folder must still not lead out of it.
    const QString base = _skillPath + QLatin1Char('/') + folder;
    const auto path = base::resolveInside(base, fileName);
    if (!path)
        throw base::Error(QStringLiteral("技能文件名无效: ") + fileName);
    if (!QFileInfo::exists(*path))
        return QString();
    if (!base::isInside(_skillPath, *path))
        throw base::Error(QStringLiteral("技能文件不在技能目录内: ") + fileName);
    const qint64 now = base::Clock::current().nowMs();
    if (const auto it = _cache.constFind(*path); it != _cache.constEnd() && (now - it->readAtMs) / 1000 < 30)
        return it->text;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("无法读取技能文件: ") + fileName);
    const QString text = QString::fromUtf8(file.readAll());
    _cache.insert(*path, CachedFile{text, now});
    return text;
}

QString FolderToolAdapter::_resolvePrompt(const base::Json &arguments)
{
    QString prompt = _def.promptFile ? _loadCachedFile(QStringLiteral("prompt"), *_def.promptFile)
                                     : (_skillBody.isEmpty() ? _def.description : _skillBody);
    if (arguments.is_object()) {
        for (const auto &[key, value] : arguments.items())
            prompt.replace(QStringLiteral("{{") + base::fromStd(key) + QStringLiteral("}}"), valueText(value));
    }
    if (_def.resourceFile) {
        const QString resource = _loadCachedFile(QStringLiteral("resources"), *_def.resourceFile);
        if (!resource.isEmpty())
            prompt += QStringLiteral("\n\n---\n参考资料:\n") + resource;
    }
    return prompt;
}

QCoro::Task<tool::ToolResult> FolderToolAdapter::execute(base::Json arguments)
{
    QString error;
    try {
        const QString prompt = _resolvePrompt(arguments);
        if (!_invokeLlm)
            throw base::Error(QStringLiteral("未配置模型"));
        const QString answer = co_await _invokeLlm(prompt);
        if (answer.isEmpty())
            throw base::Error(kNoAnswer);
        co_return tool::ToolResult::success(answer);
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
    }
    co_return tool::ToolResult::error(QStringLiteral("技能执行失败: ") + error);
}

} // namespace agent
