#pragma once

#include <QString>

#include <string>

namespace agent {

// The most characters one tool answer hands the model and the chat store,
// whatever the tool: above what any built-in tool answers within its own
// bounds (a whole file of 200 KB, two streams of a command), and what a chat
// holding the answer still loads, shows and sends again with every message.
inline constexpr qsizetype kToolAnswerMaxChars = 512 * 1024;

// `text` cut to at most `bound` characters, never inside a surrogate pair,
// its last line saying how much was left out; unchanged when it fits.
QString boundToolAnswer(QString text, qsizetype bound = kToolAnswerMaxChars);

// The same for a UTF-8 text, converting no more of it than it keeps.
QString boundToolAnswerUtf8(const std::string &utf8, qsizetype bound = kToolAnswerMaxChars);

// How many characters a cut answer of `total` keeps within `bound`, and the
// line after them that says so.
qsizetype toolAnswerKept(qsizetype total, qsizetype bound = kToolAnswerMaxChars);
QString toolAnswerCutNote(qsizetype total, qsizetype kept);

// The first `keep` characters of `text`, never ending inside a surrogate pair.
QString leadingChars(const QString &text, qsizetype keep);

} // namespace agent
