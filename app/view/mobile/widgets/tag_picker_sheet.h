#pragma once

#include "app/view/mobile/widgets/tag_picker_palette.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileIconButton;
class MobileSearchField;
class MobileText;
class TagPickerRow;
class TagPopupController;

// The tag sheet of the mobile pages over one TagPopupController: it keeps no
// state of its own and redraws its list whenever the controller changes.
class TagPickerSheet final : public QWidget
{
    Q_OBJECT

public:
    TagPickerSheet(TagPopupController *tags, TagPickerStyle style, QWidget *parent = nullptr);

    MobileSearchField *searchField() const { return _search; }
    MobileIconButton *closeButton() const { return _close; }
    // The add row when offered, then one row per shown tag.
    QList<TagPickerRow *> rows() const { return _rows; }
    TagPickerRow *addRow() const { return _addRow; }
    MobileText *emptyText() const { return _empty; }
    TagPickerStyle style() const { return _style; }

    // The height share of the window the sheet may take there.
    static double heightShare(TagPickerStyle style, int windowHeight);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QRectF card() const;

    QPointer<TagPopupController> _tags;
    TagPickerStyle _style;
    MobileIconButton *_close;
    MobileSearchField *_search;
    QScrollArea *_list;
    QWidget *_rowsBox;
    QVBoxLayout *_rowsLayout;
    MobileText *_empty;
    TagPickerRow *_addRow = nullptr;
    QList<TagPickerRow *> _rows;
};

// Awaits the tag controller's refresh, then, while `page` is still shown, opens
// the modal sheet over it; completes when the sheet closes. The selection stays
// in `tags` for the page to read.
QCoro::Task<void> showMobileTagPickerSheet(QWidget *page, TagPopupController *tags, TagPickerStyle style);

} // namespace tavrio
