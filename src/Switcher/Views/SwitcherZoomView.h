#pragma once

// The large card of the switcher's zoom, in a clear panel over the whole display: the picked window's
// icon and title above a big picture of it. The controller says where the large card stands
// (`zoomTarget`) and where it grows from and shrinks back to (`zoomOrigin`, the picked card's place); the
// view moves, scales and fades between the two in 0.2 s whenever the zoom turns on or off. Under reduced
// motion it only fades, at the target. Clicks come back through `onClick`: true on the large card, false
// beside it; while not zoomed the view takes no clicks at all.

#include "Switcher/Views/SwitcherLook.h"
#include "Switcher/Views/SwitcherTween.h"
#include "Switcher/WindowPictures.h"
#include "Switcher/WindowSwitcherModel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace norvale {

class SwitcherZoomView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPadding = 14;
    static constexpr double kHeaderHeight = 30;
    static constexpr double kSpacing = 10;
    static constexpr double kRadius = 18;
    static constexpr double kPictureRadius = 10;
    static constexpr double kIconSize = 26;
    static constexpr double kDuration = 0.2;
    static constexpr double kSmallest = 0.05;

    SwitcherZoomView(WindowSwitcherModel& model, WindowPictures& pictures, SwitcherLook look,
                     std::function<void(bool onCard)> onClick, QWidget* parent = nullptr);

    // The picture the large card shows: the zoom's sharp one, else the card's small one; none without a
    // picked card or a picture.
    std::shared_ptr<const Image> picture() const;
    // Whether the large card is drawn at all.
    bool showsCard() const;
    // Where the large card stands now, in the view, with its scale about its centre.
    QRectF cardFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void watch();
    void refresh();

    WindowSwitcherModel& model;
    WindowPictures& pictures;
    SwitcherLook look;
    std::function<void(bool)> onClick;
    // 0 at the picked card's place, 1 at the target; and the card's opacity.
    SwitcherTween grown{this, 0};
    SwitcherTween opacity{this, 0};
    Tracking watching;
};

}  // namespace norvale
