/*
 * Settles dark or light from the nearest marked view, then the followed application, then Qt's
 * palette, and schedules repaints when the answer may have changed. The mark is a dynamic property
 * on the widget itself, so no separate table has to track widget lifetimes. follow() stores its
 * source before repainting, so the new paint already asks the new application.
 */
#include "Platform/Qt/QtAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace norvale {

namespace {
// The property that marks a widget with an appearance of its own.
constexpr const char* appearanceProperty = "norvaleDarkAppearance";

void repaintTree(QWidget* widget) {
    widget->update();
    // findChildren() searches every level, so deeply nested views are updated too.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
}
}  // namespace

QtAppearance& QtAppearance::shared() {
    static QtAppearance appearance;
    return appearance;
}

void QtAppearance::follow(Application* source) {
    application = source;
    changes = source ? source->observeEffectiveAppearance([this] { appearanceChanged(); }) : Subscription();
    appearanceChanged();
}

void QtAppearance::appearanceChanged() const {
    if (!qApp) return;
    for (QWidget* window : QApplication::topLevelWidgets()) repaintTree(window);
}

bool QtAppearance::appIsDark() const {
    if (application) return application->effectiveAppearance() == Appearance::darkAqua;
    if (!qApp) return false;
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool QtAppearance::isDark(const QWidget* widget) const {
    for (const QWidget* view = widget; view; view = view->parentWidget()) {
        const QVariant own = view->property(appearanceProperty);
        if (own.isValid()) return own.toBool();
    }
    return appIsDark();
}

void QtAppearance::setAppearance(QWidget* widget, std::optional<Appearance> appearance) {
    // An invalid QVariant removes the dynamic property, and isDark() then walks past this widget
    // to its parent again.
    widget->setProperty(appearanceProperty,
                        appearance ? QVariant(*appearance == Appearance::darkAqua) : QVariant());
    repaintTree(widget);
}

}  // namespace norvale
