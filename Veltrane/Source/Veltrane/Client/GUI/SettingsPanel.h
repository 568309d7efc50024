#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Panel.h"
#include "Nuvra/GUI/TabView.h"

namespace veltrane::client::gui {

// The settings dialog: the tabs "Player" (only in the menus' copy),
// "General", "Video" and "Audio", each a form whose controls are named after
// their settings keys, show them and store every change at once; the panel
// then applies the change to the running program (display mode, shaders,
// texture filtering, input grab, cursor, volumes, the world's colours and
// hints). There is no cancel. OK (O, Return, keypad Enter) writes the
// settings file, hides the panel and shows the panel it returns to.
class SettingsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 435;
    static constexpr float HEIGHT = 405;

    // Hidden and transparent until a menu shows it. The return panel may be null.
    SettingsPanel(nuvra::gui::Panel* returnPanel, bool withPlayerTab);
    ~SettingsPanel() override;

    // Every control takes its setting again without sending a change, after
    // a setting changed outside the panel (the hot keys) or when it is shown.
    void refresh();
    // Applies a control's change, OK and the panel's own "Shown".
    void receive(const nuvra::core::Message& message) override;

    nuvra::gui::Panel* getReturnPanel() const { return returnPanel; }
    bool hasPlayerTab() const { return withPlayerTab; }
    nuvra::gui::TabView* getTabView() const { return tabView.get(); }
    nuvra::gui::Button* getOKButton() const { return okButton.get(); }
    // Null without the "Player" tab.
    nuvra::gui::Form* getPlayerForm() const { return playerForm.get(); }
    nuvra::gui::Form* getGeneralForm() const { return generalForm.get(); }
    nuvra::gui::Form* getVideoForm() const { return videoForm.get(); }
    nuvra::gui::Form* getAudioForm() const { return audioForm.get(); }

private:
    // A new tab with a form that loads and saves the settings, heard by the panel.
    std::unique_ptr<nuvra::gui::Form> createTab(const std::string& name, const std::string& captionKey);
    void createPlayerTab();
    void createGeneralTab();
    void createVideoTab();
    void createAudioTab();

    // The reactions, by the control that sent the change.
    void applyCheck(const nuvra::core::Messenger* sender);
    void applySelection(const nuvra::core::Messenger* sender);
    void applySlide(const nuvra::core::Messenger* sender);
    // An edit of the server port that leaves no port goes back to the value before it.
    void applyEdit(const nuvra::core::Message& message);
    void confirm();

    // Both end with the root at the display's new size.
    void setFullScreen();
    void setDisplayMode(const std::string& modeKey);
    void setVerticalSync();
    void setAntiAliasing();
    void setAnisotropicFiltering();
    void rebuildShaders(const std::string& define, const std::string& settingKey, bool withMeshes);
    // The root hidden and shown again, both with notification, around a change of the display.
    template <class Change>
    void changeDisplay(Change change);

    std::unique_ptr<nuvra::gui::Form> audioForm;
    std::unique_ptr<nuvra::gui::Form> generalForm;
    bool withPlayerTab;
    std::unique_ptr<nuvra::gui::Button> okButton;
    std::unique_ptr<nuvra::gui::Form> playerForm;
    nuvra::gui::Panel* returnPanel;
    std::unique_ptr<nuvra::gui::TabView> tabView;
    std::unique_ptr<nuvra::gui::Form> videoForm;
    // The server port as it stood when its editing began.
    std::string portBeforeEdit;
};

}  // namespace veltrane::client::gui
