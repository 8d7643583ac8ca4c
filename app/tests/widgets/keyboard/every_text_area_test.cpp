#include "app/tests/widgets/keyboard/source_scan.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace tavrio::test {

namespace {

// Every multi-line field the sources make is named for assistive tools: read
// without a name, a text area is a blank among a dialog's fields, and where the
// keyboard lands as the dialog opens nothing says what to type.
TEST(EveryTextArea, IsNamedWhereItIsMade)
{
    const QRegularExpression made(QStringLiteral(
        R"((?:auto\s*\*\s*)?([\w.>-]+)\s*=\s*(named\s*\(\s*)?new\s+(QPlainTextEdit|QTextEdit|QTextBrowser)\b)"));
    int found = 0;
    for (const auto &[path, code] : viewSources()) {
        if (!path.endsWith(QStringLiteral(".cpp")))
            continue;
        for (auto m = made.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            ++found;
            if (!match.captured(2).isEmpty())
                continue;
            const QString variable = match.captured(1);
            // Named itself, or through the one variable it is handed to.
            bool nameSet = code.contains(variable + QStringLiteral("->setAccessibleName("));
            const QRegularExpression handed(QStringLiteral(R"((\w+)\s*=\s*)") + QRegularExpression::escape(variable)
                                            + QStringLiteral(R"(\s*;)"));
            for (auto h = handed.globalMatch(code); h.hasNext() && !nameSet;)
                nameSet = code.contains(h.next().captured(1) + QStringLiteral("->setAccessibleName("));
            EXPECT_TRUE(nameSet) << path.toStdString() << " line " << code.left(match.capturedStart()).count(u'\n') + 1
                                 << ": the " << match.captured(3).toStdString() << " " << variable.toStdString()
                                 << " is given no accessible name";
        }
    }
    EXPECT_GE(found, 20) << "the sources were not read from TAVRIO_SOURCE_DIR";
}

} // namespace
} // namespace tavrio::test
