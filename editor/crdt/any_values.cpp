/*
 * Turns JSON and text elements into CRDT values, and reads such values back as plain optionals.
 * The readers check the value's kind before converting, so a mismatch gives none instead of a
 * converted value. fromJson and mapFromJson call each other to copy nested data. The two attribute
 * builders write an element's set fields into a map and pass strings through ownedCopy, so the map
 * shares no heap buffer with the element.
 */
#include "editor/crdt/any_values.h"

#include "editor/block/element/pryx_text_element.h"

namespace editor::any_values {

using crdt::Any;

std::optional<QString> optString(const Any &value)
{
    if (value.kind() != Any::Kind::String)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> optInt(const Any &value)
{
    if (value.kind() != Any::Kind::Int)
        return std::nullopt;
    return value.toInt();
}

std::optional<double> optReal(const Any &value)
{
    // Whole numbers count as reals here: Int 3 gives 3.0. The reverse does not hold, as optInt
    // turns down a Double 3.0.
    if (value.kind() != Any::Kind::Double && value.kind() != Any::Kind::Int)
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> optBool(const Any &value)
{
    if (value.kind() != Any::Kind::Bool)
        return std::nullopt;
    return value.toBool();
}

Any fromJson(const base::Json &value)
{
    switch (value.type()) {
    case base::Json::value_t::boolean: return Any(value.get<bool>());
    case base::Json::value_t::number_integer:
    case base::Json::value_t::number_unsigned: return Any(value.get<qint64>());
    case base::Json::value_t::number_float: return Any(value.get<double>());
    case base::Json::value_t::string: return Any(base::fromStd(value.get<std::string>()));
    case base::Json::value_t::array: {
        crdt::AnyList list;
        // Each nesting level of the JSON adds a level of recursion, and list order is kept.
        for (const auto &item : value)
            list.push_back(fromJson(item));
        return Any(std::move(list));
    }
    case base::Json::value_t::object: return Any(mapFromJson(value));
    // JSON null ends up here and becomes a default-constructed Any, so a null entry keeps its
    // place in a list or its key in a map.
    default: return Any();
    }
}

crdt::AnyMap mapFromJson(const base::Json &object)
{
    crdt::AnyMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.set(QString::fromStdString(it.key()), fromJson(it.value()));
    return map;
}

QString ownedCopy(const QString &text)
{
    // A literal's data is static: nothing to pin.
    if (!text.data_ptr().isMutable())
        return text;
    // Building from pointer and length copies the characters, whereas copying the QString would
    // only share its reference-counted buffer. The explicit size also keeps any embedded null
    // characters.
    return QString(text.constData(), text.size());
}

crdt::AnyMap allAttributes(const PryxTextElement &e)
{
    crdt::AnyMap out;
    // Written only when true, so a missing key stands for false. Type and level below are written
    // in every case, even a level of 0.
    if (e.newLine)
        out.append(QStringLiteral("newLine"), Any(true));
    out.append(QStringLiteral("type"), Any(ownedCopy(e.type)));
    out.append(QStringLiteral("level"), Any(e.level));
    // From here on a key appears only if its optional is set. The test is for presence, not value:
    // bold set to false is written, bold left unset is not.
    if (e.url)
        out.append(QStringLiteral("url"), Any(ownedCopy(*e.url)));
    if (e.indent)
        out.append(QStringLiteral("indent"), Any(*e.indent));
    if (e.alignment)
        out.append(QStringLiteral("alignment"), Any(ownedCopy(*e.alignment)));
    if (e.childNote)
        out.append(QStringLiteral("childNote"), Any(ownedCopy(*e.childNote)));
    if (e.text)
        out.append(QStringLiteral("text"), Any(ownedCopy(*e.text)));
    if (e.color)
        out.append(QStringLiteral("color"), Any(*e.color));
    if (e.background)
        out.append(QStringLiteral("background"), Any(*e.background));
    if (e.bold)
        out.append(QStringLiteral("bold"), Any(*e.bold));
    if (e.italic)
        out.append(QStringLiteral("italic"), Any(*e.italic));
    if (e.lineThrough)
        out.append(QStringLiteral("lineThrough"), Any(*e.lineThrough));
    if (e.underline)
        out.append(QStringLiteral("underline"), Any(*e.underline));
    if (e.remark)
        out.append(QStringLiteral("remark"), Any(*e.remark));
    if (e.itemType)
        out.append(QStringLiteral("itemType"), Any(ownedCopy(*e.itemType)));
    if (e.checked)
        out.append(QStringLiteral("checked"), Any(*e.checked));
    return out;
}

crdt::AnyMap textAttributes(const PryxTextElement &run, const PryxTextElement *inherited)
{
    const auto pick = [inherited](const auto &own, const auto &fallback) -> const auto &
    {
        // The run's own value wins whenever it is set, even to false: bold false over an inherited
        // bold true gives false. The result is a reference, so pass fields that outlive the call,
        // not temporaries.
        return own || !inherited ? own : fallback;
    };
    // Without an inherited element this refers to the run itself, which gives the fallback
    // arguments below something valid to name; pick never chooses them in that case.
    const PryxTextElement &base = inherited ? *inherited : run;
    crdt::AnyMap out;
    // Tests whether a colour is present, so a colour value of 0 is still written.
    if (const auto &color = pick(run.color, base.color))
        out.append(QStringLiteral("color"), Any(*color));
    if (const auto &background = pick(run.background, base.background))
        out.append(QStringLiteral("background"), Any(*background));
    if (const auto &bold = pick(run.bold, base.bold))
        out.append(QStringLiteral("bold"), Any(*bold));
    if (const auto &italic = pick(run.italic, base.italic))
        out.append(QStringLiteral("italic"), Any(*italic));
    if (const auto &lineThrough = pick(run.lineThrough, base.lineThrough))
        out.append(QStringLiteral("lineThrough"), Any(*lineThrough));
    if (const auto &underline = pick(run.underline, base.underline))
        out.append(QStringLiteral("underline"), Any(*underline));
    // The one string among these attributes, hence the only one that needs its own buffer.
    if (const auto &url = pick(run.url, base.url))
        out.append(QStringLiteral("url"), Any(ownedCopy(*url)));
    return out;
}

} // namespace editor::any_values
