#include "app/view/desktop/search/tag_link_dialog.h"

#include "app/service/search/search_result.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/view/desktop/search/search_dialog_host.h"
#include "app/view/desktop/search/tag_link_controller.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrio {

namespace {

// Dark slate, the tag dialog's barrier.
const QColor kSlate(15, 23, 42);

} // namespace

TagLinkDialog::TagLinkDialog(TagLinkController *controller, std::function<void()> onClose, PickCallback onPick,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new GlobalSearchView(controller, std::move(onClose),
                                 [onPick = std::move(onPick)](const SearchHit &hit) {
                                     if (onPick)
                                         onPick(pickRecordOf(*hit));
                                 },
                                 this);
    layout->addWidget(_view);
    setAccessibleName(_view->accessibleName());
}

void TagLinkDialog::show(QWidget *context, const QString &tag)
{
    auto hostRef = std::make_shared<QPointer<DesktopDialogHost>>();
    QPointer<QWidget> origin(context);
    auto onClose = [hostRef] {
        if (*hostRef)
            (*hostRef)->dismiss();
    };
    auto onPick = [hostRef, origin](const SearchPickRecord &record) {
        if (*hostRef)
            (*hostRef)->dismiss();
        _openResult(origin, record);
    };
    auto *dialog = new TagLinkDialog(new TagLinkController(tag), onClose, onPick);
    QColor barrier = kSlate;
    barrier.setAlphaF(0.26);
    auto *host = new SearchDialogHost(context, dialog, barrier, QMargins(32, 24, 32, 24));
    *hostRef = host;
    showDesktopDialog(host);
}

} // namespace tavrio
