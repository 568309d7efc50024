#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <string>
#include <vector>

#include "Veltrane/Shared/Core/GameListing.h"
#include "Veltrane/Shared/Core/PlayerAccount.h"
#include "Veltrane/Shared/Core/RankedGameReport.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"

namespace veltrane::server::core {

// The game as the master server lists it, from the world and the players'
// accounts at this moment. The address stays empty: the master server takes
// the one the report comes from.
shared::core::GameListing makeGameListing(const std::string& name, unsigned short port);

// The players' ids and account ids of every record that holds an account.
shared::core::RankedGameReport makeRankedGameReport();

// The accounts of a finished game: the players who are not spectators, with
// their victories, then the departed ones as losers, each with the rating
// change of his result; the duration wraps at 65536 seconds.
shared::core::StatisticsReport makeStatisticsReport(const std::vector<shared::core::PlayerAccount>& departed,
                                                    const boost::posix_time::ptime& start,
                                                    const boost::posix_time::ptime& now);

// Date and time in whole seconds, "2025-Jan-05 14:03:09".
std::string formatStartTime(const boost::posix_time::ptime& start);

}  // namespace veltrane::server::core
