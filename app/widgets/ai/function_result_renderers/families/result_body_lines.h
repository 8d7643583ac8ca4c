#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Small makers for the lines the result families put below a card's header.
namespace tavrio::result_lines {

using Kind = ResultBodyItem::Kind;
using Tone = ResultBodyItem::Tone;
using Target = ResultOpenAction::Target;

// The result cards' diagnostics, a few lines per card built: off unless the
// logging rule "tavrio.ai.results.debug=true" asks for them.
Q_DECLARE_LOGGING_CATEGORY(lcResultRenderers)

ResultBodyItem line(Kind kind, const QString &text, int gapAbove = -1);
ResultBodyItem copyable(const QString &icon, const QString &label, const QString &value);
// "关键字: " and the keyword, wrapping.
ResultBodyItem keywordChip(const QString &keyword, bool monospace = false);
ResultBodyItem chips(const QStringList &texts, Tone tone, const QString &icon = {});
ResultBodyItem block(QList<ResultBodyItem> children, std::optional<ResultOpenAction> action = std::nullopt);
ResultOpenAction openButton(Target target, const QString &label, const QString &id, const QString &subId = {});

using Build = decltype(FunctionResultRendererEntry::build);
// One registry row whose header icon is the same for both outcomes.
FunctionResultRendererEntry entry(const QString &toolName, const QString &chineseTitle, const QString &successTitle,
                                  const QString &failureTitle, const QString &icon, Build build);

// "找到 " n suffix, or the empty text when n is below 1.
QString countText(int count, const QString &suffix, const QString &emptyText);

} // namespace tavrio::result_lines
