#pragma once

#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QLabel>

namespace tavrio::test {

// A page frame on the note route with a plain text body; the frame takes the
// widgets.
inline DesktopPageWrapper::Options noteFrameOptions()
{
    DesktopPageWrapper::Options options;
    ZoltAppBar::Options bar;
    bar.path = QStringLiteral("/note");
    options.appBar = new ZoltAppBar(bar);
    options.body = new QLabel(QStringLiteral("正文"));
    return options;
}

} // namespace tavrio::test
