#include "app/service/ai/permission_rule_mode.h"

namespace tavrio {

namespace {

struct ModeTexts
{
    PermissionRuleMode mode;
    const char *name;
    const char *label;
    const char *description;
    const char *badge;
};

const ModeTexts kModes[] = {
    {PermissionRuleMode::exact, "exact", "精确匹配", "匹配完整的参数值", "精确"},
    {PermissionRuleMode::regex, "regex", "正则匹配", "使用正则表达式匹配参数值", "正则"},
    {PermissionRuleMode::all, "all", "全部允许", "匹配该类型所有操作，不检查参数", "全部"},
};

const ModeTexts &texts(PermissionRuleMode mode)
{
    return kModes[int(mode)];
}

} // namespace

const QList<PermissionRuleMode> &PermissionRuleModes::all()
{
    static const QList<PermissionRuleMode> modes{PermissionRuleMode::exact, PermissionRuleMode::regex,
                                                 PermissionRuleMode::all};
    return modes;
}

QString PermissionRuleModes::name(PermissionRuleMode mode)
{
    return QString::fromUtf8(texts(mode).name);
}

PermissionRuleMode PermissionRuleModes::fromString(const QString &text)
{
    for (const ModeTexts &m : kModes)
        if (text == QLatin1String(m.name))
            return m.mode;
    return PermissionRuleMode::regex;
}

QString PermissionRuleModes::label(PermissionRuleMode mode)
{
    return QString::fromUtf8(texts(mode).label);
}

QString PermissionRuleModes::description(PermissionRuleMode mode)
{
    return QString::fromUtf8(texts(mode).description);
}

QString PermissionRuleModes::badge(PermissionRuleMode mode)
{
    return QString::fromUtf8(texts(mode).badge);
}

} // namespace tavrio
