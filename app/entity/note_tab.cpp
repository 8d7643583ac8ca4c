/*
 * Converts a note tab to JSON and back, and to a readable text. toJson writes all four members,
 * and fromJson accepts that form but also fills in optional ones that are missing. Input of the
 * wrong kind raises std::invalid_argument, so a caller gets either a complete tab or an exception.
 */
#include "app/entity/note_tab.h"

#include <stdexcept>

namespace tavrio {

base::Json NoteTab::toJson() const
{
    base::Json json = base::Json::object();
    json["noteId"] = base::toStd(noteId);
    json["title"] = base::toStd(title);
    json["orderIndex"] = orderIndex;
    json["isDeleted"] = isDeleted;
    return json;
}

NoteTab NoteTab::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("NoteTab is not an object");
    const auto noteId = base::stringMember(json, "noteId");
    const auto title = base::stringMember(json, "title");
    if (!noteId || !title)
        throw std::invalid_argument("NoteTab needs noteId and title texts");
    NoteTab tab;
    tab.noteId = *noteId;
    tab.title = *title;
    // A missing key and a null both keep the default of 0. Any other kind throws, including 3.0,
    // which the JSON library holds as a floating-point number.
    if (auto it = json.find("orderIndex"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer())
            throw std::invalid_argument("NoteTab.orderIndex is not an integer");
        tab.orderIndex = it->get<qint64>();
    }
    // Same rule as for the index. The numbers 0 and 1 are not taken as booleans and throw.
    if (auto it = json.find("isDeleted"); it != json.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw std::invalid_argument("NoteTab.isDeleted is not a boolean");
        tab.isDeleted = it->get<bool>();
    }
    return tab;
}

QString NoteTab::toString() const
{
    return QStringLiteral("NoteTab(noteId: ") + noteId + QStringLiteral(", title: ") + title
        + QStringLiteral(", orderIndex: ") + QString::number(orderIndex) + QStringLiteral(", isDeleted: ")
        + (isDeleted ? QStringLiteral("true") : QStringLiteral("false")) + u')';
}

} // namespace tavrio
