#pragma once

#include <exception>
#include <string>

#include "Nuvra/System/Application.h"

namespace veltrane::shared::game {

// The start-up both programs share: directories, options, log file, version
// banner, the options that end the program at once, the settings files and
// the language tables. A program derives from it, sets its error log and
// display name in init before calling Game::init, and ends its init in its
// main loop; finish saves the general settings file.
class Game : public nuvra::system::Application {
public:
    // logFileName is relative to the log directory, settingsFileName to the
    // configuration directory; requireRun makes the program quit unless "run"
    // was given.
    Game(const std::string& logFileName, const std::string& settingsFileName, bool saveSettings,
         bool requireRun);
    // Logs "Quit."; the application then destroys every singleton.
    ~Game() override;

    void handle(const std::exception& exception) override;
    // init, then finish.
    void run() override;

protected:
    // initCore, initConfig and initLanguage.
    virtual void init();
    virtual void registerArguments() = 0;
    // The account keys; a program registers its general keys before them.
    virtual void registerSettings();
    // Saves the general settings file when the game was made to.
    virtual void finish();
    // Whether the program needs the account file, which initConfig then
    // reads (and warns about when it is missing).
    virtual bool readsAccountFile() const;

    // Directories, options, log file, banner; quits for "version", "help" and
    // a missing "run" where it is required. Only a run that goes on (with
    // "run" where it is required, and not to generate an update) empties the
    // log file; the others append to it, and "version" and "help" leave it.
    void initCore();
    // The schemas, the general and, where the program needs it, the account
    // settings file, and the account overrides of the command line and the
    // environment.
    void initConfig();
    // English first, then the chosen language over it, the mod data first.
    void initLanguage();

private:
    void printOptions();

    bool requireRun;
    std::string logFileName;
    bool saveSettings;
};

}  // namespace veltrane::shared::game
