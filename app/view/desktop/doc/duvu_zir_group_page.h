#pragma once

#include "app/view/desktop/doc/duvu_zir_group_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>
#include <QStringList>

class QVBoxLayout;

namespace tavrio {

class DesktopPageWrapper;
class DuvuZirPageView;

// The document workspace of one repository: title bar and breadcrumbs, the
// tree and the two-pane content. A repository that is gone sends the user to
// the workspace entry.
class DuvuZirGroupPage final : public ui_kit::MvcView<DuvuZirGroupController>
{
    Q_OBJECT

public:
    static inline const QString kRootCrumb = QStringLiteral("文档");
    static inline const QString kTreeTip = QStringLiteral("折叠/展开文档树");
    static inline const QString kLeaveTo = QStringLiteral("/doc");

    explicit DuvuZirGroupPage(DuvuZirGroupController *controller, QWidget *parent = nullptr);
    ~DuvuZirGroupPage() override;

    QStringList breadcrumbTrail() const;
    DesktopPageWrapper *frame() const;
    DuvuZirPageView *body() const;

    static void registerPages();

protected:
    void build() override;
    void rebuild() override;

private:
    void buildFrame();
    void leaveIfUnavailable();

    QVBoxLayout *_layout = nullptr;
    QPointer<DesktopPageWrapper> _frame;
    QPointer<DuvuZirPageView> _body;
    QStringList _shownTrail;
    bool _shownTreeOpen = true;
    bool _leaving = false;
};

} // namespace tavrio
