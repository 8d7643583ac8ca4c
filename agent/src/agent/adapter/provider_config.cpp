/*
 * Converts provider settings between JSON maps and typed config objects, filling defaults on the
 * way in. Reading treats a missing key and a null alike for most settings, and a number or stop
 * list of the wrong type raises TypeError instead of being ignored. ProviderConfig reads the
 * provider first, since the model, base URL and streaming defaults depend on it. Checking that the
 * result is usable is a separate step, validate, which fromMap does not run.
 */
#include "agent/src/agent/adapter/provider_config.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

namespace {

// The pointer refers into the map itself, so it must not outlive the map or a change to it.
const base::Json *present(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

std::optional<double> number(const base::Json &map, const char *key)
{
    const base::Json *v = present(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw TypeError(QStringLiteral("%1: expected a number").arg(QLatin1String(key)));
    return v->get<double>();
}

} // namespace

LLMOptions LLMOptions::fromMap(const base::Json &map)
{
    LLMOptions o;
    // The default applies only to a missing or null value, so an explicit 0 stays 0.
    o.temperature = number(map, "temperature").value_or(0.7);
    // The fraction is cut off: 99.9 becomes 99.
    if (auto v = number(map, "maxTokens"))
        o.maxTokens = int(*v);
    o.topP = number(map, "topP");
    o.reasoningEffort = map_read::optText(map, "reasoningEffort");
    if (const base::Json *stop = present(map, "stop")) {
        if (!stop->is_array())
            throw TypeError(QStringLiteral("stop: expected a list"));
        QStringList list;
        for (const auto &s : *stop) {
            if (!s.is_string())
                throw TypeError(QStringLiteral("stop: expected texts"));
            list.append(base::fromStd(s.get<std::string>()));
        }
        o.stop = list;
    }
    return o;
}

// Unset optional settings are omitted rather than written as null; temperature always has a value
// and is always written.
base::Json LLMOptions::toMap() const
{
    base::Json m = base::Json::object();
    m["temperature"] = temperature;
    if (maxTokens) m["maxTokens"] = *maxTokens;
    if (reasoningEffort) m["reasoningEffort"] = base::toStd(*reasoningEffort);
    if (topP) m["topP"] = *topP;
    if (stop) {
        base::Json list = base::Json::array();
        for (const QString &s : *stop)
            list.push_back(base::toStd(s));
        m["stop"] = std::move(list);
    }
    return m;
}

ProviderConfig ProviderConfig::fromMap(const base::Json &map)
{
    ProviderConfig c;
    // Matching ignores case, and an unknown name falls back to openai just as a missing one does.
    c.provider = llmProviderFromName(map_read::optText(map, "provider").value_or(QStringLiteral("openai")).toLower())
                     .value_or(LLMProvider::openai);
    c.model = map_read::optText(map, "model").value_or(QStringLiteral("gpt-4o"));
    // The general default does not suit ollama, so it is swapped here. An explicit "gpt-4o" is
    // swapped too, since by now it looks the same as the default.
    if (c.provider == LLMProvider::ollama && c.model == QLatin1String("gpt-4o"))
        c.model = QStringLiteral("llama3");
    c.apiKey = map_read::optText(map, "apiKey");
    c.baseUrl = map_read::optText(map, "baseUrl");
    if (c.provider == LLMProvider::ollama && (!c.baseUrl || c.baseUrl->isEmpty()))
        c.baseUrl = QString::fromLatin1(kOllamaDefaultBaseUrl);
    if (const base::Json *o = present(map, "options"))
        c.options = LLMOptions::fromMap(*o);
    c.organization = map_read::optText(map, "organization");
    if (const base::Json *comp = present(map, "compression"))
        c.compression = *comp;
    if (const base::Json *retry = present(map, "retry"))
        c.retry = RetryConfig::fromMap(*retry);
    const bool defaultStream = c.provider != LLMProvider::deepseek;
    // A present "streamEnabled" wins, even as null; "stream" is the older key.
    const char *streamKey = map.contains("streamEnabled") ? "streamEnabled" : "stream";
    c.streamEnabled = map_read::optBool(map, streamKey).value_or(defaultStream);
    // Milliseconds take precedence, and seconds are read only when they are absent. Seconds are
    // cut to whole numbers before scaling, so 2.5 gives 2000.
    if (auto ms = number(map, "requestTimeoutMs"))
        c.requestTimeoutMs = qint64(*ms);
    else if (auto s = number(map, "timeoutSeconds"))
        c.requestTimeoutMs = qint64(*s) * 1000;
    // Zero or a negative value is ignored and leaves the member as it was initialised.
    if (auto ms = number(map, "streamIdleTimeoutMs"); ms && *ms > 0)
        c.streamIdleTimeoutMs = qint64(*ms);
    return c;
}

// The output includes the apiKey as it is, so treat the map as confidential. Timeouts are written
// in milliseconds only: a config read from timeoutSeconds 30 comes back as requestTimeoutMs 30000.
base::Json ProviderConfig::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["provider"] = base::toStd(llmProviderName(provider));
    m["model"] = base::toStd(model);
    m["apiKey"] = orNull(apiKey);
    m["baseUrl"] = orNull(baseUrl);
    m["options"] = options.toMap();
    m["organization"] = orNull(organization);
    if (compression) m["compression"] = *compression;
    if (retry) m["retry"] = retry->toMap();
    m["streamEnabled"] = streamEnabled;
    if (requestTimeoutMs) m["requestTimeoutMs"] = *requestTimeoutMs;
    if (streamIdleTimeoutMs) m["streamIdleTimeoutMs"] = *streamIdleTimeoutMs;
    return m;
}

void ProviderConfig::validate() const
{
    if (model.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("model 不能为空"));
    // ollama is the one provider accepted without a key; for the others an empty key counts as
    // missing.
    if (provider != LLMProvider::ollama && (!apiKey || apiKey->isEmpty()))
        throw base::InvalidArgumentError(llmProviderName(provider) + QStringLiteral(" 需要 apiKey"));
}

// Names only the provider and model, which keeps the apiKey out of text built from it.
QString ProviderConfig::toString() const
{
    return QStringLiteral("ProviderConfig(provider: LLMProvider.") + llmProviderName(provider) + QStringLiteral(", model: ")
        + model + u')';
}

} // namespace agent
