#pragma once

#include "cloud_client/src/protocol/doc_records.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

class MobileDocMetaRow;
class MobileDocPillChip;

// The repository's block at the top of its page: title with the edit button,
// description, tag pills and the author and creation time.
class MobileDocRepoInfo final : public QWidget
{
    Q_OBJECT

public:
    MobileDocRepoInfo(const cloud_client::DuvuZirRepository &repo, const QStringList &tags, QWidget *parent = nullptr);

    QAbstractButton *editButton() const { return _edit; }
    const QList<MobileDocPillChip *> &tagChips() const { return _chips; }
    MobileDocMetaRow *metaRow() const { return _meta; }

Q_SIGNALS:
    void editRequested();
    void tagTapped(const QString &tag);
    void dateTapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *_edit = nullptr;
    QList<MobileDocPillChip *> _chips;
    MobileDocMetaRow *_meta = nullptr;
};

} // namespace tavrio
