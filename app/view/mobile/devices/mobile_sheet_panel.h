#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class BottomSheetHost;

// The panel of the device pages' bottom sheets: the surface with curved top
// corners and a drag handle; the content goes into `content()`.
class MobileSheetPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHandleSpace = 24;

    explicit MobileSheetPanel(const QString &accessibleName, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return _content; }

    // As tall as its content, at most `maxShare` of the window.
    static BottomSheetHost *fittingHost(QWidget *context, MobileSheetPanel *panel, double maxShare = 0.85);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_content;
};

} // namespace tavrio
