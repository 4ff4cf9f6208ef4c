// Audio: WAV decoding, the clip cache, source playback timing and the listener's volume.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// Exercises the audio engine without a sound device. make_wav builds WAV files in memory from a
// WavSpec, so a decoding test can alter one property or patch bytes at known offsets. The playback
// tests put a NullAudioBackend into the engine, step frames of kDt, and compare both the source's
// state and the events the backend recorded. The clip tests go through the asset directory
// instead, loading by name and through scenes.
constexpr float kDt = 1.0f / 60.0f;

struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 6000;
    uint16_t bits = 16;
    uint32_t frames = 600;  // 0.1 s at 6000 Hz
    bool odd_chunk_before_data = false;
};

// Low byte first, as WAV requires: 6000 is 0x1770 and goes out as 0x70, 0x17.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}
void tag(std::vector<uint8_t>& b, const char* t) {
    // Copies exactly four bytes. For a three-letter string the fourth is its terminating zero,
    // which make_wav uses as a chunk's pad byte.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// Lays the file out at fixed offsets that the refusal tests rely on: RIFF header at 0, fmt chunk
// at 12 (8 bytes of header, 16 of fields), data chunk at 36, its size at 40, samples from 44. With
// the defaults that is 44 + 600 * 2 = 1244 bytes. The odd chunk, when asked for, moves the data
// chunk 12 bytes on.
std::vector<uint8_t> make_wav(const WavSpec& s) {
    const uint32_t block = s.channels * s.bits / 8;
    std::vector<uint8_t> b;
    tag(b, "RIFF");
    put32(b, 0);  // patched below
    tag(b, "WAVE");
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * block);
    put16(b, static_cast<uint16_t>(block));
    put16(b, s.bits);
    if (s.odd_chunk_before_data) {
        tag(b, "LIST");
        // The declared size leaves out the pad byte, so a reader that steps by 3 instead of 4
        // misses the data tag that follows.
        put32(b, 3);
        tag(b, "abc");  // three bytes and the pad byte
    }
    tag(b, "data");
    put32(b, s.frames * block);
    // A ramp in steps of 7 makes positions checkable: sample 3 is 21. In stereo the channels
    // alternate, so sample 1 is the first frame's second channel.
    for (uint32_t i = 0; i < s.frames * s.channels; ++i) put16(b, static_cast<uint16_t>(i * 7));
    // RIFF counts what follows its own tag and size field, so the size is known only now: 1244 - 8
    // = 1236 for the defaults.
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

TEST(Wav, DecodesMonoAndStereoPcm) {
    std::string err;
    auto mono = parse_wav(make_wav({}), "beep", err);
    ASSERT_TRUE(mono) << err;
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sample_rate, 6000);
    EXPECT_EQ(mono->frames(), 600u);
    EXPECT_DOUBLE_EQ(mono->duration(), 0.1);
    EXPECT_EQ(mono->samples[3], 21);

    WavSpec stereo;
    stereo.channels = 2;
    stereo.odd_chunk_before_data = true;
    auto two = parse_wav(make_wav(stereo), "wide", err);
    ASSERT_TRUE(two) << err;
    EXPECT_EQ(two->channels, 2);
    EXPECT_EQ(two->frames(), 600u);
    EXPECT_EQ(two->samples.size(), 1200u);
    EXPECT_EQ(two->samples[1], 7);
}

TEST(Wav, RefusesWhatItCannotPlay) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto valid = make_wav({});
    cases.push_back({"empty", {}});
    // Leaves 1143 bytes, 1099 of them samples, while the data chunk still declares 1200.
    cases.push_back({"truncated in the data", {valid.begin(), valid.end() - 101}});
    cases.push_back({"truncated in the header", {valid.begin(), valid.begin() + 30}});
    auto not_riff = valid;
    not_riff[0] = 'X';
    cases.push_back({"not RIFF", not_riff});
    WavSpec eight;
    eight.bits = 8;
    cases.push_back({"8-bit", make_wav(eight)});
    WavSpec three;
    three.channels = 3;
    cases.push_back({"three channels", make_wav(three)});
    WavSpec floats;
    floats.format = 3;
    cases.push_back({"float samples", make_wav(floats)});
    WavSpec no_rate;
    no_rate.rate = 0;
    cases.push_back({"zero sample rate", make_wav(no_rate)});
    // Byte 36 is where the data chunk would begin, so the fmt chunk is whole and nothing follows
    // it.
    cases.push_back({"no data chunk", {valid.begin(), valid.begin() + 36}});
    auto huge_chunk = valid;
    // Sets the data size to 0xffffffff. Added to the data's offset in 32 bits it would wrap, 44 +
    // 0xffffffff giving 43, and look as if it fitted.
    huge_chunk[40] = huge_chunk[41] = huge_chunk[42] = huge_chunk[43] = 0xff;
    cases.push_back({"chunk size past the end", huge_chunk});
    WavSpec one_hertz;
    one_hertz.rate = 1;
    cases.push_back({"1 Hz", make_wav(one_hertz)});
    WavSpec silent;
    silent.frames = 0;
    cases.push_back({"empty data chunk", make_wav(silent)});
    auto one_byte = make_wav(silent);
    one_byte[40] = 1;  // the data chunk's size: one byte, half a sample
    one_byte.push_back(0x7f);
    one_byte.push_back(0);  // pad byte
    cases.push_back({"one-byte data chunk", one_byte});
    auto second_fmt = valid;
    second_fmt.insert(second_fmt.end(), valid.begin() + 12, valid.begin() + 36);  // the fmt chunk again
    cases.push_back({"fmt chunk after the data", second_fmt});
    auto stereo_fmt = make_wav([] { WavSpec w; w.channels = 2; return w; }());
    auto two_fmts = valid;
    // Goes in at 36, ahead of the data, so two formats that disagree on the channel count both
    // precede the samples.
    two_fmts.insert(two_fmts.begin() + 36, stereo_fmt.begin() + 12, stereo_fmt.begin() + 36);
    cases.push_back({"two fmt chunks before the data", two_fmts});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        EXPECT_EQ(parse_wav(c.bytes, "bad", err), nullptr);
        EXPECT_FALSE(err.empty());
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::global().add_sink(log);
        std::string err;
        clip = parse_wav(make_wav({}), "beep", err);
        auto backend = std::make_unique<NullAudioBackend>();
        // Taken before the move, which empties the unique_ptr. Ownership passes to the engine, so
        // the pointer holds while eng keeps that backend.
        null = backend.get();
        eng.audio().set_backend(std::move(backend));
    }
    void TearDown() override { Log::global().remove_sink(log.get()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kDt);
    }
    AudioSource& source(bool loop = false) {
        auto& s = eng.create_object("Speaker").add_component<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }

    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Engine eng;
    AudioClipRef clip;  // 0.1 s: six frames at 60 per second
    NullAudioBackend* null = nullptr;
};

// Five frames make 0.083 s, short of the clip's 0.1 s, and the sixth reaches it. The single
// recorded event shows that a natural end sends no Stop to the backend.
TEST_F(AudioTest, OneShotPlaysForItsDurationOnUnscaledTime) {
    AudioSource& s = source();
    eng.set_time_scale(0.0f);  // a paused game still hears its sounds end
    s.play();
    EXPECT_TRUE(s.is_playing());
    frames(5);
    EXPECT_TRUE(s.is_playing());
    frames(1);
    EXPECT_FALSE(s.is_playing());
    ASSERT_EQ(null->events().size(), 1u);
    EXPECT_EQ(null->events()[0].kind, NullAudioBackend::Kind::Play);
    EXPECT_EQ(null->events()[0].clip, "beep");
    EXPECT_FALSE(null->events()[0].loop);
}

TEST_F(AudioTest, PlayRestartsFromTheBeginningAndStopEndsAtOnce) {
    AudioSource& s = source();
    s.play();
    frames(4);
    s.play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    frames(5);
    EXPECT_TRUE(s.is_playing());  // nine frames after the first start, five after the restart
    s.stop();
    EXPECT_FALSE(s.is_playing());
    // Play, play, stop: the restart reaches the backend as one event, with no Stop before it.
    ASSERT_EQ(null->events().size(), 3u);
    EXPECT_EQ(null->events()[2].kind, NullAudioBackend::Kind::Stop);
    EXPECT_EQ(null->events()[2].id, s.source_id());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource& s = source(true);
    s.play();
    frames(9);
    EXPECT_TRUE(s.is_playing());
    // Nine frames are 0.15 s; less one pass of 0.1 s, the position is 0.05 s. The tolerance
    // absorbs rounding in the summed steps.
    EXPECT_NEAR(s.time(), 9 * kDt - 0.1, 1e-6);
    EXPECT_TRUE(null->events()[0].loop);
}

TEST_F(AudioTest, MasterVolumeScalesOnlyListenerSources) {
    AudioSource& music = source(true);
    music.volume = 0.5f;
    AudioSource& alarm = eng.create_object("Alarm").add_component<AudioSource>();
    alarm.clip = clip;
    alarm.loop = true;
    alarm.follows_listener = false;
    music.play();
    alarm.play();
    null->clear();

    eng.audio().set_master_volume(0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(music.effective_volume(), 0.0f);
    EXPECT_FLOAT_EQ(alarm.effective_volume(), 1.0f);
    ASSERT_EQ(null->events().size(), 1u);
    EXPECT_EQ(null->events()[0].kind, NullAudioBackend::Kind::Volume);
    EXPECT_EQ(null->events()[0].id, music.source_id());
    EXPECT_FLOAT_EQ(null->events()[0].volume, 0.0f);

    eng.audio().set_master_volume(0.8f);
    music.volume = 0.7f;
    // Both factors changed before this frame, yet the backend gets one event with their product,
    // 0.7 * 0.8 = 0.56; the second frame adds none.
    frames(2);
    ASSERT_EQ(null->events().size(), 2u);  // one change, told once
    EXPECT_FLOAT_EQ(null->events()[1].volume, 0.7f * 0.8f);
    // A script reads the source's own volume, untouched by the master. The expected value is
    // widened from float because 0.7f as a double differs from 0.7.
    EXPECT_EQ(component_script_value(&music), std::optional<ScriptValue>(static_cast<double>(0.7f)));
}

TEST_F(AudioTest, PlayOnAwakeStartsOnceAndDeactivationStops) {
    GameObject& o = eng.create_object("Music");
    // Inactive while the fields are set, so that the clip and play_on_awake are in place when the
    // object is activated.
    o.set_active(false);
    AudioSource& s = o.add_component<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.play_on_awake = true;
    EXPECT_FALSE(s.is_playing());
    o.set_active(true);
    EXPECT_TRUE(s.is_playing());
    o.set_active(false);
    EXPECT_FALSE(s.is_playing());
    o.set_active(true);
    // Activating again does not replay: play_on_awake was used up the first time.
    EXPECT_FALSE(s.is_playing());
    // Inactive sources refuse to play, with one log line however often they are asked.
    o.set_active(false);
    log->clear();
    s.play();
    s.play();
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(log->lines(), std::vector<std::string>{"AudioSource: \"Music\" is inactive or disabled; not played"});
}

TEST(AudioClips, LoadByNameFromTheAssetsAndFailSceneLoadsOnUnknownClips) {
    test_support::TempAssets assets;
    std::filesystem::create_directories(assets.dir() + "/audio");
    {
        auto bytes = make_wav({});
        std::ofstream(assets.dir() + "/audio/beep.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(assets.dir() + "/audio/broken.wav") << "RIFF....WAVEjunk";
    }
    assets.scene("Good", R"({"objects": [{"name": "SOUND", "components": [
        {"type": "AudioSource", "clip": "beep", "volume": 0.3, "loop": true, "play_on_awake": true}]}]})");
    assets.scene("Bad", R"({"objects": [{"name": "SOUND", "components": [{"type": "AudioSource", "clip": "missing"}]}]})");
    auto log = std::make_shared<MemorySink>();
    Log::global().add_sink(log);
    EngineConfig config;
    config.assets_dir = assets.dir();
    Engine eng(config);

    EXPECT_EQ(eng.audio().load_clip("beep"), eng.audio().load_clip("beep"));  // cached
    log->clear();
    EXPECT_EQ(eng.audio().load_clip("broken"), nullptr);
    // This path does lead to the existing beep.wav, so the refusal is for the form of the name,
    // not for lack of a file.
    EXPECT_EQ(eng.audio().load_clip("../audio/beep"), nullptr);
    EXPECT_EQ(log->lines().size(), 2u);
    std::filesystem::create_directories(assets.dir() + "/audio/folder.wav");
    log->clear();
    EXPECT_EQ(eng.audio().load_clip("folder"), nullptr);
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_NE(log->lines()[0].find("folder.wav is not a file"), std::string::npos) << log->lines()[0];

    ASSERT_TRUE(eng.load_scene_now("Good"));
    auto* s = eng.find("SOUND")->get_component<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name, "beep");
    EXPECT_TRUE(s->is_playing());
    const FieldInfo* playing = Registry::global().find("AudioSource")->find_field("playing");
    EXPECT_EQ(playing->value(s, -1), std::optional<ScriptValue>(1.0));

    log->clear();
    EXPECT_FALSE(eng.load_scene_now("Bad"));
    ASSERT_FALSE(log->lines().empty());
    const std::string& failure = log->lines().back();
    EXPECT_NE(failure.find("scenes/Bad.json"), std::string::npos) << failure;
    EXPECT_NE(failure.find("AudioSource.clip"), std::string::npos) << failure;
    EXPECT_NE(failure.find("missing"), std::string::npos) << failure;
    Log::global().remove_sink(log.get());
}

// Runs on the default configuration's assets instead of generated files, so it notices when one of
// these three clips no longer decodes.
TEST(AudioClips, TheGamesOwnClipsDecode) {
    Engine eng;
    for (const char* name : {"click", "menu_music", "level_complete"}) {
        SCOPED_TRACE(name);
        auto clip = eng.audio().load_clip(name);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->duration(), 0.0);
    }
}

}  // namespace
