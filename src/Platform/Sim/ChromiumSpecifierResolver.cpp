/*
 * Answers Apple event object specifiers against the simulated windows and tabs. Resolving works
 * from the outermost container inwards, each step turning a container and a key into a Ref, and
 * valueOf then turns the final Ref into a reply. Refs carry ids, which are looked up again when a
 * value is read. The lookup tables are filled on first use and point into the model, so its
 * windows and tabs must not be added, removed or moved while a resolver is in use.
 */
#include "Platform/Sim/ChromiumSpecifierResolver.h"

#include "Platform/Sim/ChromiumCodes.h"

#include <algorithm>
#include <cstdint>

namespace norvale::sim {

namespace {

using namespace chromium_codes;
using Window = SimChromium::Window;
using Tab = SimChromium::Tab;
using Ref = ChromiumSpecifierResolver::Ref;

// Names the object by id, not by position, so the reference still fits after windows or tabs
// change order. If the coercion fails, the plain record is returned.
AEDesc specifierOf(FourCharCode wanted, int id, AEDesc container) {
    AEDesc record = AEDesc::record();
    record.put(fourCharCode("want"), AEDesc::type(wanted));
    record.put(fourCharCode("form"), AEDesc::enumerated(formID));
    record.put(fourCharCode("seld"), AEDesc::int32(id));
    record.put(fourCharCode("from"), std::move(container));
    return record.coerced(descriptor_type::objectSpecifier).value_or(record);
}

// Clamping comes before the cast because converting a double outside the 16-bit range is
// undefined; 40000 becomes 32767.
std::int16_t edge(double value) { return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0)); }

bool idMatches(const AEDesc& key, int id) {
    if (auto number = key.int64Value()) return *number == id;
    // Where the key gives no number, its text must equal the id's decimal form exactly.
    if (auto text = key.stringValue()) return *text == std::to_string(id);
    return false;
}

}  // namespace

ChromiumSpecifierResolver::ChromiumSpecifierResolver(std::vector<Window>& model,
                                                     const std::vector<SimDesktop::Window>& onDesktop,
                                                     std::function<std::string(const Window&)> titleOf)
    : model(model), onDesktop(onDesktop), titleOf(std::move(titleOf)) {}

ChromiumSpecifierResolver::Indexed* ChromiumSpecifierResolver::indexed(int windowID) {
    if (!index) {
        index.emplace();
        // With duplicate ids the first window wins, since try_emplace leaves an existing entry
        // alone. The tab table stays empty until a tab of that window is asked for.
        for (auto& window : model) index->try_emplace(window.id, Indexed{&window, std::nullopt});
    }
    auto found = index->find(windowID);
    return found == index->end() ? nullptr : &found->second;
}

Window* ChromiumSpecifierResolver::window(int windowID) {
    Indexed* entry = indexed(windowID);
    return entry ? entry->window : nullptr;
}

Tab* ChromiumSpecifierResolver::tab(int windowID, int tabID) {
    Indexed* entry = indexed(windowID);
    if (!entry) return nullptr;
    // Tabs are looked up within their own window, so a tab id paired with another window's id
    // gives null.
    if (!entry->tabs) {
        entry->tabs.emplace();
        for (auto& tab : entry->window->tabs) entry->tabs->try_emplace(tab.id, &tab);
    }
    auto found = entry->tabs->find(tabID);
    return found == entry->tabs->end() ? nullptr : found->second;
}

std::vector<Window*> ChromiumSpecifierResolver::windowsInOrder() {
    std::vector<Window*> list;
    // The outer loop follows the desktop, so the result has its order, and model windows that are
    // not on the desktop are left out.
    for (const auto& shown : onDesktop) {
        for (auto& window : model) {
            if (window.number == shown.number) list.push_back(&window);
        }
    }
    return list;
}

// Only windows of the application and tabs of a window can be listed; other pairs set the error.
// An empty result without an error is valid, so the caller must start the error at 0.
std::vector<Ref> ChromiumSpecifierResolver::elements(const Ref& container, FourCharCode wanted, int& error) {
    std::vector<Ref> list;
    if (container.kind == Ref::Kind::app && wanted == classWindow) {
        for (Window* window : windowsInOrder()) list.push_back(Ref{Ref::Kind::window, window->id, 0, 0, {}});
    } else if (container.kind == Ref::Kind::window && wanted == classTab) {
        if (Window* found = window(container.window)) {
            for (const auto& tab : found->tabs) list.push_back(Ref{Ref::Kind::tab, found->id, tab.id, 0, {}});
        }
    } else {
        error = ae::noSuchObject;
    }
    return list;
}

ChromiumSpecifierResolver::Resolved ChromiumSpecifierResolver::step(const Ref& container, FourCharCode wanted,
                                                                    FourCharCode form, const AEDesc& key) {
    // A list container takes the step item by item and fails on the first item that fails. Asking
    // for all tabs of two windows with 3 and 1 tabs thus gives a list of two lists, and a property
    // step goes down through both levels.
    if (container.kind == Ref::Kind::list) {
        Ref list{Ref::Kind::list, 0, 0, 0, {}};
        for (const auto& item : container.items) {
            auto resolved = step(item, wanted, form, key);
            if (!resolved) return resolved;
            list.items.push_back(std::move(*resolved));
        }
        return list;
    }
    // Properties are handled before elements are listed, because elements accepts only the window
    // and tab classes. Whether the property code is known is decided later, in valueOf.
    if (form == formProperty) {
        auto code = key.typeCodeValue();
        if (!code || (container.kind != Ref::Kind::window && container.kind != Ref::Kind::tab)) {
            return std::unexpected(ae::noSuchObject);
        }
        if (container.kind == Ref::Kind::window && *code == propActiveTab) {
            Window* found = window(container.window);
            if (!found || found->tabs.empty()) return std::unexpected(ae::noSuchObject);
            // The active tab becomes a tab Ref, not a property, so further steps can read its
            // title or address. The position counts from 1 and must lie between 1 and the number
            // of tabs.
            return Ref{Ref::Kind::tab, found->id, found->tabs[static_cast<std::size_t>(found->activeTab - 1)].id, 0, {}};
        }
        return Ref{Ref::Kind::property, container.window, container.tab, *code, {}};
    }
    int error = 0;
    auto list = elements(container, wanted, error);
    if (error) return std::unexpected(error);
    if (form == formIndex) {
        if (key.descriptorType() == descriptor_type::absoluteOrdinal) {
            if (key.typeCodeValue() != ordinalAll) return std::unexpected(ae::noSuchObject);
            return Ref{Ref::Kind::list, 0, 0, 0, std::move(list)};
        }
        auto position = key.int64Value();
        auto count = static_cast<std::int64_t>(list.size());
        // Positions count from 1, or from the end when negative. With three elements, 1 gives slot
        // 0, -1 gives slot 2 and -3 gives slot 0, while 0, 4 and -4 are refused.
        if (!position || *position == 0 || *position > count || *position < -count) {
            return std::unexpected(ae::noSuchObject);
        }
        return list[static_cast<std::size_t>(*position > 0 ? *position - 1 : count + *position)];
    }
    if (form == formID) {
        // The search covers only this container's elements, so a window is found by id only while
        // it is on the desktop.
        for (const auto& element : list) {
            if (idMatches(key, element.kind == Ref::Kind::tab ? element.tab : element.window)) return element;
        }
        return std::unexpected(ae::noSuchObject);
    }
    return std::unexpected(ae::noSuchObject);
}

ChromiumSpecifierResolver::Resolved ChromiumSpecifierResolver::resolve(const AEDesc& desc) {
    if (desc.descriptorType() == descriptor_type::null) return Ref{};
    const AEDesc* want = desc.param(fourCharCode("want"));
    const AEDesc* form = desc.param(fourCharCode("form"));
    const AEDesc* seld = desc.param(fourCharCode("seld"));
    const AEDesc* from = desc.param(fourCharCode("from"));
    if (!want || !form || !seld) return std::unexpected(ae::noSuchObject);
    // The container is resolved first, by recursion, until a null descriptor or a missing
    // container stands for the application. An error on the way is passed up unchanged.
    auto container = from ? resolve(*from) : Resolved(Ref{});
    if (!container) return container;
    // An unreadable class or form code becomes 0, which matches no known code and so ends as an
    // error in step.
    return step(*container, want->typeCodeValue().value_or(0), form->typeCodeValue().value_or(0), *seld);
}

std::expected<AEDesc, int> ChromiumSpecifierResolver::valueOf(const Ref& ref) {
    switch (ref.kind) {
    case Ref::Kind::app:
        return AEDesc::null();
    case Ref::Kind::list: {
        AEDesc list = AEDesc::list();
        // Nested lists keep their shape in the reply, and the first item without a value fails the
        // whole list.
        for (const auto& item : ref.items) {
            auto value = valueOf(item);
            if (!value) return value;
            list.append(std::move(*value));
        }
        return list;
    }
    case Ref::Kind::window:
        return specifierOf(classWindow, ref.window, AEDesc::null());
    case Ref::Kind::tab:
        return specifierOf(classTab, ref.tab, specifierOf(classWindow, ref.window, AEDesc::null()));
    case Ref::Kind::property:
        break;
    }
    Window* found = window(ref.window);
    if (!found) return std::unexpected(ae::noSuchObject);
    // A tab id of 0 marks a property of the window itself, so real tabs need ids other than 0.
    if (ref.tab != 0) {
        Tab* foundTab = tab(ref.window, ref.tab);
        if (!foundTab) return std::unexpected(ae::noSuchObject);
        if (ref.property == propID) return AEDesc::int32(foundTab->id);
        if (ref.property == propName) return AEDesc::text(foundTab->title);
        if (ref.property == propURL) return AEDesc::text(foundTab->url);
        if (ref.property == propLoading) return AEDesc::boolean(foundTab->loading);
        return std::unexpected(ae::noSuchObject);
    }
    if (ref.property == propID) return AEDesc::int32(found->id);
    if (ref.property == propName) return AEDesc::text(titleOf(*found));
    if (ref.property == propActiveIndex) return AEDesc::int32(found->activeTab);
    if (ref.property == propMode) return AEDesc::text(found->incognito ? "incognito" : "normal");
    if (ref.property == propIndex) {
        auto list = windowsInOrder();
        auto at = std::find(list.begin(), list.end(), found);
        return AEDesc::int32(static_cast<std::int32_t>(at - list.begin()) + 1);
    }
    if (ref.property == propBounds) {
        // The desktop's frame replaces the model's stored bounds whenever the window is found
        // there.
        Rect frame = found->bounds;
        for (const auto& shown : onDesktop) {
            if (shown.number == found->number) frame = shown.frame;
        }
        // The order is top, left, bottom, right: a 1200 by 800 window at (80, 60) gives 60, 80,
        // 860, 1280.
        return AEDesc::rectangle(edge(frame.minY()), edge(frame.minX()), edge(frame.maxY()), edge(frame.maxX()));
    }
    return std::unexpected(ae::noSuchObject);
}

}  // namespace norvale::sim
