/*
 * Backs one card of the documents list with its own copy of a repository and the two counts given
 * at construction. Opening goes through navigation as a detached task, while deleting waits for
 * the service and then has the tab reload its list. The tab is found through the card's context
 * and held by a QPointer, so it may be null before the card is placed or after the tab is gone.
 */
#include "app/view/mobile/doc/mobile_doc_card_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/doc/mobile_doc_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

MobileDocCardController::MobileDocCardController(cloud_client::DuvuZirRepository repository_, int folderCount_,
                                                 int docCount_, QObject *parent)
    : ui_kit::MvcContextController(parent), repository(std::move(repository_)), folderCount(folderCount_),
      docCount(docCount_)
{
}

// A repository without tags splits as one empty string, which is dropped, so the result is an
// empty list; "a, ,b" gives "a" and "b".
QStringList MobileDocCardController::tags() const
{
    QStringList names;
    for (const QString &part : repository.tags.value_or(QString()).split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString MobileDocCardController::description() const
{
    return repository.description.value_or(QString());
}

MobileDocController *MobileDocCardController::tabController()
{
    // A card made before it joined the list finds the tab once it is placed.
    if (!_tab && context())
        _tab = ui_kit::findController<MobileDocController>(context());
    return _tab;
}

void MobileDocCardController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    _tab = ui_kit::findController<MobileDocController>(context);
}

// The new controller takes over the tab its predecessor had found, but only when it has none of
// its own.
void MobileDocCardController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileDocCardController *>(old); previous && !_tab)
        _tab = previous->_tab;
}

void MobileDocCardController::openDoc(QWidget *context)
{
    const QString id = repository.uuid.toString();
    if (!context || id.isEmpty())
        return;
    content::startDetached(NavigationHelper::navigateToDocRepo(context, id, true), QStringLiteral("打开文档仓库失败"));
}

QCoro::Task<void> MobileDocCardController::deleteDoc()
{
    QPointer<MobileDocCardController> self(this);
    // Looked up before the wait, since this card may be destroyed while the delete runs; after it
    // only locals are used.
    QPointer<MobileDocController> tab = tabController();
    const auto response =
        co_await DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()).deleteDocRepository(repository);
    // A failed delete leaves the list as it is.
    if (response.code != 200)
        co_return;
    if (tab)
        co_await tab->refresh();
}

} // namespace tavrio
