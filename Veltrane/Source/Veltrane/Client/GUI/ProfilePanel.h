#pragma once

#include <memory>

#include "Nuvra/GUI/Panel.h"

namespace nuvra::gui {
class Button;
class Field;
class Image;
class Label;
class List;
}  // namespace nuvra::gui

namespace veltrane::shared::core {
struct PlayerAccount;
}  // namespace veltrane::shared::core

namespace veltrane::client::gui {

// The logged-in player's profile beside the game browser: the rank's title
// and avatar, the account name, the statistics the master server keeps and
// the achievements with their icons, and a button to the account management.
// Each showing asks the master server for the profile; the game browser,
// which polls that connection, hands the reply over. What is shown stays
// until the next reply replaces it.
class ProfilePanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 290;
    static constexpr float HEIGHT = 375;

    // Hidden and transparent until the game browser shows it.
    ProfilePanel();
    ~ProfilePanel() override;

    // Its own "Shown" sends the profile request; the manage button hides the
    // game browser, makes the account management the communicator and shows it.
    void receive(const nuvra::core::Message& message) override;

    // Replaces the text, the avatar and the achievements with the record's.
    void setProfile(const shared::core::PlayerAccount& account);

    // The panels the manage button acts on; the menu screen gives them.
    void setGameBrowserPanel(nuvra::gui::Component* panel) { gameBrowserPanel = panel; }
    void setManageAccountPanel(nuvra::gui::Component* panel) { manageAccountPanel = panel; }

    nuvra::gui::List* getAchievementList() const { return achievementList.get(); }
    nuvra::gui::Image* getAvatarImage() const { return avatarImage.get(); }
    nuvra::gui::Button* getManageAccountButton() const { return manageAccountButton.get(); }
    nuvra::gui::Label* getProfileLabel() const { return profileLabel.get(); }
    nuvra::gui::Label* getNoAchievementsLabel() const { return noAchievementsLabel.get(); }

private:
    void requestProfile();
    void setAchievements(const shared::core::PlayerAccount& account);

    std::unique_ptr<nuvra::gui::List> achievementList;
    std::unique_ptr<nuvra::gui::Label> achievementsLabel;
    std::unique_ptr<nuvra::gui::Field> avatarFrame;
    std::unique_ptr<nuvra::gui::Image> avatarImage;
    std::unique_ptr<nuvra::gui::Button> manageAccountButton;
    std::unique_ptr<nuvra::gui::Label> profileLabel;
    std::unique_ptr<nuvra::gui::Label> noAchievementsLabel;
    nuvra::gui::Component* gameBrowserPanel = nullptr;
    nuvra::gui::Component* manageAccountPanel = nullptr;
};

}  // namespace veltrane::client::gui
