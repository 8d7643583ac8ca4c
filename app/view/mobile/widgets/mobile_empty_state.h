#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavrio {

// A centred card with an icon box, a title, a description and an optional
// call to action.
class MobileEmptyState final : public QWidget
{
    Q_OBJECT

public:
    MobileEmptyState(const QString &icon, const QString &title, const QString &description,
                     QAbstractButton *action = nullptr, QWidget *parent = nullptr);
};

} // namespace tavrio
