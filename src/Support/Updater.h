#pragma once

// The layer between the program and the software-update framework it imports: whether updates are set
// up in this build, the framework's standard controller, and the framework's user-driver questions.
// An update that a background check finds while the program is not in immediate focus is not shown by
// the framework but announced in the program's own menu, through `availableVersion`.

#include "Foundation/PlistValue.h"
#include "Platform/UpdateFramework.h"
#include "Runtime/Observed.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

class Updater final : public UpdateUserDriverDelegate {
public:
    // Makes the framework's standard controller, not started, with this object as its user driver.
    explicit Updater(UpdateFramework& framework);
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Whether the main bundle's info list names an update feed (a text that reads as an address) and
    // the key that signs updates.
    static bool isConfigured();
    static bool isConfigured(const PlistValue::Dictionary& info);
    // The non-empty text under `key`, or none.
    static std::optional<std::string> info(const PlistValue::Dictionary& info, std::string_view key);

    // Observed: the version of an update the framework left to the program to announce.
    const std::optional<std::string>& availableVersion() const { return available.get(); }

    UpdaterController& controller() { return *standardController; }

    bool supportsGentleScheduledUpdateReminders() override;
    bool shouldHandleShowingScheduledUpdate(const UpdateItem& update, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& update) override;
    void didReceiveUserAttention(const UpdateItem& update) override;
    void willFinishUpdateSession() override;

private:
    void found(const std::string& version, bool frameworkShowsIt);
    void clear();

    Observed<std::optional<std::string>> available;
    std::unique_ptr<UpdaterController> standardController;
};

}  // namespace norvale
