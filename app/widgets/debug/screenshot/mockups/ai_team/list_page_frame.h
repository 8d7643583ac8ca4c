#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tavrio {
class MockupBox;
}

namespace tavrio::mockup {

// The frame the list mock-ups share: a toolbar over a scrolling list of row cards.
QWidget *searchField(const QString &placeholder, int height = 36, double radius = 8, double textPixels = 13,
                     bool withIcon = true);
QWidget *addButton();
QWidget *storeButton();
// The search, refresh and add toolbar, with the store button when asked.
QWidget *searchToolbar(const QString &placeholder, bool withStore = false);
QWidget *listPage(QWidget *toolbar, const QList<QWidget *> &rows);
// The look of a row card, selected or plain.
struct RowCardLook
{
    double radius = 10;
    bool selected = false;
    double selectedBorder = 1;
};
MockupBox *rowCard(const RowCardLook &look);

} // namespace tavrio::mockup
