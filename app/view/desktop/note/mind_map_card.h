#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace tavrio {

// A read-only preview of a stored mind map: the root and its first level as
// chips. Content that is empty or no mind map shows one node named by the
// title, or "思维导图" without one.
class MindMapCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kDefaultTitle = QStringLiteral("思维导图");

    MindMapCard(const QString &content, const QString &title, std::optional<QDateTime> updateTime,
                QWidget *parent = nullptr);

    const QString &rootTitle() const { return _root; }
    const QStringList &childTitles() const { return _children; }

    // The root title and first-level titles of a stored map; the fallback
    // title alone when the content cannot be read.
    static std::pair<QString, QStringList> outline(const QString &content, const QString &fallback);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _root;
    QStringList _children;
    std::optional<QDateTime> _updateTime;
};

} // namespace tavrio
