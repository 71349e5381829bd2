#pragma once

namespace norvale {

// Which edges of a list dissolve because there is more to scroll.
struct ListFades {
    bool top = false;
    bool bottom = false;

    bool operator==(const ListFades&) const = default;
};

}  // namespace norvale
