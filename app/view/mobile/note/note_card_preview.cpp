/*
 * Parses a note's JSON array and collects the text of its leading text elements until the line
 * limit is reached.
 */
#include "app/view/mobile/note/note_card_preview.h"

#include "base/json_util.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <QStringList>

namespace tavrio::note_card_preview {

std::optional<QString> textOf(const QString &content)
{
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check catches.
    const base::Json maps = base::Json::parse(content.toStdString(), nullptr, false);
    if (maps.is_discarded() || !maps.is_array())
        return std::nullopt;
    QStringList lines;
    try {
        for (const auto &map : maps) {
            // Counts collected texts, not array entries, so elements that hold no text use up none
            // of the six places.
            if (lines.size() >= kLines)
                break;
            if (!map.is_object())
                continue;
            const auto element = editor::PryxElement::parseJson(map);
            if (const auto text = std::dynamic_pointer_cast<editor::PryxTextElement>(element))
                lines << text->getText();
        }
    } catch (const std::exception &) {
        // An element the editor could not read either.
        return std::nullopt;
    }
    // An empty array yields an empty string, not nullopt.
    return lines.join(QLatin1Char('\n'));
}

} // namespace tavrio::note_card_preview
