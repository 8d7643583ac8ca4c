/*
 * Builds a skill from a stored record and offers it as a single tool. fromEntity checks the JSON
 * config and passes its values to the constructor, but the tool itself is created only by
 * initialize, so tools() is empty until that has run.
 */
#include "agent/src/skill/config/config_skill.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/skill/config/config_tool_adapter.h"

#include <stdexcept>

namespace agent {

std::shared_ptr<ConfigSkill> ConfigSkill::fromEntity(const AiEmployeeSkillEntity &entity)
{
    base::Json config = base::Json::object();
    if (entity.config && !entity.config->trimmed().isEmpty()) {
        // With exceptions turned off, a syntax error yields a discarded value, which the next test
        // turns into a FormatError.
        config = base::Json::parse(entity.config->toStdString(), nullptr, false);
        if (config.is_discarded())
            throw FormatError(QStringLiteral("技能配置不是有效的 JSON"));
        if (!config.is_object())
            throw FormatError(QStringLiteral("技能配置必须是 JSON 对象"));
    }
    // Tells whether a key holds a usable value. A missing or null key returns false and the
    // default stays; a wrong kind throws, so requires_permission set to "yes" is an error while
    // null means false.
    const auto member = [&](const char *key, auto check) {
        const auto it = config.find(key);
        if (it == config.end() || it->is_null())
            return false;
        if (!check(*it))
            throw TypeError(QStringLiteral("技能配置字段类型错误: ") + QString::fromUtf8(key));
        return true;
    };
    QString prompt;
    if (member("prompt", [](const base::Json &v) { return v.is_string(); }))
        prompt = base::fromStd(config.at("prompt").get<std::string>());
    base::Json parameters = base::Json::object();
    if (member("parameters", [](const base::Json &v) { return v.is_object(); }))
        parameters = config.at("parameters");
    bool requiresPermission = false;
    if (member("requires_permission", [](const base::Json &v) { return v.is_boolean(); }))
        requiresPermission = config.at("requires_permission").get<bool>();
    return std::make_shared<ConfigSkill>(entity.uuid, entity.name, entity.description.value_or(QString()), prompt,
                                         parameters, requiresPermission);
}

ConfigSkill::ConfigSkill(QString id, QString name, QString description, QString prompt, base::Json parameters,
                         bool requiresPermission)
    : _id(std::move(id)), _name(std::move(name)), _description(std::move(description)), _prompt(std::move(prompt)),
      _parameters(std::move(parameters)), _requiresPermission(requiresPermission)
{
}

ConfigSkill::~ConfigSkill() = default;

QList<std::shared_ptr<AgentTool>> ConfigSkill::tools() const
{
    if (!_tool)
        return {};
    return {_tool};
}

QCoro::Task<void> ConfigSkill::initialize()
{
    // Checked first because left(8) would quietly accept a shorter id. The id "abcdefgh-1" gives
    // "cfg_abcdefgh". As this is a coroutine, the exception reaches the caller when the task is
    // awaited.
    if (_id.size() < 8)
        throw std::out_of_range(QStringLiteral("技能 id 过短: ").append(_id).toStdString());
    _tool = std::make_shared<ConfigToolAdapter>(QStringLiteral("cfg_") + _id.left(8), _name, _description, _prompt,
                                                _parameters, _requiresPermission);
    co_return;
}

QCoro::Task<void> ConfigSkill::dispose()
{
    // The tool is kept, so tools() still returns it after dispose.
    co_return;
}

} // namespace agent
