#pragma once

// The program's own icon as its windows show it: the switcher's windows on a tile of the brand colour.

class QWidget;

namespace norvale::ProgramIcon {

// Hidden from screen readers, as a decoration beside the program's name.
QWidget* make(double size, QWidget* parent = nullptr);

}  // namespace norvale::ProgramIcon
