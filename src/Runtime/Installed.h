#pragma once

// The one instance of a long-lived part that the program's composition root built, for the few places
// that are not handed it. The root installs each part once it is built and takes it back before the part
// goes. Reading a part that is not installed is a wiring fault: it stops the program at once, naming the
// part, rather than letting a process-wide stand-in appear.

#include <typeinfo>

namespace norvale {

[[noreturn]] void failUninstalled(const char* part);

template <typename T>
class Installed {
public:
    static T& get() {
        if (!current) failUninstalled(typeid(T).name());
        return *current;
    }

    // Installs the part for as long as this lives.
    class Scope {
    public:
        explicit Scope(T& part) : part(part) { current = &part; }
        ~Scope() {
            if (current == &part) current = nullptr;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T& part;
    };

private:
    static inline T* current = nullptr;
};

}  // namespace norvale
