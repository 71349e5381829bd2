#pragma once

// The welcome's four fixed colours, the same in both appearances.

#include "ViewKit/Color.h"

namespace norvale::WelcomeTint {

// Finding tabs: the meet step's tab card, the accessibility step's window-titles row.
const Color& tabs();
// Other apps' windows.
const Color& windows();
// The window switcher.
const Color& switcher();
// The Accessibility permission card.
const Color& permission();

}  // namespace norvale::WelcomeTint
