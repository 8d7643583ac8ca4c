#include "app/service/ai/shell_command_splitter.h"

#include "app/utils/platform_utils.h"

namespace tavrio {

QStringList ShellTokenizer::tokenize(const QString &command)
{
    QStringList tokens;
    QString word;
    bool escaped = false;
    bool single = false;
    bool dbl = false;
    const auto endWord = [&] {
        if (!word.isEmpty())
            tokens.append(word);
        word.clear();
    };
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (escaped) {
            word.append(c);
            escaped = false;
        } else if (c == u'\\' && !single) {
            escaped = true;
        } else if (c == u'\'' && !dbl) {
            single = !single;
        } else if (c == u'"' && !single) {
            dbl = !dbl;
        } else if (single || dbl) {
            word.append(c);
        } else if (c == u'2' && word.isEmpty() && i + 1 < command.size() && command[i + 1] == u'>') {
            // Only a word that starts with "2>" is a redirection: "file2" stays one word.
            tokens.append(QStringLiteral("2>"));
            ++i;
        } else if (QStringLiteral("&|;><").contains(c)) {
            endWord();
            const QString pair = i + 1 < command.size() ? QString(c) + command[i + 1] : QString(c);
            if (pair == QStringLiteral("&&") || pair == QStringLiteral("||") || pair == QStringLiteral(">>")) {
                tokens.append(pair);
                ++i;
            } else {
                tokens.append(QString(c));
            }
        } else if (c == u' ' || c == u'\t') {
            endWord();
        } else {
            word.append(c);
        }
    }
    if (escaped)
        word.append(u'\\');
    endWord();
    return tokens;
}

QList<QStringList> CommandSplitter::splitTokenList(const QStringList &tokens)
{
    QList<QStringList> parts;
    QStringList current;
    for (const QString &t : tokens) {
        if (isShellSeparator(t)) {
            if (!current.isEmpty())
                parts.append(current);
            current.clear();
        } else {
            current.append(t);
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

QStringList CommandSplitter::split(const QString &command)
{
    QStringList out;
    if (command.isEmpty())
        return out;
    for (const QStringList &part : splitTokenList(ShellTokenizer::tokenize(command))) {
        const QString joined = part.join(u' ');
        if (!joined.trimmed().isEmpty())
            out.append(joined);
    }
    return out;
}

bool CommandSplitter::isCompound(const QString &command)
{
    if (command.isEmpty())
        return false;
    const QStringList tokens = ShellTokenizer::tokenize(command);
    return std::any_of(tokens.begin(), tokens.end(), [](const QString &t) { return isShellSeparator(t); });
}

} // namespace tavrio
