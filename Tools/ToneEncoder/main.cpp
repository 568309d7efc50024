// VeltraneToneEncoder FILE [--channels=N] [--rate=HZ] [--seconds=S] [--silence=S]
//                     [--frequency=HZ] [--amplitude=A] [--serial=N]
// writes a sine tone followed by silence as an Ogg Vorbis file, for the game's
// generated sounds and music.
// VeltraneToneEncoder FILE --wave=WAV [--quality=Q] [--serial=N]
// encodes the 16-bit PCM of a WAVE file instead, at the quality given (-0.1
// to 1, 0.4 when none is).
// The same arguments always give the same bytes. Ends with status 2 on a bad
// argument and 1 when the file cannot be made.
#include <cmath>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

#include "ToneEncoder/ToneEncoder.h"
#include "ToneEncoder/WaveFile.h"

namespace {

const std::string WAVE_OPTION = "--wave=";

int usage(const char* program) {
    std::cerr << "Usage: " << program
              << " FILE [--channels=N] [--rate=HZ] [--seconds=S] [--silence=S] [--frequency=HZ]"
                 " [--amplitude=A] [--serial=N]\n"
              << "       " << program << " FILE --wave=WAV [--quality=Q] [--serial=N]" << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage(argv[0]);
    }
    std::map<std::string, double> values{{"channels", 1}, {"rate", 22050},    {"seconds", 1},
                                         {"silence", 0},  {"frequency", 440}, {"amplitude", 1},
                                         {"serial", 1},   {"quality", 0.4}};
    std::string wave;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument.rfind(WAVE_OPTION, 0) == 0) {
            wave = argument.substr(WAVE_OPTION.size());
            continue;
        }
        const std::size_t equals = argument.find('=');
        auto value = argument.rfind("--", 0) == 0 && equals != std::string::npos
                         ? values.find(argument.substr(2, equals - 2))
                         : values.end();
        if (value == values.end()) {
            return usage(argv[0]);
        }
        try {
            std::size_t used = 0;
            value->second = std::stod(argument.substr(equals + 1), &used);
            if (used != argument.size() - equals - 1) {
                return usage(argv[0]);
            }
        } catch (const std::logic_error&) {
            return usage(argv[0]);
        }
    }
    veltrane::tone::Tone tone;
    tone.channels = static_cast<unsigned int>(values["channels"]);
    tone.rate = static_cast<long>(values["rate"]);
    tone.frames = std::lround(values["seconds"] * values["rate"]);
    tone.silentFrames = std::lround(values["silence"] * values["rate"]);
    tone.frequency = static_cast<float>(values["frequency"]);
    tone.amplitude = static_cast<float>(values["amplitude"]);
    tone.serial = static_cast<int>(values["serial"]);
    if (values["channels"] < 1 || values["rate"] < 1 || tone.frames < 0 || tone.silentFrames < 0) {
        return usage(argv[0]);
    }
    try {
        if (wave.empty()) {
            veltrane::tone::ToneEncoder::write(argv[1], tone);
        } else {
            const auto quality = static_cast<float>(values["quality"]);
            veltrane::tone::ToneEncoder::write(
                argv[1], veltrane::tone::ToneEncoder::encode(veltrane::tone::WaveFile::read(wave), quality,
                                                             tone.serial));
        }
    } catch (const std::runtime_error& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
