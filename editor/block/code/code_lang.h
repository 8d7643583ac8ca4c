#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace editor {

// The highlighter's definition of a language, named by its module.
struct LanguageMode
{
    QString module;
    bool operator==(const LanguageMode &) const = default;
};

// Every name the language picker offers, in its order.
const QStringList &codeLanguageNames();
// The mode stored under an exact, case-sensitive name; none for other names.
std::optional<LanguageMode> codeLanguageMode(const QString &name);

} // namespace editor
