/*
 * Shows the world's rules in a form of lists and boxes and, for the game's administrator, sends
 * the chosen ones to the game server. Two tables tie each control's name to a field of
 * RuleSettings, and building, loading and sending all walk these same tables. Each showing of the
 * panel loads the controls from the world. OK reads them back into a packet, hides the panel and
 * shows the lobby again; the world's own rules are not touched here.
 */
#include "Veltrane/Client/GUI/RulesPanel.h"

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/CheckBox.h"
#include "Nuvra/GUI/DropList.h"
#include "Nuvra/Network/TCPClient.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/World/LobbyPackets.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::RuleSettings;

// The game server's connection.
constexpr unsigned int GAME_SERVER = 0;

// A rule chosen in a list: the list's item at the rule's value.
struct ListRule {
    const char* name;
    const char* text;
    const char* hint;
    // A pointer to a member, so that one loop can read and write a different field for each row
    // through rules.*rule.value. The field holds the index of the list's item, so the items must
    // stand in the order of the rule's values.
    unsigned char RuleSettings::*value;
};

// A rule that is on or off.
struct BoxRule {
    const char* name;
    const char* text;
    const char* hint;
    bool RuleSettings::*value;
};

// Top to bottom.
const ListRule LIST_RULES[] = {
    {"wClimate", "lClimate", "lClimateHint", &RuleSettings::climate},
    {"wSize", "lSize", "lSizeHint", &RuleSettings::size},
    {"wMountainDensity", "lMountainDensity", "lMountainDensityHint", &RuleSettings::mountainDensity},
    {"wLakeDensity", "lLakeDensity", "lLakeDensityHint", &RuleSettings::lakeDensity},
    {"wCivilization", "lCivilization", "lCivilizationHint", &RuleSettings::civilization},
    {"wInvasionForce", "lInvasionForce", "lInvasionForceHint", &RuleSettings::invasionForce},
    {"wTurnTimeLimit", "lTurnTimeLimit", "lTurnTimeLimitHint", &RuleSettings::turnTimeLimit},
    {"wMaxTurns", "lMaxTurns", "lMaxTurnsHint", &RuleSettings::maxTurns},
};
const BoxRule BOX_RULES[] = {
    {"wDynamicAlliances", "lDynamicAlliances", "lDynamicAlliancesHint", &RuleSettings::dynamicAlliances},
    {"wPublicSpectatorChat", "lPublicSpectatorChat", "lPublicSpectatorChatHint",
     &RuleSettings::publicSpectatorChat},
};

// The local player may change the rules only as the game's administrator.
bool mayChangeRules() {
    // There may be no local player, in which case the rules can only be looked at.
    const shared::world::Player* player = Singleton<shared::world::World>::getInstance().getLocalPlayer();
    return player != nullptr && player->isAdministrator();
}

}  // namespace

RulesPanel::RulesPanel()
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT),
            Singleton<nuvra::core::StringManager>::getInstance().get("lRules")) {
    // Neither loaded from nor written to the settings: the rules are the world's.
    rulesForm = std::make_unique<nuvra::gui::Form>(DialogLayout::contentPosition(), DialogLayout::contentSize(getSize()),
                                                   false, false);
    // The names given here are the ones loadRules() and sendRules() look the controls up by. A new
    // row in a table therefore gets its control, its loading and its sending without further code.
    for (const ListRule& rule : LIST_RULES) {
        rulesForm->addDropList(rule.name, rule.text, rule.hint, true);
    }
    for (const BoxRule& rule : BOX_RULES) {
        rulesForm->addCheckBox(rule.name, rule.text, rule.hint);
    }
    add(rulesForm.get());
    okButton = std::make_unique<nuvra::gui::Button>(
        DialogLayout::buttonPosition(getSize(), 0), Singleton<nuvra::core::StringManager>::getInstance().get("lOK"));
    add(okButton.get());
    okButton->connect(this);
    setShown(false, true);
    setAlpha(0);
}

RulesPanel::~RulesPanel() {
    okButton.reset();
    rulesForm.reset();
}

void RulesPanel::loadRules() {
    const bool editable = mayChangeRules();
    // The right to edit is read once per showing. It can change while the panel is open, which is
    // why OK asks for it again.
    const RuleSettings rules = RuleSettings::of(Singleton<shared::world::World>::getInstance());
    for (const ListRule& rule : LIST_RULES) {
        nuvra::gui::DropList& list = *rulesForm->getDropList(rule.name);
        list.setActive(editable);
        // A value past the list keeps the selection it had.
        list.setSelectedItem(static_cast<unsigned int>(rules.*rule.value));
    }
    for (const BoxRule& rule : BOX_RULES) {
        nuvra::gui::CheckBox& box = *rulesForm->getCheckBox(rule.name);
        box.setActive(editable);
        box.setChecked(rules.*rule.value);
    }
}

void RulesPanel::sendRules() {
    // A field that has no row in either table goes out with the value it has after default
    // construction.
    RuleSettings rules;
    for (const ListRule& rule : LIST_RULES) {
        // A list without items has no selection, and says so with 0xFF.
        rules.*rule.value = static_cast<unsigned char>(rulesForm->getDropList(rule.name)->getSelectedItem());
    }
    for (const BoxRule& rule : BOX_RULES) {
        rules.*rule.value = rulesForm->getCheckBox(rule.name)->isChecked();
    }
    nuvra::core::Packet packet;
    rules.write(packet);
    Singleton<nuvra::network::TCPClient>::getInstance().sendMessage(shared::core::MessageType::Settings,
                                                                    packet, GAME_SERVER);
}

void RulesPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    // The button's messages arrive here as well, so "Shown" counts only when the panel itself sent
    // it.
    if (message.is("Shown") && message.getSender() == this) {
        loadRules();
    } else if (message.is("Clicked") && message.getSender() == okButton.get()) {
        // Anyone else also leaves the panel by OK, but nothing is sent.
        if (mayChangeRules()) {
            sendRules();
        }
        // The lobby stays the component that polls the game server.
        setShown(false, true);
        if (lobbyPanel != nullptr) {
            lobbyPanel->setShown(true, true);
        }
    }
}

}  // namespace veltrane::client::gui
