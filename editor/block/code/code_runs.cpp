/*
 * Turns highlight tokens into styled text runs, one per token and in the same order, and lists the
 * font families for code.
 */
#include "editor/block/code/code_runs.h"

namespace editor {

std::vector<RichRun> buildCodeRuns(const QString &code, const HighlightResult &result,
                                   const std::optional<LanguageMode> &, const CodeTheme &theme)
{
    std::vector<RichRun> runs;
    for (const HighlightToken &token : result.tokens) {
        RichRun run;
        // Token offsets index into this very text, so the result must come from parsing the same
        // code; with another text the pieces would be cut at the wrong places.
        run.text = code.mid(token.start, token.length);
        const CodeStyle style = theme.styleFor(token.scopes);
        run.color = style.color;
        // Flags the theme leaves unset become false here, while an unset colour is passed on as it
        // is.
        run.italic = style.italic.value_or(false);
        run.bold = style.bold.value_or(false);
        run.decoration.underline = style.underline.value_or(false);
        runs.push_back(std::move(run));
    }
    return runs;
}

QStringList codeFontFamilies()
{
    return {QStringLiteral("Consolas"),        QStringLiteral("mononoki"),         QStringLiteral("Liberation Mono"),
            QStringLiteral("微软雅黑"),        QStringLiteral("Menlo"),            QStringLiteral("Courier"),
            QStringLiteral("monospace"),       QStringLiteral("Apple Color Emoji"), QStringLiteral("Segoe UI Emoji"),
            QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Symbol"),  QStringLiteral("Android Emoji"),
            QStringLiteral("EmojiSymbols")};
}

} // namespace editor
