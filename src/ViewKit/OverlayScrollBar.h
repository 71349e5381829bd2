#pragma once

// Scroll bars in the overlay style: a thin knob floating over the content at the trailing edge instead of
// a track beside it. A scroll area is given one by installing it; the area's own vertical bar then stays
// off and this one mirrors it. The knob is dark on a light appearance and light on a dark one, chosen when
// it is drawn, so a change of appearance flips it without a rebuild.

#include "Runtime/MainLoop.h"
#include "ViewKit/Color.h"
#include "ViewKit/EdgeInsets.h"

#include <QScrollBar>

class QAbstractScrollArea;

namespace norvale {

enum class ScrollerStyle { legacy, overlay };

class OverlayScrollBar : public QScrollBar {
    Q_OBJECT
public:
    // The in-process notification of a change of the system's preferred scroller style ("always show
    // scroll bars" in the system's settings).
    static constexpr const char* preferredStyleDidChange = "NSPreferredScrollerStyleDidChangeNotification";

    static constexpr double thickness = 11;
    static constexpr double knobWidth = 7;
    // How long an auto-hiding scroller stays after the last scroll.
    static constexpr double lingerSeconds = 1.0;

    static ScrollerStyle style(const QAbstractScrollArea* area);
    // Overlay installs the floating bar (once); legacy removes it and gives the area its own bar back.
    static void setStyle(QAbstractScrollArea* area, ScrollerStyle style);
    // The area's overlay bar, or none while it has the legacy style.
    static OverlayScrollBar* of(const QAbstractScrollArea* area);

    void setInsets(EdgeInsets insets);
    EdgeInsets insets() const { return edgeInsets; }
    void setAutohides(bool autohides);
    bool autohides() const { return hides; }

    static Color knobColour() { return Color({0, 0, 0, 0.5}, {1, 1, 1, 0.5}); }
    QRectF knobRect() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit OverlayScrollBar(QAbstractScrollArea* area);
    void place();
    void showForAWhile();
    void refreshVisibility();

    // The bar is the area's child, so the area outlives it.
    QAbstractScrollArea* area;
    EdgeInsets edgeInsets;
    bool hides = true;
    bool lingering = false;
    Timer hideTimer;
};

}  // namespace norvale
