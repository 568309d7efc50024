/*
 * Turns a tone or a sampled signal into the bytes of an Ogg Vorbis stream held in memory, and
 * writes such bytes to a file. Both kinds of input become a function that gives the value for a
 * frame and a channel, so one encoding path serves them. Samples go to libvorbis block by block,
 * its packets go into the Ogg stream, and finished pages are appended to one string. The headers
 * must come first and the end mark last, which the constructor and writeAll see to.
 */
#include "ToneEncoder/ToneEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace veltrane::tone {

namespace {

// Each block is drained before the next is handed over, so libvorbis need not hold the whole
// signal at once.
constexpr long BLOCK_FRAMES = 1024;
constexpr float TONE_QUALITY = 0.4f;

// The libvorbis and libogg states of one encoding, released together.
class Encoding {
public:
    Encoding(unsigned int channels, long rate, float quality, int serial) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), rate, quality) != 0) {
            // The destructor does not run when a constructor throws, so info has to be released
            // here. Nothing else is initialised yet.
            vorbis_info_clear(&info);
            throw std::runtime_error("libvorbisenc cannot encode " + std::to_string(channels) +
                                     " channels at " + std::to_string(rate) + " Hz with quality " +
                                     std::to_string(quality) + ".");
        }
        // The order matters: state is set up from info, block from state, and the headers need
        // state, comment and stream.
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&state, &info);
        vorbis_block_init(&state, &block);
        ogg_stream_init(&stream, serial);
        writeHeaders();
    }

    ~Encoding() {
        // Released in the reverse order of setup, because state still refers to info and block to
        // state.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&state);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // A copy would release the same library memory twice, and its state would still point at the
    // info of the object it was copied from.
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    // Hands every frame of the signal to the encoder, then the end of the stream.
    template <typename Signal>
    void writeAll(long total, unsigned int channels, Signal signal) {
        // The last block may be short: 4000 frames go as three blocks of 1024 and one of 928. A
        // total of 0 leads straight to the end mark.
        for (long first = 0; first < total; first += BLOCK_FRAMES) {
            writeFrames(first, std::min(BLOCK_FRAMES, total - first), channels, signal);
        }
        writeFrames(total, 0, channels, signal);
    }

    const std::string& getBytes() const { return bytes; }

private:
    void writeHeaders() {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&state, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        // The audio starts on a page of its own, as decoders expect.
        ogg_page page;
        // Flushing gives out a page even when it is not full, unlike the pageout call in drain.
        while (ogg_stream_flush(&stream, &page) != 0) {
            append(page);
        }
    }

    // Hands frames [first, first + count) of the signal, whose value the
    // signal gives by frame and channel, to the encoder; a count of 0 marks
    // the end of the stream.
    template <typename Signal>
    void writeFrames(long first, long count, unsigned int channels, Signal signal) {
        if (count > 0) {
            // libvorbis wants one array per channel, so interleaved samples are separated here.
            float** buffer = vorbis_analysis_buffer(&state, static_cast<int>(count));
            for (long frame = 0; frame < count; ++frame) {
                for (unsigned int channel = 0; channel < channels; ++channel) {
                    buffer[channel][frame] = signal(first + frame, channel);
                }
            }
        }
        vorbis_analysis_wrote(&state, static_cast<int>(count));
        drain();
    }

    // Takes out everything the encoder can finish now; samples short of a block wait for the next
    // call. After the end mark the last packet is flagged as the end of the stream, which makes
    // pageout release the remaining partial page, so no flush is needed.
    void drain() {
        while (vorbis_analysis_blockout(&state, &block) == 1) {
            // No packet is taken here: the block goes through the bitrate management, which gives
            // the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&state, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                }
            }
        }
    }

    // The page only points into the stream's own memory, so its bytes must be copied before the
    // stream is used again.
    void append(const ogg_page& page) {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state state;
    vorbis_block block;
    ogg_stream_state stream;
    std::string bytes;
};

}  // namespace

std::string ToneEncoder::encode(const Tone& tone) {
    Encoding encoding(tone.channels, tone.rate, TONE_QUALITY, tone.serial);
    // The phase advance per frame in radians: 440 Hz at a rate of 22050 gives about 0.125.
    const double step = 2.0 * M_PI * tone.frequency / static_cast<double>(tone.rate);
    // The channel is ignored, so all channels carry the same tone. Frames from tone.frames on are
    // the silence.
    encoding.writeAll(tone.frames + tone.silentFrames, tone.channels, [&](long frame, unsigned int) {
        return frame < tone.frames ? tone.amplitude * static_cast<float>(std::sin(step * frame)) : 0.0f;
    });
    return encoding.getBytes();
}

std::string ToneEncoder::encode(const Signal& signal, float quality, int serial) {
    // This must precede the division by the channel count below.
    if (signal.channels == 0) {
        throw std::runtime_error("A signal needs at least one channel.");
    }
    Encoding encoding(signal.channels, signal.rate, quality, serial);
    // Samples that do not fill a last frame are dropped: 5 samples in 2 channels make 2 frames.
    const auto frames = static_cast<long>(signal.samples.size() / signal.channels);
    encoding.writeAll(frames, signal.channels, [&](long frame, unsigned int channel) {
        // In a stereo signal, frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
        return signal.samples[static_cast<std::size_t>(frame) * signal.channels + channel];
    });
    return encoding.getBytes();
}

void ToneEncoder::write(const std::string& path, const Tone& tone) { write(path, encode(tone)); }

void ToneEncoder::write(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check covers both.
    // The destructor would flush too, but without reporting a failure.
    if (!file.flush()) {
        throw std::runtime_error("Could not write \"" + path + "\".");
    }
}

}  // namespace veltrane::tone
