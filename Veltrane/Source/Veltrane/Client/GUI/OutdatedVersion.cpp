/*
 * Carries out the whole reaction to a refused version in one call, so that a panel's message loop
 * need only pass itself. It records the state first, then closes the connections, and changes the
 * screen last.
 */
#include "Veltrane/Client/GUI/OutdatedVersion.h"

#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/Connections.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/MenuScreen.h"
#include "Veltrane/Shared/Core/Updater.h"
#include "Veltrane/Shared/Core/Version.h"

namespace veltrane::client::gui {

void handleOutdatedVersion(nuvra::gui::Panel* sender) {
    using nuvra::core::Singleton;
    Singleton<shared::core::Version>::getInstance().setOutdated(true);
    // Relative to the working directory; a cache that is not there is no error.
    shared::core::Updater::removeCache("");
    nuvra::network::TCPClient& client = Singleton<nuvra::network::TCPClient>::getInstance();
    client.disconnect(MASTER_SERVER_CONNECTION);
    client.disconnect(GAME_SERVER_CONNECTION);
    // The sender is used without a null check, so the caller must pass a live panel.
    sender->setShown(false, true);
    MenuScreen& menus = Singleton<MenuScreen>::getInstance();
    menus.getWaitContainer()->setShown(false, true);
    const std::string text = languageText("lOutdatedVersion");
    menus.getMessagePanel()->show(languageText("lMSInfo"), text, menus.getMainMenuPanel());
}

}  // namespace veltrane::client::gui
