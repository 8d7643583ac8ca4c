/*
 * Makes the body items, open actions and registry rows that the result families assemble into
 * cards. The item makers all start from line(), which sets kind, text and gap and leaves the other
 * fields at the defaults of ResultBodyItem. They return plain values, so a builder can adjust an
 * item before appending it to a model.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"

namespace tavrio::result_lines {

// QtWarningMsg is the lowest level enabled by default, so debug messages stay off until a logging
// rule turns them on.
Q_LOGGING_CATEGORY(lcResultRenderers, "tavrio.ai.results", QtWarningMsg)

ResultBodyItem line(Kind kind, const QString &text, int gapAbove)
{
    ResultBodyItem item;
    item.kind = kind;
    item.text = text;
    item.gapAbove = gapAbove;
    return item;
}

ResultBodyItem copyable(const QString &icon, const QString &label, const QString &value)
{
    ResultBodyItem item = line(Kind::Copyable, value);
    item.icon = icon;
    item.label = label;
    item.maxLines = 2;
    item.monospace = true;
    return item;
}

// The keyword is placed in text and the chips list stays empty, the reverse of chips().
ResultBodyItem keywordChip(const QString &keyword, bool monospace)
{
    ResultBodyItem item = line(Kind::Chips, QStringLiteral("关键字: ") + keyword);
    item.tone = Tone::Primary;
    item.monospace = monospace;
    return item;
}

ResultBodyItem chips(const QStringList &texts, Tone tone, const QString &icon)
{
    ResultBodyItem item = line(Kind::Chips, {});
    item.chips = texts;
    item.tone = tone;
    item.icon = icon;
    return item;
}

// Takes both arguments by value and moves them into the item, so callers can pass temporaries or
// keep their own copies.
ResultBodyItem block(QList<ResultBodyItem> children, std::optional<ResultOpenAction> action)
{
    ResultBodyItem item = line(Kind::Item, {});
    item.children = std::move(children);
    item.openAction = std::move(action);
    return item;
}

ResultOpenAction openButton(Target target, const QString &label, const QString &id, const QString &subId)
{
    ResultOpenAction action;
    action.target = target;
    action.label = label;
    action.id = id;
    action.subId = subId;
    return action;
}

FunctionResultRendererEntry entry(const QString &toolName, const QString &chineseTitle, const QString &successTitle,
                                  const QString &failureTitle, const QString &icon, Build build)
{
    // The initialiser is positional, so its order must match the fields of
    // FunctionResultRendererEntry. The icon is given twice, once per outcome.
    return FunctionResultRendererEntry{toolName, chineseTitle, successTitle,    failureTitle,
                                       icon,     icon,         std::move(build)};
}

QString countText(int count, const QString &suffix, const QString &emptyText)
{
    return count < 1 ? emptyText : QStringLiteral("找到 ") + QString::number(count) + suffix;
}

} // namespace tavrio::result_lines
