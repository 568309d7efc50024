#pragma once

#include <memory>

#include "Nuvra/GUI/GUI.h"

namespace veltrane::shared::core {
class Updater;
}

namespace veltrane::client::gui {

class UpdaterScreen;

// The GUI root of the small window the client shows while the updater
// works: input and drawing only, 30 passes a second, its one screen fading in.
class UpdaterGUI : public nuvra::gui::GUI {
public:
    static constexpr unsigned int FRAME_RATE = 30;

    explicit UpdaterGUI(shared::core::Updater& updater);
    ~UpdaterGUI() override;

    shared::core::Updater& getUpdater() const { return updater; }
    UpdaterScreen& getUpdaterScreen() const { return *updaterScreen; }

private:
    shared::core::Updater& updater;
    std::unique_ptr<UpdaterScreen> updaterScreen;
};

}  // namespace veltrane::client::gui
