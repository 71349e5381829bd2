#pragma once

// A rectangle of the panel that takes the pointer as a whole, not only where it draws: it knows while
// the pointer is over it and runs `onClick` on a left click released inside it.

#include <QWidget>

#include <functional>

namespace norvale {

class HoverArea : public QWidget {
public:
    explicit HoverArea(QWidget* parent = nullptr);

    bool isHovering() const { return hovering; }

    std::function<void()> onClick;

protected:
    // The pointer came onto the area or left it.
    virtual void hoverChanged() { update(); }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hovering = false;
};

}  // namespace norvale
