#pragma once

// The Shortcuts page: a recorder for each of the six shortcuts the user can set, the switch for the
// Option-1 to Option-9 pin shortcuts, and the switch for trackpad swipes with its note. It stores
// nothing itself: every change goes to the shortcut registry or the swipe service, which act on it.

// The shortcut registry's header is more than the meta-object compiler can read; it needs none of it.
#ifndef Q_MOC_RUN
#include "System/HotkeyCenter.h"
#endif
#include "Settings/SettingsPage.h"
#include "Settings/SettingsServices.h"

#include <QMetaObject>

namespace norvale {

class HotkeyRecorder;
class SettingsFormSection;

class ShortcutSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit ShortcutSettings(SettingsServices services, QWidget* parent = nullptr);
    ~ShortcutSettings() override;

    // The recorder of a settable target, as built last.
    HotkeyRecorder* recorder(HotkeyCenter::Target target) const;

protected:
    void build() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addRecorder(SettingsFormSection* section, const std::string& title, HotkeyCenter::Target target);

    SettingsServices services;
    std::map<HotkeyCenter::Target, HotkeyRecorder*> recorders;
    QMetaObject::Connection becameKey;
};

}  // namespace norvale
