#pragma once

#include <QWidget>

namespace tavrio {

// A group heading of the sidebar, in small muted text.
class SettingsGroupHeading final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsGroupHeading(QString text, QWidget *parent = nullptr);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
};

} // namespace tavrio
