#pragma once

#include <QToolButton>

#include <functional>

namespace tavrio {

// A header action of the spec detail: a 16 px glyph in a small rounded tap
// area, named and explained by its tooltip text.
class SpecActionIcon final : public QToolButton
{
    Q_OBJECT

public:
    SpecActionIcon(const QString &glyph, const QString &tooltip, std::function<void()> onTap,
                   QWidget *parent = nullptr);
};

} // namespace tavrio
