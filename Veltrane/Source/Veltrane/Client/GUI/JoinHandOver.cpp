/*
 * Sends the join request over the open game server connection and passes control to the lobby. The
 * request gathers the password and name from the caller, empire and handicap from the string
 * table, and the session key from the account, which must already hold the one from the log-in.
 */
#include "Veltrane/Client/GUI/JoinHandOver.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/GUI.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Shared/Core/Account.h"
#include "Veltrane/Shared/Core/JoinRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"

namespace veltrane::client::gui {

using nuvra::core::Singleton;

void handOverToLobby(nuvra::gui::GUI& gui, const std::string& serverPassword, const std::string& playerName) {
    auto& strings = Singleton<nuvra::core::StringManager>::getInstance();
    shared::core::JoinRequest request;
    request.serverPassword = serverPassword;
    request.playerName = playerName;
    // Their low 8 bits, as the message carries them.
    request.empire = static_cast<unsigned char>(strings.getUnsignedInt("pEmpire"));
    // A stored 300 would go out as 44, since 300 - 256 = 44.
    request.handicap = static_cast<unsigned char>(strings.getUnsignedInt("pHandicap"));
    request.sessionKey = Singleton<shared::core::Account>::getInstance().getSessionKey();
    nuvra::core::Packet packet;
    packet << request;
    Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(shared::core::MessageType::Join, packet,
                                                                    GAME_SERVER_CONNECTION);
    MenuScreen& menus = Singleton<MenuScreen>::getInstance();
    menus.getWaitContainer()->setText(languageText("lReceivingInfo"), true);
    // From here the lobby receives the server's answer; the overlay stays up until the lobby's
    // showAuthenticated hides it.
    gui.setScreen(menus.getGameLobbyPanel());
}

}  // namespace veltrane::client::gui
