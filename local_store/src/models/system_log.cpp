#include "local_store/src/models/system_log.h"


namespace local_store {

QString LogLevelExtension::toText(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("DEBUG");
    case LogLevel::warning: return QStringLiteral("WARNING");
    case LogLevel::error: return QStringLiteral("ERROR");
    case LogLevel::info: break;
    }
    return QStringLiteral("INFO");
}

LogLevel LogLevelExtension::fromString(const QString &text)
{
    const QString upper = text.toUpper();
    for (auto level : {LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error}) {
        if (toText(level) == upper)
            return level;
    }
    return LogLevel::info;
}

namespace {

base::SqlValue opt(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
base::SqlValue opt(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
base::SqlValue opt(const std::optional<base::DateTime> &v) { return v ? base::SqlValue(v->ms()) : base::SqlValue{}; }

std::string textForm(const base::Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return "null";
    return value.dump();
}

std::optional<base::DateTime> localTime(const base::RowMap &row, const QString &key)
{
    const auto ms = row.optInt(key);
    if (!ms)
        return std::nullopt;
    return base::DateTime::fromMs(*ms, false);
}

} // namespace

base::RowMap SystemLog::toMap() const
{
    base::RowMap m;
    m.append(QStringLiteral("id"), opt(id));
    m.append(QStringLiteral("uuid"), uuid);
    m.append(QStringLiteral("spaceId"), spaceId);
    m.append(QStringLiteral("level"), LogLevelExtension::toText(level));
    m.append(QStringLiteral("message"), message);
    m.append(QStringLiteral("stackTrace"), opt(stackTrace));
    m.append(QStringLiteral("module"), opt(module));
    m.append(QStringLiteral("timestamp"), timestamp.ms());
    if (extra && extra->is_object()) {
        base::Json texts = base::Json::object();
        for (const auto &[key, value] : extra->items())
            texts[key] = textForm(value);
        m.append(QStringLiteral("extra"), base::jsonToString(texts));
    } else {
        m.append(QStringLiteral("extra"), base::SqlValue{});
    }
    m.append(QStringLiteral("userId"), opt(userId));
    m.append(QStringLiteral("deleted"), deleted.value_or(0));
    m.append(QStringLiteral("deleteTime"), opt(deleteTime));
    m.append(QStringLiteral("createBy"), opt(createBy));
    m.append(QStringLiteral("createTime"), opt(createTime));
    m.append(QStringLiteral("updateBy"), opt(updateBy));
    m.append(QStringLiteral("updateTime"), opt(updateTime));
    return m;
}

SystemLog SystemLog::fromMap(const base::RowMap &row)
{
    SystemLog log;
    log.id = row.optInt(QStringLiteral("id"));
    log.uuid = row.requireText(QStringLiteral("uuid"));
    log.spaceId = row.optText(QStringLiteral("spaceId")).value_or(QString());
    const auto level = row.optText(QStringLiteral("level"));
    log.level = level ? LogLevelExtension::fromString(*level) : LogLevel::info;
    log.message = row.optText(QStringLiteral("message")).value_or(QString());
    log.stackTrace = row.optText(QStringLiteral("stackTrace"));
    log.module = row.optText(QStringLiteral("module"));
    const auto stamp = localTime(row, QStringLiteral("timestamp"));
    log.timestamp = stamp ? *stamp : base::DateTime::now();
    // A damaged extra column never fails the entry.
    const base::SqlValue extra = row.value(QStringLiteral("extra"));
    if (const auto *text = std::get_if<QString>(&extra); text && !text->isEmpty()) {
        auto parsed = base::tryParseJson(*text);
        if (parsed && parsed->is_object())
            log.extra = *parsed;
    }
    log.userId = row.optInt(QStringLiteral("userId"));
    log.deleted = row.optInt(QStringLiteral("deleted"));
    log.deleteTime = localTime(row, QStringLiteral("deleteTime"));
    log.createBy = row.optText(QStringLiteral("createBy"));
    log.createTime = localTime(row, QStringLiteral("createTime"));
    log.updateBy = row.optText(QStringLiteral("updateBy"));
    log.updateTime = localTime(row, QStringLiteral("updateTime"));
    return log;
}

} // namespace local_store
