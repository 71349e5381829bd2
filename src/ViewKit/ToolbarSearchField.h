#pragma once

// The search field in the settings window's title bar. Its text is bound to the window's query and
// every keystroke updates the query at once; a query changed from outside (the window resetting it)
// reaches the field. It takes the keyboard focus once it is shown, and again whenever someone posts
// `focus` ("Norvale.focusSettingsSearch"). Main thread only.

#include "Platform/Subscription.h"
#include "Runtime/NotificationCenter.h"
#include "Runtime/Observed.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <string>

namespace norvale {

class ToolbarSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* focus = "Norvale.focusSettingsSearch";

    // The field's delegate: it carries the field's edits into the bindings and answers `focus`.
    class Coordinator {
    public:
        Coordinator() = delete;
        Coordinator(Observed<std::string>& text, Observed<bool>& isEditing);
        Coordinator(const Coordinator&) = delete;
        Coordinator& operator=(const Coordinator&) = delete;

        void controlTextDidChange(const QString& string);
        void controlTextDidBeginEditing();
        void controlTextDidEndEditing();

        // Set once the field is made; gone with the field.
        QPointer<QLineEdit> field;

    private:
        Observed<std::string>& text;
        Observed<bool>& isEditing;
        // Ends the registration for `focus` when the coordinator goes.
        Subscription observer;
    };

    ToolbarSearchField(Observed<std::string>& text, Observed<bool>& isEditing, QWidget* parent = nullptr);
    ~ToolbarSearchField() override;

    QLineEdit* field() const { return searchField; }

    // Makes the field its window's focus, when it sits in a window that is on screen.
    static void takeFocus(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Brings an outside change of the text into the field, and keeps watching it.
    void update();

    Observed<std::string>& text;
    Coordinator coordinator;
    QLineEdit* searchField = nullptr;
    Tracking watching;
};

}  // namespace norvale
