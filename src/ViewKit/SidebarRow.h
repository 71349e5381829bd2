#pragma once

// One entry of the settings window's sidebar: a badge, a title and an optional detail line, on the brand
// colour when selected. The whole rounded rectangle takes the click, not only what is drawn in it.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <string>

namespace norvale {

class IconBadge;

class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double outerPadding = 8;       // left and right, outside the button
    static constexpr double horizontalPadding = 8;  // inside the button
    static constexpr double verticalPadding = 5;
    static constexpr double spacing = 12;           // badge to texts
    static constexpr double lineSpacing = 1;        // title to detail
    static constexpr double badgeSize = 24;
    static constexpr double radius = 9;

    SidebarRow(std::string title, std::optional<std::string> detail, std::string symbol, Color tint,
               bool isSelected, std::function<void()> action, QWidget* parent = nullptr);

    static Font titleFont(bool isSelected) {
        return Font::system(13, isSelected ? FontWeight::semibold : FontWeight::medium);
    }
    static Font detailFont() { return Font::style(TextStyle::caption); }
    // Text on the brand colour: near-black in the dark appearance, white in the light.
    static Color selectedTextColor() { return Color({1, 1, 1, 1}, {0.08, 0.08, 0.08, 1}); }
    static Color titleColor(bool isSelected);
    static Color background(bool isSelected);
    // What a screen reader says: the title, or the title, a comma, a space and the detail.
    static std::string accessibilityLabel(const std::string& title, const std::optional<std::string>& detail);

    bool isSelected() const { return selected; }
    // The button's rounded rectangle, inside the outer padding.
    QRectF buttonRect() const;
    QRectF titleRect() const;
    std::optional<QRectF> detailRect() const;
    const IconBadge* badge() const { return iconBadge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    // The row shows the selection it is given; a click runs the action and leaves the state alone.
    void nextCheckState() override {}

private:
    double textBlockHeight() const;

    QString title;
    std::optional<QString> detail;
    bool selected;
    std::function<void()> action;
    IconBadge* iconBadge;
};

}  // namespace norvale
