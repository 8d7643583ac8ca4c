#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

class MobileDrawerController;
class MobileTabFilters;

// The main screen's controller: the current tab, the four tab controllers and
// the drawer's, made on first use and kept so every tab keeps its list,
// filters and place while another one shows.
class MobileMainController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kImportRoute = QStringLiteral("/mobile/import/source");

    explicit MobileMainController(bool openImport = false, QObject *parent = nullptr);
    ~MobileMainController() override;

    bool openImport() const { return _openImport; }
    int currentIndex() const { return _currentIndex; }

    // The bottom navigation's tap: another tab shows it; the shown notes or
    // documents tab again scrolls its list to the top.
    void setIndex(int index);

    ui_kit::MvcController *noteController();
    ui_kit::MvcController *docController();
    ui_kit::MvcController *messageController();
    ui_kit::MvcController *userController();
    MobileDrawerController *drawerController();
    ui_kit::MvcController *tabController(int index);
    // The filters of a tab, when its controller has them.
    static MobileTabFilters *filtersOf(ui_kit::MvcController *controller);

    // What the tab pages' menu buttons call.
    void openDrawer();
    // A later visit of the route asks for the import page again.
    void requestImport();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

Q_SIGNALS:
    void drawerRequested();

private:
    void scheduleImport(QWidget *context);

    bool _openImport;
    int _currentIndex = 0;
    ui_kit::MvcController *_tabs[4] = {};
    MobileDrawerController *_drawer = nullptr;
};

} // namespace tavrio
