#pragma once

#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QVBoxLayout;

namespace tavrio {

struct MobileDrawerEntry;
class MobileTabFilters;

// The side drawer of the main screen, following the current tab: counts, the
// heat map and tag chips on the notes, tasks and documents tabs; the AI and
// device pages on the messages tab; the main pages on the me tab.
class MobileDrawer final : public ui_kit::MvcView<MobileDrawerController>
{
    Q_OBJECT

public:
    MobileDrawer(MobileDrawerController *controller, int tabIndex, QWidget *parent = nullptr);

    int tabIndex() const { return _tabIndex; }
    void setTabIndex(int index);
    QWidget *content() const { return _content; }
    QString headerTitle() const;

    static inline const QString kNoTags = QStringLiteral("暂无标签");
    static inline const QString kHeatMap = QStringLiteral("热力图");
    static inline const QString kTags = QStringLiteral("标签");

Q_SIGNALS:
    // An entry was tapped: the drawer is to close before the navigation.
    void closeRequested();

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader() const;
    QWidget *buildPanel(MobileTabFilters *filters, bool tasks);
    QWidget *buildMenu(const QList<MobileDrawerEntry> &entries, int insetTop, int insetBottom);
    QWidget *statsRow(MobileTabFilters *filters, bool tasks) const;
    void tapEntry(const MobileDrawerEntry &entry);

    QVBoxLayout *_column = nullptr;
    QWidget *_content = nullptr;
    int _tabIndex;
};

} // namespace tavrio
