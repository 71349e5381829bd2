/*
 * Finds a browser window's tabs through the accessibility tree, and picks or closes one by its
 * title and position. Both `find` and `close` go through `lookUp`, which collects the tab strip,
 * reads its labels and lets `pick` decide. Nothing is cached, so each call walks the window's tree
 * again. The purpose matters when several labels fit: switching may settle for the first, closing
 * may not.
 */
#include "System/AXTabs.h"

#include "Platform/Platform.h"
#include "System/WindowTitles.h"

#include <functional>
#include <variant>

namespace norvale::AXTabs {

namespace {

constexpr const char* kRadioButton = "AXRadioButton";
constexpr const char* kWebArea = "AXWebArea";
constexpr const char* kButton = "AXButton";
// Walks stop fourteen levels below the window: deep enough for the strips browsers draw, and a bound on
// the requests sent to an app with a deep tree.
constexpr int kDeepestWalk = 13;

using Visitor = std::function<bool(AXElement element, const std::string& role)>;

// A missing attribute and one that holds no string both come back as the empty text.
std::string text(Accessibility& accessibility, AXElement element, const char* name) {
    auto value = accessibility.attribute(element, name);
    if (!value) return "";
    if (auto* found = std::get_if<std::string>(&*value)) return *found;
    return "";
}

// Depth first, each element ahead of its children; the visitor answers whether to go below the element.
void walk(Accessibility& accessibility, AXElement element, int depth, const Visitor& visit) {
    if (depth > kDeepestWalk) return;
    auto value = accessibility.attribute(element, ax::children);
    if (!value) return;
    auto* children = std::get_if<std::vector<AXElement>>(&*value);
    if (!children) return;
    for (AXElement child : *children) {
        if (visit(child, text(accessibility, child, ax::role))) walk(accessibility, child, depth + 1, visit);
    }
}

// A tab's label: its title when it has one, else its description.
std::string title(Accessibility& accessibility, AXElement tab) {
    std::string label = text(accessibility, tab, ax::title);
    if (!label.empty()) return label;
    return text(accessibility, tab, ax::description);
}

// The comparison runs both ways, since either text may be the longer one. An empty label gets no
// second test, because an empty text is a prefix of any title.
bool isCandidate(std::string_view label, std::string_view title) {
    return WindowTitles::beginsWith(label, title) || (!label.empty() && WindowTitles::beginsWith(title, label));
}

std::optional<AXElement> lookUp(std::string_view title, std::optional<int> index, const AXWindow& window,
                                Purpose purpose) {
    Accessibility& accessibility = platform::accessibility();
    std::vector<AXElement> strip = tabs(window);
    std::vector<std::string> labels;
    labels.reserve(strip.size());
    // The parameter `title` hides the function of that name, hence the qualified call. Labels are
    // added in strip order, so the position `pick` returns is also valid in `strip`.
    for (AXElement tab : strip) labels.push_back(AXTabs::title(accessibility, tab));
    auto position = pick(labels, title, index, purpose);
    if (!position) return std::nullopt;
    return strip[*position];
}

}  // namespace

// A single candidate wins even when `position` disagrees. Among several, the position, counted
// from 1, decides if it names a candidate: for labels Mail, News, Mail and the title Mail,
// position 3 gives index 2. Without a position, switching gets index 0 and closing gets none, so a
// wrong tab isn't closed on a guess.
std::optional<std::size_t> pick(const std::vector<std::string>& labels, std::string_view title,
                                std::optional<int> position, Purpose purpose) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (isCandidate(labels[i], title)) candidates.push_back(i);
    }
    if (candidates.size() == 1) return candidates.front();
    if (position && *position >= 1 && static_cast<std::size_t>(*position) <= labels.size()) {
        auto at = static_cast<std::size_t>(*position - 1);
        for (std::size_t candidate : candidates) {
            if (candidate == at) return at;
        }
    }
    if (purpose == Purpose::closing || candidates.empty()) return std::nullopt;
    return candidates.front();
}

std::vector<AXElement> tabs(const AXWindow& window) {
    std::vector<AXElement> found;
    walk(platform::accessibility(), window.element, 0, [&found](AXElement element, const std::string& role) {
        if (role == kRadioButton) found.push_back(element);
        // Web content is not entered, so radio buttons inside a page aren't taken for tabs.
        return role != kWebArea;
    });
    return found;
}

std::optional<AXElement> find(std::string_view title, std::optional<int> index, const AXWindow& window) {
    return lookUp(title, index, window, Purpose::switching);
}

bool close(std::string_view title, std::optional<int> index, const AXWindow& window) {
    auto tab = lookUp(title, index, window, Purpose::closing);
    if (!tab) return false;
    Accessibility& accessibility = platform::accessibility();
    std::optional<AXElement> button;
    walk(accessibility, *tab, 0, [&button](AXElement element, const std::string& role) {
        // Returning false only stops the descent; the walk still visits the remaining siblings, so
        // this check keeps a later button from replacing the first.
        if (button) return false;
        if (role == kButton) button = element;
        return !button;
    });
    if (!button) return false;
    // True means the press was reported as successful; the tab's disappearance is not checked.
    return accessibility.perform(*button, ax::press) == AXError::success;
}

}  // namespace norvale::AXTabs
