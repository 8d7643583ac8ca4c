#pragma once

#include "agent/src/agent/tool/builtin/symbol_parser/symbol_parser.h"

#include <QString>

#include <memory>

namespace agent {

enum class Language { dart, python, javascript, typescript, java, cpp, go, rust, kotlin, swift, c, unknown };

// The language of a source file, from the ending of its lower-cased path.
Language detectLanguage(const QString &path);
QString languageDisplayName(Language language);
// The registered parser of the language, built for one file's text.
std::unique_ptr<SymbolParser> createSymbolParser(Language language, QString content);

} // namespace agent
