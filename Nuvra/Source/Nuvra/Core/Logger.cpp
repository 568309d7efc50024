/*
 * Turns messages into log lines and sends them to the file, the output list and the console. The
 * logging methods meet in writeEntry, which holds the mutex while it stamps the line, stores it
 * through writeLine and prints it through echo; error and userError then throw the written line.
 * The print flags silence the console alone. Standard output and error can be redirected into
 * capture streams, and echo gets around that by putting the original buffer back for the length of
 * one line.
 */
#include "Nuvra/Core/Logger.h"

#include "Nuvra/Core/Exception.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace nuvra::core {

namespace {

// "Core/Logger.cpp" gives "Logger.cpp"; a path without a slash is returned whole.
std::string leafName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The original buffers are saved before anything is redirected, as echo and the destructor need
// them. The capture buffers are fetched in the body because errorCaptureBuffer is declared ahead
// of its stream, which does not exist yet while that member is initialised.
Logger::Logger() : savedErrorBuffer(std::cerr.rdbuf()), savedOutputBuffer(std::cout.rdbuf()) {
    errorCaptureBuffer = errorCapture.rdbuf();
    outputCaptureBuffer = outputCapture.rdbuf();
    setCaptureStandardOutput(false);
    setCaptureStandardError(false);
}

Logger::~Logger() {
    delete logFile;
    // The console streams outlive this object, so they must let go of the capture buffers before
    // those are destroyed with the members.
    std::cout.rdbuf(savedOutputBuffer);
    std::cerr.rdbuf(savedErrorBuffer);
}

std::string Logger::formatSourceLine(const std::string& file, int line, const std::string& function,
                                     const std::string& level, const std::string& message) {
    // The level brings its own colons and blanks, as in ": Error: ", so no separator is added
    // around it.
    return leafName(file) + "(" + std::to_string(line) + "): " + function + level + message;
}

std::string Logger::makeTimestamp() const {
    if (!printTimestamp) {
        return "";
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        throw std::runtime_error("could not convert UTC time to local time");
    }
    // The stamp, such as "[12:34:56] ", takes 11 characters and a terminator, which fits.
    char text[16];
    std::strftime(text, sizeof(text), "[%H:%M:%S] ", &local);
    return text;
}

// The caller holds the mutex. The flush after a line also lets createErrorLog, which copies the
// file by name, find the lines written so far.
void Logger::writeLine(const std::string& line) {
    if (logFile != nullptr) {
        *logFile << line << '\n';
        logFile->flush();
    }
    if (outputList != nullptr) {
        outputList->push_back(line);
    }
}

void Logger::echo(const std::string& line, Channel channel) {
    std::ostream& stream = channel == Channel::Output ? std::cout : std::cerr;
    bool captured = channel == Channel::Output ? capturingOutput : capturingError;
    std::streambuf* saved = channel == Channel::Output ? savedOutputBuffer : savedErrorBuffer;
    // While capturing, the original buffer is swapped in so that log lines reach the console and
    // stay out of the captured text; the capture buffer goes back after the flush.
    std::streambuf* capture = captured ? stream.rdbuf(saved) : nullptr;
    stream << line << '\n';
    stream.flush();
    if (captured) {
        stream.rdbuf(capture);
    }
}

std::string Logger::writeEntry(const std::string& text, bool echoLine, Channel channel,
                               const std::string* consoleText) {
    // Taken before the time stamp is made, so stamps are taken in the order of the lines. The
    // mutex is not recursive: nothing called from here may log.
    std::lock_guard<std::mutex> lock(mutex);
    std::string line = makeTimestamp() + text;
    writeLine(line);
    if (echoLine) {
        echo(consoleText != nullptr ? *consoleText : line, channel);
    }
    return line;
}

void Logger::log(const std::string& message) { writeEntry(message, printLog, Channel::Output); }

void Logger::logError(const std::string& message) { writeEntry(message, printError, Channel::Error); }

void Logger::warning(const std::string& file, int line, const std::string& function,
                     const std::string& message) {
    writeEntry(formatSourceLine(file, line, function, ": Warning: ", message), printWarning, Channel::Error);
}

// The line is written and the lock released before the throw. The exception carries that line,
// time stamp included, and true marks it as logged already, where lexicalCast passes false.
void Logger::error(const std::string& file, int line, const std::string& function, const std::string& message) {
    std::string written =
        writeEntry(formatSourceLine(file, line, function, ": Error: ", message), printError, Channel::Error);
    throw Exception(written, true);
}

void Logger::userError(const std::string& file, int line, const std::string& function,
                       const std::string& message) {
    // The message is passed a second time as the console text, while the file and list still get
    // the full line.
    std::string written = writeEntry(formatSourceLine(file, line, function, ": Error: ", message), printError,
                                     Channel::Error, &message);
    throw Exception(written, true);
}

void Logger::debug(const std::string& file, int line, const std::string& function, const std::string& message) {
    writeEntry(formatSourceLine(file, line, function, ": Debug: ", message), printDebug, Channel::Output);
}

void Logger::setLogFile(const std::string& name, std::ios_base::openmode mode) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An empty name closes the current file and stops file logging.
        if (name.empty()) {
            delete logFile;
            logFile = nullptr;
            logFileName.clear();
            return;
        }
        // The new file is opened before the old one is closed, so a failure leaves logging where
        // it was.
        auto* opened = new std::ofstream(name.c_str(), mode);
        if (opened->is_open()) {
            delete logFile;
            logFile = opened;
            logFileName = name;
            return;
        }
        delete opened;
    }
    // Written after the lock is released: the warning takes it again.
    NUVRA_WARNING("Could not create log file \"" + name + "\". Using old log file.");
}

const std::string& Logger::getLogFile() const { return logFileName; }

void Logger::setErrorLogFile(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    errorLogFile = name;
}

void Logger::createErrorLog() const {
    std::string source;
    std::string target;
    {
        // The names are copied in a short scope because the warning below takes the same mutex and
        // would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(mutex);
        source = logFileName;
        target = errorLogFile;
    }
    if (target.empty()) {
        return;
    }
    try {
        // copy_file reports an error when the target exists, so an old copy is removed first.
        if (std::filesystem::exists(target)) {
            std::filesystem::remove(target);
        }
        std::filesystem::copy_file(source, target);
    } catch (const std::filesystem::filesystem_error& failure) {
        // A failed copy, for example when no log file is set, becomes a warning and does not reach
        // the caller. The cast is needed because warning is not const.
        const_cast<Logger*>(this)->warning(NUVRA_SOURCE, failure.what());
    }
}

// The list stays the caller's and must live until it is replaced here; null ends the collecting.
void Logger::setOutputList(std::list<std::string>* list) {
    std::lock_guard<std::mutex> lock(mutex);
    outputList = list;
}

std::list<std::string> Logger::copyOutputList() const {
    std::lock_guard<std::mutex> lock(mutex);
    return outputList == nullptr ? std::list<std::string>() : *outputList;
}

std::list<std::string> Logger::takeOutputList() {
    std::list<std::string> taken;
    std::lock_guard<std::mutex> lock(mutex);
    if (outputList != nullptr) {
        // Swapping moves the whole list in constant time, so logging threads wait briefly.
        taken.swap(*outputList);
    }
    return taken;
}

// Captured text gathers in errorCapture. The flag must match the installed buffer, since echo uses
// it to decide whether to swap.
void Logger::setCaptureStandardError(bool capture) {
    std::cerr.rdbuf(capture ? errorCaptureBuffer : savedErrorBuffer);
    capturingError = capture;
}

void Logger::setCaptureStandardOutput(bool capture) {
    std::cout.rdbuf(capture ? outputCaptureBuffer : savedOutputBuffer);
    capturingOutput = capture;
}

}  // namespace nuvra::core
