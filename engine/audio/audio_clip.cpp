/*
 * Decodes a whole sound file to 16-bit samples and uploads them into an OpenAL buffer. The header
 * is checked before memory is set aside for samples. On the silent device the file is still
 * decoded, so a damaged one fails there too, but no buffer is made. Clip and device know each
 * other: the clip keeps a plain pointer, and the device calls DeviceClosing before its context
 * goes.
 */
#include "engine/audio/audio_clip.hpp"

#include "engine/audio/audio_device.hpp"

#include <AL/al.h>
#include <sndfile.h>

#include <climits>
#include <vector>

namespace sky {
namespace {
// Longer than any sound the game has; a bigger file is more likely damaged than meant.
constexpr std::int64_t kMaxSeconds = 30 * 60;

struct SndFile {
    SNDFILE* f = nullptr;
    ~SndFile() {
        if (f) sf_close(f);
    }
};
} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error,
                                               AudioDevice* device) {
    const std::string name = file.string();
    if (!device) device = AudioDevice::Current();
    if (!device) {
        error = "audio clip '" + name + "': no audio device is open";
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "audio clip '" + name + "': no such file";
        return nullptr;
    }
    SF_INFO info{};
    SndFile sf;
    sf.f = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf.f) {
        // No handle exists after a failed open, so the reason is asked for with null.
        error = "audio clip '" + name + "' cannot be read: " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = "audio clip '" + name + "' has " + std::to_string(info.channels) +
                " channels; only mono and stereo are supported";
        return nullptr;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        error = "audio clip '" + name + "' holds no sound (" + std::to_string(info.frames) + " frames at " +
                std::to_string(info.samplerate) + " Hz)";
        return nullptr;
    }
    // The second test keeps the byte count within the int that alBufferData takes. Thirty minutes
    // of stereo at 48000 Hz is 86,400,000 frames or 345,600,000 bytes and passes; at 384000 Hz it
    // would be about 2.76 billion bytes and is refused.
    if (info.frames > kMaxSeconds * info.samplerate ||
        info.frames * info.channels * std::int64_t(sizeof(short)) > INT_MAX) {
        error = "audio clip '" + name + "' is too long (" + std::to_string(info.frames / info.samplerate) +
                " s)";
        return nullptr;
    }
    // libsndfile converts every sample format (8-bit, 24-bit, float, Vorbis) to 16-bit here.
    std::vector<short> pcm(std::size_t(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(sf.f, pcm.data(), info.frames);
    // Fewer frames than the header promised is a failure even when libsndfile reports no error.
    if (got != info.frames || sf_error(sf.f) != SF_ERR_NO_ERROR) {
        error = "audio clip '" + name + "' is damaged: decoded " + std::to_string(got) + " of " +
                std::to_string(info.frames) + " frames (" + sf_strerror(sf.f) + ")";
        return nullptr;
    }

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = file.stem().string();
    clip->file_ = file;
    clip->frequency_ = info.samplerate;
    clip->channels_ = info.channels;
    clip->frames_ = info.frames;
    clip->device_ = device;
    if (device->Output() != AudioOutput::Silent) {
        // OpenAL holds an error until it is read; without this call an older one would be blamed
        // on alGenBuffers.
        alGetError();
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        if (alGetError() != AL_NO_ERROR) {
            error = "audio clip '" + name + "': OpenAL has no room for another buffer";
            return nullptr;
        }
        alBufferData(buf, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(short)), info.samplerate);
        if (ALenum e = alGetError(); e != AL_NO_ERROR) {
            // The clip does not own the buffer until buffer_ is set below, so its destructor would
            // not delete it.
            alDeleteBuffers(1, &buf);
            error = "audio clip '" + name + "': OpenAL refused its samples (" + alGetString(e) + ")";
            return nullptr;
        }
        clip->buffer_ = buf;
    }
    device->AddClip(clip);
    return clip;
}

AudioClip::~AudioClip() { DeviceClosing(); }

// Runs from the destructor and from the closing device, whichever comes first. Clearing buffer_
// makes a second run do nothing, so a clip that outlives its device makes no OpenAL call.
void AudioClip::DeviceClosing() {
    if (buffer_) alDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    device_ = nullptr;
}

} // namespace sky
