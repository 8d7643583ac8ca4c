#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class MobileIconButton;

// The panel of the progress page's sheets: curved top corners in the surface
// colour with a border, a drag handle, the title and a "关闭" button.
class ProgressSheetFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressSheetFrame(const QString &title, QWidget *parent = nullptr);

    MobileIconButton *closeButton() const { return _close; }

Q_SIGNALS:
    void closeRequested();

protected:
    QVBoxLayout *body() const { return _body; }
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_body;
    MobileIconButton *_close;
};

} // namespace tavrio
