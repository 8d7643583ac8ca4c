/*
 * Builds the card for the bash tool: its own header, then the command, exit code, output sections
 * and any error. buildCommand() first settles success from the record and fills the header, so a
 * card without a record still has a title. commandBlock() and outputSection() then turn the texts
 * into monospace items and mark long ones, giving each a title for the full view.
 */
#include "app/widgets/ai/function_result_renderers/families/result_body_lines.h"
#include "app/widgets/ai/function_result_renderers/families/result_record_fields.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

namespace tavrio {

namespace shell_rows {

using namespace result_lines;
using namespace result_fields;

const QString kSuccessTitle = QStringLiteral("命令执行成功");
const QString kFailureTitle = QStringLiteral("命令执行失败");
const QString kIcon = QStringLiteral("terminal");

constexpr int kShortCommandLines = 3;
constexpr int kShortCommandLength = 200;
constexpr int kShortOutputLines = 10;

ResultBodyItem commandBlock(const QString &command)
{
    ResultBodyItem item = line(Kind::Command, command);
    // Either limit is enough. Three line feeds make four lines and so a long command; a single
    // line becomes long at 201 characters, not at 200.
    item.isLong = command.count(QLatin1Char('\n')) + 1 > kShortCommandLines || command.size() > kShortCommandLength;
    item.maxLines = item.isLong ? kShortCommandLines : 0;
    item.monospace = true;
    item.fullViewTitle = QStringLiteral("命令详情");
    return item;
}

// A final line feed counts as one more (empty) line.
ResultBodyItem outputSection(const QString &label, const QString &output, bool errorKind)
{
    ResultBodyItem item = line(Kind::Code, output, 6);
    item.label = label;
    // Ten lines that each end in a line feed count as eleven and are long; without the last line
    // feed they count as ten and are not.
    item.isLong = output.count(QLatin1Char('\n')) + 1 > kShortOutputLines;
    item.fullViewTitle = label;
    item.monospace = true;
    item.tone = errorKind ? Tone::Error : Tone::Default;
    item.icon = errorKind ? QStringLiteral("error_outline") : kIcon;
    return item;
}

// The exit code, not the metadata, decides the header; the metadata only decides the frame.
void buildCommand(const FunctionResultContext &context, FunctionResultRenderModel &model)
{
    const auto &record = context.record;
    const auto exitCode = integer(record, "exitCode");
    // Kept as a raw value because absent and false must differ: only an explicit boolean false
    // counts against the command, while a missing or non-boolean success leaves the decision to
    // the exit code.
    const base::Json *explicitSuccess = value(record, "success");
    const bool saysFailed = explicitSuccess && explicitSuccess->is_boolean() && !explicitSuccess->get<bool>();
    // An empty optional never equals 0, so a missing or non-integer exit code is a failure. Exit
    // code 0 with success false is one too.
    const bool success = exitCode == 0 && !saysFailed;

    model.ownHeader = true;
    // Taken from the context, not from success above, so the two can differ: a command that exits
    // with 1 gets the error title even if context.failed is false.
    model.failed = context.failed;
    model.icon = kIcon;
    model.title = success ? kSuccessTitle : context.error.value_or(kFailureTitle);
    model.headerTone = success ? FunctionResultRenderModel::HeaderTone::Primary
                               : FunctionResultRenderModel::HeaderTone::Error;
    if (!record)
        return;

    if (const auto command = shown(record, "command"); command && !command->isEmpty())
        model.body << commandBlock(*command);
    // Shown in whatever form the record holds, while the colour follows the strict integer. The
    // text "0" is therefore printed but still styled as an error, because exitCode is empty and
    // compares unequal to 0.
    if (const auto shownCode = shown(record, "exitCode")) {
        ResultBodyItem exitLine = line(Kind::Faded, QStringLiteral("退出码: ") + *shownCode, 6);
        if (exitCode != 0) {
            exitLine.kind = Kind::Small;
            exitLine.tone = Tone::Error;
        }
        model.body << exitLine;
    }
    const QString stdoutText = shown(record, "stdout").value_or(QString());
    const QString stderrText = shown(record, "stderr").value_or(QString());
    if (!stdoutText.isEmpty())
        model.body << outputSection(QStringLiteral("输出"), stdoutText, false);
    if (!stderrText.isEmpty())
        model.body << outputSection(QStringLiteral("错误"), stderrText, true);
    // Looks at the two streams only. A record with no output but an error gets this line and then
    // the error section below.
    if (stdoutText.isEmpty() && stderrText.isEmpty()) {
        ResultBodyItem none = line(Kind::Faded, QStringLiteral("(无输出)"), 6);
        none.italic = true;
        none.tone = Tone::Muted;
        model.body << none;
    }
    if (const auto error = shown(record, "error"))
        model.body << outputSection(QStringLiteral("错误"), *error, true);
}

} // namespace shell_rows

QList<FunctionResultRendererEntry> shellResultRenderers()
{
    using namespace shell_rows;
    return {entry("bash", "执行命令", kSuccessTitle, kFailureTitle, kIcon, buildCommand)};
}

} // namespace tavrio
