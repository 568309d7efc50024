#include "Veltrane/Server/Core/WorldSettings.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::BooleanPattern;
using nuvra::core::UnsignedIntegerPattern;
using shared::core::registerSetting;

// The world's lobby: eight slots, the first six for playing.
constexpr unsigned int SLOTS = 8;
constexpr unsigned int PLAYING_SLOTS = 6;
constexpr unsigned int COMPUTER_SLOT = 1;

// Spectators sit above the playing slots; one computer player opens the game.
const char* getDefaultSlotType(unsigned int slot) {
    if (slot >= PLAYING_SLOTS) {
        return "2";
    }
    return slot == COMPUTER_SLOT ? "1" : "0";
}

}  // namespace

void registerWorldSettings() {
    registerSetting("wCivilization", "1", UnsignedIntegerPattern);
    registerSetting("wClimate", "3", UnsignedIntegerPattern);
    registerSetting("wDynamicAlliances", "0", BooleanPattern);
    registerSetting("wInvasionForce", "1", UnsignedIntegerPattern);
    registerSetting("wLakeDensity", "3", UnsignedIntegerPattern);
    registerSetting("wMaxTurns", "2", UnsignedIntegerPattern);
    registerSetting("wMountainDensity", "3", UnsignedIntegerPattern);
    registerSetting("wPublicSpectatorChat", "0", BooleanPattern);
    registerSetting("wRuleSet", "0", UnsignedIntegerPattern);
    registerSetting("wSize", "5", UnsignedIntegerPattern);
    for (unsigned int slot = 0; slot < SLOTS; ++slot) {
        registerSetting("wSlot" + nuvra::core::toString(slot) + "Type", getDefaultSlotType(slot),
                        UnsignedIntegerPattern);
    }
    // The world reads it with the others; the default is the first preset's.
    registerSetting("wTurnTimeLimit", "3", UnsignedIntegerPattern);
}

}  // namespace veltrane::server::core
