/*
 * Checks how the processor saves and restores its state as a binary chunk: the exact bytes of a
 * fresh save, round trips between processors, which damaged or foreign chunks are ignored, and
 * what becomes of the preset index and of missing or unknown XML content. The helpers wrap
 * getStateInformation and setStateInformation, build chunks by hand in the framework's binary XML
 * layout, and compare settings as every plain parameter value plus currentPresetIndex. Each test
 * uses its own processors.
 */
#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>

namespace
{
    // The declaration every saved text starts with, including the space that separates it from the
    // root.
    constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    juce::MemoryBlock save (MorvaneAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    // Restores from the whole block, passing its size as the length the processor may read.
    void restore (MorvaneAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // Writes the value's four bytes least significant first, e.g. 0x12345678 as 78 56 34 12.
    void putLittleEndian (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
    {
        for (size_t i = 0; i < 4; ++i)
            block[offset + i] = (char) ((value >> (8 * i)) & 0xff);
    }

    /** A chunk laid out by hand: magic, text length, text, terminating zero. */
    juce::MemoryBlock chunkOf (const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        // Eight header bytes, then the text, then one zero byte; the block starts zero-filled, so
        // the last byte is already the terminator.
        juce::MemoryBlock chunk (utf8.size() + 9, true);
        putLittleEndian (chunk, 0, 0x21324356);
        putLittleEndian (chunk, 4, (juce::uint32) utf8.size());
        std::memcpy (static_cast<char*> (chunk.getData()) + 8, utf8.data(), utf8.size());
        return chunk;
    }

    juce::String textOf (const juce::MemoryBlock& chunk)
    {
        // Skips the 8 header bytes and drops the terminator, so the text is the size minus 9; this
        // needs a chunk of at least 9 bytes.
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    }

    struct Settings
    {
        std::array<float, numParameters> values {};
        int presetIndex = 0;

        // Exact float comparison, since a restore must give back the very same values, not nearly
        // equal ones.
        bool operator== (const Settings& other) const { return values == other.values && presetIndex == other.presetIndex; }
    };

    Settings settingsOf (MorvaneAudioProcessor& p)
    {
        Settings s;
        for (size_t i = 0; i < parameterIDs.size(); ++i)
            s.values[i] = plainValue (p, parameterIDs[i]);
        s.presetIndex = p.currentPresetIndex.load();
        return s;
    }

    /** A processor away from its defaults in every parameter and the index. */
    void moveAwayFromDefaults (MorvaneAudioProcessor& p)
    {
        // The two set calls run after the preset, so cutoff and volume end at 441 and -3.34
        // whatever preset 9 holds.
        p.applyFactoryPreset (9);
        setPlainValue (p, "cutoff", 441.0f);
        setPlainValue (p, "volume", -3.34f);
    }
}

TEST (StatePersistence, NewProcessorSavesTheChunkByteForByte)
{
    MorvaneAudioProcessor p;

    // The values are the defaults as the parameters hold them, written as
    // juce::var writes a double: the framework snaps 0.42 and 0.22 to the next
    // float up, and takes 9500 Hz through the skewed mapping unsnapped.
    const juce::String expectedText =
        juce::String (declaration)
        + "<PARAMETERS presetIndex=\"0\">"
          "<PARAM id=\"amount\" value=\"0.4200000166893005\"/>"
          "<PARAM id=\"compressor\" value=\"1.0\"/>"
          "<PARAM id=\"cutoff\" value=\"9500.0009765625\"/>"
          "<PARAM id=\"dist\" value=\"1.0\"/>"
          "<PARAM id=\"filter\" value=\"1.0\"/>"
          "<PARAM id=\"mech\" value=\"0.2200000137090683\"/>"
          "<PARAM id=\"mix\" value=\"0.7200000286102295\"/>"
          "<PARAM id=\"phat\" value=\"0.0\"/>"
          "<PARAM id=\"res\" value=\"0.2800000011920929\"/>"
          "<PARAM id=\"tube\" value=\"0.2800000011920929\"/>"
          "<PARAM id=\"volume\" value=\"0.0\"/>"
          "</PARAMETERS>";

    const auto chunk = save (p);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // Guards textOf, which reads the size minus 9 bytes.
    ASSERT_GE (chunk.getSize(), (size_t) 9);
    EXPECT_EQ (textOf (chunk), expectedText);
    // The first four bytes hold 0x21324356 least significant byte first.
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // Bytes 4 to 7 give the text length, counting neither the header nor the terminating zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    // The whole block must equal the hand-built chunk, so nothing may follow the terminator.
    EXPECT_EQ (chunk, chunkOf (expectedText));
}

TEST (StatePersistence, SavingReplacesWhateverTheBlockHeld)
{
    MorvaneAudioProcessor p;

    // A larger block full of 0xab would differ from a fresh save if saving appended to it or kept
    // its old size.
    juce::MemoryBlock block (8192);
    block.fillWith (0xab);
    p.getStateInformation (block);

    EXPECT_EQ (block, save (p));
}

TEST (StatePersistence, RestoreIntoAnotherProcessorGivesTheSameSettings)
{
    MorvaneAudioProcessor source, target;
    moveAwayFromDefaults (source);

    // The target starts at its defaults, so equal settings show the restore set every parameter
    // and the index.
    restore (target, save (source));

    EXPECT_EQ (settingsOf (target), settingsOf (source));
    // Equal saved bytes also show that no other stored content differs.
    EXPECT_EQ (save (target), save (source));
}

TEST (StatePersistence, RefusedDataChangesNothing)
{
    MorvaneAudioProcessor other;
    moveAwayFromDefaults (other);
    const auto valid = save (other);

    const auto withLength = [&] (juce::uint32 length)
    {
        auto chunk = valid;
        putLittleEndian (chunk, 4, length);
        return chunk;
    };

    auto wrongMagic = valid;
    // Changing the first byte is enough to break the magic.
    wrongMagic[0] = 0x57;

    const juce::MemoryBlock eightBytes (valid.getData(), 8);
    // Cut to half its size, the chunk ends in the middle of the XML.
    const juce::MemoryBlock cutMidText (valid.getData(), valid.getSize() / 2);

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty", {} },
        { "8 bytes", eightBytes },
        { "another magic", wrongMagic },
        { "length 0", withLength (0) },
        { "length 0x80000000", withLength (0x80000000u) },
        { "length 0xffffffff", withLength (0xffffffffu) },
        { "text that is not XML", chunkOf ("not XML at all") },
        { "XML cut short by the data's end", cutMidText },
        { "another root with valid children",
          chunkOf ("<SETTINGS presetIndex=\"5\"><PARAM id=\"cutoff\" value=\"200.0\"/></SETTINGS>") },
    };

    for (const auto& c : cases)
    {
        MorvaneAudioProcessor p;
        // Preset 4 puts each case away from the defaults, so a restore that applied even partly
        // would show.
        p.applyFactoryPreset (4);
        const auto settingsBefore = settingsOf (p);
        // Comparing the saved bytes as well catches changes to stored content that settingsOf does
        // not read, such as extra attributes.
        const auto chunkBefore = save (p);

        restore (p, c.data);

        EXPECT_EQ (settingsOf (p), settingsBefore) << c.what;
        EXPECT_EQ (save (p), chunkBefore) << c.what;
    }
}

TEST (StatePersistence, LengthBeyondTheDataIsCutToTheData)
{
    MorvaneAudioProcessor source, target;
    moveAwayFromDefaults (source);

    auto chunk = save (source);
    // A stated length 1000 bytes past the end must still restore every setting from the bytes that
    // are present.
    putLittleEndian (chunk, 4, (juce::uint32) chunk.getSize() + 1000);
    restore (target, chunk);

    EXPECT_EQ (settingsOf (target), settingsOf (source));
}

TEST (StatePersistence, RootInAnyLetterCaseIsAcceptedAndSavedInThatForm)
{
    MorvaneAudioProcessor p;
    restore (p, chunkOf ("<parameters presetIndex=\"4\"><PARAM id=\"cutoff\" value=\"441.0\"/></parameters>"));

    EXPECT_EQ (p.currentPresetIndex.load(), 4);
    EXPECT_EQ (plainValue (p, "cutoff"), 441.0f);

    // The saved root keeps the lowercase name it was restored with.
    const auto text = textOf (save (p));
    EXPECT_TRUE (text.startsWith (juce::String (declaration) + "<parameters presetIndex=\"4\">")) << text;
    EXPECT_TRUE (text.endsWith ("</parameters>")) << text;
}

// The index is stored as it comes; readers clamp or wrap it. Texts beyond int
// are clamped rather than left to the C library's undefined conversion.
TEST (StatePersistence, PresetIndexIsStoredAsItsLeadingInteger)
{
    struct Case { const char* attribute; int expected; };
    const Case cases[] = {
        { " presetIndex=\"20\"", 20 },
        { " presetIndex=\"-3\"", -3 },
        { "", 0 },
        { " presetIndex=\"abc\"", 0 },
        { " presetIndex=\"\"", 0 },
        { " presetIndex=\"-\"", 0 },
        { " presetIndex=\"12abc\"", 12 },
        { " presetIndex=\" \t-7 \"", -7 },
        { " presetIndex=\"+5\"", 5 },
        { " presetIndex=\"007\"", 7 },
        { " presetIndex=\"2147483647\"", INT_MAX },
        { " presetIndex=\"-2147483648\"", INT_MIN },
        { " presetIndex=\"2147483648\"", INT_MAX },
        { " presetIndex=\"99999999999\"", INT_MAX },
        { " presetIndex=\"-99999999999\"", INT_MIN },
        { " presetIndex=\"99999999999999999999999\"", INT_MAX },
    };

    for (const auto& c : cases)
    {
        MorvaneAudioProcessor p;
        // The index is set to 9 first, so every case shows its own result; even an absent
        // attribute must give 0, not leave 9.
        p.currentPresetIndex = 9;
        restore (p, chunkOf (juce::String ("<PARAMETERS") + c.attribute + "/>"));
        EXPECT_EQ (p.currentPresetIndex.load(), c.expected) << c.attribute;
    }
}

TEST (StatePersistence, OutOfTableIndexShowsClampedAndStepsWrapped)
{
    MorvaneAudioProcessor p;

    // Index 20 is stored as it comes, but the name shown is that of the last preset.
    restore (p, chunkOf ("<PARAMETERS presetIndex=\"20\"/>"));
    EXPECT_EQ (p.getCurrentPresetName(), "14 Maxed Out");
    // Stepping from 20 to 21 wraps back into the table, here to the preset named 08.
    p.applyFactoryPreset (p.currentPresetIndex + 1);
    EXPECT_EQ (p.getCurrentPresetName(), "08 Heavy Crunch");

    restore (p, chunkOf ("<PARAMETERS presetIndex=\"-3\"/>"));
    // A negative index shows the first preset.
    EXPECT_EQ (p.getCurrentPresetName(), "01 Clean");
}

TEST (StatePersistence, EmptyRootSetsTheIndexAndLeavesEveryValue)
{
    MorvaneAudioProcessor p;
    moveAwayFromDefaults (p);
    auto expected = settingsOf (p);
    // The missing attribute reads as 0, so the index changes while every parameter value is kept.
    expected.presetIndex = 0;

    restore (p, chunkOf ("<PARAMETERS/>"));

    EXPECT_EQ (settingsOf (p), expected);
}

TEST (StatePersistence, MissingChildLeavesItsParameterAsItWasAndSavesIt)
{
    MorvaneAudioProcessor source, target, later;
    source.applyFactoryPreset (13);
    // Target's cutoff of 441 differs from source's, so a kept value and an overwritten one can be
    // told apart.
    setPlainValue (target, "cutoff", 441.0f);

    const auto full = save (source);
    // Unpacks the saved XML with the framework's helpers, removes only the cutoff PARAM and packs
    // it again.
    auto xml = juce::AudioProcessor::getXmlFromBinary (full.getData(), (int) full.getSize());
    ASSERT_NE (xml, nullptr);
    xml->removeChildElement (xml->getChildByAttribute ("id", "cutoff"), true);
    juce::MemoryBlock withoutCutoff;
    juce::AudioProcessor::copyXmlToBinary (*xml, withoutCutoff);

    restore (target, withoutCutoff);

    auto expected = settingsOf (source);
    // Guards the index used below, which depends on cutoff being third in parameterIDs.
    ASSERT_STREQ (parameterIDs[2], "cutoff");
    expected.values[2] = 441.0f;
    EXPECT_EQ (settingsOf (target), expected);

    // The kept value must reach the next save, not fall back to the default.
    restore (later, save (target));
    EXPECT_EQ (settingsOf (later), expected);
}

TEST (StatePersistence, UnknownChildrenAndAttributesSurviveToTheNextSave)
{
    MorvaneAudioProcessor p;
    // One unknown child id, one unknown root attribute and one known value for tube.
    restore (p, chunkOf ("<PARAMETERS extra=\"x\" presetIndex=\"3\">"
                         "<PARAM id=\"drive\" value=\"0.5\"/><PARAM id=\"tube\" value=\"0.5\"/>"
                         "</PARAMETERS>"));

    EXPECT_EQ (plainValue (p, "tube"), 0.5f);

    const auto text = textOf (save (p));
    // The saved text keeps the unknown attribute and both children in the order read, then adds
    // the parameters the restored text lacked, starting with amount.
    EXPECT_TRUE (text.startsWith (juce::String (declaration)
                                  + "<PARAMETERS extra=\"x\" presetIndex=\"3\">"
                                    "<PARAM id=\"drive\" value=\"0.5\"/><PARAM id=\"tube\" value=\"0.5\"/>"
                                    "<PARAM id=\"amount\" value=\"0.4200000166893005\"/>"))
        << text;
}
