#include "agent/src/agent/tool/tool_answer_bound.h"

#include <algorithm>

namespace agent {

QString leadingChars(const QString &text, qsizetype keep)
{
    if (keep >= text.size())
        return text;
    keep = std::max<qsizetype>(keep, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

QString boundToolAnswer(QString text, qsizetype bound)
{
    if (text.size() <= bound)
        return text;
    const qsizetype total = text.size();
    // The note's own length depends on the kept count; the widest form is reserved.
    const QString widest = QStringLiteral("\n\n[结果过长，已截断: 共 %1 个字符，只保留了前 %1 个，省略了 %1 个]").arg(total);
    const QString kept = leadingChars(text, bound - widest.size());
    return kept
           + QStringLiteral("\n\n[结果过长，已截断: 共 %1 个字符，只保留了前 %2 个，省略了 %3 个]")
                 .arg(total)
                 .arg(kept.size())
                 .arg(total - kept.size());
}

} // namespace agent
