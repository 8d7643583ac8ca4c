#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace agent {

// JSON longer than this is parsed on a worker thread: a model's call or a
// server's answer of megabytes takes longer to parse than the window may
// wait. Shorter text is parsed at once, as a worker's round trip costs more.
inline constexpr qsizetype kInlineJsonChars = 64 * 1024;

// `text` parsed; throws as base::parseJson does.
QCoro::Task<base::Json> parseJsonAwaited(QString text);
// A peer's message parsed as outside JSON; none when it cannot be read.
QCoro::Task<std::optional<base::Json>> parseOutsideJsonAwaited(QByteArray text);

} // namespace agent
