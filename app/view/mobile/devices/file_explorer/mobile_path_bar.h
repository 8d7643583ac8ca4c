#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

// The explorer's path bar: home, a back arrow while there is history, and the
// path's segments, which scroll sideways; earlier segments list their folder.
class MobilePathBar final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kHome = QStringLiteral("根目录");
    static inline const QString kBack = QStringLiteral("后退");

    MobilePathBar(const QString &path, bool canGoBack, QWidget *parent = nullptr);

    // "/home/user/docs" gives home, user and docs.
    static QStringList segments(const QString &path);
    // The folder of segment `index`: "/" and the segments up to it.
    static QString pathOf(const QStringList &segments, int index);

    QAbstractButton *homeButton() const { return _home; }
    QAbstractButton *backButton() const { return _back; }
    const QList<QAbstractButton *> &segmentButtons() const { return _segments; }

Q_SIGNALS:
    void listRequested(const QString &path);
    void backRequested();

private:
    QAbstractButton *_home = nullptr;
    QAbstractButton *_back = nullptr;
    QList<QAbstractButton *> _segments;
};

} // namespace tavrio
