/*
 * Declares the text measurer that layout falls back on, built on Qt fonts.
 */
#pragma once

#include "mindmap/utils/text_measurer.h"

namespace mindmap {

class FontMetricsMeasurer final : public TextMeasurer
{
public:
    QSizeF lineSize(const QString &text, const TextStyle &style) const override;
};

} // namespace mindmap
