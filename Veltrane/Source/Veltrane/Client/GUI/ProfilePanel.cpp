/*
 * Shows the account record of the logged-in player and asks for a fresh one whenever the panel
 * appears. The panel's own "Shown" message reaches receive, which sends the request; the reply
 * does not arrive here but is handed to setProfile from outside. That call rebuilds the text,
 * picks the avatar by rank and refills the achievement list. Until the first reply the
 * constructor's placeholder texts and avatar remain.
 */
#include "Veltrane/Client/GUI/ProfilePanel.h"

#include <initializer_list>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/List.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/ProfileStatistics.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::client::gui {

using nuvra::core::Singleton;
using nuvra::core::toString;
using nuvra::core::Vector;
using nuvra::gui::Button;
using nuvra::gui::Field;
using nuvra::gui::Image;
using nuvra::gui::Label;
using nuvra::gui::List;
using nuvra::video::Text;

namespace {

constexpr unsigned int TOP_LEFT = 0;
// Leaves 6 units of room beside the 32-unit icon in each row.
constexpr float ACHIEVEMENT_ROW_HEIGHT = 38;
constexpr float ACHIEVEMENT_ICON_SIZE = 32;
constexpr float MANAGE_ACCOUNT_WIDTH = 180;

}  // namespace

ProfilePanel::ProfilePanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lProfile")) {
    // The frame is 5 units larger than the image on every side.
    avatarFrame = std::make_unique<Field>(Vector(10, 35), Vector(130, 160));
    avatarImage = std::make_unique<Image>(Vector(15, 40), Vector(120, 150), "tAvatar0");
    profileLabel = std::make_unique<Label>(Vector(145, 35), Text(languageText("lNoProfileInfo")),
                                           Vector(135, 215), TOP_LEFT);
    profileLabel->setWordWrap(true);
    achievementsLabel = std::make_unique<Label>(Vector(10, 200), Text(languageText("lAchievements")),
                                                Vector(270, 20), Label::CENTRED);
    achievementList = std::make_unique<List>(Vector(10, 220), Vector(270, 115), ACHIEVEMENT_ROW_HEIGHT, true,
                                             ACHIEVEMENT_ICON_SIZE);
    // Lies 5 units inside the list's edges, since it takes the place of the list's rows when there
    // are none.
    noAchievementsLabel = std::make_unique<Label>(Vector(15, 225), Text(languageText("lNoAchievements")),
                                                  Vector(260, 105), Label::CENTRED);
    noAchievementsLabel->setWordWrap(true);
    manageAccountButton = std::make_unique<Button>(
        DialogLayout::buttonPosition(getSize(), 0, MANAGE_ACCOUNT_WIDTH), languageText("lManageAccount"),
        Vector(MANAGE_ACCOUNT_WIDTH, nuvra::gui::Component::DEFAULT_SIZE.getY()));
    // Later children lie in front: the no-achievements text over the list.
    for (nuvra::gui::Component* control : std::initializer_list<nuvra::gui::Component*>{
             achievementList.get(), achievementsLabel.get(), avatarFrame.get(), avatarImage.get(),
             manageAccountButton.get(), profileLabel.get(), noAchievementsLabel.get()}) {
        add(control);
    }
    // Without this the button's "Clicked" would not reach receive.
    manageAccountButton->connect(this);

    setShown(false, true);
    setAlpha(0);
}

// The controls go in the reverse of the order they were made, before the base panel they were
// added to is destroyed.
ProfilePanel::~ProfilePanel() {
    manageAccountButton.reset();
    noAchievementsLabel.reset();
    achievementList.reset();
    achievementsLabel.reset();
    profileLabel.reset();
    avatarImage.reset();
    avatarFrame.reset();
}

void ProfilePanel::receive(const nuvra::core::Message& message) {
    // The base class sees every message first, whether or not it is handled below.
    Panel::receive(message);
    if (message.getName() == "Clicked" && message.getSender() == manageAccountButton.get()) {
        // Both panels are null until their setters have been called, and each is checked on its
        // own, so one that is not set merely drops its part of the action.
        if (gameBrowserPanel != nullptr) {
            gameBrowserPanel->setShown(false, true);
        }
        if (manageAccountPanel != nullptr) {
            getGUI().setScreen(manageAccountPanel);
            manageAccountPanel->setShown(true, true);
        }
    } else if (message.getName() == "Shown" && message.getSender() == this) {
        // The sender test matters: a "Shown" from another component must not send a request.
        requestProfile();
    }
}

void ProfilePanel::requestProfile() {
    nuvra::core::Packet request;
    // The name is the language table's "pAccountName" entry, the same one setProfile displays, so
    // that entry must hold the player's name before the panel is first shown.
    request << languageText("pAccountName");
    Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(shared::core::MessageType::ProfileRequest,
                                                                    request, MASTER_SERVER_CONNECTION);
}

void ProfilePanel::setProfile(const shared::core::PlayerAccount& account) {
    // The rank number selects both title and picture: rank 3 uses the text "lAvatar3" and the
    // texture "tAvatar3".
    const std::string rank = toString(account.getRank());

    // The segment carries its own colour, so only the title is grey; size and font are taken from
    // the label to match the rest.
    Text profile(Text::Segment(languageText("lAvatar" + rank), nuvra::core::Color::Gray,
                               profileLabel->getFontSize(), profileLabel->getFont()));
    // The account name is shown as it is spelt: its backslashes are no markup.
    profile.addLine();
    profile += Text(languageText("pAccountName"));
    // Two new lines in a row leave a blank one between the name and the statistics.
    profile.addLine();
    profile.addLine();
    // The rating is passed as a bare number here, with nothing added to it.
    profile += profileStatistics(account, toString(account.rating));
    profile.addLine();
    profile.addLine();
    profile += markedUp(languageText("lProfileStatisticsNote"));
    profileLabel->setText(profile, false);

    avatarImage->setTexture("tAvatar" + rank);
    setAchievements(account);
}

void ProfilePanel::setAchievements(const shared::core::PlayerAccount& account) {
    // Emptied first, because a reply replaces the earlier achievements and does not add to them.
    achievementList->clear();
    noAchievementsLabel->setShown(account.achievements.empty(), true);
    const auto& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    for (const std::string& achievement : account.achievements) {
        // The master server names them: one this version has no icon or no
        // text for is left out.
        if (textures.find("t" + achievement) == nullptr) {
            continue;
        }
        // One name serves both lookups: "Victor" would need the texture "tVictor" and the text
        // "lVictor".
        if (const std::string* text = shared::core::findLanguageText("l" + achievement)) {
            achievementList->addItem(List::Item{markedUp(*text), "t" + achievement});
        }
    }
}

}  // namespace veltrane::client::gui
