/*
 * Builds shortened copies of permission and confirmation requests, so that a question can be shown
 * without carrying the whole call. Single texts go through questionText, which cuts them and
 * appends a note, while nested JSON goes through bounded, which walks it recursively and draws on
 * one running budget. In a confirmation, the title, message, options and data all spend from the
 * same budget in that order. The requests passed in are never changed.
 */
#include "agent/src/agent/tool/question_view.h"

#include "agent/src/agent/tool/tool_answer_bound.h"

#include <algorithm>

namespace agent {
namespace {

QString leftOut(qsizetype total, qsizetype kept)
{
    return QStringLiteral("…[共 %1 个字符，只显示了前 %2 个，省略了 %3 个]").arg(total).arg(kept).arg(total - kept);
}

QString membersLeftOut(std::size_t count)
{
    return QStringLiteral("[另有 %1 项未显示]").arg(count);
}

// The budget is passed by reference, so what one branch spends is gone for its later siblings and
// their children. It can fall below zero because the cut note is charged too, hence the clamps and
// the <= 0 tests.
base::Json bounded(const base::Json &value, qsizetype &budget)
{
    if (value.is_string()) {
        const QString text = questionText(base::fromStd(value.get<std::string>()),
                                          std::clamp<qsizetype>(budget, 0, kQuestionTextChars));
        budget -= text.size();
        return base::toStd(text);
    }
    if (value.is_array()) {
        base::Json out = base::Json::array();
        std::size_t index = 0;
        for (const base::Json &item : value) {
            if (budget <= 0) {
                // The index counts the members already copied. With a budget of 32768, an array of
                // 5000 numbers shows 4096 of them at 8 each, and the note reports the other 904.
                out.push_back(base::toStd(membersLeftOut(value.size() - index)));
                break;
            }
            out.push_back(bounded(item, budget));
            ++index;
        }
        return out;
    }
    if (value.is_object()) {
        base::Json out = base::Json::object();
        std::size_t index = 0;
        for (const auto &[key, item] : value.items()) {
            if (budget <= 0) {
                out["…"] = base::toStd(membersLeftOut(value.size() - index));
                break;
            }
            const QString name = questionText(base::fromStd(key), std::clamp<qsizetype>(budget, 0, 256));
            budget -= name.size();
            out[base::toStd(name)] = bounded(item, budget);
            ++index;
        }
        return out;
    }
    // Numbers, booleans and nulls are copied whole at a flat price, so a long list of them still
    // uses up the budget.
    budget -= 8;
    return value;
}

std::optional<QString> boundedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return questionText(*text);
}

} // namespace

QString questionText(const QString &text, qsizetype keep)
{
    if (text.size() <= keep)
        return text;
    const qsizetype note = leftOut(text.size(), text.size()).size();
    // If the note alone is longer than the limit, no text is kept and only the note remains.
    const QString kept = leadingChars(text, std::max<qsizetype>(keep - note, 0));
    return kept + leftOut(text.size(), kept.size());
}

// The budget is taken by value, giving bounded a local count to run down.
base::Json questionArguments(const base::Json &arguments, qsizetype budget)
{
    return bounded(arguments, budget);
}

AgentPermissionRequest permissionView(const AgentPermissionRequest &request)
{
    AgentPermissionRequest view = request;
    view.description = questionText(request.description);
    view.functionName = questionText(request.functionName, 256);
    view.permissionArgValue = boundedText(request.permissionArgValue);
    // A pattern the view cannot show whole is not offered: a cut one would
    // allow something else than what was suggested.
    if (request.suggestedPattern && request.suggestedPattern->size() > kQuestionTextChars)
        view.suggestedPattern.reset();
    if (request.data)
        view.data = questionArguments(*request.data);
    return view;
}

AgentConfirmRequest confirmView(const AgentConfirmRequest &request)
{
    AgentConfirmRequest view = request;
    qsizetype budget = kQuestionViewChars;
    const auto take = [&budget](const QString &text) {
        const QString kept = questionText(text, std::clamp<qsizetype>(budget, 0, kQuestionTextChars));
        budget -= kept.size();
        return kept;
    };
    view.title = take(request.title);
    view.message = take(request.message);
    view.options.clear();
    for (const ConfirmOption &option : request.options) {
        // An option is offered with its key whole, or not at all: the answer names it.
        if (budget <= 0 || option.key.size() > kQuestionTextChars)
            break;
        ConfirmOption shown = option;
        budget -= option.key.size();
        shown.label = take(option.label);
        if (option.description)
            shown.description = take(*option.description);
        view.options << shown;
    }
    // The loop above stops at the first option it cannot offer, so the shown ones are a prefix and
    // the difference in size is the number dropped.
    if (view.options.size() < request.options.size())
        view.message += QStringLiteral("\n")
                        + membersLeftOut(std::size_t(request.options.size() - view.options.size()));
    if (request.data)
        view.data = questionArguments(*request.data, std::max<qsizetype>(budget, 0));
    return view;
}

} // namespace agent
