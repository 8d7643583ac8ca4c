#pragma once

#include "app/view/mobile/doc/mobile_doc_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QHash>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace tavrio {

class MobileDocCard;
class MobileNoteFab;
class MobilePullToRefresh;

// The second page of the mobile home: the space's document repositories as
// cards. It keeps no state; it shows the controller's list and flags and
// turns taps into the controller's operations.
class MobileDocPage final : public ui_kit::MvcView<MobileDocController>
{
    Q_OBJECT

public:
    explicit MobileDocPage(MobileDocController *controller, QWidget *parent = nullptr);

    QScrollArea *list() const { return _list; }
    MobilePullToRefresh *pull() const { return _pull; }
    QList<MobileDocCard *> cards() const;
    MobileDocCard *card(const QString &repoId) const;
    QWidget *menuButton() const { return _menu; }
    QWidget *searchButton() const { return _search; }
    MobileNoteFab *createFab() const { return _createFab; }
    // Which content shows: "empty", "error" or "list"; and the footer: "loading", "end" or "".
    QString shownState() const { return _state; }
    QString footerKind() const { return _footerKind; }

    // Pushes the create page; a repository made there refreshes the list.
    void showCreateDocDialog();

Q_SIGNALS:
    // The create page just opened (the tests drive it).
    void createPageShown(QWidget *page);

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState(const QString &state);
    void syncCards();
    void placeFab();
    void animateToTop();
    void restoreScroll(int offset);

    QWidget *_menu = nullptr;
    QWidget *_search = nullptr;
    QScrollArea *_list = nullptr;
    QWidget *_rowsBox = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_footer = nullptr;
    QVBoxLayout *_footerLayout = nullptr;
    QString _footerKind;
    QWidget *_stateBox = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    MobileNoteFab *_createFab = nullptr;
    QVariantAnimation *_scroll = nullptr;
    QHash<QString, QPointer<MobileDocCard>> _cards;
    QString _state;
};

} // namespace tavrio
