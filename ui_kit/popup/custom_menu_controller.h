#pragma once

#include <QObject>
#include <QPointer>

namespace ui_kit {

class CustomMenuAnchor;

// Opens and closes the menu of the one anchor attached to it.
class CustomMenuController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomMenuController)

public:
    explicit CustomMenuController(QObject *parent = nullptr);
    ~CustomMenuController() override;

    // Without an attached anchor these do nothing and isOpen is false; a
    // warning names the caller's mistake.
    void open();
    void close();
    bool isOpen() const;

    CustomMenuAnchor *anchor() const;

private:
    friend class CustomMenuAnchor;
    void attach(CustomMenuAnchor *anchor);
    void detach(CustomMenuAnchor *anchor);

    QPointer<CustomMenuAnchor> _anchor;
};

} // namespace ui_kit
