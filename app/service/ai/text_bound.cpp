#include "app/service/ai/text_bound.h"

#include "base/input_bounds.h"

namespace tavrio {

const ConfigSetting<qint64> &TextBound::setting()
{
    static const ConfigSetting<qint64> bound{QStringLiteral("mcp_max_body_bytes"), base::kDefaultTextBoundBytes};
    return bound;
}

qint64 TextBound::bytes()
{
    const qint64 value = setting().value();
    return value > 0 ? value : base::kDefaultTextBoundBytes;
}

QString TextBound::describe(qint64 bytes)
{
    return base::describeBytes(bytes);
}

QString TextBound::tooLargeText(qint64 size, qint64 bound)
{
    return QStringLiteral("内容过大: %1 字节，超过上限 %2").arg(size).arg(describe(bound));
}

std::optional<QString> TextBound::refusalFor(const base::Json &arguments)
{
    const qint64 bound = bytes();
    const qint64 size = qint64(arguments.dump().size());
    if (size <= bound)
        return std::nullopt;
    return tooLargeText(size, bound);
}

} // namespace tavrio
