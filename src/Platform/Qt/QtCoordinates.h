#pragma once

// The one mapping between the program's screens and Qt's. The program's screen geometry is macOS's:
// points, origin at the bottom-left of the primary screen, y up; Qt's is top-left and y down. The two
// share the primary screen's top edge line: macOS's y = primary height is Qt's y = 0, so a frame flips
// about the primary screen's height and nothing else.
//
// The screens are the simulated Mac's (frames, visible frames, backing scale) whenever its platform is
// installed, whatever size Qt's own screen has; offscreen, Qt's screens are made to match them. Every
// window of the program is placed through here, so where a window stands on screen is where the
// program computed it.

#include "Platform/Geometry.h"
#include "Platform/Screens.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

namespace norvale::QtCoordinates {

QRectF toQt(const Rect& frame, double primaryHeight);
Rect fromQt(const QRectF& frame, double primaryHeight);
QPointF toQt(const Point& point, double primaryHeight);
Point fromQt(const QPointF& point, double primaryHeight);

// The program's screens, the primary first: the installed platform's, else Qt's read in the program's
// terms (for views drawn with no simulated Mac at all).
std::vector<Screen> screens();
std::optional<Screen> mainScreen();
// The height of the primary screen, 0 when there is none.
double primaryHeight();

// The screen a frame stands on: the one it overlaps most, else the main screen; none without screens.
std::optional<Screen> screen(const Rect& frame, const std::vector<Screen>& screens, const std::optional<Screen>& main);
// Where a window of `size` is centred on a screen: horizontally in the middle of its visible frame,
// vertically a little above the middle, a third of the room left above it and two thirds below, as
// the system centres a new window.
Rect centred(Size size, const Screen& screen);

// Qt's offscreen platform configured with one screen per screen given, at the same place and size in
// Qt's terms, and windows without frame margins: the text of the file its `configfile=` option reads.
std::string offscreenConfiguration(const std::vector<Screen>& screens);

}  // namespace norvale::QtCoordinates
