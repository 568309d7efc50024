/*
 * Ties the server's busy and idle states to the pool of instances. Going busy makes sure that
 * another instance waits for players; going idle reloads the settings and starts a timer, whose
 * expiry ends this process only while another idle instance exists.
 */
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/ServerInstancesControl.h"
#include "Veltrane/Shared/Core/Settings.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;

bool isPooled() { return Singleton<nuvra::system::ArgumentManager>::getInstance().isSet("max-instances"); }

}  // namespace

void Server::applyInstanceName() {
    // Slots count from 0 and names from 1, so slot 0 gives the ending " 1".
    name = Singleton<nuvra::core::StringManager>::getInstance().get("gServerName") + " " +
           nuvra::core::toString(Singleton<ServerInstancesControl>::getInstance().getSlot() + 1);
}

void Server::reloadSettings() {
    Singleton<shared::core::Settings>::getInstance().load();
    applyInstanceName();
    resetLobby();
}

void Server::markInstanceBusy() {
    if (!isPooled()) {
        return;
    }
    ServerInstancesControl& pool = Singleton<ServerInstancesControl>::getInstance();
    pool.setIdle(false);
    pool.ensureIdleInstance();
    idleTimer.stop();
}

void Server::markInstanceIdle() {
    if (!isPooled()) {
        return;
    }
    reloadSettings();
    // Raised only after the lobby is reset, so no instance counts this one as idle too early.
    Singleton<ServerInstancesControl>::getInstance().setIdle(true);
    idleTimer.reset();
    idleTimer.start();
}

void Server::updateIdleTimer(unsigned int elapsed) {
    idleTimer.update(elapsed);
    if (!idleTimer.isExpired()) {
        return;
    }
    if (Singleton<ServerInstancesControl>::getInstance().hasOtherIdleInstance()) {
        state = QUITTING;
    } else {
        // Nobody else waits for players, so this instance stays.
        idleTimer.reset();
    }
}

}  // namespace veltrane::server::core
