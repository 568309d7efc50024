#pragma once

namespace veltrane::client::core {

// The general keys that both programs share, then the client's own keys of
// its general settings file, each with its default and its rule. Called once,
// before any settings file is read.
void registerClientSettings();
// The client has no option of its own: the common and the updater options.
void registerClientArguments();

}  // namespace veltrane::client::core
