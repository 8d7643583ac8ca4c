#pragma once

#include "editor/block/element/pryx_text_element.h"

#include <QtGlobal>

#include <optional>

namespace editor {

// A text position a block may or may not carry (a selection end, the hover
// point), in one word: every block of a long note holds three of them and
// almost all are empty.
class BlockTextMark
{
public:
    BlockTextMark() = default;
    BlockTextMark(const TextPosition &position) { *this = position; }
    BlockTextMark(const std::optional<TextPosition> &position) { *this = position; }

    BlockTextMark &operator=(const TextPosition &position)
    {
        _bits = (quint64(position.offset) << 2) | (position.affinity == TextAffinity::upstream ? 2u : 0u) | 1u;
        return *this;
    }
    BlockTextMark &operator=(const std::optional<TextPosition> &position)
    {
        if (position)
            *this = *position;
        else
            reset();
        return *this;
    }

    void reset() { _bits = 0; }
    bool has_value() const { return _bits & 1u; }
    explicit operator bool() const { return has_value(); }

    TextPosition operator*() const
    {
        // The offset is shifted back arithmetically, so a negative one survives.
        return {qint64(_bits) >> 2, (_bits & 2u) ? TextAffinity::upstream : TextAffinity::downstream};
    }

    // `mark->offset` reads through a copy.
    struct Arrow
    {
        TextPosition position;
        const TextPosition *operator->() const { return &position; }
    };
    Arrow operator->() const { return {**this}; }

    operator std::optional<TextPosition>() const
    {
        return has_value() ? std::optional<TextPosition>(**this) : std::nullopt;
    }

private:
    quint64 _bits = 0;
};

} // namespace editor
