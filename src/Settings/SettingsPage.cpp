/*
 * Hosts a form in a frameless scroll area and replaces the whole form when a value it read
 * changes. setNeedsBuild queues one buildNow, which runs the subclass's build under track; a
 * change to a tracked value leads back to setNeedsBuild. Showing and hiding the page switch the
 * permission watch on and off, with polling remembering whether it is on.
 */
#include "Settings/SettingsPage.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "System/Permissions.h"
#include "Settings/SettingsFormSection.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace norvale {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent), scroll(new QScrollArea(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
}

SettingsPage::~SettingsPage() {
    // When QWidget's destructor hides the widget, this class's hideEvent can no longer be reached,
    // so a watch still on is ended here.
    if (polling) watched->watch(false);
}

// Only stores the pointer: the watch starts at the next show event, and the permissions must
// outlive the page.
void SettingsPage::watchWhileShown(Permissions& permissions) { watched = &permissions; }

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A second show event without a hide between them must not start the watch twice.
    if (!watched || polling) return;
    polling = true;
    watched->watch(true);
}

void SettingsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!polling) return;
    polling = false;
    watched->watch(false);
}

void SettingsPage::setNeedsBuild() {
    if (buildPending) return;
    buildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A buildNow called in the meantime has cleared the flag, and the queued call then
            // does nothing.
            if (buildPending) buildNow();
        },
        Qt::QueuedConnection);
}

void SettingsPage::buildNow() {
    // Cleared first, so that a request made while build() runs queues another build.
    buildPending = false;
    body = new QWidget;
    body->setAutoFillBackground(false);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(margin, margin, margin, margin);
    bodyLayout->setSpacing(sectionSpacing);
    // addSection uses body and bodyLayout, so both are set before build() runs.
    watching = track([this] { build(); }, [this] { setNeedsBuild(); });
    bodyLayout->addStretch(1);
    // The scroll area deletes the form it held and takes this one. It also turns on the new body's
    // autoFillBackground, which is why that is switched off again afterwards.
    scroll->setWidget(body);
    // The window's ground shows through, in either appearance.
    body->setAutoFillBackground(false);
}

QList<SettingsFormSection*> SettingsPage::sections() const {
    if (!body) return {};
    return body->findChildren<SettingsFormSection*>(Qt::FindDirectChildrenOnly);
}

SettingsFormSection* SettingsPage::addSection(const std::optional<std::string>& header,
                                              const std::optional<std::string>& footer) {
    auto* section = new SettingsFormSection(header, footer, body);
    bodyLayout->addWidget(section);
    return section;
}

void SettingsPage::buildOnLaunchAndQuit() {
    for (const WorkspaceEvent event : {WorkspaceEvent::didLaunch, WorkspaceEvent::didTerminate})
        launches.push_back(platform::workspace().observe(event, [this](const WorkspaceNotification&) { setNeedsBuild(); }));
}

void SettingsPage::setScrollable(bool scrollable) {
    scroll->setVerticalScrollBarPolicy(scrollable ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

}  // namespace norvale
