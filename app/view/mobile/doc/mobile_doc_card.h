#pragma once

#include "app/view/mobile/doc/mobile_doc_card_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QTimer;

namespace tavrio {

class MobileDocCountFooter;
class MobileDocMetaRow;
class MobileIconButton;
class MobileSurfaceCard;

// One repository of the mobile documents list: title, author, creation time,
// description, tags and counts. A tap opens the repository; a long press or
// the more button opens its actions; a tag or the time searches by it.
class MobileDocCard final : public ui_kit::MvcView<MobileDocCardController>
{
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 500;

    explicit MobileDocCard(MobileDocCardController *controller, QWidget *parent = nullptr);

    QString repoId() const { return controller()->repository.uuid.toString(); }
    MobileSurfaceCard *surface() const { return _surface; }
    MobileIconButton *moreButton() const { return _more; }
    MobileDocMetaRow *metaRow() const { return _meta; }
    MobileDocCountFooter *footer() const { return _footer; }

    // Takes the tab's newer copy of the repository and its counts.
    void updateCard(MobileDocCardController *controller);

    void showActionSheet();
    void showDeleteDialog();
    void searchByCreateDate();
    void searchByTag(const QString &tag);

protected:
    void build() override;
    void rebuild() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *content();

    MobileSurfaceCard *_surface = nullptr;
    MobileIconButton *_more = nullptr;
    MobileDocMetaRow *_meta = nullptr;
    MobileDocCountFooter *_footer = nullptr;
    QTimer *_longPress = nullptr;
    bool _pressConsumed = false;
};

} // namespace tavrio
