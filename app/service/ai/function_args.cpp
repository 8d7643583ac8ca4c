#include "app/service/ai/function_args.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace tavrio {

namespace {

[[noreturn]] void wrongType(const char *key, const char *what)
{
    throw std::invalid_argument(std::string("参数 ") + key + " " + what);
}

} // namespace

base::Json property(const char *type, const char *description)
{
    return base::Json{{"type", type}, {"description", description}};
}

base::Json property(const char *type, const char *description, base::Json fallback)
{
    return base::Json{{"type", type}, {"description", description}, {"default", std::move(fallback)}};
}

base::Json functionSchema(base::Json properties, std::initializer_list<const char *> required)
{
    base::Json s{{"type", "object"}, {"properties", properties.is_null() ? base::Json::object() : std::move(properties)}};
    if (required.size() > 0) {
        base::Json list = base::Json::array();
        for (const char *r : required)
            list.push_back(r);
        s["required"] = std::move(list);
    }
    return s;
}

bool given(const base::Json &args, const char *key)
{
    return args.contains(key) && !args[key].is_null();
}

std::optional<QString> textArg(const base::Json &args, const char *key)
{
    if (!given(args, key))
        return std::nullopt;
    if (!args[key].is_string())
        wrongType(key, "不是文本");
    return base::fromStd(args[key].get<std::string>());
}

std::optional<qint64> intArg(const base::Json &args, const char *key)
{
    if (!given(args, key))
        return std::nullopt;
    const base::Json &v = args[key];
    if (v.is_number_integer())
        return v.get<qint64>();
    if (!v.is_number())
        wrongType(key, "不是数字");
    const double d = v.get<double>();
    if (std::trunc(d) != d)
        wrongType(key, "不是整数");
    return qint64(d);
}

std::optional<bool> boolArg(const base::Json &args, const char *key)
{
    if (!given(args, key))
        return std::nullopt;
    if (!args[key].is_boolean())
        wrongType(key, "不是布尔值");
    return args[key].get<bool>();
}

std::optional<QStringList> listArg(const base::Json &args, const char *key)
{
    if (!given(args, key))
        return std::nullopt;
    if (!args[key].is_array())
        wrongType(key, "不是列表");
    QStringList out;
    for (const auto &item : args[key]) {
        if (!item.is_string())
            wrongType(key, "不是文本列表");
        out.append(base::fromStd(item.get<std::string>()));
    }
    return out;
}

} // namespace tavrio
