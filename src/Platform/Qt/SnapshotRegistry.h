#pragma once

// Views that people look at without running the program: each registers a builder under a name, and
// `norvale -snapshot VIEW OUT.png [scene]` draws one offscreen to a PNG, once in the light appearance
// and once in the dark, side by side.

#include <QWidget>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvale {

class SnapshotRegistry {
public:
    // Builds the view to draw; `scene` names the simulated desktop the run was given (may be empty).
    using Builder = std::function<std::unique_ptr<QWidget>(const std::string& scene)>;

    static SnapshotRegistry& shared();

    void add(std::string name, Builder builder);
    std::vector<std::string> names() const;
    // The view of that name, built over `scene`; none for a name nothing registered.
    std::unique_ptr<QWidget> build(const std::string& name, const std::string& scene) const;

    // Draws the view at two pixels per point. The failure says what went wrong, for the command line.
    std::expected<void, std::string> render(const std::string& name, const std::string& outPath,
                                            const std::string& scene) const;

private:
    std::map<std::string, Builder> builders;
};

// The command's body: makes an offscreen application when there is none, draws the view, and answers
// the process's exit status (0 written, 1 failed, with the reason on standard error).
int runSnapshot(const std::string& view, const std::string& outPath, const std::string& scene = {});

}  // namespace norvale
