#pragma once

namespace veltrane::shared::core {

// The options both programs share, registered with the argument manager
// before the command line is parsed. Hidden options are accepted but left out
// of the "help" list.

// "account-name", "account-password", "development", "help", "log-file",
// "settings-file" and "version".
void registerCommonArguments();
// The common options, then "apply-update", "force-update", "generate-update",
// "no-update", "signing-key" (the publisher's key for "generate-update") and
// "update". The one registration the programs call.
void registerUpdaterArguments();

}  // namespace veltrane::shared::core
