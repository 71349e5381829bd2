#pragma once

// The Pins page: the pinned tabs and windows in slot order, to drag into another order or remove, or,
// with nothing pinned, how to pin something. The pins belong to the pin store; the page only reads it
// and calls its move and remove.

#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <cstddef>
#include <optional>
#include <string>

namespace norvale {

class PinSettings : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int rowHeight = 44;
    static constexpr int listPadding = 12;

    explicit PinSettings(SettingsServices services, QWidget* parent = nullptr);

    // The list's height for a number of pins.
    static int listHeight(std::size_t count) { return int(count) * rowHeight + listPadding; }
    // "⌥1" to "⌥9" for the first nine positions (0-based), "" past them.
    static std::string slotKey(std::size_t position);
    // A tab pin's host, or a window pin's app, with " · " and the profile's name when it has one.
    static std::string detail(const Pin& pin);
    // Where a row dropped at `y` points down the list goes: the position it is put ahead of, 0 to count.
    static std::size_t dropTarget(double y, std::size_t count);

protected:
    void build() override;

private:
    SettingsServices services;
};

}  // namespace norvale
