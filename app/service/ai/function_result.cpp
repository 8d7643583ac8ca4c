#include "app/service/ai/function_result.h"

#include "agent/src/agent/tool/tool_answer_bound.h"

#include <algorithm>
#include <vector>

namespace tavrio {

namespace {

// The characters (UTF-16 units) a UTF-8 text holds.
qint64 charsOf(const std::string &text)
{
    qint64 chars = 0;
    for (const char c : text) {
        const uchar b = uchar(c);
        if ((b & 0xC0) != 0x80)
            chars += b >= 0xF0 ? 2 : 1;
    }
    return chars;
}

void collectTexts(base::Json &value, std::vector<std::string *> &texts)
{
    if (value.is_string()) {
        texts.push_back(value.get_ptr<std::string *>());
    } else if (value.is_structured()) {
        for (auto &item : value)
            collectTexts(item, texts);
    }
}

// What one byte of a text takes in the JSON written out: control characters
// and quotes are escaped.
std::size_t writtenWidth(uchar b)
{
    if (b == '"' || b == '\\' || b == '\b' || b == '\f' || b == '\n' || b == '\r' || b == '\t')
        return 2;
    return b < 0x20 ? 6 : 1;
}

std::size_t writtenSize(const std::string &text)
{
    std::size_t size = 0;
    for (const char c : text)
        size += writtenWidth(uchar(c));
    return size;
}

// The note a cut text ends with; its widest form is what is reserved for it.
std::string cutNote(qint64 total, qint64 kept)
{
    return QStringLiteral("…[已截断: 共 %1 个字符，只保留了前 %2 个]").arg(total).arg(kept).toStdString();
}

// Cuts `text` so that it writes out in at most `keep` bytes before its note.
void cutText(std::string &text, std::size_t keep)
{
    std::size_t end = 0;
    std::size_t written = 0;
    while (end < text.size() && written + writtenWidth(uchar(text[end])) <= keep)
        written += writtenWidth(uchar(text[end++]));
    while (end > 0 && end < text.size() && (uchar(text[end]) & 0xC0) == 0x80)
        --end;
    const qint64 total = charsOf(text);
    text.resize(end);
    text += cutNote(total, charsOf(text));
}

} // namespace

FunctionResult FunctionResult::bounded(FunctionResult result, qsizetype maxBytes)
{
    if (result.error)
        result.error = agent::boundToolAnswer(*result.error, maxBytes);
    if (!result.data)
        return result;
    const std::size_t size = result.data->dump().size();
    if (size <= std::size_t(maxBytes))
        return result;
    std::vector<std::string *> texts;
    collectTexts(*result.data, texts);
    std::vector<std::size_t> written;
    written.reserve(texts.size());
    for (const std::string *text : texts)
        written.push_back(writtenSize(*text));
    // The longest texts give way first: the cap `c` where what they lose brings the whole under the bound.
    const std::size_t note = cutNote(qint64(size), qint64(size)).size();
    const auto sizeAt = [&](std::size_t cap) {
        std::size_t total = size;
        for (const std::size_t w : written)
            if (w > cap)
                total = total - (w - cap) + note;
        return total;
    };
    std::size_t low = 0;
    std::size_t high = 0;
    for (const std::size_t w : written)
        high = std::max(high, w);
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (sizeAt(mid) <= std::size_t(maxBytes))
            low = mid;
        else
            high = mid - 1;
    }
    if (sizeAt(low) <= std::size_t(maxBytes) && low >= 64) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (written[i] > low)
                cutText(*texts[i], low);
        if (result.data->is_object() && !result.data->contains("truncated"))
            (*result.data)["truncated"] = true;
        return result;
    }
    // Past its texts, a structure of that size says only what it was.
    result.data = base::Json{
        {"truncated", true},
        {"message",
         QStringLiteral("结果过大（%1 字节），超过上限 %2 字节，已省略").arg(size).arg(maxBytes).toStdString()}};
    return result;
}

FunctionResult FunctionResult::success(const QString &functionName, base::Json data)
{
    return FunctionResult{functionName, true, std::move(data), std::nullopt};
}

FunctionResult FunctionResult::failure(const QString &functionName, const QString &error)
{
    return FunctionResult{functionName, false, std::nullopt, error};
}

base::Json FunctionResult::toJson() const
{
    base::Json out = base::Json::object();
    out["functionName"] = base::toStd(functionName);
    out["isSuccess"] = isSuccess;
    out["data"] = data ? *data : base::Json();
    out["error"] = error ? base::Json(base::toStd(*error)) : base::Json();
    return out;
}

} // namespace tavrio
