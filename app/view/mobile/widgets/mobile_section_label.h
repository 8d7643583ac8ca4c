#pragma once

#include <QWidget>

namespace tavrio {

// A heading between groups of cards, with an optional trailing extra.
class MobileSectionLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileSectionLabel(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);
};

} // namespace tavrio
