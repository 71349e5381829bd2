#pragma once

// A settings page: a grouped form of sections, built from the stores and defaults each time it is made.
// The build reads observed values; when any of them changes, the whole form is built again on the next
// turn of the loop, so a control that set off the change is never destroyed under its own click.

#include "Platform/Subscription.h"
#include "Runtime/Observed.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace norvale {

class Permissions;
class SettingsFormSection;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 20;
    static constexpr int sectionSpacing = 18;

    explicit SettingsPage(QWidget* parent = nullptr);
    ~SettingsPage() override;

    // Builds the form again on the next turn; several asks before it come to one build.
    void setNeedsBuild();
    // Builds the form now.
    void buildNow();

    // The sections of the form as built last, in order.
    QList<SettingsFormSection*> sections() const;

protected:
    // Adds the page's sections; reads of observed values here are watched.
    virtual void build() = 0;
    SettingsFormSection* addSection(const std::optional<std::string>& header = std::nullopt,
                                    const std::optional<std::string>& footer = std::nullopt);
    // A page that fits the window needs no scrolling.
    void setScrollable(bool scrollable);
    // Builds the form again whenever an app starts or quits, which the stores don't tell.
    void buildOnLaunchAndQuit();
    // Has the tracker read the permissions every second while the page is on screen.
    void watchWhileShown(Permissions& permissions);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QScrollArea* scroll;
    QWidget* body = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
    Tracking watching;
    bool buildPending = false;
    std::vector<Subscription> launches;
    Permissions* watched = nullptr;
    bool polling = false;
};

}  // namespace norvale
