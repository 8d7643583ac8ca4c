/*
 * Prints AI log lines to the console and passes warnings and errors on to the log of the current
 * space. The console line comes first and does not depend on a space; the log write runs as a
 * detached coroutine whose failure is dropped.
 */
#include "app/service/ai/ai_logger.h"

#include "app/service/log/log_service_impl.h"
#include "app/utils/space_util.h"
#include "base/console.h"

namespace tavrio {

namespace {

const QString kSource = QStringLiteral("AI");

// The log store is not awaited; with no space current there is no log to write.
template<typename F>
void toSpaceLog(F write)
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (spaceId.isEmpty())
        return;
    // The id and the writer are parameters, not captures: parameters live in the coroutine frame,
    // while this lambda object is gone once the call returns at its first suspension.
    [](QString id, F w) -> QCoro::Task<void> {
        try {
            co_await w(LogServiceImpl::getInstance(id));
        } catch (const std::exception &) {
        }
    }(spaceId, std::move(write));
}

QString valueText(const base::Json &v) { return v.is_string() ? base::fromStd(v.get<std::string>()) : base::jsonToString(v); }

} // namespace

void AILogger::debug(const QString &message) { base::printLine(QStringLiteral("【debug】") + message); }

void AILogger::info(const QString &message, const std::optional<base::Json> &extra)
{
    if (!extra) {
        base::printLine(QStringLiteral("【info】") + message);
        return;
    }
    // Values become texts, so 3 prints as "3"; an extra that is no object prints as {}.
    base::Json texts = base::Json::object();
    if (extra->is_object())
        for (auto it = extra->begin(); it != extra->end(); ++it)
            texts[it.key()] = base::toStd(valueText(it.value()));
    base::printLine(QStringLiteral("【info】") + message + u' ' + base::jsonToString(texts));
}

void AILogger::warning(const QString &message, const std::optional<base::Json> &extra)
{
    base::printLine(QStringLiteral("【warning】") + message);
    // Captures copies, since the write may outlive this call's arguments.
    toSpaceLog([message, extra](LogServiceImpl &log) { return log.warning(message, extra, kSource); });
}

void AILogger::error(const QString &message, const std::optional<QString> &error,
                     const std::optional<QString> &stackTrace, const std::optional<base::Json> &extra)
{
    base::printLine(QStringLiteral("【error】") + message + u' ' + error.value_or(QStringLiteral("null")));
    toSpaceLog([message, error, stackTrace, extra](LogServiceImpl &log) {
        return log.error(message, error, kSource, stackTrace, extra);
    });
}

} // namespace tavrio
