#pragma once

#include <string>

#include "Nuvra/Video/Text.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"

namespace veltrane::client::gui {

// An account's ranking, rating, victories and defeats in the words of
// "lProfileStatistics", its markup applied. The rating comes as the caller
// writes it, markup and all, so the lobby can add what is at stake.
nuvra::video::Text profileStatistics(const shared::core::PlayerAccount& account, const std::string& rating);

}  // namespace veltrane::client::gui
