/*
 * Builds function result messages for tests and writes the render model made from one as plain
 * text, so that a card can be compared or printed as strings. dumpModel writes the header, passes
 * the body items through dumpItem, which calls itself for children, and ends with the card's
 * button from dumpAction. Nothing is kept between calls, so the text depends on the model alone.
 */
#include "app/tests/widgets/ai/function_result_renderers/result_model_dump.h"

namespace tavrio::test {

ChatMessage resultMessage(const QString &tool, const char *resultJson, bool isError,
                          const std::optional<QString> &errorMessage)
{
    ChatMessage message = ChatMessage::makeFunctionResult(tool, resultJson ? QString::fromUtf8(resultJson) : QString(),
                                                          errorMessage, QStringLiteral("msg_test"), isError);
    // makeFunctionResult takes a plain QString, so a null resultJson goes in as an empty string
    // and the optional is cleared afterwards. Without the reset, a missing result would look like
    // one that is present but blank.
    if (!resultJson)
        message.functionResult.reset();
    return message;
}

namespace {

QString kindName(ResultBodyItem::Kind kind)
{
    using Kind = ResultBodyItem::Kind;
    // There is no default label, so a compiler can warn when a new kind lacks a name.
    switch (kind) {
    case Kind::Title: return QStringLiteral("Title");
    case Kind::Text: return QStringLiteral("Text");
    case Kind::Faded: return QStringLiteral("Faded");
    case Kind::Copyable: return QStringLiteral("Copyable");
    case Kind::Code: return QStringLiteral("Code");
    case Kind::Chips: return QStringLiteral("Chips");
    case Kind::Small: return QStringLiteral("Small");
    case Kind::Item: return QStringLiteral("Item");
    case Kind::Command: return QStringLiteral("Command");
    }
    return {};
}

QString targetName(ResultOpenAction::Target target)
{
    using Target = ResultOpenAction::Target;
    switch (target) {
    case Target::Note: return QStringLiteral("Note");
    case Target::Task: return QStringLiteral("Task");
    case Target::DocumentGroup: return QStringLiteral("Group");
    case Target::DocumentRepository: return QStringLiteral("Repo");
    }
    return {};
}

// A nested item comes out on one line: an Item with children Title "A" and Small "B" gives
// "Item[Title: A; Small: B]".
QString dumpItem(const ResultBodyItem &item)
{
    using Kind = ResultBodyItem::Kind;
    QString line = kindName(item.kind);
    switch (item.kind) {
    case Kind::Copyable: line += QStringLiteral(": ") + item.label + QStringLiteral("=") + item.text; break;
    case Kind::Chips:
        // The lead chip, when there is one, in brackets.
        line += QStringLiteral(": ");
        // A lead chip "x" before chips "a" and "b" gives "Chips: [x] a, b"; without it the line is
        // "Chips: a, b".
        if (!item.text.isEmpty())
            line += QStringLiteral("[") + item.text + QStringLiteral("] ");
        line += item.chips.join(QStringLiteral(", "));
        break;
    case Kind::Code: line += QStringLiteral(" ") + item.label + QStringLiteral(": ") + item.text; break;
    case Kind::Item: {
        QStringList children;
        for (const ResultBodyItem &child : item.children)
            children << dumpItem(child);
        line += QStringLiteral("[") + children.join(QStringLiteral("; ")) + QStringLiteral("]");
        if (item.openAction)
            line += QStringLiteral(" -> ") + dumpAction(item.openAction);
        break;
    }
    default: line += QStringLiteral(": ") + item.text; break;
    }
    if (item.isLong)
        line += QStringLiteral(" (long)");
    return line;
}

} // namespace

QString dumpAction(const std::optional<ResultOpenAction> &action)
{
    if (!action)
        return QStringLiteral("none");
    // Gives for example "打开任务 Task t1/i1"; with an empty subId the slash goes too, leaving "打开任务
    // Task t1".
    QString text = action->label + QStringLiteral(" ") + targetName(action->target) + QStringLiteral(" ") + action->id;
    if (!action->subId.isEmpty())
        text += QStringLiteral("/") + action->subId;
    return text;
}

QStringList dumpModel(const FunctionResultRenderModel &model)
{
    QStringList lines{QStringLiteral("header: ") + model.title
                      + (model.failed ? QStringLiteral(" (failed)") : QString())};
    for (const ResultBodyItem &item : model.body)
        lines << dumpItem(item);
    // The tappable mark is part of the button's line, so it shows only for a model that has an
    // open action.
    if (model.openAction)
        lines << QStringLiteral("open: ") + dumpAction(model.openAction)
                     + (model.tappable ? QStringLiteral(" (tappable)") : QString());
    return lines;
}

} // namespace tavrio::test

namespace tavrio::test {

std::string shownModel(const FunctionResultRenderModel &model)
{
    return dumpModel(model).join(QLatin1Char('\n')).toStdString();
}

} // namespace tavrio::test
