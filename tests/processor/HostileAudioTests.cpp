/*
 * Drives the processor with hostile input and hostile use, then checks every output block.
 * Processed channels must stay finite and within outputBound, and channels beyond the first two
 * must be exactly zero. The signal generators take an absolute sample index, so each pattern
 * continues across blocks; fill writes them into a buffer before processBlock, and firstBadSample
 * reports the first offending sample. The tests cover extreme settings, channel counts, block
 * sizes down to zero and above the announced size, processing before prepareToPlay, and rate
 * changes without release. A rate below 8000 Hz must also render bit for bit as 8000 Hz.
 */
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// Whatever the host sends and however it drives the processor, the output
// must stay finite and inside the soft clip's bound, and channels beyond the
// two that the chain keeps state for must come out silent.
namespace
{
    // Every processed sample's magnitude must stay at or below this.
    constexpr float outputBound = 1.0f / 1.18f;

    struct Signal
    {
        const char* name;
        std::function<float (juce::Random&, int channel, int64_t sampleIndex)> sampleAt;
    };

    const std::vector<Signal>& hostileSignals()
    {
        // The list is built once on the first call and then reused; entry 2, full-scale noise, is
        // picked by position elsewhere, so the order matters.
        static const std::vector<Signal> signals {
            { "silence", [] (juce::Random&, int, int64_t) { return 0.0f; } },
            { "DC", [] (juce::Random&, int, int64_t) { return 1.0f; } },
            { "full-scale noise", [] (juce::Random& r, int, int64_t) { return r.nextFloat() * 2.0f - 1.0f; } },
            { "+-1e30", [] (juce::Random&, int ch, int64_t i) { return ((i / 37 + ch) % 2 == 0) ? 1.0e30f : -1.0e30f; } },
            { "+-float max", [] (juce::Random&, int, int64_t i) { return (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max(); } },
            { "subnormals", [] (juce::Random&, int, int64_t i)
              {
                  // Every third sample is the smallest subnormal and the rest are 1e-40,
                  // alternating in sign, so the processor is fed nothing but subnormal values.
                  const float tiny = (i % 3 == 0) ? std::numeric_limits<float>::denorm_min() : 1.0e-40f;
                  return (i % 2 == 0) ? tiny : -tiny;
              } },
            { "NaN and Inf bursts", [] (juce::Random& r, int, int64_t i)
              {
                  // Samples come in runs of 16 that repeat every 128. Runs 1, 3 and 5 are NaN,
                  // +Inf and -Inf, so samples 16 to 31 are NaN, 48 to 63 are +Inf and 80 to 95 are
                  // -Inf; the other runs are noise.
                  switch ((i / 16) % 8)
                  {
                      case 1: return std::numeric_limits<float>::quiet_NaN();
                      case 3: return std::numeric_limits<float>::infinity();
                      case 5: return -std::numeric_limits<float>::infinity();
                      default: return r.nextFloat() * 2.0f - 1.0f;
                  }
              } },
        };
        return signals;
    }

    void fill (juce::AudioBuffer<float>& buffer, const Signal& signal, juce::Random& random, int64_t firstSample)
    {
        // Samples are written frame by frame, with channels inside, so the shared Random is
        // consumed in a fixed order and a run repeats exactly for the same seed.
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, n, signal.sampleAt (random, ch, firstSample + n));
    }

    /** Empty when every sample is finite and bounded and the unprocessed
        channels are silent; otherwise where it first went wrong. */
    std::string firstBadSample (const juce::AudioBuffer<float>& buffer, int processedChannels)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                const float v = buffer.getSample (ch, n);
                // Processed channels must be finite and bounded, and the others must hold exactly
                // zero, since the chain keeps state for only two channels.
                const bool ok = ch < processedChannels ? (std::isfinite (v) && std::abs (v) <= outputBound) : juce::exactlyEqual (v, 0.0f);

                if (! ok)
                    return "channel " + std::to_string (ch) + " sample " + std::to_string (n) + " is " + std::to_string (v);
            }
        }
        return {};
    }

    /** The processor as a host that forces a wider main bus would drive it. */
    struct AnyLayoutProcessor : MorvaneAudioProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    void setEveryParameterToDefault (MorvaneAudioProcessor& p)
    {
        for (const auto& row : parameterTable)
            setPlainValue (p, row.id, row.defaultValue);
    }

    void setEveryParameterToItsEnd (MorvaneAudioProcessor& p, bool upper)
    {
        for (const auto& row : parameterTable)
            setPlainValue (p, row.id, upper ? row.end : row.start);
    }

    struct Setting
    {
        std::string name;
        std::function<void (MorvaneAudioProcessor&)> apply;
    };

    /** Every parameter alone at each end of its range, then all of them at once. */
    std::vector<Setting> extremeSettings()
    {
        std::vector<Setting> settings;

        for (const auto& row : parameterTable)
        {
            for (const bool upper : { false, true })
            {
                const float value = upper ? row.end : row.start;
                settings.push_back ({ std::string (row.id) + "=" + std::to_string (value),
                                      [id = row.id, value] (MorvaneAudioProcessor& p)
                                      {
                                          // Resetting every parameter first keeps the previous
                                          // setting's extreme from lingering, so only this one
                                          // parameter sits at its end.
                                          setEveryParameterToDefault (p);
                                          setPlainValue (p, id, value);
                                      } });
            }
        }

        settings.push_back ({ "all at their lowest", [] (MorvaneAudioProcessor& p) { setEveryParameterToItsEnd (p, false); } });
        settings.push_back ({ "all at their highest", [] (MorvaneAudioProcessor& p) { setEveryParameterToItsEnd (p, true); } });
        return settings;
    }

    // This is 25 ms at the rate, with rates below 8000 Hz counted as 8000: 44100 Hz gives 1102
    // samples and 7000 Hz gives 200.
    int rampLength (double sampleRate) { return (int) std::floor (juce::jmax (sampleRate, 8000.0) * 0.025); }
}

TEST (HostileAudio, everyExtremeSettingWithEverySignalAtEveryRateStaysFiniteAndBounded)
{
    constexpr int blockSize = 512;
    juce::Random random (1234);

    for (const double rate : { 7000.0, 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        MorvaneAudioProcessor p;
        // There is no setPlayConfigDetails call here; the two-channel buffer is processed as
        // given.
        p.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        int64_t position = 0;

        // Processes whole blocks until at least numSamples are done, so 1102 settling samples at
        // 44100 Hz become three blocks of 512. position keeps advancing, so each signal continues
        // where it left off. Returning false ends the test at the first bad block instead of
        // reporting every later one.
        auto run = [&] (const Signal& signal, int numSamples, const std::string& what)
        {
            for (int done = 0; done < numSamples; done += blockSize)
            {
                fill (buffer, signal, random, position);
                position += blockSize;
                p.processBlock (buffer, midi);

                const auto problem = firstBadSample (buffer, 2);
                if (! problem.empty())
                {
                    ADD_FAILURE() << "at " << rate << " Hz, " << what << ": " << problem;
                    return false;
                }
            }
            return true;
        };

        for (const auto& setting : extremeSettings())
        {
            setting.apply (p);

            // Let the smoothers arrive, so every signal meets the setting itself.
            if (! run (hostileSignals()[2], rampLength (rate), setting.name + ", settling"))
                return;

            for (const auto& signal : hostileSignals())
                if (! run (signal, 2 * blockSize, setting.name + ", " + signal.name))
                    return;
        }
    }
}

TEST (HostileAudio, everyBlockSizeWithEveryChannelCountStaysFiniteAndClearsExtraChannels)
{
    constexpr int announcedBlockSize = 512;
    juce::Random random (99);

    for (const int numChannels : { 1, 2, 4 })
    {
        for (const bool hottest : { false, true })
        {
            AnyLayoutProcessor p;
            p.setPlayConfigDetails (numChannels, numChannels, 48000.0, announcedBlockSize);
            // Confirms that the requested width took effect, so the four-channel cases really send
            // four channels into processBlock.
            ASSERT_EQ (p.getTotalNumOutputChannels(), numChannels);

            if (hottest)
                setEveryParameterToItsEnd (p, true);

            p.prepareToPlay (48000.0, announcedBlockSize);
            juce::MidiBuffer midi;
            int64_t position = 0;

            // 4096 and 8192 exceed what prepareToPlay announced, as some hosts do.
            for (const int blockSize : { 0, 1, 7, 512, 4096, 8192, 1, 0, 7 })
            {
                for (const auto& signal : hostileSignals())
                {
                    // A new buffer per block lets the size vary, including zero-length blocks that
                    // carry no samples.
                    juce::AudioBuffer<float> buffer (numChannels, blockSize);
                    fill (buffer, signal, random, position);
                    position += blockSize;
                    p.processBlock (buffer, midi);

                    // Only the first two channels are held to the bound; with a single channel
                    // that is just channel 0.
                    const auto problem = firstBadSample (buffer, juce::jmin (numChannels, 2));
                    ASSERT_TRUE (problem.empty()) << numChannels << " channels, block of " << blockSize << ", "
                                                  << signal.name << (hottest ? ", hottest setting: " : ": ") << problem;
                }
            }
        }
    }
}

TEST (HostileAudio, processingBeforeAnyPrepareToPlayIsFiniteAndBounded)
{
    juce::Random random (5);

    for (const auto& signal : hostileSignals())
    {
        MorvaneAudioProcessor p;
        // Every parameter sits at the top of its range and prepareToPlay is never called, so
        // processing runs on whatever state the constructor left.
        setEveryParameterToItsEnd (p, true);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            // Four blocks of 256 start at positions 0, 256, 512 and 768, so each signal continues
            // across blocks.
            fill (buffer, signal, random, block * 256);
            p.processBlock (buffer, midi);
            const auto problem = firstBadSample (buffer, 2);
            ASSERT_TRUE (problem.empty()) << signal.name << ": " << problem;
        }
    }
}

TEST (HostileAudio, rateChangesWithoutReleaseResourcesStayFiniteAndBounded)
{
    juce::Random random (17);
    MorvaneAudioProcessor p;
    // Index 13 is the last preset in the table.
    p.applyFactoryPreset (13);
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    int64_t position = 0;

    for (const double rate : { 44100.0, 384000.0, 7000.0, 192000.0, 8000.0, 96000.0, 22050.0, 44100.0 })
    {
        p.prepareToPlay (rate, 1024); // straight from one rate to the next, never released

        for (const auto& signal : hostileSignals())
        {
            fill (buffer, signal, random, position);
            position += buffer.getNumSamples();
            p.processBlock (buffer, midi);
            const auto problem = firstBadSample (buffer, 2);
            ASSERT_TRUE (problem.empty()) << "after switching to " << rate << " Hz, " << signal.name << ": " << problem;
        }
    }
}

TEST (HostileAudio, aRateBelow8000IsProcessedExactlyAs8000)
{
    juce::Random noise (3);
    juce::AudioBuffer<float> input (2, 4096);
    fill (input, hostileSignals()[2], noise, 0);

    // Each render uses a fresh processor with the same preset and one 4096-sample block, so the
    // only difference between renders is the rate passed to prepareToPlay.
    auto render = [&input] (double rate)
    {
        MorvaneAudioProcessor p;
        p.applyFactoryPreset (7);
        p.prepareToPlay (rate, 4096);
        auto buffer = input;
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        return buffer;
    };

    const auto at7000 = render (7000.0);
    const auto at8000 = render (8000.0);

    // Exact equality is used because the noise input is finite, so any difference in how the two
    // rates are handled shows up as a mismatch.
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_EQ (at7000.getSample (ch, n), at8000.getSample (ch, n)) << "channel " << ch << " sample " << n;
}
