#pragma once

// A settings row with an optional badge, a title and an optional caption under it, and its control at
// the trailing edge.

#include "ViewKit/Color.h"

#include <QWidget>

#include <optional>
#include <string>

namespace norvale {

class IconBadge;
class SettingsText;

class SettingRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 10;
    static constexpr int textSpacing = 2;
    static constexpr int minimumGap = 12;
    static constexpr double badgeSize = 22;
    static constexpr int verticalPadding = 2;

    // The title is shown as given, already localised.
    SettingRow(std::optional<std::string> symbol, Color tint, std::string title,
               std::optional<std::string> detail, QWidget* control, QWidget* parent = nullptr);

    const IconBadge* badge() const { return iconBadge; }
    const SettingsText* titleText() const { return titleLabel; }
    const SettingsText* detailText() const { return detailLabel; }
    QWidget* control() const { return trailing; }

private:
    IconBadge* iconBadge = nullptr;
    SettingsText* titleLabel = nullptr;
    SettingsText* detailLabel = nullptr;
    QWidget* trailing = nullptr;
};

}  // namespace norvale
