#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QWidget>

namespace tavrio {

class MobileDocMetaRow;
class MobileIconButton;
class MobileSurfaceCard;

// One folder of the repository page: its tile, title, description, creation
// time and document count. In normal form a tap opens it and the more button
// its actions; in sorting form it takes no taps and shows a drag handle.
class MobileDocGroupItem final : public QWidget
{
    Q_OBJECT

public:
    MobileDocGroupItem(cloud_client::DuvuZirGroup group, int docCount, bool sorting, QWidget *parent = nullptr);

    const cloud_client::DuvuZirGroup &group() const { return _group; }
    QString groupId() const { return _group.uuid.toString(); }
    bool isSorting() const { return _sorting; }
    QString shownTitle() const;
    MobileSurfaceCard *card() const { return _card; }
    MobileIconButton *moreButton() const { return _more; }
    QWidget *dragHandle() const { return _handle; }
    MobileDocMetaRow *timeRow() const { return _time; }

Q_SIGNALS:
    void openRequested();
    void menuRequested();
    void dateTapped();
    // Ctrl+Up / Ctrl+Down on a focused item in sorting form.
    void moveRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *content(int docCount);

    cloud_client::DuvuZirGroup _group;
    bool _sorting;
    MobileSurfaceCard *_card = nullptr;
    MobileIconButton *_more = nullptr;
    QWidget *_handle = nullptr;
    MobileDocMetaRow *_time = nullptr;
};

} // namespace tavrio
