#include "Veltrane/Client/GUI/TipPanel.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Random.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/TipConditions.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using shared::world::TipConditions;

namespace {

// A tip and the situation that calls for it; a tip without one is offered
// when a fresh draw of 0 or 1 gives 0.
struct TipChoice {
    unsigned int tip;
    bool (TipConditions::*situation)() const;
};

// The order in which the tips are tried, the most important first: the
// spectators' ones, which are all a spectator can get, then the first turn.
const TipChoice TIP_CHOICES[] = {
    {8, &TipConditions::isSpectatorWithPublicChat},
    {9, &TipConditions::isSpectatorWithoutPublicChat},
    {0, &TipConditions::isFirstTurn},
    {7, &TipConditions::isLastTurn},
    {1, &TipConditions::isFirstBattleTurn},
    {2, &TipConditions::hasShare},
    {3, &TipConditions::hasReceivedUnits},
    {6, &TipConditions::hasStrongForce},
    {4, &TipConditions::hasWonSettlementBattle},
    {5, &TipConditions::hasFlankBattle},
    {10, nullptr},
    {11, nullptr},
    {12, nullptr},
};

}  // namespace

TipPanel::TipPanel()
    : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lTip")),
      tipConditions(&Singleton<shared::world::World>::getInstance().getTipConditions()) {
    tipLabel = std::make_unique<nuvra::gui::Label>(DialogLayout::contentPosition(), nuvra::video::Text(),
                                                   DialogLayout::contentSize(getSize()));
    add(tipLabel.get());
    tipLabel->setEnabled(false);
    tipLabel->setWordWrap(true);
    closeButton = std::make_unique<nuvra::gui::Button>(DialogLayout::buttonPosition(getSize(), 0),
                                                       languageText("lClose"));
    add(closeButton.get());
    closeButton->connect(this);
    shownTips.resize(TIP_COUNT);
    reset();
}

TipPanel::~TipPanel() {
    closeButton.reset();
    tipLabel.reset();
}

void TipPanel::reset() {
    shownTips.assign(TIP_COUNT, false);
    setShown(false, true);
}

void TipPanel::checkTips() {
    if (!Singleton<nuvra::core::StringManager>::getInstance().getBool("gPopupTips")) {
        return;
    }
    // Once a turn, and only while a game runs: the situations ask for its local player.
    if (Singleton<WorldScreen>::getInstance().getRefreshCount() != 0 ||
        Singleton<shared::world::World>::getInstance().getTurn() == 0) {
        return;
    }
    for (const TipChoice& choice : TIP_CHOICES) {
        const bool offered = choice.situation != nullptr ? (tipConditions->*choice.situation)()
                                                         : nuvra::core::getRandomInteger(1) == 0;
        if (showTip(choice.tip, offered)) {
            return;
        }
    }
}

bool TipPanel::showTip(unsigned int tip, bool condition) {
    if (shownTips.at(tip) || !condition) {
        return false;
    }
    tipLabel->setText(nuvra::video::Text(languageText("lTip" + nuvra::core::toString(tip))), true);
    setShown(true, true);
    shownTips.at(tip) = true;
    return true;
}

void TipPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.is("Clicked") && message.getSender() == closeButton.get()) {
        setShown(false, true);
    }
}

}  // namespace veltrane::client::gui
