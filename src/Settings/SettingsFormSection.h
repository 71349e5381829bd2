#pragma once

// One section of a settings page's grouped form: an optional header, a rounded box of rows parted by
// hairlines, and an optional footer under it.

#include <QWidget>

#include <optional>
#include <string>

class QVBoxLayout;

namespace norvale {

class SettingsText;

class SettingsFormSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHorizontalPadding = 10;
    static constexpr int rowVerticalPadding = 8;
    static constexpr double boxRadius = 8;

    SettingsFormSection(const std::optional<std::string>& header, const std::optional<std::string>& footer,
                        QWidget* parent = nullptr);

    // A labelled row: the title (and the detail under it) at the leading edge, the control at the trailing.
    QWidget* addRow(const std::string& title, QWidget* control, const std::optional<std::string>& detail = {});
    // A row of the section's own making, across the whole width.
    QWidget* addRow(QWidget* content);

    const SettingsText* header() const { return headerText; }
    const SettingsText* footer() const { return footerText; }
    int rowCount() const { return rows; }

private:
    QWidget* box;
    QVBoxLayout* boxLayout;
    SettingsText* headerText = nullptr;
    SettingsText* footerText = nullptr;
    int rows = 0;
};

}  // namespace norvale
