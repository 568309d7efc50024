#pragma once

#include <string>
#include <vector>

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

// A whole sound as samples in [-1, 1], interleaved frame by frame, such as
// the game's data generator synthesises.
struct Signal {
    unsigned int channels = 1;
    long rate = 22050;
    std::vector<float> samples;
};

// Encodes tones and signals as Ogg Vorbis (variable bit rate) with
// libvorbisenc; the same input always gives the same bytes.
class ToneEncoder {
public:
    // At quality 0.4. Throws std::runtime_error when libvorbisenc refuses the
    // channel count or rate.
    static std::string encode(const Tone& tone);
    // Quality from -0.1 (smallest) to 1 (best), as libvorbisenc takes it.
    static std::string encode(const Signal& signal, float quality, int serial);
    // Throws std::runtime_error also when the file cannot be written.
    static void write(const std::string& path, const Tone& tone);
    static void write(const std::string& path, const std::string& bytes);
};

}  // namespace veltrane::tone
