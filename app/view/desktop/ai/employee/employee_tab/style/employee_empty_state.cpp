/*
 * Builds its whole column once in the constructor; afterwards only fonts and colours change, as
 * the theme does. The parts are children of this widget, and the accessors hand out plain pointers
 * to them.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

EmployeeEmptyState::EmployeeEmptyState(const QString &icon, const QString &title, const QString &subtitle,
                                       QAbstractButton *action, QWidget *parent)
    : QWidget(parent), _action(action)
{
    setAccessibleName(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, kOuterSpace, 0, kOuterSpace);
    outer->setSpacing(0);
    // Shares the spare height equally with the stretch at the end, which centres the content
    // vertically.
    outer->addStretch(1);

    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.primarySoft(); },
                                       [](const DesktopLayoutTokens &t) { return t.neutralLineColor(0.08); },
                                       QMargins(20, 20, 20, 20)},
                                      this);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(EmployeeDetailStyle::glyph(
        icon, 40, [](const DesktopLayoutTokens &t) { return t.primaryStrongColor(); }, box));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _iconBox = box;
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addSpacing(16);

    _title = EmployeeDetailStyle::text(
        title, 15, QFont::DemiBold, [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 0, 0, this);
    // Keeps the title from growing past its size hint, so that centring applies to the text's own
    // width.
    _title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    outer->addWidget(_title, 0, Qt::AlignHCenter);
    // With an empty subtitle neither the block nor its gap is added, and subtitleText() stays
    // null.
    if (!subtitle.isEmpty()) {
        outer->addSpacing(8);
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        // Made directly because EmployeeDetailStyle::text() fixes left alignment, while wrapped
        // lines here must be centred. It therefore needs its own followTheme call below.
        _subtitle = new DesktopTextBlock({subtitle, t.font(13), t.neutralMutedColor(), 0, Qt::AlignHCenter}, this);
        outer->addWidget(_subtitle, 0, Qt::AlignHCenter);
        followTheme(_subtitle, [this] {
            const DesktopLayoutTokens &n = DesktopLayoutTokens::current();
            _subtitle->setLook(n.font(13), n.neutralMutedColor());
        });
    }
    if (action) {
        outer->addSpacing(20);
        // This widget takes ownership of the button, whatever parent it had before.
        action->setParent(this);
        outer->addWidget(action, 0, Qt::AlignHCenter);
    }
    outer->addStretch(1);
}

} // namespace tavrio
