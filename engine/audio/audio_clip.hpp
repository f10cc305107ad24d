#pragma once
// A sound decoded once into 16-bit PCM (mono or stereo) and kept in an OpenAL buffer.
// WAV and OGG (any sample format libsndfile reads) are converted on load.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace sky {

class AudioDevice;

class AudioClip {
public:
    /// Decodes `file` for `device` (the open device if null). On failure returns null and sets
    /// `error` to a sentence naming the file and what was wrong with it.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error,
                                               AudioDevice* device = nullptr);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The file's name without folder and extension ("thunder").
    const std::string& Name() const { return name_; }
    const std::filesystem::path& File() const { return file_; }
    /// Seconds at pitch 1.
    double Length() const { return double(frames_) / frequency_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    std::int64_t Frames() const { return frames_; }
    /// The OpenAL buffer; 0 on the silent device and after the device closed.
    unsigned Buffer() const { return buffer_; }
    /// The device it was loaded for; null once that device has closed.
    AudioDevice* Device() const { return device_; }

private:
    friend class AudioDevice;
    AudioClip() = default;
    void DeviceClosing();

    std::string name_;
    std::filesystem::path file_;
    int frequency_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    unsigned buffer_ = 0;
    AudioDevice* device_ = nullptr;
};

} // namespace sky
