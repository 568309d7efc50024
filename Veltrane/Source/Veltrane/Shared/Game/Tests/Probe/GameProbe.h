#pragma once

#include "Veltrane/Shared/Game/Game.h"

namespace veltrane::shared::game::test {

// A program on the shared frame for the frame's tests: it registers the
// options as the client does (and "run" when it demands it), only the shared
// general keys, and writes the account file at its end as the client does.
// The environment steers it:
//   VELTRANE_PROBE_REQUIRE_RUN    set: the probe demands "run" as the server does
//   VELTRANE_PROBE_FAIL           set: an error ends its start-up
//   VELTRANE_PROBE_KEYS           blank-separated keys whose values it writes,
//   VELTRANE_PROBE_VALUES_FILE    after start-up, into this file ("key = value")
//   VELTRANE_PROBE_UPDATE         set: the self-updater runs after the shared steps, as in the server
//   VELTRANE_PROBE_ARGUMENTS_FILE every run appends its arguments to it, one line, blank-separated
class GameProbe : public Game {
public:
    GameProbe();

protected:
    void init() override;
    void registerArguments() override;
    void registerSettings() override;
    void finish() override;

private:
    void writeValues() const;
    void recordArguments() const;
};

}  // namespace veltrane::shared::game::test
