#include "ViewKit/ToolbarSearchField.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/PlatformStyle.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QVBoxLayout>

namespace norvale {

namespace {
constexpr int kMagnifierInset = 6;
constexpr int kMagnifierSize = 14;
}  // namespace

ToolbarSearchField::Coordinator::Coordinator(Observed<std::string>& text, Observed<bool>& isEditing)
    : text(text), isEditing(isEditing) {
    // The subscription goes with the coordinator, so the handler never outlives what it points to.
    observer = NotificationCenter::shared().observe(focus, [this](const Notification&) { takeFocus(field); });
}

void ToolbarSearchField::Coordinator::controlTextDidChange(const QString& string) { text.set(string.toStdString()); }

void ToolbarSearchField::Coordinator::controlTextDidBeginEditing() { isEditing.set(true); }

void ToolbarSearchField::Coordinator::controlTextDidEndEditing() { isEditing.set(false); }

ToolbarSearchField::ToolbarSearchField(Observed<std::string>& text, Observed<bool>& isEditing, QWidget* parent)
    : QWidget(parent), text(text), coordinator(text, isEditing) {
    searchField = new QLineEdit(this);
    searchField->setPlaceholderText(QString::fromStdString(norvale::tr("Search", "Bar hint for ↩: looks the words up")));
    searchField->setClearButtonEnabled(true);
    searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    searchField->setFont(Font::style(TextStyle::body).qfont());
    // A search field leads with its magnifier, in the secondary style, the text starting past it.
    auto* magnifier = new TextLabel(SystemSymbols::text("magnifyingglass"), searchField, Font::style(TextStyle::body),
                                    Theme::secondary());
    magnifier->setFont(SystemSymbols::font(kMagnifierSize));
    magnifier->setAttribute(Qt::WA_TransparentForMouseEvents);
    magnifier->setAlignment(Qt::AlignCenter);
    magnifier->setGeometry(kMagnifierInset, 0, kMagnifierSize, 0);
    searchField->setTextMargins(kMagnifierInset + kMagnifierSize, 0, 0, 0);
    searchField->setText(QString::fromStdString(text.peek()));
    searchField->installEventFilter(this);
    // Every keystroke, with no delay, as a search field that sends its string immediately.
    connect(searchField, &QLineEdit::textEdited, this, [this](const QString& string) { coordinator.controlTextDidChange(string); });
    coordinator.field = searchField;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(searchField);

    // On a later turn, once the new field is normally in its window: a field that opens takes the focus.
    MainLoop::current().post([field = QPointer<QLineEdit>(searchField)] { takeFocus(field); });
    update();
}

ToolbarSearchField::~ToolbarSearchField() {
    // The field outlives this part of the view by a moment, and may lose the focus meanwhile.
    searchField->removeEventFilter(this);
}

void ToolbarSearchField::takeFocus(QLineEdit* field) {
    if (!field || !field->isVisible()) return;
    field->setFocus(Qt::OtherFocusReason);
}

void ToolbarSearchField::update() {
    const std::string* current = nullptr;
    watching = track([&] { current = &text.get(); },
                     [this] { update(); });
    const QString string = QString::fromStdString(*current);
    // Only a change from outside: a field that already shows the text keeps its caret and selection.
    if (searchField->text() != string) searchField->setText(string);
}

bool ToolbarSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchField) {
        if (event->type() == QEvent::Paint) PlatformStyle::colourField(*searchField);
        if (event->type() == QEvent::Resize) {
            for (auto* magnifier : searchField->findChildren<TextLabel*>(Qt::FindDirectChildrenOnly))
                magnifier->setGeometry(kMagnifierInset, 0, kMagnifierSize, searchField->height());
        }
        if (event->type() == QEvent::FocusIn) coordinator.controlTextDidBeginEditing();
        // A window that stops being key, or a menu that opens, leaves the field editing as it was.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) coordinator.controlTextDidEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace norvale
