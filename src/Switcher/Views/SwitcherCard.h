#pragma once

// One card of the switcher's grid, 300 × 225 points: the window's icon, title and pin badge above its
// picture, or, until the picture arrives, a large icon with the detail line on a faint ground. The
// picked card is tinted and ringed in the brand colour. The picture fades in over the stand-in, and the
// ring comes and goes, except under reduced motion.

#include "Platform/Image.h"
#include "Switcher/Views/SwitcherLook.h"
#include "Switcher/Views/SwitcherTween.h"
#include "Switcher/WindowSwitcherModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace norvale {

class KeyCaps;
class SwitcherIcon;

class SwitcherCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 14;
    static constexpr double kPadding = 10;
    static constexpr double kHeaderHeight = 22;
    static constexpr double kSpacing = 8;
    static constexpr double kPictureWidth = 280;
    static constexpr double kPictureHeight = 175;
    static constexpr double kPictureFade = 0.2;
    static constexpr double kPickFade = 0.12;

    SwitcherCard(WindowSwitcherModel::Card card, const SwitcherLook& look, QWidget* parent = nullptr);

    const WindowSwitcherModel::Card& card() const { return shown; }
    void setPicture(std::shared_ptr<const Image> picture);
    bool hasPicture() const { return picture != nullptr; }
    void setPicked(bool picked);
    bool isPicked() const { return picked; }

    // "title, detail", or with a pin "title, detail, ⌥n"; the card's texts are only arguments.
    static std::string accessibilityLabel(const WindowSwitcherModel::Card& card);

    // A click anywhere on the card, its empty parts included.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void describe();
    double motion(double seconds) const;

    WindowSwitcherModel::Card shown;
    const SwitcherLook& look;
    std::shared_ptr<const Image> picture;
    bool picked = false;
    SwitcherTween pictureShown{this, 0};
    SwitcherTween pickedShown{this, 0};
    SwitcherIcon* headerIcon = nullptr;
    KeyCaps* badgeKeys = nullptr;
};

}  // namespace norvale
