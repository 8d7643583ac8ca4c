#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace tavrio {

// A read-only preview of a stored mind map: its root, then the first-level
// titles as a column of chips. Content that is no map shows one node titled
// by the fallback.
class MindMapCard final : public QWidget
{
public:
    MindMapCard(const QString &content, const QString &fallbackTitle, QWidget *parent = nullptr);

    const QString &rootTitle() const { return _root; }
    const QStringList &childTitles() const { return _children; }

    // The root title and first-level titles of a stored map.
    static std::pair<QString, QStringList> outline(const QString &content, const QString &fallback);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _root;
    QStringList _children;
};

} // namespace tavrio
