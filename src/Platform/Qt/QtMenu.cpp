#include "Platform/Qt/QtMenu.h"

#include "Runtime/Localized.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <array>
#include <utility>

namespace norvale {

namespace {
constexpr std::array<std::pair<std::uint64_t, const char*>, 4> modifierGlyphs{{
    {0x40000, "⌃"},
    {0x80000, "⌥"},
    {0x20000, "⇧"},
    {0x100000, "⌘"},
}};

constexpr std::array<std::pair<char16_t, const char*>, 8> keyGlyphs{{
    {u'\r', "↩"}, {u'\t', "⇥"}, {u'\b', "⌫"}, {u'\x1b', "⎋"},
    {0xF700, "↑"}, {0xF701, "↓"}, {0xF702, "←"}, {0xF703, "→"},
}};
// The private characters the system gives F1 and F12 as key equivalents; the keys between follow in order.
constexpr char16_t kF1 = 0xF704;
constexpr char16_t kF12 = 0xF70F;

QIcon icon(const Image& image) {
    if (image.isEmpty() || image.argb.size() < std::size_t(image.width) * std::size_t(image.height)) return {};
    const QImage picture(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                         image.width * 4, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Fills `menu` and records, for each action, the line it stands for.
void fill(QMenu& menu, const std::vector<MenuItem>& items, std::vector<std::pair<QAction*, const MenuItem*>>& lines) {
    for (const MenuItem& item : items) {
        if (item.isSeparator) {
            menu.addSeparator();
            continue;
        }
        const QString title = QString::fromStdString(item.title);
        QAction* action = nullptr;
        if (!item.submenu.empty()) {
            QMenu* submenu = menu.addMenu(title);
            fill(*submenu, item.submenu, lines);
            action = submenu->menuAction();
        } else {
            const QString shortcut = QtMenu::keyEquivalentText(item);
            // Text after a tab is the menu's shortcut column.
            action = menu.addAction(shortcut.isEmpty() ? title : title + QLatin1Char('\t') + shortcut);
            lines.emplace_back(action, &item);
        }
        action->setEnabled(item.enabled);
        action->setData(item.tag);
        if (item.image) action->setIcon(icon(*item.image));
    }
}
}  // namespace

QString QtMenu::keyEquivalentText(const MenuItem& item) {
    if (item.keyEquivalent.empty()) return {};
    QString text;
    for (const auto& [bit, glyph] : modifierGlyphs)
        if (item.modifiers & bit) text += QString::fromUtf8(glyph);
    // Keys that type no visible character show as the glyphs engraved on them, the space bar by its
    // name and the function keys' private characters as F1 to F12.
    const QString key = QString::fromStdString(item.keyEquivalent);
    for (const auto& [character, glyph] : keyGlyphs)
        if (key == QChar(character)) return text + QString::fromUtf8(glyph);
    if (key == QStringLiteral(" "))
        return text + QString::fromStdString(tr("Space", "The space bar, in a shortcut like ⌥Space, as macOS names the key"));
    if (key.size() == 1 && key[0].unicode() >= kF1 && key[0].unicode() <= kF12)
        return text + QStringLiteral("F%1").arg(key[0].unicode() - kF1 + 1);
    return text + key.toUpper();
}

std::unique_ptr<QMenu> QtMenu::build(const std::vector<MenuItem>& items, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    refill(*menu, items);
    return menu;
}

void QtMenu::refill(QMenu& menu, const std::vector<MenuItem>& items) {
    menu.clear();
    std::vector<std::pair<QAction*, const MenuItem*>> lines;
    fill(menu, items, lines);
    for (const auto& [action, item] : lines)
        QObject::connect(action, &QAction::triggered, &menu, [run = item->action] {
            if (run) run();
        });
}

bool QtMenu::popUp(const std::vector<MenuItem>& items, QPoint point, QWidget* view) {
    QMenu menu(view);
    std::vector<std::pair<QAction*, const MenuItem*>> lines;
    fill(menu, items, lines);
    QAction* chosen = menu.exec(view ? view->mapToGlobal(point) : point);
    if (!chosen) return false;
    for (const auto& [action, item] : lines)
        if (action == chosen && item->enabled && item->action) {
            // A copy: the action may change the items the menu was built from.
            const auto run = item->action;
            run();
            return true;
        }
    return false;
}

}  // namespace norvale
