/*
 * Declares the dialog body that draws a space from its controller's state and keeps pointers to
 * the widgets it currently shows. show() opens it and waits, while createHost() returns the
 * assembled host without waiting. The stack and scroll area stay in place once built; the widgets
 * inside the content page are replaced whenever that page is rebuilt, so pointers from the
 * accessors must not be kept across an update.
 */
#pragma once

#include "app/view/desktop/settings/space/dialogs/space_detail_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;
class DesktopIconButton;
class SpaceInfoCard;

// The body of 空间详情: the name (editable), the folder with its copy button,
// the sync server, the create time, the key type and 刷新.
class SpaceDetailDialog final : public ui_kit::MvcView<SpaceDetailDialogController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    explicit SpaceDetailDialog(SpaceDetailDialogController *controller, QWidget *parent = nullptr);

    // Completes when the dialog closes.
    static QCoro::Task<void> show(QWidget *context, QString spaceUuid);
    static DesktopDialogHost *createHost(QWidget *context, const QString &spaceUuid);

    // Null while the name is being edited; nameEdit() and the save and cancel buttons are null
    // while it is not.
    SpaceInfoCard *nameCard() const { return _nameCard; }
    QLineEdit *nameEdit() const { return _nameEdit; }
    QPushButton *saveNameButton() const { return _saveName; }
    QPushButton *cancelNameButton() const { return _cancelName; }
    SpaceInfoCard *pathCard() const { return _pathCard; }
    DesktopIconButton *copyPathButton() const { return _copyPath; }
    SpaceInfoCard *serverCard() const { return _serverCard; }
    // Null when the record has no create time; keyCard() likewise when no key configuration can be
    // read.
    SpaceInfoCard *createTimeCard() const { return _timeCard; }
    SpaceInfoCard *keyCard() const { return _keyCard; }
    QPushButton *refreshButton() const { return _refresh; }
    // Which of the three bodies shows: 0 loading, 1 missing, 2 content.
    int shownBody() const;

protected:
    void build() override;
    void rebuild() override;

private:
    void buildContent();
    QWidget *nameSection();
    QWidget *sectionTitle(const QString &text);

    // Null until build() runs, which shownBody() reports as -1.
    QStackedLayout *_stack = nullptr;
    QScrollArea *_scroll = nullptr;
    // The inner column, at most 700 px wide, of the page that the scroll area now holds.
    QWidget *_content = nullptr;
    SpaceInfoCard *_nameCard = nullptr;
    QLineEdit *_nameEdit = nullptr;
    QPushButton *_saveName = nullptr;
    QPushButton *_cancelName = nullptr;
    SpaceInfoCard *_pathCard = nullptr;
    DesktopIconButton *_copyPath = nullptr;
    SpaceInfoCard *_serverCard = nullptr;
    SpaceInfoCard *_timeCard = nullptr;
    SpaceInfoCard *_keyCard = nullptr;
    QPushButton *_refresh = nullptr;
};

} // namespace tavrio
