#pragma once

#include <string>

namespace veltrane::tone {

// A sine tone followed by silence. The same tone with the same stream serial
// always gives the same bytes, so generated game data does not change between
// runs.
struct Tone {
    unsigned int channels = 1;
    long rate = 22050;
    long frames = 22050;  // frames of tone, each holding one sample per channel
    long silentFrames = 0;
    float frequency = 440;
    float amplitude = 1;  // the peak, 1 being full scale
    int serial = 1;       // the Ogg stream's serial number
};

// Encodes tones as Ogg Vorbis (variable bit rate, quality 0.4) with libvorbisenc.
class ToneEncoder {
public:
    // Throws std::runtime_error when libvorbisenc refuses the channel count or rate.
    static std::string encode(const Tone& tone);
    // Throws std::runtime_error also when the file cannot be written.
    static void write(const std::string& path, const Tone& tone);
};

}  // namespace veltrane::tone
