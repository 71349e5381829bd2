#pragma once

// `norvale -try [scene]`: the program against a simulated Mac, in a terminal. It reads every running
// browser of the scene as the panel would and lists the tabs, then the other apps' windows; typing a
// number switches to that tab, and what the simulated desktop does in answer is printed as it happens.
// "report" prints the diagnostic report.

#include "Model/Tab/BrowserTab.h"
#include "Panel/PanelModel.h"
#include "Runtime/Task.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace norvale {

class TryRun {
public:
    // The run holds the program's one panel model, over the process's stores, for as long as it lasts.
    explicit TryRun(std::shared_ptr<PanelModel> panel) : panel(std::move(panel)) {}

    // Lines typed by the person, and the end of the input. Lines are taken one at a time, in order, each
    // after the work of the one before has ended.
    void typed(const std::string& line);
    void inputEnded();

    Task<void> start();

private:
    Task<void> readBrowsers();
    void listAppWindows();
    Task<void> switchTo(std::size_t number);
    Task<void> handle(std::string line);
    Task<void> work();
    void quit();

    std::shared_ptr<PanelModel> panel;
    std::vector<BrowserTab> listed;
    std::deque<std::string> pending;
    bool busy = false;
    bool ended = false;
    bool quitting = false;
};

}  // namespace norvale
