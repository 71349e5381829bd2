#pragma once

// A small drawing of the search panel: its search line, a section header and a few rows, the first one
// selected. Lit, it takes the accent-coloured border and glow the real panel's arrival earns. Decoration
// only: hidden from assistive technologies.

#include "Welcome/MiniRow.h"

#include <QWidget>

#include <string>
#include <vector>

namespace norvale {

class MiniPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 14;
    static constexpr double searchHeight = 30;
    static constexpr double rowHeight = 24;

    MiniPanel(std::string header, std::vector<MiniRow> rows, bool lit, std::string query, bool compact,
              QWidget* parent = nullptr);

    void setLit(bool lit);
    bool isLit() const { return lit; }
    // The search line's text: the query, or the placeholder when it is empty.
    std::string searchText() const;
    double rowPadding() const { return compact ? 8 : 12; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyShadow();

    std::string header;
    std::vector<MiniRow> rows;
    bool lit;
    std::string query;
    bool compact;
    double glow;  // 0 to 1, following `lit` with the spring
};

}  // namespace norvale
