#pragma once

#include <string>

#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/RankedGameReport.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"

namespace veltrane::master {

// A report as one line: its message name, then name=value per field in wire
// order. Texts are quoted, with quotes, backslashes and control characters
// escaped, so that a peer's text never breaks the line; vectors are
// bracketed lists separated by commas.
std::string describe(const veltrane::shared::core::GameListing& listing);
std::string describe(const veltrane::shared::core::StatisticsReport& report);
std::string describe(const veltrane::shared::core::RankedGameReport& report);

}  // namespace veltrane::master
