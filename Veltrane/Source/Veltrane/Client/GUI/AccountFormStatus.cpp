/*
 * Gives a form a status line and keeps an OK button in step with it, working on the form and
 * button passed to each call. addTo must come before show on the same form, because show finds the
 * label by the name that addTo gave it.
 */
#include "Veltrane/Client/GUI/AccountFormStatus.h"

#include "Nuvra/Core/Color.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Form.h"
#include "Nuvra/GUI/Label.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

namespace {

// Middle row, right column.
constexpr unsigned int STATUS_ALIGNMENT = 5;

}  // namespace

const std::string AccountFormStatus::LABEL = "Status";
const std::string AccountFormStatus::EVERYTHING_OK = "lEverythingOK";

void AccountFormStatus::addTo(nuvra::gui::Form& form, const std::string& textKey) {
    form.addLabel(LABEL, textKey);
    form.getLabel(LABEL)->setAlignment(STATUS_ALIGNMENT);
}

void AccountFormStatus::show(nuvra::gui::Form& form, nuvra::gui::Button& okButton,
                             const std::string& textKey) {
    // Only the exact key "lEverythingOK" counts as complete; another key, such as one naming a
    // broken rule, turns the line red and makes OK inactive.
    const bool complete = textKey == EVERYTHING_OK;
    nuvra::gui::Label& label = *form.getLabel(LABEL);
    label.setText(nuvra::video::Text(languageText(textKey)), true);
    label.setColor(complete ? nuvra::core::Color::Green : nuvra::core::Color::Red);
    okButton.setActive(complete);
}

bool AccountFormStatus::isEmailAccepted(const std::string& email) {
    // An empty address is accepted before the pattern is tried, which makes the entry optional.
    return email.empty() || nuvra::core::matchRegex(email, nuvra::core::EmailPattern);
}

}  // namespace veltrane::client::gui
