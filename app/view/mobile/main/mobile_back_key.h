#pragma once

#include <QObject>

class QWidget;

namespace tavrio {

// The phone's back key, for every page of the phone layout: the system's back
// (Qt::Key_Back) reaches whatever Escape reaches, so a sheet, a drawer or a
// popup it finds open closes; an Escape no sheet, popup or field took leaves
// the page shown as its 返回 does, or goes back in the page history when the
// page has no 返回 of its own.
class MobileBackKey final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileBackKey)

public:
    // Watches the page view the router shows the phone's pages in.
    static void install(QWidget *pageView);

    // Leaves `page` as its 返回 does; false when there was nowhere to go.
    static bool leavePage(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MobileBackKey(QWidget *pageView);

    QWidget *_pageView;
};

} // namespace tavrio
