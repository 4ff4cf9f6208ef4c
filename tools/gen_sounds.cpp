// Synthesises the game's sound clips under assets/audio/ as 16-bit mono PCM WAV files: the menu
// and level music loops and the one-shots (clicks, purchase, spin, level end, clock, horn ...).
//
//   gen_sounds [--root DIR] [--check]
//
// Run from the repository root (or pass --root). --check writes nothing and fails when a file
// would change. Everything is computed from fixed note tables and a fixed-seed noise source (no
// clock, no library random distribution), so the output is committed and this file is the only
// way to change it.
//
// Music clips are loops: every note, drum hit and echo tail that runs past the end of the loop is
// folded back onto its start, so the last sample flows into the first with no seam or click.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"

namespace {

// Renders each clip in floating point, then encodes it as WAV bytes. A maker allocates a
// zero-filled Buffer of fixed length, and the render functions add notes, bells and drums to it
// through add_event, which calls a per-sample lambda holding oscillator and filter state. Music
// makers render separate stems with wrap on, echo some of them, mix them and end in finish_loop;
// one-shots render with wrap off and end in finish_effect. Noise is passed by reference and
// advances with each draw, so the order of render calls within a clip decides its exact bytes.
// main walks the clip table and hands all encoded files to asset_files.
constexpr const char* kTool = "gen_sounds";

// --- Output format -----------------------------------------------------------------------------
constexpr int kSampleRate = 22050;
constexpr int kBitsPerSample = 16;
constexpr int kChannels = 1;
constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint32_t kFmtChunkSize = 16;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr double kPeakTarget = 0.8;  // headroom against clipping after 16-bit rounding
constexpr double kInt16FullScale = 32767.0;

// --- Synthesis ---------------------------------------------------------------------------------
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// At 22050 Hz this caps the cutoff at 9922.5 Hz, short of the half sample rate where the filter's
// tangent goes to infinity.
constexpr double kMaxCutoffFraction = 0.45;  // of the sample rate; keeps the filter stable
constexpr double kEffectFadeInS = 0.0007;    // one-shots start from silence, not a step
constexpr double kEffectFadeOutS = 0.008;    // tail fade so one-shots never end on a step
// Floor for envelope times that are used as divisors, about two samples long. Without it a decay
// of 0 would compute 0/0 at the first sample after the attack.
constexpr double kMinEnvelopeTimeS = 1e-4;
// Each clip that uses noise adds its own offset (0 to 3 for music, 10 to 15 for one-shots), so
// adding or removing draws in one clip leaves the bytes of the others unchanged.
constexpr std::uint32_t kNoiseSeed = 0x2545F491u;

// --- Music -------------------------------------------------------------------------------------
constexpr int kBeatsPerBar = 4;
constexpr double kMenuBpm = 120.0;  // 4 bars = 8 s
// The bar counts also size the chord tables. Raising one without adding chords still compiles, but
// fills the new bars with zeros, which play as MIDI note 0.
constexpr int kMenuBars = 4;
constexpr double kLevel1Bpm = 120.0;  // 4 bars = 8 s
constexpr int kLevel1Bars = 4;
constexpr double kLevel2Bpm = 180.0;  // 6 bars = 8 s
constexpr int kLevel2Bars = 6;
constexpr double kLevel3Bpm = 150.0;  // 4-bar phrase + 1 fill bar = 8 s
constexpr int kLevel3Bars = 5;

// --- One-shot lengths (seconds) ----------------------------------------------------------------
constexpr double kClickS = 0.06;
constexpr double kAlertS = 0.6;
constexpr double kBuyS = 0.7;
constexpr double kSpinS = 1.5;
constexpr double kLevelCompleteS = 2.0;
constexpr double kGameOverS = 2.0;
constexpr double kClockS = 1.0;
constexpr double kHornS = 0.8;
constexpr double kPointCollectS = 0.5;

using Buffer = std::vector<double>;

// Rounds to the nearest sample: 0.06 s gives 1323, and 0.0007 s (15.435) gives 15. The time must
// not be negative, since the cast to an unsigned type would turn it into a huge count.
std::size_t samples_for(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }

// Equal temperament with note 69 at 440 Hz, so note 81 gives 880 Hz. Fractions are allowed; the
// horn uses 57.85 to sit a little below a semitone.
double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// 1200 cents make an octave, so a detune of 7 cents multiplies the frequency by about 1.004.
double cents_to_ratio(double cents) { return std::pow(2.0, cents / 1200.0); }

// xorshift32: the standard distributions are not specified bit-for-bit across library
// implementations, so noise comes from a generator whose every output is defined here.
class Noise {
public:
    // Zero is a fixed point of the shifts and xors: a zero state would stay zero and return -1 for
    // ever. Any other seed can never reach it.
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}

    // Uniform in [-1, 1).
    double next() {
        // The three shifts and their order define the sequence. Changing any of them changes every
        // clip that uses noise.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it: a state
        // of 0x80000000 gives exactly 0.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

    // Uniform in [0, 1).
    double unit() { return 0.5 * (next() + 1.0); }

private:
    std::uint32_t state_;
};

// Envelope shared by loudness and filter cutoff. Instruments fill it by position, as in {0.35,
// 0.8, 0.8, 0.6}, so reordering the fields would silently change their sound.
struct Adsr {
    double attack = 0.005;
    double decay = 0.2;  // time constant of the fall towards sustain
    double sustain = 0.7;
    // Full length of the release, not a time constant: the level is exactly zero once this much
    // time has passed after the gate. render_note relies on that to end its events without a step.
    double release = 0.1;

    // Level at time t of a note whose key is held for `gate` seconds.
    double level(double t, double gate) const {
        if (t < 0.0) {
            return 0.0;
        }
        if (t < gate) {
            return held(t);
        }
        // The release starts from whatever level the held part had reached at the gate, so a key
        // let go during the attack or decay falls from there without a jump.
        const double r = t - gate;
        const double rel = std::max(release, kMinEnvelopeTimeS);
        if (r >= rel) {
            return 0.0;
        }
        // Squaring the remaining fraction makes the fall quick at first and gentle at the end:
        // halfway through the release the level is a quarter of its starting value.
        const double left = 1.0 - r / rel;
        return held(gate) * left * left;
    }

private:
    double held(double t) const {
        // Linear rise to 1, which is also where the decay curve starts, so the two join without a
        // step.
        const double att = std::max(attack, kMinEnvelopeTimeS);
        if (t < att) {
            return t / att;
        }
        const double dec = std::max(decay, kMinEnvelopeTimeS);
        // Exponential fall from 1 towards sustain. With sustain 0.5 the level is about 0.68 after
        // one decay time. A sustain of 0 makes a plucked sound that dies away even while the key
        // is held.
        return sustain + (1.0 - sustain) * std::exp(-(t - att) / dec);
    }
};

// Topology-preserving state-variable filter: stays stable while its cutoff is swept per sample.
class Svf {
public:
    struct Out {
        double low;
        double band;
        double high;
    };

    // Advances the filter by one sample and returns three outputs computed from the same state.
    // Call it exactly once per sample and in time order; a second call would move the state on
    // again.
    Out process(double x, double cutoff_hz, double q) {
        // The lower bound keeps the cutoff positive when an envelope or sweep takes it very low;
        // the upper one keeps the tangent below finite and positive.
        const double fc = std::clamp(cutoff_hz, 20.0, kMaxCutoffFraction * kSampleRate);
        const double g = std::tan(kPi * fc / kSampleRate);
        // Damping is the inverse of resonance: q 0.707 gives about 1.41, q 2 gives 0.5. The floor
        // avoids dividing by zero and limits the damping to 10.
        const double k = 1.0 / std::max(q, 0.1);
        // These coefficients solve the feedback loop for the current sample instead of using the
        // previous output, which is what lets the cutoff change on each sample.
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // Both outputs above need the old integrator values, so the state is updated after v1 and
        // v2 are known.
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }

    // Each of these three wrappers runs a full process step, so a filter object should serve one
    // of them per sample. For two outputs of the same input, call process once and read both.
    double lowpass(double x, double cutoff_hz, double q) { return process(x, cutoff_hz, q).low; }
    double bandpass(double x, double cutoff_hz, double q) { return process(x, cutoff_hz, q).band; }
    double highpass(double x, double cutoff_hz, double q) { return process(x, cutoff_hz, q).high; }

private:
    // The two integrator memories. They belong to one voice: each note or drum hit creates its own
    // filter, so it starts from silence and overlapping notes do not disturb each other.
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

enum class Wave { sine, triangle, saw, square };

// Band-limited step correction; takes the worst aliasing out of saw and square at high pitches.
double poly_blep(double t, double dt) {
    // The phase t is within one sample after the jump. The correction runs from -1 at the jump to
    // 0 one step later. With dt 0 neither branch is taken, so there is no division by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // The phase is within one sample before the jump, and the correction rises from 0 to 1 as t
    // approaches the end of the cycle.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    // Phase is counted in cycles, not radians, and should start in the range 0 to 1, because the
    // wave formulas and poly_blep take it as a position within one cycle.
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}

    double next(Wave wave, double freq_hz, double pulse_width = 0.5) {
        // Phase step per sample. Frequencies above half the sample rate are held there and
        // negative ones are held at zero, so poly_blep gets a step no larger than 0.5.
        const double dt = std::clamp(freq_hz / kSampleRate, 0.0, 0.5);
        const double p = phase_;
        double s = 0.0;
        switch (wave) {
            case Wave::sine:
                s = std::sin(kTwoPi * p);
                break;
            case Wave::triangle:
                // Runs from -1 at phase 0 up to 1 at half a cycle and back. It starts at its
                // lowest point, so a note depends on its envelope starting at zero to avoid a
                // click.
                s = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            case Wave::saw:
                // Right at the wrap the plain saw is -1 and the correction is -1, so the result is
                // 0, the middle of the jump from 1 to -1.
                s = 2.0 * p - 1.0 - poly_blep(p, dt);
                break;
            case Wave::square: {
                // The wave rises at phase 0, so that correction is added with the opposite sign to
                // the saw's falling edge.
                s = (p < pulse_width ? 1.0 : -1.0) + poly_blep(p, dt);
                // Shifts the phase so that the falling edge lies at 0 for poly_blep. With a pulse
                // width of 0.3, phase 0.3 becomes 0 and phase 0.1 becomes 0.8.
                double q = p + 1.0 - pulse_width;
                q -= std::floor(q);
                s -= poly_blep(q, dt);
                // The mean of the raw pulse is twice the width minus 1. At width 0.3 it is -0.4,
                // so the levels move from 1 and -1 to 1.4 and -0.6, which average to zero over the
                // cycle.
                s -= 2.0 * pulse_width - 1.0;  // a narrow pulse is not centred on zero
                break;
            }
        }
        // The phase moves on after the sample is taken, so the first call plays the starting
        // phase. Accumulating it keeps the wave continuous while vibrato or a glide changes the
        // frequency.
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return s;
    }

private:
    double phase_;
};

// Adds fn(t) for t = 0, 1/sr, ... over `length_s` into `out` starting at `start_s`. On a loop
// (`wrap`) samples past the end land at the beginning; otherwise they are dropped.
void add_event(Buffer& out, double start_s, double length_s, bool wrap, const std::function<double(double)>& fn) {
    // The length of the buffer sets the clip length; events never grow it. The early return for an
    // empty buffer also keeps the modulo below from dividing by zero.
    const std::size_t n = out.size();
    if (n == 0) {
        return;
    }
    const std::size_t start = samples_for(start_s);
    const std::size_t count = samples_for(length_s);
    // fn is called once per sample in rising time, counted from the start of the event and not of
    // the clip. The callers' oscillators, filters and noise depend on this order.
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t idx = start + i;
        if (idx >= n) {
            if (!wrap) {
                // Stopping here also stops the calls to fn, so a noisy one-shot sound cut off by
                // the end of the buffer draws fewer noise values and shifts what later sounds
                // receive.
                break;
            }
            // In a loop of 176400 samples, index 176500 lands on 100. The modulo also handles an
            // event longer than the whole loop, which then overlaps itself.
            idx %= n;
        }
        // Adds to what is already there, so overlapping notes sum. The total may exceed 1 until
        // normalise scales it.
        out[idx] += fn(static_cast<double>(i) / kSampleRate);
    }
}

// Recipe for render_note; a field left at its default mostly switches its feature off. The
// instruments use designated initialisers, which must follow the declaration order here.
struct Instrument {
    Wave wave = Wave::saw;
    double pulse_width = 0.5;
    double detune_cents = 0.0;  // a second oscillator this far above the first; 0 = none
    double sub_sine = 0.0;      // level of a sine one octave below
    Adsr amp{};
    double cutoff_hz = 0.0;      // 0 = no filter
    double cutoff_env_hz = 0.0;  // added to the cutoff at the filter envelope's peak
    // Shapes the cutoff with the same gate as the loudness. Its sustain of 0 lets the cutoff sink
    // back to cutoff_hz while the note is held.
    Adsr filter_env{0.002, 0.15, 0.0, 0.1};
    double resonance = 0.707;
    double vibrato_hz = 0.0;
    double vibrato_cents = 0.0;
    double vibrato_delay_s = 0.0;
    double scoop_semitones = 0.0;  // start this far off pitch and glide in
    double scoop_time_s = 0.03;
};

// Plays one note: pitch modulation first, then the oscillators, the filter and the loudness
// envelope. note is a MIDI number and gate_s is how long the key is held; the sound lasts for the
// release time beyond it.
void render_note(Buffer& out, double start_s, double note, double gate_s, double gain, const Instrument& ins,
                 bool wrap) {
    const double base_hz = midi_to_hz(note);
    const double detune = cents_to_ratio(ins.detune_cents);
    Oscillator osc_a(0.0);
    // The detuned partner starts at another point of its cycle, so the steep edges of the two
    // waves do not coincide at the onset of each note.
    Oscillator osc_b(0.37);
    Oscillator sub(0.0);
    Svf filter;
    // The event ends just where the loudness envelope reaches zero, so a note is never cut off
    // while it still sounds.
    add_event(out, start_s, gate_s + ins.amp.release, wrap, [&](double t) {
        double cents = 0.0;
        if (ins.vibrato_cents > 0.0 && t > ins.vibrato_delay_s) {
            // Vibrato fades in over 0.2 s after its delay. For a delay of 0.15 s and 12 cents, the
            // depth at 0.25 s is half, or 6 cents.
            const double depth = std::min(1.0, (t - ins.vibrato_delay_s) / 0.2);
            cents += depth * ins.vibrato_cents * std::sin(kTwoPi * ins.vibrato_hz * t);
        }
        if (ins.scoop_semitones != 0.0) {
            // The pitch offset shrinks exponentially. A scoop of -0.6 semitones over 0.02 s starts
            // 60 cents flat and is about 22 cents flat after 0.02 s.
            cents += 100.0 * ins.scoop_semitones * std::exp(-t / ins.scoop_time_s);
        }
        const double hz = base_hz * cents_to_ratio(cents);
        double s = osc_a.next(ins.wave, hz, ins.pulse_width);
        if (ins.detune_cents != 0.0) {
            // Averaging keeps a detuned pair at the level of a single oscillator, so adding detune
            // does not change the balance with other stems.
            s = 0.5 * (s + osc_b.next(ins.wave, hz * detune, ins.pulse_width));
        }
        if (ins.sub_sine > 0.0) {
            s += ins.sub_sine * sub.next(Wave::sine, 0.5 * hz);
        }
        if (ins.cutoff_hz > 0.0) {
            // The envelope adds to the base cutoff: 500 Hz with 1200 Hz of envelope opens to 1700
            // Hz at the peak and then falls back.
            const double fc = ins.cutoff_hz + ins.cutoff_env_hz * ins.filter_env.level(t, gate_s);
            s = filter.lowpass(s, fc, ins.resonance);
        }
        // Loudness is applied after the filter, so any ringing of the filter is also brought to
        // zero by the release.
        return s * ins.amp.level(t, gate_s) * gain;
    });
}

// One sine of a bell. ratio multiplies the bell's base frequency, and decay_s is the time in which
// this partial falls to about 37 percent, not its total length.
struct Partial {
    double ratio;
    double amp;
    double decay_s;
};

// Struck, bell-like tone: independent decaying sine partials.
void render_bell(Buffer& out, double start_s, double hz, double gain, std::span<const Partial> partials,
                 double length_s, bool wrap) {
    constexpr double attack_s = 0.002;
    constexpr double tail_fade_s = 0.01;
    // One oscillator per partial, matched by index, because each runs at its own frequency and
    // needs its own phase. All start at phase 0, so the bell begins at zero.
    std::vector<Oscillator> oscs(partials.size());
    add_event(out, start_s, length_s, wrap, [&](double t) {
        double s = 0.0;
        for (std::size_t i = 0; i < partials.size(); ++i) {
            const Partial& p = partials[i];
            // A partial above half the sample rate is held at that limit, where a sine starting at
            // phase 0 hits its zero crossings. It therefore falls silent instead of folding down
            // to a wrong pitch; MIDI note 100 with ratio 5.4 is such a case.
            s += p.amp * std::exp(-t / p.decay_s) * oscs[i].next(Wave::sine, hz * p.ratio);
        }
        // An exponential never reaches zero, so the last 10 ms are also faded linearly. In a bell
        // of 0.08 s, that factor is 0.5 at 0.075 s.
        const double env = std::min(1.0, t / attack_s) * std::clamp((length_s - t) / tail_fade_s, 0.0, 1.0);
        return s * env * gain;
    });
}

void render_kick(Buffer& out, double start_s, double gain, bool wrap) {
    constexpr double length_s = 0.35;
    double phase = 0.0;
    add_event(out, start_s, length_s, wrap, [&](double t) {
        // The pitch drops from 168 Hz towards 48 Hz with a time constant of 25 ms, which gives the
        // drum its thump.
        const double hz = 48.0 + 120.0 * std::exp(-t / 0.025);
        // The phase is summed step by step because the frequency changes. Multiplying the current
        // frequency by t would give a different and wrong pitch curve.
        phase += hz / kSampleRate;
        const double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.11);
        return std::sin(kTwoPi * phase) * env * gain;
    });
}

void render_snare(Buffer& out, double start_s, double gain, Noise& noise, bool wrap) {
    constexpr double length_s = 0.25;
    Oscillator tone;
    Svf filter;
    add_event(out, start_s, length_s, wrap, [&](double t) {
        const double body = 0.5 * tone.next(Wave::sine, 190.0) * std::exp(-t / 0.04);
        // High-passed noise outlasts the tonal body (65 ms against 40 ms). Each hit continues the
        // shared noise sequence, so two snares in a clip are not identical.
        const double rattle = filter.highpass(noise.next(), 1800.0, 0.7) * std::exp(-t / 0.065);
        return (body + rattle) * std::min(1.0, t / 0.0005) * gain;
    });
}

void render_hat(Buffer& out, double start_s, double gain, double decay_s, Noise& noise, bool wrap) {
    Svf filter;
    // Six decay times leave about 0.25 percent of the level, so the cut at the end is hardly
    // audible. A decay of 0.03 s gives an event of 0.18 s.
    add_event(out, start_s, decay_s * 6.0, wrap,
              [&](double t) { return filter.highpass(noise.next(), 7000.0, 0.8) * std::exp(-t / decay_s) * gain; });
}

void render_crash(Buffer& out, double start_s, double gain, double decay_s, Noise& noise, bool wrap) {
    Svf filter;
    // Five decay times leave about 0.7 percent. A decay of 0.5 s rings for 2.5 s, which on a loop
    // may reach over several bars.
    add_event(out, start_s, decay_s * 5.0, wrap,
              [&](double t) { return filter.highpass(noise.next(), 4500.0, 0.6) * std::exp(-t / decay_s) * gain; });
}

// Feed-forward echo taps. On a loop the taps read around the end, so tails stay seamless.
void add_echo(Buffer& buf, double delay_s, double feedback, int taps, bool wrap) {
    // The taps read from this untouched copy. Reading from buf while adding to it would echo the
    // echoes and make the number of taps meaningless.
    const Buffer dry = buf;
    const std::size_t n = buf.size();
    const std::size_t d = samples_for(delay_s);
    if (n == 0 || d == 0) {
        return;
    }
    double level = 1.0;
    for (int k = 1; k <= taps; ++k) {
        // Levels fall geometrically: feedback 0.35 with three taps gives 0.35, 0.1225 and about
        // 0.043.
        level *= feedback;
        const std::size_t offset = d * static_cast<std::size_t>(k);
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= offset) {
                buf[i] += level * dry[i - offset];
            } else if (wrap) {
                // Reads from the end of the loop for samples before the first echo. Adding n
                // before subtracting keeps the unsigned index from going below zero, and offset %
                // n covers a delay longer than the loop. With n 10, offset 3 and i 1 it reads
                // sample 8.
                buf[i] += level * dry[(i + n - offset % n) % n];
            }
        }
    }
}

// Stops at the shorter buffer. Stems made by the same Grid have equal lengths, so nothing is lost
// in the music mixes.
void mix_into(Buffer& dst, const Buffer& src, double gain) {
    const std::size_t n = std::min(dst.size(), src.size());
    for (std::size_t i = 0; i < n; ++i) {
        dst[i] += gain * src[i];
    }
}

void normalise(Buffer& buf) {
    double peak = 0.0;
    for (double s : buf) {
        peak = std::max(peak, std::abs(s));
    }
    // A silent buffer has no peak to scale by, so it is left as it is instead of being divided by
    // zero.
    if (peak <= 0.0) {
        return;
    }
    // A peak of 0.5 gives a scale of 1.6. Because of this step, gains inside a clip set the
    // balance between its sounds and not its final loudness.
    const double scale = kPeakTarget / peak;
    for (double& s : buf) {
        s *= scale;
    }
}

// Exact for a loop: a constant offset has no seam to break.
void remove_dc(Buffer& buf) {
    if (buf.empty()) {
        return;
    }
    double sum = 0.0;
    for (double s : buf) {
        sum += s;
    }
    const double mean = sum / static_cast<double>(buf.size());
    for (double& s : buf) {
        s -= mean;
    }
}

void fade_in_head(Buffer& buf) {
    // 15 samples at the current rate, or the whole buffer when it is shorter. The first sample is
    // multiplied by zero.
    const std::size_t fade = std::min(buf.size(), samples_for(kEffectFadeInS));
    for (std::size_t i = 0; i < fade; ++i) {
        buf[i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
}

void fade_out_tail(Buffer& buf) {
    const std::size_t fade = std::min(buf.size(), samples_for(kEffectFadeOutS));
    for (std::size_t i = 0; i < fade; ++i) {
        // Works backwards from the end, so the very last sample becomes zero and the fade covers
        // 176 samples at most.
        buf[buf.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
}

// --- Music -------------------------------------------------------------------------------------

struct Grid {
    double bpm;
    int bars;

    double beat_s() const { return 60.0 / bpm; }
    // Bars and beats both count from 0, and beats may be fractions. At 120 bpm, bar 2 beat 1.5 is
    // (8 + 1.5) * 0.5 = 4.75 s.
    double at(int bar, double beat) const { return (bar * kBeatsPerBar + beat) * beat_s(); }
    double length_s() const { return at(bars, 0.0); }
    // All stems of a piece should come from here: equal length makes them wrap at the same point
    // and lets mix_into cover them fully.
    Buffer make_track() const { return Buffer(samples_for(length_s()), 0.0); }
};

struct Chord {
    int bass;                  // MIDI note of the bass root
    std::array<int, 3> triad;  // pad voicing
    std::array<int, 4> arp;    // arpeggio tones, low to high
};

constexpr std::array<Partial, 4> kSoftBell{{
    {1.0, 1.0, 0.35},
    {2.0, 0.35, 0.18},
    {3.0, 0.12, 0.09},
    {4.07, 0.05, 0.05},
}};

constexpr std::array<Partial, 4> kBrightBell{{
    {1.0, 1.0, 0.25},
    {2.0, 0.5, 0.15},
    {2.76, 0.3, 0.1},
    {5.4, 0.15, 0.05},
}};

// The offset is removed first because doing so moves the peak that normalise measures. There are
// no fades here, since they would leave a dip in level at the seam of the loop.
Buffer finish_loop(Buffer buf) {
    remove_dc(buf);
    normalise(buf);
    return buf;
}

Buffer make_menu_music() {
    // A gentle I-vi-IV-V in C major: pad, bass, bell arpeggio with an echo, a flute-like tune.
    const Grid grid{kMenuBpm, kMenuBars};
    const std::array<Chord, kMenuBars> chords{{
        {36, {52, 55, 60}, {60, 64, 67, 72}},  // C
        {45, {52, 57, 60}, {57, 60, 64, 69}},  // Am
        {41, {53, 57, 60}, {57, 60, 65, 69}},  // F
        {43, {50, 55, 59}, {55, 59, 62, 67}},  // G
    }};
    struct MelodyNote {
        int bar;
        double beat;
        double beats;
        int note;
    };
    const std::array<MelodyNote, 14> melody{{
        {0, 0.0, 1.5, 76},
        {0, 1.5, 0.5, 74},
        {0, 2.0, 2.0, 72},
        {1, 0.0, 1.0, 76},
        {1, 1.0, 1.0, 79},
        {1, 2.0, 2.0, 81},
        {2, 0.0, 1.5, 77},
        {2, 1.5, 0.5, 76},
        {2, 2.0, 1.0, 74},
        {2, 3.0, 1.0, 72},
        {3, 0.0, 2.0, 74},
        {3, 2.0, 1.0, 71},
        {3, 3.0, 0.5, 74},
        {3, 3.5, 0.5, 76},
    }};
    // Positions in the chord's arp array, not pitches, so the same pattern follows each chord
    // change. Values must stay within 0 to 3.
    constexpr std::array<int, 8> arp_pattern{0, 1, 2, 3, 2, 1, 2, 1};

    const Instrument pad{
        .wave = Wave::triangle, .detune_cents = 7.0, .amp = {0.35, 0.8, 0.8, 0.6}, .cutoff_hz = 1400.0};
    const Instrument bass{.wave = Wave::triangle, .sub_sine = 0.4, .amp = {0.01, 0.4, 0.6, 0.12}, .cutoff_hz = 700.0};
    const Instrument flute{.wave = Wave::sine,
                           .amp = {0.06, 0.5, 0.75, 0.18},
                           .vibrato_hz = 5.0,
                           .vibrato_cents = 12.0,
                           .vibrato_delay_s = 0.15};

    const double beat = grid.beat_s();
    // One stem per part, so that echo and mix level can be set for each part on its own.
    Buffer pads = grid.make_track();
    Buffer basses = grid.make_track();
    Buffer arps = grid.make_track();
    Buffer tune = grid.make_track();
    Buffer drums = grid.make_track();
    Noise noise(kNoiseSeed);

    for (int bar = 0; bar < grid.bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (int note : c.triad) {
            // The gate of 1.7 s plus the release of 0.6 s runs 0.3 s into the next bar, blending
            // the chords. The last bar blends into the first in the same way through the wrap.
            render_note(pads, grid.at(bar, 0.0), note, 4.0 * beat - 0.3, 0.3, pad, true);
        }
        render_note(basses, grid.at(bar, 0.0), c.bass, 1.4 * beat, 0.9, bass, true);
        render_note(basses, grid.at(bar, 2.0), c.bass, 0.9 * beat, 0.8, bass, true);
        // Seven semitones above the root, on the last eighth of the bar, as a step towards the
        // next chord.
        render_note(basses, grid.at(bar, 3.5), c.bass + 7, 0.4 * beat, 0.6, bass, true);
        for (std::size_t step = 0; step < arp_pattern.size(); ++step) {
            const int note = c.arp[static_cast<std::size_t>(arp_pattern[step])];
            render_bell(arps, grid.at(bar, 0.5 * static_cast<double>(step)), midi_to_hz(note), 0.35, kSoftBell, 0.9,
                        true);
        }
        render_kick(drums, grid.at(bar, 0.0), 0.5, true);
        render_kick(drums, grid.at(bar, 2.0), 0.35, true);
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The off-beat eighths are twice as loud as those on the beat.
            const double accent = (eighth % 2 == 1) ? 0.12 : 0.06;
            render_hat(drums, grid.at(bar, 0.5 * eighth), accent, 0.03, noise, true);
        }
    }
    for (const MelodyNote& m : melody) {
        // The gate ends 0.05 s early to separate the notes, while the release of 0.18 s still
        // carries the sound across the gap.
        render_note(tune, grid.at(m.bar, m.beat), m.note, m.beats * beat - 0.05, 0.45, flute, true);
    }
    // The echo is applied to the finished stem before mixing, so pads, bass and drums stay dry.
    // Three quarters of a beat is 0.375 s here, which places the repeats between the eighth notes.
    add_echo(arps, 0.75 * beat, 0.35, 3, true);
    add_echo(tune, 0.75 * beat, 0.25, 2, true);

    Buffer mix = grid.make_track();
    mix_into(mix, pads, 1.0);
    mix_into(mix, basses, 0.8);
    mix_into(mix, arps, 0.6);
    mix_into(mix, tune, 0.8);
    mix_into(mix, drums, 0.6);
    return finish_loop(std::move(mix));
}

Buffer make_level_music_1() {
    // Rock drive in A minor, i-VI-III-VII: sixteenth-note saw bass, power-chord stabs and a
    // square-wave arpeggio lead.
    const Grid grid{kLevel1Bpm, kLevel1Bars};
    const std::array<Chord, kLevel1Bars> chords{{
        {45, {57, 64, 69}, {69, 72, 76, 79}},  // Am
        {41, {53, 60, 65}, {69, 72, 77, 81}},  // F
        {48, {60, 67, 72}, {67, 72, 76, 79}},  // C
        {43, {55, 62, 67}, {67, 71, 74, 79}},  // G
    }};
    constexpr std::array<int, 8> lead_pattern{0, 1, 2, 1, 3, 2, 1, 2};
    // Semitones added to the root within each beat: for the Am bar the four sixteenths play 45,
    // 45, 57, 45.
    constexpr std::array<int, 4> bass_octaves{0, 0, 12, 0};
    struct Stab {
        double beat;
        double beats;
    };
    constexpr std::array<Stab, 4> stabs{{{0.0, 1.0}, {1.5, 0.5}, {2.5, 0.5}, {3.0, 1.0}}};

    const Instrument bass{.wave = Wave::saw,
                          .sub_sine = 0.5,
                          .amp = {0.003, 0.08, 0.5, 0.04},
                          .cutoff_hz = 500.0,
                          .cutoff_env_hz = 1200.0,
                          .filter_env = {0.001, 0.06, 0.0, 0.05},
                          .resonance = 1.2};
    const Instrument power{.wave = Wave::saw,
                           .detune_cents = 14.0,
                           .amp = {0.005, 0.3, 0.6, 0.08},
                           .cutoff_hz = 1200.0,
                           .cutoff_env_hz = 1800.0,
                           .filter_env = {0.002, 0.2, 0.2, 0.1}};
    const Instrument lead{.wave = Wave::square,
                          .pulse_width = 0.3,
                          .amp = {0.004, 0.12, 0.45, 0.05},
                          .cutoff_hz = 2200.0,
                          .cutoff_env_hz = 2500.0,
                          .filter_env = {0.001, 0.08, 0.0, 0.05}};

    const double beat = grid.beat_s();
    Buffer basses = grid.make_track();
    Buffer chords_track = grid.make_track();
    Buffer leads = grid.make_track();
    Buffer drums = grid.make_track();
    Noise noise(kNoiseSeed + 1);

    for (int bar = 0; bar < grid.bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const int note = c.bass + bass_octaves[static_cast<std::size_t>(sixteenth % 4)];
            const double accent = (sixteenth % 4 == 0) ? 1.0 : 0.75;
            // Gate and release together last 0.13 s against a step of 0.125 s, so the notes are
            // detached but leave no gap of silence.
            render_note(basses, grid.at(bar, 0.25 * sixteenth), note, 0.18 * beat, accent, bass, true);
        }
        for (const Stab& s : stabs) {
            for (int note : c.triad) {
                render_note(chords_track, grid.at(bar, s.beat), note, s.beats * beat - 0.06, 0.35, power, true);
            }
        }
        for (std::size_t step = 0; step < lead_pattern.size(); ++step) {
            const int note = c.arp[static_cast<std::size_t>(lead_pattern[step])];
            render_note(leads, grid.at(bar, 0.5 * static_cast<double>(step)), note, 0.35 * beat, 0.4, lead, true);
        }
        for (double k : {0.0, 1.5, 2.0, 2.5}) {
            render_kick(drums, grid.at(bar, k), 1.0, true);
        }
        render_snare(drums, grid.at(bar, 1.0), 0.7, noise, true);
        render_snare(drums, grid.at(bar, 3.0), 0.7, noise, true);
        for (int eighth = 0; eighth < 8; ++eighth) {
            // The last eighth of the loop rings longer. It starts at 7.75 s and lasts 0.72 s, so
            // about 0.47 s of it folds over the first bar.
            const bool open = bar == grid.bars - 1 && eighth == 7;
            render_hat(drums, grid.at(bar, 0.5 * eighth), open ? 0.3 : 0.2, open ? 0.12 : 0.025, noise, true);
        }
    }
    add_echo(leads, 0.75 * beat, 0.3, 2, true);

    Buffer mix = grid.make_track();
    mix_into(mix, basses, 0.7);
    mix_into(mix, chords_track, 0.6);
    mix_into(mix, leads, 0.5);
    mix_into(mix, drums, 0.9);
    return finish_loop(std::move(mix));
}

Buffer make_level_music_2() {
    // Fast gallop in E minor, i-VI-VII-i-VI-V: galloping bass, off-beat chord stabs, a saw
    // lead melody, and the B major bar pulling back into the top of the loop.
    const Grid grid{kLevel2Bpm, kLevel2Bars};
    const std::array<Chord, kLevel2Bars> chords{{
        {40, {64, 67, 71}, {64, 67, 71, 76}},  // Em
        {36, {60, 64, 67}, {60, 64, 67, 72}},  // C
        {38, {62, 66, 69}, {62, 66, 69, 74}},  // D
        {40, {64, 67, 71}, {64, 67, 71, 76}},  // Em
        {36, {60, 64, 67}, {60, 64, 67, 72}},  // C
        {35, {59, 63, 66}, {59, 63, 66, 71}},  // B
    }};
    struct MelodyNote {
        int bar;
        double beat;
        double beats;
        int note;
    };
    const std::array<MelodyNote, 20> melody{{
        {0, 0.0, 2.0, 76}, {0, 2.0, 1.0, 79}, {0, 3.0, 1.0, 78}, {1, 0.0, 1.0, 76},  {1, 1.0, 1.0, 72},
        {1, 2.0, 2.0, 79}, {2, 0.0, 2.0, 78}, {2, 2.0, 1.0, 74}, {2, 3.0, 1.0, 81},  {3, 0.0, 3.0, 79},
        {3, 3.0, 1.0, 76}, {4, 0.0, 1.0, 76}, {4, 1.0, 1.0, 79}, {4, 2.0, 2.0, 84},  {5, 0.0, 1.5, 83},
        {5, 1.5, 0.5, 81}, {5, 2.0, 1.0, 78}, {5, 3.0, 0.5, 75}, {5, 3.5, 0.25, 78}, {5, 3.75, 0.25, 71},
    }};
    // Beat positions of an eighth followed by two sixteenths. The first note is held longer and
    // played louder below to bring out the gallop.
    constexpr std::array<double, 3> gallop{0.0, 0.5, 0.75};

    const Instrument bass{.wave = Wave::saw,
                          .sub_sine = 0.6,
                          .amp = {0.002, 0.06, 0.4, 0.03},
                          .cutoff_hz = 400.0,
                          .cutoff_env_hz = 1600.0,
                          .filter_env = {0.001, 0.04, 0.0, 0.03},
                          .resonance = 1.5};
    const Instrument stab{.wave = Wave::square,
                          .amp = {0.003, 0.06, 0.3, 0.04},
                          .cutoff_hz = 1500.0,
                          .cutoff_env_hz = 2000.0,
                          .filter_env = {0.001, 0.05, 0.0, 0.03}};
    const Instrument lead{.wave = Wave::saw,
                          .detune_cents = 10.0,
                          .amp = {0.01, 0.3, 0.7, 0.08},
                          .cutoff_hz = 1800.0,
                          .cutoff_env_hz = 2200.0,
                          .filter_env = {0.01, 0.25, 0.3, 0.1},
                          .vibrato_hz = 6.0,
                          .vibrato_cents = 10.0,
                          .vibrato_delay_s = 0.25};

    const double beat = grid.beat_s();
    Buffer basses = grid.make_track();
    Buffer stabs = grid.make_track();
    Buffer leads = grid.make_track();
    Buffer drums = grid.make_track();
    Noise noise(kNoiseSeed + 2);

    for (int bar = 0; bar < grid.bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (int b = 0; b < kBeatsPerBar; ++b) {
            for (std::size_t g = 0; g < gallop.size(); ++g) {
                const double len = (g == 0) ? 0.4 : 0.2;
                render_note(basses, grid.at(bar, b + gallop[g]), c.bass, len * beat, g == 0 ? 1.0 : 0.8, bass, true);
            }
            for (int note : c.triad) {
                render_note(stabs, grid.at(bar, b + 0.5), note, 0.25 * beat, 0.3, stab, true);
            }
        }
        render_kick(drums, grid.at(bar, 0.0), 1.0, true);
        render_kick(drums, grid.at(bar, 1.5), 0.8, true);
        render_kick(drums, grid.at(bar, 2.0), 1.0, true);
        render_snare(drums, grid.at(bar, 1.0), 0.75, noise, true);
        render_snare(drums, grid.at(bar, 3.0), 0.75, noise, true);
        // Two extra snares in the last bar lead back to the start of the loop.
        if (bar == grid.bars - 1) {
            render_snare(drums, grid.at(bar, 3.5), 0.5, noise, true);
            render_snare(drums, grid.at(bar, 3.75), 0.6, noise, true);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            render_hat(drums, grid.at(bar, 0.5 * eighth), eighth % 2 == 0 ? 0.22 : 0.14, 0.02, noise, true);
        }
    }
    // Rendered after all bars, so the crashes take their noise after the snares and hats. Moving
    // this call before the loop would change the samples of every noisy drum in the clip.
    render_crash(drums, grid.at(0, 0.0), 0.18, 0.5, noise, true);
    render_crash(drums, grid.at(3, 0.0), 0.12, 0.4, noise, true);
    for (const MelodyNote& m : melody) {
        // The gap of 0.03 s must stay shorter than the shortest note: a quarter beat is about
        // 0.083 s here, which leaves a gate of 0.053 s.
        render_note(leads, grid.at(m.bar, m.beat), m.note, m.beats * beat - 0.03, 0.45, lead, true);
    }
    add_echo(leads, 0.5 * beat, 0.25, 2, true);

    Buffer mix = grid.make_track();
    mix_into(mix, basses, 0.7);
    mix_into(mix, stabs, 0.45);
    mix_into(mix, leads, 0.6);
    mix_into(mix, drums, 0.9);
    return finish_loop(std::move(mix));
}

Buffer make_level_music_3() {
    // Electronic drive in D minor, i-VI-III-VII plus a one-bar fill on A major: four-on-the-floor
    // kick, octave bass, a sixteenth pulse arpeggio whose filter breathes once per loop.
    const Grid grid{kLevel3Bpm, kLevel3Bars};
    const std::array<Chord, kLevel3Bars> chords{{
        {38, {62, 65, 69}, {74, 77, 81, 86}},  // Dm
        {34, {58, 62, 65}, {70, 74, 77, 82}},  // Bb
        {41, {60, 65, 69}, {72, 77, 81, 84}},  // F
        {36, {60, 64, 67}, {72, 76, 79, 84}},  // C
        {33, {61, 64, 69}, {73, 76, 81, 85}},  // A (fill)
    }};
    constexpr std::array<int, 8> arp_pattern{0, 1, 2, 3, 2, 1, 3, 2};
    constexpr int fill_bar = kLevel3Bars - 1;

    const Instrument bass{.wave = Wave::saw,
                          .amp = {0.002, 0.1, 0.5, 0.04},
                          .cutoff_hz = 450.0,
                          .cutoff_env_hz = 1400.0,
                          .filter_env = {0.001, 0.07, 0.0, 0.04},
                          .resonance = 2.0};
    const Instrument pad{.wave = Wave::saw, .detune_cents = 12.0, .amp = {0.2, 0.6, 0.7, 0.4}, .cutoff_hz = 900.0};
    // Sustain 0 makes each note die away by itself. No cutoff is set here because the loop below
    // gives each note its own.
    const Instrument pluck{.wave = Wave::square, .pulse_width = 0.25, .amp = {0.002, 0.07, 0.0, 0.03}};

    const double beat = grid.beat_s();
    const double loop_s = grid.length_s();
    Buffer basses = grid.make_track();
    Buffer pads = grid.make_track();
    Buffer arps = grid.make_track();
    Buffer drums = grid.make_track();
    Noise noise(kNoiseSeed + 3);

    for (int bar = 0; bar < grid.bars; ++bar) {
        const Chord& c = chords[static_cast<std::size_t>(bar)];
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int note = c.bass + ((eighth % 2 == 1) ? 12 : 0);
            render_note(basses, grid.at(bar, 0.5 * eighth), note, 0.35 * beat, 1.0, bass, true);
        }
        for (int note : c.triad) {
            render_note(pads, grid.at(bar, 0.0), note, 4.0 * beat - 0.2, 0.25, pad, true);
        }
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            const double t = grid.at(bar, 0.25 * sixteenth);
            // The filter sweep follows the loop position, so it is periodic over the loop.
            Instrument swept = pluck;
            // One cosine period per loop: 1000 Hz at the start, 3400 Hz at 4 s and back to 1000 Hz
            // at 8 s. The cutoff is fixed within a note and changes from one note to the next.
            swept.cutoff_hz = 2200.0 - 1200.0 * std::cos(kTwoPi * t / loop_s);
            const int note = c.arp[static_cast<std::size_t>(arp_pattern[static_cast<std::size_t>(sixteenth % 8)])];
            render_note(arps, t, note, 0.2 * beat, 0.35, swept, true);
        }
        if (bar == fill_bar) {
            render_kick(drums, grid.at(bar, 0.0), 1.0, true);
            render_kick(drums, grid.at(bar, 1.0), 1.0, true);
            for (int step = 0; step < 8; ++step) {
                // The roll covers beats 2 to 3.75 in sixteenths, with the gain rising evenly from
                // 0.3 to 0.9 towards the top of the loop.
                const double gain = 0.3 + 0.6 * static_cast<double>(step) / 7.0;
                render_snare(drums, grid.at(bar, 2.0 + 0.25 * step), gain, noise, true);
            }
        } else {
            for (int b = 0; b < kBeatsPerBar; ++b) {
                render_kick(drums, grid.at(bar, b), 1.0, true);
                render_hat(drums, grid.at(bar, b + 0.5), 0.25, 0.07, noise, true);
            }
            render_snare(drums, grid.at(bar, 1.0), 0.6, noise, true);
            render_snare(drums, grid.at(bar, 3.0), 0.6, noise, true);
        }
        // These quiet sixteenth hats run through the fill bar too, keeping the pulse when the
        // off-beat hats drop out.
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            render_hat(drums, grid.at(bar, 0.25 * sixteenth), sixteenth % 4 == 2 ? 0.1 : 0.06, 0.015, noise, true);
        }
    }
    render_crash(drums, grid.at(0, 0.0), 0.2, 0.5, noise, true);
    add_echo(arps, 0.75 * beat, 0.3, 2, true);

    Buffer mix = grid.make_track();
    mix_into(mix, basses, 0.7);
    mix_into(mix, pads, 0.5);
    mix_into(mix, arps, 0.55);
    mix_into(mix, drums, 0.85);
    return finish_loop(std::move(mix));
}

// --- One-shots ---------------------------------------------------------------------------------

Buffer finish_effect(Buffer buf) {
    // Fading comes before scaling, so a peak that the fades reduce does not hold the rest of the
    // clip down. Scaling afterwards leaves the zero end samples at zero.
    fade_in_head(buf);
    fade_out_tail(buf);
    normalise(buf);
    return buf;
}

Buffer make_click() {
    Buffer buf(samples_for(kClickS), 0.0);
    Noise noise(kNoiseSeed + 10);
    Oscillator tone;
    Svf filter;
    add_event(buf, 0.0, kClickS, false, [&](double t) {
        const double attack = std::min(1.0, t / 0.0005);
        // The tone slides from 1500 Hz down to 1100 Hz over the clip, but with a decay of 8 ms
        // most of what is heard lies near the top.
        const double ping = tone.next(Wave::sine, 1500.0 - 400.0 * t / kClickS) * std::exp(-t / 0.008);
        const double tick = filter.bandpass(noise.next(), 4000.0, 1.5) * std::exp(-t / 0.002);
        return attack * (ping + 1.5 * tick);
    });
    return finish_effect(std::move(buf));
}

Buffer make_alert() {
    // Rising fifth on two bells, the second ringing over the first.
    Buffer buf(samples_for(kAlertS), 0.0);
    render_bell(buf, 0.0, midi_to_hz(81), 0.8, kSoftBell, kAlertS, false);          // A5
    // The length is shortened by the start time so that the bell's own tail fade finishes at the
    // end of the buffer and is not cut off.
    render_bell(buf, 0.12, midi_to_hz(88), 1.0, kSoftBell, kAlertS - 0.12, false);  // E6
    add_echo(buf, 0.09, 0.2, 2, false);
    return finish_effect(std::move(buf));
}

Buffer make_buy() {
    // Drawer clack, a metallic "ching" and a quick bright arpeggio on top.
    Buffer buf(samples_for(kBuyS), 0.0);
    Noise noise(kNoiseSeed + 11);
    Svf clack_filter;
    add_event(buf, 0.0, 0.04, false,
              [&](double t) { return clack_filter.bandpass(noise.next(), 1200.0, 2.0) * std::exp(-t / 0.008) * 1.2; });
    constexpr std::array<Partial, 5> ching{{
        {1.0, 0.6, 0.30},
        {1.51, 0.5, 0.25},
        {2.02, 0.4, 0.18},
        {2.73, 0.3, 0.12},
        {3.97, 0.2, 0.08},
    }};
    render_bell(buf, 0.03, 2100.0, 0.5, ching, kBuyS - 0.03, false);
    const std::array<int, 5> arp{84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (std::size_t i = 0; i < arp.size(); ++i) {
        // Starts are 45 ms apart, from 0.05 s to 0.23 s, and each bell gets the time that remains,
        // so all five end together.
        const double start = 0.05 + 0.045 * static_cast<double>(i);
        render_bell(buf, start, midi_to_hz(arp[i]), 0.5, kBrightBell, kBuyS - start, false);
    }
    return finish_effect(std::move(buf));
}

Buffer make_spin() {
    // A ratchet whose ticks spread out as the wheel slows.
    Buffer buf(samples_for(kSpinS), 0.0);
    Noise noise(kNoiseSeed + 12);
    constexpr double first_gap_s = 0.035;
    constexpr double last_gap_s = 0.17;
    constexpr double tick_s = 0.04;
    double t = 0.0;
    int tick = 0;
    // Stops once a full tick no longer fits: the last start lies before 1.46 s, so no tick is cut
    // off.
    while (t < kSpinS - tick_s) {
        const double progress = t / kSpinS;
        const double gain = 1.0 - 0.35 * progress;
        const double pitch = (tick % 2 == 0) ? 2600.0 : 2300.0;
        // A new oscillator and filter for each tick give them all the same clean onset. The noise
        // is shared, so the clicks still differ slightly.
        Oscillator ping;
        Svf body;
        add_event(buf, t, tick_s, false, [&](double u) {
            const double click = body.bandpass(noise.next(), 3200.0, 3.0) * std::exp(-u / 0.003);
            const double ring = ping.next(Wave::sine, pitch) * std::exp(-u / 0.006);
            return (1.6 * click + 0.5 * ring) * gain;
        });
        // The gap grows with the square of the progress: 0.035 s at the start and about 0.069 s
        // halfway, so most of the slowing happens near the end.
        t += first_gap_s + (last_gap_s - first_gap_s) * progress * progress;
        ++tick;
    }
    return finish_effect(std::move(buf));
}

Buffer make_level_complete() {
    // Brass fanfare: G4 C5 E5 G5 . E5 G5 then a held C major chord with a cymbal and timpani.
    Buffer buf(samples_for(kLevelCompleteS), 0.0);
    Noise noise(kNoiseSeed + 13);
    const Instrument brass{.wave = Wave::saw,
                           .detune_cents = 8.0,
                           .amp = {0.02, 0.3, 0.75, 0.12},
                           .cutoff_hz = 700.0,
                           .cutoff_env_hz = 3000.0,
                           .filter_env = {0.03, 0.25, 0.4, 0.12},
                           .vibrato_hz = 5.5,
                           .vibrato_cents = 8.0,
                           .vibrato_delay_s = 0.3,
                           .scoop_semitones = -0.6,
                           .scoop_time_s = 0.02};
    struct Step {
        double start;
        double gate;
        int note;
    };
    const std::array<Step, 6> run{{
        {0.00, 0.10, 67},
        {0.12, 0.10, 72},
        {0.24, 0.10, 76},
        {0.36, 0.22, 79},
        {0.62, 0.10, 76},
        {0.74, 1.05, 79},
    }};
    for (const Step& s : run) {
        render_note(buf, s.start, s.note, s.gate, 0.5, brass, false);
    }
    // The chord starts together with the last note of the run and is held equally long. Its four
    // notes get a low gain each because their levels add up under the melody. They end at 1.91 s,
    // inside the clip.
    for (int note : {60, 64, 67, 72}) {
        render_note(buf, 0.74, note, 1.05, 0.17, brass, false);
    }
    render_kick(buf, 0.0, 0.5, false);
    render_kick(buf, 0.74, 0.9, false);
    // The crash would ring for 1.75 s, but 1.26 s remain. The end of the buffer cuts it and the
    // fade in finish_effect closes it.
    render_crash(buf, 0.74, 0.25, 0.35, noise, false);
    return finish_effect(std::move(buf));
}

Buffer make_game_over() {
    // The descending "wah wah wah wahhh": each note opens a filter, the last one sags and wobbles.
    Buffer buf(samples_for(kGameOverS), 0.0);
    const Instrument horn{.wave = Wave::square,
                          .amp = {0.03, 0.3, 0.8, 0.25},
                          .cutoff_hz = 400.0,
                          .cutoff_env_hz = 1400.0,
                          .filter_env = {0.08, 0.2, 0.2, 0.2},
                          .resonance = 1.8,
                          .vibrato_hz = 4.5,
                          .vibrato_cents = 25.0,
                          .vibrato_delay_s = 0.25};
    const Instrument under{.wave = Wave::triangle, .amp = {0.05, 0.5, 0.7, 0.3}, .cutoff_hz = 900.0};
    struct Step {
        double start;
        double gate;
        int note;
    };
    const std::array<Step, 4> phrase{{
        {0.00, 0.28, 67},
        {0.33, 0.28, 66},
        {0.66, 0.28, 65},
        {1.00, 0.70, 64},
    }};
    for (const Step& s : phrase) {
        render_note(buf, s.start, s.note, s.gate, 0.6, horn, false);
        // Doubles the horn an octave lower. For the last note, 1.00 + 0.70 + 0.30 s of release
        // fills the 2 s clip exactly, so a longer gate or release needs a longer clip.
        render_note(buf, s.start, s.note - 12, s.gate, 0.4, under, false);
    }
    return finish_effect(std::move(buf));
}

Buffer make_clock() {
    // Tick-tock on a woodblock, four ticks in the second.
    Buffer buf(samples_for(kClockS), 0.0);
    Noise noise(kNoiseSeed + 14);
    constexpr std::array<Partial, 3> tick_block{{
        {1.0, 1.0, 0.012},
        {1.58, 0.5, 0.008},
        {2.37, 0.25, 0.005},
    }};
    for (int i = 0; i < 4; ++i) {
        // Ticks at 0, 0.25, 0.5 and 0.75 s, alternating between two pitches. The even spacing
        // continues when the one-second clip is played back to back.
        const double start = 0.25 * i;
        const double hz = (i % 2 == 0) ? 2000.0 : 1500.0;
        render_bell(buf, start, hz, 1.0, tick_block, 0.08, false);
        Svf filter;
        add_event(buf, start, 0.01, false,
                  [&](double t) { return filter.bandpass(noise.next(), 5000.0, 2.0) * std::exp(-t / 0.0015) * 0.8; });
    }
    return finish_effect(std::move(buf));
}

Buffer make_horn() {
    // Two air-horn tones a slightly flat major third apart, each a pair of detuned saws, so
    // they beat against each other.
    Buffer buf(samples_for(kHornS), 0.0);
    const Instrument tone{.wave = Wave::saw,
                          .detune_cents = 9.0,
                          .amp = {0.025, 0.2, 0.85, 0.09},
                          .cutoff_hz = 2400.0,
                          .resonance = 1.1,
                          .scoop_semitones = -1.0,
                          .scoop_time_s = 0.04};
    // Works back from the clip length: 0.8 - 0.09 - 0.01 gives a gate of 0.7 s, so the release is
    // over 10 ms before the end and the tail fade has nothing left to cut.
    const double gate = kHornS - tone.amp.release - 0.01;
    render_note(buf, 0.0, 54.0, gate, 0.5, tone, false);   // F#3
    render_note(buf, 0.0, 57.85, gate, 0.5, tone, false);  // just below A#3
    return finish_effect(std::move(buf));
}

Buffer make_point_collect() {
    // Quick rising E major arpeggio on bright bells, with a scatter of high glints after it.
    Buffer buf(samples_for(kPointCollectS), 0.0);
    Noise noise(kNoiseSeed + 15);
    const std::array<int, 4> arp{88, 92, 95, 100};  // E6 G#6 B6 E7
    for (std::size_t i = 0; i < arp.size(); ++i) {
        const double start = 0.045 * static_cast<double>(i);
        render_bell(buf, start, midi_to_hz(arp[i]), 0.6, kBrightBell, kPointCollectS - start, false);
    }
    constexpr std::array<Partial, 2> glint{{{1.0, 1.0, 0.03}, {2.01, 0.4, 0.015}}};
    constexpr int glints = 10;
    for (int i = 0; i < glints; ++i) {
        // Glints are spaced 30 ms apart, each delayed by up to 20 ms at random. Start and pitch
        // are drawn in separate statements, which fixes the order of the draws; inside one call's
        // arguments the order would be up to the compiler.
        const double start = 0.12 + 0.3 * static_cast<double>(i) / glints + 0.02 * noise.unit();
        const double hz = 3500.0 + 4000.0 * noise.unit();
        // The gain falls from 0.35 for the first glint to 0.035 for the tenth.
        const double gain = 0.35 * (1.0 - static_cast<double>(i) / glints);
        render_bell(buf, start, hz, gain, glint, 0.12, false);
    }
    return finish_effect(std::move(buf));
}

// --- WAV output --------------------------------------------------------------------------------

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    // Low byte first, as WAV requires. Shifting rather than copying memory gives the same bytes on
    // any host.
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // For example 44100, which is 0xAC44, is written as 44 AC 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFFu));
    }
}

// The parameter type accepts just four-character literals plus their terminator, so a tag of the
// wrong length does not compile. The terminator is not written.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// Canonical 44-byte RIFF/WAVE header, then the samples, little-endian regardless of the host.
std::vector<std::uint8_t> encode_wav(const Buffer& samples) {
    // Two bytes for one mono 16-bit sample, which makes the byte rate 44100. Both follow from the
    // format constants, but the sample loop below writes 16-bit mono whatever they say.
    constexpr std::uint16_t block_align = kChannels * (kBitsPerSample / 8);
    constexpr std::uint32_t byte_rate = kSampleRate * block_align;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * block_align);

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, the first 8 bytes. An 8 s loop
    // has 352800 data bytes, so 352836 is written.
    put_u32(out, kHeaderBytes - 8 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, kFmtChunkSize);
    put_u16(out, kWaveFormatPcm);
    put_u16(out, kChannels);
    put_u32(out, kSampleRate);
    put_u32(out, byte_rate);
    put_u16(out, block_align);
    put_u16(out, kBitsPerSample);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (double s : samples) {
        // The clamp keeps the value inside the 16-bit range, since an overflow would turn a loud
        // peak into one of opposite sign. Full scale is symmetric, so -32768 is not produced; 0.8
        // becomes 26214.
        const double scaled = std::clamp(s, -1.0, 1.0) * kInt16FullScale;
        const auto value = static_cast<std::int16_t>(std::lround(scaled));
        // The conversion to unsigned keeps the two's complement bits, so -1 is stored as FF FF.
        put_u16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

// Pairs an output name with the function that renders it. Makers take no arguments and create
// their own noise source, so their order in the table does not affect their samples.
struct Clip {
    const char* file_name;
    Buffer (*make)();
};

// Keep the count equal to the number of entries: one too high would still compile and leave a null
// function pointer for main to call.
constexpr std::array<Clip, 13> kClips{{
    {"menu_music.wav", make_menu_music},
    {"level_music_1.wav", make_level_music_1},
    {"level_music_2.wav", make_level_music_2},
    {"level_music_3.wav", make_level_music_3},
    {"click.wav", make_click},
    {"alert.wav", make_alert},
    {"buy.wav", make_buy},
    {"spin.wav", make_spin},
    {"level_complete.wav", make_level_complete},
    {"game_over.wav", make_game_over},
    {"clock.wav", make_clock},
    {"horn.wav", make_horn},
    {"point_collect.wav", make_point_collect},
}};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    bool check = false;
    if (!asset_files::parse_args(argc, argv, kTool, root, check)) {
        return 2;
    }
    // Stops a run from the wrong directory before any rendering is done. It applies with --check
    // as well.
    if (!std::filesystem::is_directory(root / "assets")) {
        std::fprintf(stderr, "%s: no assets folder under %s (run from the repository root)\n", kTool,
                     root.string().c_str());
        return 2;
    }
    // All clips are rendered and held in memory before write_or_check sees them, so a failure
    // while rendering leaves no partly updated set of files.
    std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> files;
    for (const Clip& clip : kClips) {
        const Buffer samples = clip.make();
        files.push_back({root / "assets/audio" / clip.file_name, encode_wav(samples)});
    }
    return asset_files::write_or_check(files, check, kTool);
}
