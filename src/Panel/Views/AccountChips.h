#pragma once

// The strip of account chips under the panel's search row: "All", one chip per account the rows can be
// filtered by, and, while some browser's profiles are only partly known, a link to the settings. It
// lights the chip of the model's active account (a profile's chip stays lit while one Google account
// inside it is active) and hands a click to the model. Strips wider than the panel scroll sideways
// without a scroll bar.
//
// The settings window sits in a layer above the panel, so the link calls `openPermissions`, which the
// program's composition root sets to open the settings on their Permissions section.

#include "Model/Account.h"
#include "Panel/PanelModel.h"
#include "Panel/Views/HoverArea.h"
#include "Runtime/Observed.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace norvale {

class AccountChips : public QScrollArea {
    Q_OBJECT
public:
    class Chip;

    static constexpr int kHeight = 28;
    static constexpr int kSpacing = 6;
    static constexpr int kSidePadding = 18;

    AccountChips(std::shared_ptr<PanelModel> model, std::function<void()> openPermissions, QWidget* parent = nullptr);

    // The account a chip lights: the active account without its Google account; none with none active.
    static std::optional<Account> litAccount(const std::optional<Account>& active);

    const std::vector<Chip*>& chips() const { return shown; }
    // The settings link; none while every browser's profiles are known.
    QPushButton* allowMore() const { return link; }

private:
    void rebuild();

    std::shared_ptr<PanelModel> model;
    std::function<void()> openPermissions;
    QWidget* strip = nullptr;
    QHBoxLayout* row = nullptr;
    std::vector<Chip*> shown;
    QPushButton* link = nullptr;
    Tracking watching;
};

// One chip: an optional 14-point browser icon and the name, 10 points of padding at each side, 24
// points high on a capsule; lit, it reads at full strength on the stronger fill. No Q_OBJECT: the
// meta-object compiler cannot read nested classes, and a chip needs no signals.
class AccountChips::Chip : public HoverArea {
public:
    static constexpr int kHeight = 24;

    Chip(std::string name, std::optional<BrowserKind> browser, bool isOn, std::function<void()> action,
         QWidget* parent = nullptr);

    const std::string& name() const { return title; }
    bool isOn() const { return on; }
    // The capsule's fill in the chip's appearance now.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string title;
    bool on = false;
};

}  // namespace norvale
