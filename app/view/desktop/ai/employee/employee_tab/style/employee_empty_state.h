#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace tavrio {

class DesktopTextBlock;

// The centred placeholder of the employee tabs: an icon in a tinted box, a
// title, an optional subtitle and an optional action button.
class EmployeeEmptyState final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kOuterSpace = 48;

    EmployeeEmptyState(const QString &icon, const QString &title, const QString &subtitle = {},
                       QAbstractButton *action = nullptr, QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *subtitleText() const { return _subtitle; }
    QAbstractButton *action() const { return _action; }
    QWidget *iconBox() const { return _iconBox; }

private:
    QWidget *_iconBox = nullptr;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_subtitle = nullptr;
    QAbstractButton *_action = nullptr;
};

} // namespace tavrio
