#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace norvale {

// One tab of a saved window: what it takes to open the page again and to name it in a list.
struct SavedTab {
    std::string title;  // the tab's title, or its address when the page had no title
    std::string url;

    // The address's host without one leading "www."; the whole address when it has no host.
    std::string host() const;

    bool operator==(const SavedTab&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::SavedTab> {
    std::size_t operator()(const norvale::SavedTab& tab) const noexcept;
};
