#pragma once

namespace norvale {

// The system alert sound, for a refused action.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void beep() = 0;
};

}  // namespace norvale
