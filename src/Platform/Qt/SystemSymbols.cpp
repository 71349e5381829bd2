#include "Platform/Qt/SystemSymbols.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <utility>

namespace norvale {

namespace {
// Each name is matched to the Material glyph that shows the same thing; where Material has no exact
// twin (a dashed circle, a window over a rectangle) the nearest picture of the same meaning stands in.
constexpr std::array<std::pair<std::string_view, char16_t>, 35> table{{
    {"arrow.down.circle.fill", 0xf181},                  // arrow_circle_down
    {"arrow.uturn.backward", 0xe166},                    // undo
    {"battery.75percent", 0xebd4},                       // battery_5_bar
    {"checkmark.circle.fill", 0xe86c},                   // check_circle
    {"chevron.left", 0xe5cb},                            // chevron_left
    {"chevron.left.forwardslash.chevron.right", 0xe86f}, // code
    {"chevron.right", 0xe5cc},                           // chevron_right
    {"circle.dashed", 0xe836},                           // radio_button_unchecked
    {"clock.arrow.circlepath", 0xe889},                  // history
    {"command", 0xeae7},                                 // keyboard_command_key
    {"doc.text.fill", 0xe873},                           // description
    {"ellipsis", 0xe5d3},                                // more_horiz
    {"envelope.fill", 0xe158},                           // mail
    {"exclamationmark.circle.fill", 0xe000},             // error
    {"gearshape.fill", 0xe8b8},                          // settings
    {"globe", 0xe894},                                   // language
    {"hand.raised.fill", 0xe764},                        // back_hand
    {"info", 0xe88e},                                    // info
    {"keyboard.fill", 0xe312},                           // keyboard
    {"macwindow", 0xe069},                               // web_asset
    {"macwindow.on.rectangle", 0xe3e0},                  // filter_none
    {"magnifyingglass", 0xe8b6},                         // search
    {"minus.circle", 0xe15d},                            // remove_circle_outline
    {"moon.fill", 0xe51c},                               // dark_mode
    {"pencil", 0xe3c9},                                  // edit
    {"pencil.and.outline", 0xe22b},                      // border_color
    {"pin.fill", 0xf10d},                                // push_pin
    {"power", 0xe8ac},                                   // power_settings_new
    {"rectangle.and.text.magnifyingglass", 0xe880},      // find_in_page
    {"rectangle.split.3x1.fill", 0xe8ec},                // view_column
    {"speaker.wave.2.fill", 0xe050},                     // volume_up
    {"square.on.square.fill", 0xe14d},                   // content_copy
    {"terminal.fill", 0xeb8e},                           // terminal
    {"wifi", 0xe63e},                                    // wifi
    {"xmark", 0xe5cd},                                   // close
}};

QString loadedFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(SystemSymbols::fontPath());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}
}  // namespace

std::optional<char16_t> SystemSymbols::codepoint(std::string_view name) {
    for (const auto& [symbol, glyph] : table)
        if (symbol == name) return glyph;
    return std::nullopt;
}

QString SystemSymbols::text(std::string_view name) {
    const auto glyph = codepoint(name);
    return glyph ? QString(QChar(*glyph)) : QString();
}

QFont SystemSymbols::font(double size) {
    QFont font(loadedFamily());
    const QScreen* screen = QGuiApplication::primaryScreen();
    font.setPointSizeF(size * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString SystemSymbols::fontPath() {
    return QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

}  // namespace norvale
