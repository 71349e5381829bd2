#pragma once

// The settings search as it sits in the window's title bar: a magnifier that opens into the search
// field, folds back when the user leaves the field empty, and answers Command-F (opening the field, or
// putting the caret back into an open one). The text is the settings window's query. Main thread only.

#include "Runtime/Observed.h"
#include "ViewKit/ToolbarSearchField.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcut>
#include <QVariantAnimation>
#include <QWidget>

#include <string>

namespace norvale {

class CompactSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 210;
    static constexpr int magnifierSide = 28;
    static constexpr double changeSeconds = 0.18;

    explicit CompactSearch(Observed<std::string>& text, QWidget* parent = nullptr);

    bool isOpen() const { return open; }
    bool isEditing() const { return editing.peek(); }
    // The field shows while the user opened it or a query is typed.
    bool showsField() const { return open || !text.peek().empty(); }

    // Present while collapsed, and the field while open.
    QAbstractButton* magnifier() const { return magnifierButton; }
    ToolbarSearchField* searchField() const { return field; }
    QShortcut* findShortcut() const { return find; }

    QSize sizeHint() const override;

private:
    // Command-F: opens the field, or asks the open one to take the focus again.
    void findPressed();
    // Shows the magnifier or the field for the state now.
    void rebuild();
    // The text or the editing changed: decides whether the field stays open.
    void stateChanged();
    // Looks at the state again when the text or the editing changes.
    void watch();

    Observed<std::string>& text;
    Observed<bool> editing{false};
    bool open = false;
    bool wasEditing = false;
    bool fieldShown = false;
    QAbstractButton* magnifierButton = nullptr;
    ToolbarSearchField* field = nullptr;
    QShortcut* find = nullptr;
    QPointer<QVariantAnimation> widthAnimation;
    Tracking watching;
};

}  // namespace norvale
