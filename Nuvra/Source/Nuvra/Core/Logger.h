#pragma once

#include "Nuvra/Core/Singleton.h"

#include <fstream>
#include <ios>
#include <list>
#include <mutex>
#include <sstream>
#include <string>

// The source position of a log line comes from the compiler, never by hand.
#define NUVRA_SOURCE __FILE__, __LINE__, __PRETTY_FUNCTION__
#define NUVRA_LOGGER ::nuvra::core::Singleton<::nuvra::core::Logger>::getInstance()
#define NUVRA_LOG(message) NUVRA_LOGGER.log(message)
#define NUVRA_WARNING(message) NUVRA_LOGGER.warning(NUVRA_SOURCE, (message))
#define NUVRA_ERROR(message) NUVRA_LOGGER.error(NUVRA_SOURCE, (message))
// An error in what a user gave the program: a plain line on the console.
#define NUVRA_USER_ERROR(message) NUVRA_LOGGER.userError(NUVRA_SOURCE, (message))
#define NUVRA_DEBUG(message) NUVRA_LOGGER.debug(NUVRA_SOURCE, (message))
// The text of an error line without time stamp, for exceptions thrown unlogged.
#define NUVRA_ERROR_TEXT(message) ::nuvra::core::Logger::formatSourceLine(NUVRA_SOURCE, ": Error: ", (message))

namespace nuvra::core {

// The program's one log: every line goes to the log file, the optional output
// list and the console, each line whole, in one order across threads.
class Logger : public Singleton<Logger> {
public:
    Logger();
    ~Logger() override;

    void log(const std::string& message);
    void logError(const std::string& message);
    void warning(const std::string& file, int line, const std::string& function, const std::string& message);
    [[noreturn]] void error(const std::string& file, int line, const std::string& function,
                            const std::string& message);
    // An error in what a user gave the program (an option's value, say): the
    // log gets the line error writes, the console only the message, without
    // time stamp or source, so that a typo does not read like a crash. Thrown
    // as error throws it.
    [[noreturn]] void userError(const std::string& file, int line, const std::string& function,
                                const std::string& message);
    void debug(const std::string& file, int line, const std::string& function, const std::string& message);

    void setLogFile(const std::string& name, std::ios_base::openmode mode);
    const std::string& getLogFile() const;
    void setErrorLogFile(const std::string& name);
    // Copies the log file to the error log file.
    void createErrorLog() const;
    void setOutputList(std::list<std::string>* list);
    // A copy of the output list taken under the lock, for its owner to show.
    std::list<std::string> copyOutputList() const;
    // The lines of the output list, taken out of it under the lock, which
    // leaves it empty: for an owner that shows each line once.
    std::list<std::string> takeOutputList();

    void setCaptureStandardError(bool capture);
    void setCaptureStandardOutput(bool capture);

    bool getPrintDebug() const { return printDebug; }
    void setPrintDebug(bool value) { printDebug = value; }
    bool getPrintError() const { return printError; }
    void setPrintError(bool value) { printError = value; }
    bool getPrintLog() const { return printLog; }
    void setPrintLog(bool value) { printLog = value; }
    bool getPrintTimestamp() const { return printTimestamp; }
    void setPrintTimestamp(bool value) { printTimestamp = value; }
    bool getPrintWarning() const { return printWarning; }
    void setPrintWarning(bool value) { printWarning = value; }

    // "Leaf.cpp(12): function<level>message": a source line without time stamp.
    static std::string formatSourceLine(const std::string& file, int line, const std::string& function,
                                        const std::string& level, const std::string& message);

private:
    enum class Channel { Output, Error };

    std::string makeTimestamp() const;
    // Writes one line under the lock to file, list and (when echo) console;
    // the console gets consoleText instead of the line when one is given.
    std::string writeEntry(const std::string& text, bool echo, Channel channel,
                           const std::string* consoleText = nullptr);
    void writeLine(const std::string& line);
    void echo(const std::string& line, Channel channel);

    std::streambuf* errorCaptureBuffer;
    std::string errorLogFile;
    std::stringstream errorCapture;
    std::ofstream* logFile = nullptr;
    std::string logFileName;
    std::list<std::string>* outputList = nullptr;
    mutable std::mutex mutex;
    std::streambuf* outputCaptureBuffer;
    std::stringstream outputCapture;
    bool printDebug = true;
    bool printError = true;
    bool printLog = true;
    bool printTimestamp = true;
    bool printWarning = true;
    std::streambuf* savedErrorBuffer;
    bool capturingError = false;
    std::streambuf* savedOutputBuffer;
    bool capturingOutput = false;
};

}  // namespace nuvra::core
