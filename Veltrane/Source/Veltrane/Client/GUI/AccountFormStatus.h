#pragma once

#include <string>

namespace nuvra::gui {
class Button;
class Form;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// The status line of the account forms, which check their entries after
// every edit: the first rule that fails names what is still wrong, in red,
// and OK waits; with none failing the line reads "lEverythingOK" in green and
// OK is active.
struct AccountFormStatus {
    // The name of the label in the form.
    static const std::string LABEL;
    static const std::string EVERYTHING_OK;

    // The form's last row: the label, right-aligned, with the key's text.
    static void addTo(nuvra::gui::Form& form, const std::string& textKey);
    // The key's text, markup parsed, in green with OK active for
    // "lEverythingOK", else in red with OK inactive.
    static void show(nuvra::gui::Form& form, nuvra::gui::Button& okButton, const std::string& textKey);
    // An address may be left out; one given must be well formed, in lower case.
    static bool isEmailAccepted(const std::string& email);
};

}  // namespace veltrane::client::gui
