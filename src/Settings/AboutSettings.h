#pragma once

// The About page: the program's icon, name, version and build; the software updates; help (the welcome
// again, a mail to the maker, the diagnostic report); the maker's other apps; and links to the web site.

#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <string>

class QAbstractButton;

namespace norvale {

class AboutSettings : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double copiedSeconds = 2.5;
    static constexpr const char* website = "https://norvale.app";
    static constexpr const char* supportAddress = "hello@norvale.app";

    explicit AboutSettings(SettingsServices services, QWidget* parent = nullptr);
    ~AboutSettings() override { *alive = false; }

    bool reportCopied() const { return copied; }
    bool automaticallyChecks() const { return checks; }
    bool automaticallyInstalls() const { return installs; }

    // The controls' actions.
    void checkForUpdates();
    void setAutomaticallyChecks(bool on);
    void setAutomaticallyInstalls(bool on);
    void copyReport();

    // Opens an address with the workspace; text that is no URL is ignored.
    static void open(const std::string& address);
    // The mail to the maker, its subject "Norvale " and the version, percent-encoded.
    static std::string feedbackAddress(const std::string& version);
    static void writeFeedback();

protected:
    void build() override;

private:
    Task<void> copySequence();

    SettingsServices services;
    bool copied = false;
    // Each press's sequence takes the next number; only the latest one may turn "Copied" off.
    int copyGeneration = 0;
    bool checks;
    bool installs;
    // Lets a sequence still asleep when the page goes find that out.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace norvale
