#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QScrollArea;

namespace tavrio {

class MobileTopBar;

// A read-only text page on the wallpaper: a flat top bar with the title, and
// one glass card holding the title again, the date of the last change and the
// sections, scrolling.
class MobileLegalDocument final : public QWidget
{
    Q_OBJECT

public:
    struct Section
    {
        QString heading;
        QString body;
    };

    static inline const QString kLastUpdated = QStringLiteral("最后更新日期：2025年12月21日");

    MobileLegalDocument(const QString &title, const QList<Section> &sections, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    QScrollArea *body() const { return _scroll; }

private:
    MobileTopBar *_bar;
    QScrollArea *_scroll;
};

} // namespace tavrio
