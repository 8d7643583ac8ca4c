#include "agent/src/agent/tool/background_json.h"

#include "base/background.h"
#include "base/outside_json.h"

namespace agent {

QCoro::Task<base::Json> parseJsonAwaited(QString text)
{
    if (text.size() <= kInlineJsonChars)
        co_return base::parseJson(text);
    co_return co_await base::runInBackground([text = std::move(text)] { return base::parseJson(text); });
}

QCoro::Task<std::optional<base::Json>> parseOutsideJsonAwaited(QByteArray text)
{
    if (text.size() <= kInlineJsonChars)
        co_return base::tryParseOutsideJson(text);
    co_return co_await base::runInBackground([text = std::move(text)] { return base::tryParseOutsideJson(text); });
}

} // namespace agent
