#pragma once

// A web link of the About section: its title in the tint, underlined while the pointer is over it. A click
// asks the workspace to open the address with the user's default handler.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QAbstractButton>

#include <string>

namespace norvale {

class BrandLink : public QAbstractButton {
    Q_OBJECT
public:
    BrandLink(std::string title, std::string url, Font font, Color tint, QWidget* parent = nullptr);

    bool isHovered() const { return hovered; }
    const std::string& url() const { return address; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string address;
    Font linkFont;
    Color tint;
    bool hovered = false;
};

}  // namespace norvale
