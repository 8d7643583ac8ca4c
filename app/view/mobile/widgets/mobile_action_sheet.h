#pragma once

#include "app/view/mobile/widgets/mobile_action_sheet_item.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QScrollArea;

namespace tavrio {

class BottomSheetHost;
class MobileActionSheetRow;

// The panel of an action sheet: handle, title and the entries, which scroll
// when they do not fit; the handle and title stay in place.
class MobileActionSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.82;

    MobileActionSheet(const QString &title, const QList<MobileActionSheetItem> &items, QWidget *parent = nullptr);

    QScrollArea *list() const { return _list; }
    QList<MobileActionSheetRow *> rows() const { return _rows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The modal host over `context`, closed by a tap above it, Escape or a chosen row.
    static BottomSheetHost *createHost(QWidget *context, MobileActionSheet *sheet);

Q_SIGNALS:
    void itemChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int chromeHeight() const;

    QScrollArea *_list;
    QWidget *_rowsBox;
    QList<MobileActionSheetRow *> _rows;
};

// Opens the sheet over the calling page and completes when it closes; an
// enabled row closes it first and then runs its action.
QCoro::Task<void> showMobileActionSheet(QWidget *context, QList<MobileActionSheetItem> items, QString title);

} // namespace tavrio
