/*
 * Puts an account's figures into a translated text. The values are gathered as lines in a fixed
 * order, then the text's markup is applied, and only then are the gaps filled.
 */
#include "Veltrane/Client/GUI/ProfileStatistics.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Client/GUI/LanguageText.h"

namespace veltrane::client::gui {

nuvra::video::Text profileStatistics(const shared::core::PlayerAccount& account, const std::string& rating) {
    using nuvra::core::toString;
    using nuvra::video::Text;
    // One line for each "%n%"; only the rating's markup is the program's own.
    Text markedRating(rating);
    markedRating.parse();
    Text arguments;
    // The order is the contract with the translations: %1% ranking, %2% rating, %3% victories, %4%
    // defeats.
    for (const Text& value : {Text(account.getRatingText()), markedRating, Text(toString(account.victories)),
                              Text(toString(account.defeats))}) {
        arguments.addLine();
        arguments += value;
    }
    Text statistics(languageText("lProfileStatistics"));
    // Parsed before the values go in, so this pass never reads a value as markup.
    statistics.parse();
    return statistics.format(arguments);
}

}  // namespace veltrane::client::gui
