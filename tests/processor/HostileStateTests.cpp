#include "processor/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>

// Project files are outside input: a restored chunk may be cut short, flipped,
// lengthened, stuffed or made up. Whatever it holds, the processor either
// refuses it and keeps every setting, or takes it and ends up with every
// parameter inside its range, and it keeps producing finite, bounded audio.
namespace
{
    constexpr float outputBound = 1.0f / 1.18f;
    constexpr int canaryPresetIndex = 777;

    juce::MemoryBlock chunkOf (const juce::String& xmlText)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String xmlTextOf (const juce::MemoryBlock& chunk)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    }

    juce::MemoryBlock savedChunk (MorvaneAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    void restore (MorvaneAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** A setting that no default, preset or mutation of them produces, so a
        refused chunk is recognisable by it still being there. */
    juce::MemoryBlock canaryChunk()
    {
        return chunkOf (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS presetIndex="777">)"
                        R"(<PARAM id="tube" value="0.123"/><PARAM id="mech" value="0.456"/>)"
                        R"(<PARAM id="cutoff" value="777.0"/><PARAM id="res" value="0.789"/>)"
                        R"(<PARAM id="amount" value="0.321"/><PARAM id="volume" value="-12.34"/>)"
                        R"(<PARAM id="mix" value="0.654"/><PARAM id="dist" value="0.0"/>)"
                        R"(<PARAM id="filter" value="0.0"/><PARAM id="compressor" value="1.0"/>)"
                        R"(<PARAM id="phat" value="1.0"/></PARAMETERS>)");
    }

    struct Snapshot
    {
        std::array<float, numParameters> plainValues {};
        std::array<float, numParameters> normalisedValues {};
        int presetIndex = 0;

        bool operator== (const Snapshot& other) const
        {
            return plainValues == other.plainValues && normalisedValues == other.normalisedValues
                && presetIndex == other.presetIndex;
        }
    };

    Snapshot snapshotOf (MorvaneAudioProcessor& p)
    {
        Snapshot s;
        for (size_t i = 0; i < parameterTable.size(); ++i)
        {
            s.plainValues[i] = plainValue (p, parameterTable[i].id);
            s.normalisedValues[i] = p.parameters.getParameter (parameterTable[i].id)->getValue();
        }
        s.presetIndex = p.currentPresetIndex;
        return s;
    }

    /** Values that a save and restore may move by a rounding step: JUCE keeps
        a restored value text when it reads as nearly the value held. */
    bool sameWithinFloatPrecision (const Snapshot& a, const Snapshot& b)
    {
        for (size_t i = 0; i < a.plainValues.size(); ++i)
            if (! juce::approximatelyEqual (a.plainValues[i], b.plainValues[i])
                || ! juce::approximatelyEqual (a.normalisedValues[i], b.normalisedValues[i]))
                return false;

        return a.presetIndex == b.presetIndex;
    }

    /** Empty when every parameter holds a value that its range allows. */
    std::string firstParameterOutOfRange (MorvaneAudioProcessor& p)
    {
        for (const auto& row : parameterTable)
        {
            const float plain = plainValue (p, row.id);
            const float normalised = p.parameters.getParameter (row.id)->getValue();

            const bool plainOk = row.isSwitch ? (juce::exactlyEqual (plain, 0.0f) || juce::exactlyEqual (plain, 1.0f))
                                              : (std::isfinite (plain) && plain >= row.start && plain <= row.end);
            const bool normalisedOk = std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f;

            if (! plainOk || ! normalisedOk)
                return std::string (row.id) + " holds " + std::to_string (plain) + " (normalised "
                     + std::to_string (normalised) + ")";
        }
        return {};
    }

    bool processesFiniteBoundedAudio (MorvaneAudioProcessor& p, juce::Random& random)
    {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (ch, n, random.nextFloat() * 2.0f - 1.0f);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (const float v = buffer.getSample (ch, n); ! std::isfinite (v) || std::abs (v) > outputBound)
                    return false;

        return true;
    }

    /** Restores hostile chunks, one after another, into one processor that is
        put back to the canary setting before each. */
    class HostileRestorer
    {
    public:
        HostileRestorer() { processor.prepareToPlay (48000.0, 32); }

        void restoreAndCheck (const void* data, size_t size, const std::string& what)
        {
            restore (processor, canary);
            processor.setStateInformation (data, (int) size);
            ++restores;

            const auto after = snapshotOf (processor);
            const bool refused = after.presetIndex == canaryPresetIndex;

            if (refused)
            {
                ++refusals;
                if (! (after == canarySnapshot))
                    fail (what, "left the preset index alone but changed parameters");
            }

            if (const auto problem = firstParameterOutOfRange (processor); ! problem.empty())
                fail (what, problem);

            if (! processesFiniteBoundedAudio (processor, random))
                fail (what, "made the audio non-finite or unbounded");

            // Whatever was taken must survive the next save.
            if (! refused && restores % 4 == 0)
            {
                restore (mirror, savedChunk (processor));
                if (! sameWithinFloatPrecision (snapshotOf (mirror), after))
                    fail (what, "does not survive a save and restore");
            }
        }

        void restoreAndCheck (const juce::MemoryBlock& chunk, const std::string& what)
        {
            restoreAndCheck (chunk.getData(), chunk.getSize(), what);
        }

        int restores = 0, refusals = 0;

    private:
        void fail (const std::string& what, const std::string& problem)
        {
            if (++failures <= 10) // the first few say enough
                ADD_FAILURE() << what << ": " << problem;
        }

        MorvaneAudioProcessor processor, mirror;
        const juce::MemoryBlock canary = canaryChunk();
        const Snapshot canarySnapshot = [this]
        {
            restore (processor, canary);
            return snapshotOf (processor);
        }();
        juce::Random random { 42 };
        int failures = 0;
    };

    /** Valid chunks as the processor itself writes them: fresh, after a
        preset and edits, and after a restore that brought unknown children
        and attributes, which it keeps and writes again. */
    std::vector<std::pair<std::string, juce::MemoryBlock>> validChunks()
    {
        std::vector<std::pair<std::string, juce::MemoryBlock>> chunks;

        MorvaneAudioProcessor fresh;
        chunks.emplace_back ("fresh", savedChunk (fresh));

        MorvaneAudioProcessor edited;
        edited.applyFactoryPreset (9);
        setPlainValue (edited, "cutoff", 441.0f);
        setPlainValue (edited, "volume", -23.99f);
        chunks.emplace_back ("after a preset", savedChunk (edited));

        MorvaneAudioProcessor withStrangers;
        restore (withStrangers, chunkOf (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS version="3" presetIndex="-3">)"
                                         R"(<PARAM id="legacyDrive" value="0.5"/><PARAM id="tube" value="0.9"/>)"
                                         R"(<EXTRA name="x"><PARAM id="mix" value="0.1"/></EXTRA></PARAMETERS>)"));
        chunks.emplace_back ("after unknown children", savedChunk (withStrangers));

        return chunks;
    }

    void writeLengthField (juce::MemoryBlock& chunk, juce::uint32 length)
    {
        for (int i = 0; i < 4; ++i)
            chunk[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
    }
}

TEST (HostileState, validChunksRestoreInRangeAndAreNotMistakenForRefusals)
{
    HostileRestorer restorer;

    for (const auto& [name, chunk] : validChunks())
        restorer.restoreAndCheck (chunk, name);

    EXPECT_EQ (restorer.refusals, 0);
}

TEST (HostileState, everyTruncationIsRefusedOrRestoresInRange)
{
    HostileRestorer restorer;

    for (const auto& [name, chunk] : validChunks())
        for (size_t length = 0; length <= chunk.getSize(); ++length)
            restorer.restoreAndCheck (chunk.getData(), length, name + " cut to " + std::to_string (length) + " bytes");

    EXPECT_GT (restorer.refusals, 0);
}

TEST (HostileState, bitFlipsAreRefusedOrRestoreInRange)
{
    HostileRestorer restorer;
    juce::Random random (2024);

    for (const auto& [name, chunk] : validChunks())
    {
        for (int mutant = 0; mutant < 1500; ++mutant)
        {
            auto flipped = chunk;
            const int flips = 1 + random.nextInt (4);

            for (int i = 0; i < flips; ++i)
                flipped[(size_t) random.nextInt ((int) flipped.getSize())] ^= (char) (1 << random.nextInt (8));

            restorer.restoreAndCheck (flipped, name + ", bit flip mutant " + std::to_string (mutant));
        }
    }
}

TEST (HostileState, lengthFieldEditsAreRefusedOrRestoreInRange)
{
    HostileRestorer restorer;
    juce::Random random (7);

    for (const auto& [name, chunk] : validChunks())
    {
        const auto n = (juce::uint32) chunk.getSize() - 9;
        std::vector<juce::uint32> lengths { 0, 1, 2, n / 2, n - 1, n, n + 1, n + 9, 0x7fffffff, 0x80000000,
                                            0x80000001, 0xffffffff, 0xfffffff7 };
        for (int i = 0; i < 200; ++i)
            lengths.push_back ((juce::uint32) random.nextInt64());

        for (const auto length : lengths)
        {
            auto edited = chunk;
            writeLengthField (edited, length);
            restorer.restoreAndCheck (edited, name + " with length field " + std::to_string (length));
        }
    }
}

TEST (HostileState, hostileAttributeValuesAreRefusedOrRestoreInRange)
{
    HostileRestorer restorer;
    juce::Random random (11);

    const juce::StringArray hostileValues {
        "", " ", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e309", "-1e309", "1e39", "-1e39", "1e-45",
        "3.4028235e38", "-3.4028235e38", "1e9999999999", "-5.5e-99999999999", "1e+0000000000001", "abc", "0x10", "true", "false", "++1", "--1", "1e", ".", "-", "5 6",
        "2147483648", "-2147483648", "-2147483649", "99999999999999999999999", "-99999999999999999999999",
        "&lt;PARAM/&gt;", "&#0;", juce::String::fromUTF8 ("\xc3\xa9"), "base64:AAAA", "0.5abc", "   0.25   ",
        juce::String::repeatedString ("9", 5000), "-" + juce::String::repeatedString ("9", 5000),
        "0." + juce::String::repeatedString ("0", 5000) + "1",
    };

    for (const auto& [name, chunk] : validChunks())
    {
        const auto text = xmlTextOf (chunk);

        for (const auto* attribute : { "presetIndex", "value", "id" })
        {
            const juce::String needle = juce::String (attribute) + "=\"";

            for (const auto& hostile : hostileValues)
            {
                // Every occurrence of the attribute, one at a time.
                for (int at = text.indexOf (needle); at >= 0; at = text.indexOf (at + 1, needle))
                {
                    const int valueStart = at + needle.length();
                    const int valueEnd = text.indexOf (valueStart, "\"");
                    const auto mutated = text.substring (0, valueStart) + hostile + text.substring (valueEnd);
                    restorer.restoreAndCheck (chunkOf (mutated), name + ", " + attribute + " at " + std::to_string (at)
                                                                     + " = \"" + hostile.substring (0, 40).toStdString() + "\"");
                }
            }
        }

        // Random values into the first value attribute, and strange extra attributes.
        for (int mutant = 0; mutant < 300; ++mutant)
        {
            juce::String value;
            const int length = random.nextInt (20);
            for (int i = 0; i < length; ++i)
                value << juce::String::charToString ((juce::juce_wchar) (0x20 + random.nextInt (0x5e)));
            value = value.removeCharacters ("\"<&");

            auto mutated = text.replaceFirstOccurrenceOf ("value=\"", "value=\"" + value + "\" x=\"");
            mutated = mutated.replaceFirstOccurrenceOf ("<PARAMETERS", "<PARAMETERS a" + juce::String (mutant) + "=\"" + value + "\"");
            restorer.restoreAndCheck (chunkOf (mutated), name + ", random attribute mutant " + std::to_string (mutant));
        }
    }
}

// NaN would pass the range clamping untouched, and an exponent of ten digits
// or more overflows JUCE's number reading: such a value counts as missing,
// so the parameter takes its default. The parameter state binds children by
// "id" whatever their type, so the type does not matter either.
TEST (HostileState, valuesThatReadAsNaNOrOverflowGiveTheDefault)
{
    for (const auto* type : { "PARAM", "KNOB" })
    {
        for (const auto* value : { "nan", " -NaN", "1e9999999999", "-5e-000000000001234567890" })
        {
            MorvaneAudioProcessor p;
            setPlainValue (p, "cutoff", 441.0f);
            restore (p, chunkOf (juce::String ("<PARAMETERS><") + type + " id=\"cutoff\" value=\"" + value + "\"/></PARAMETERS>"));
            EXPECT_NEAR (plainValue (p, "cutoff"), 9500.0f, 0.01f) << type << " with value " << value;
        }
    }
}

TEST (HostileState, oversizedContentIsRefusedOrRestoresInRange)
{
    HostileRestorer restorer;
    const auto text = xmlTextOf (validChunks().front().second);
    const auto huge = juce::String::repeatedString ("x", 1 << 20);

    restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("<PARAMETERS", "<PARAMETERS big=\"" + huge + "\"")),
                              "a megabyte attribute on the root");
    restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("value=\"", "value=\"" + huge)),
                              "a megabyte parameter value");
    restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("<PARAMETERS", "<PARAMETERS " + huge + "=\"1\"")),
                              "a megabyte attribute name");

    juce::String manyAttributes;
    for (int i = 0; i < 3000; ++i)
        manyAttributes << " a" << i << "=\"" << i << "\"";
    restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("<PARAMETERS", "<PARAMETERS" + manyAttributes)),
                              "three thousand root attributes");

    juce::String manyChildren;
    for (int i = 0; i < 3000; ++i)
        manyChildren << "<PARAM id=\"" << parameterIDs[(size_t) (i % numParameters)] << "\" value=\"" << (i % 7) << "\"/>";
    restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("</PARAMETERS>", manyChildren + "</PARAMETERS>")),
                              "three thousand PARAM children");
}

TEST (HostileState, deepNestingIsRefusedOrRestoresInRange)
{
    HostileRestorer restorer;
    const auto text = xmlTextOf (validChunks().front().second);

    for (const int depth : { 100, 1000, 10000, 100000, 1000000 })
    {
        const auto opening = juce::String::repeatedString ("<a>", depth);
        const auto closing = juce::String::repeatedString ("</a>", depth);
        const auto where = " nested " + std::to_string (depth) + " deep";

        restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("</PARAMETERS>", opening + closing + "</PARAMETERS>")),
                                  "children" + where);
        restorer.restoreAndCheck (chunkOf (text.replaceFirstOccurrenceOf ("</PARAMETERS>", opening + "</PARAMETERS>")),
                                  "unclosed children" + where);
        restorer.restoreAndCheck (chunkOf ("<OTHER>" + opening + closing + "</OTHER>"), "a foreign root with children" + where);
    }
}

// Texts on which JUCE's XML reading misbehaves: it goes round the same
// characters for ever on a processing instruction followed by text inside an
// element, steps past the end on a cut-off UTF-8 sequence, reads a stray
// byte as markup, and keeps both of two attributes of one name, so that the
// value the guard drops is not the one the parameter state reads. None of
// them can come from a save, so all are refused.
TEST (HostileState, textsThatTheParserMishandlesAreRefused)
{
    HostileRestorer restorer;
    const auto text = xmlTextOf (validChunks().front().second);

    const std::vector<std::pair<const char*, std::string>> traps {
        { "a processing instruction and text", "<?x?>a" },
        { "a declaration inside the root", "<?xml version=\"1.0\"?>PARAM" },
        { "a processing instruction inside a child", "<PARAM id=\"tube\"><?p?>0.5</PARAM>" },
        { "a malformed character reference before markup", "&#x<PARAM id=\"tube\" value=\"1\"/>" },
        { "a named entity without a DTD", "&bogus;" },
        { "a stray byte that reads as '<'", "\xbcPARAM id=\"tube\" value=\"1\"/>" },
        { "a cut-off UTF-8 sequence", "\xf0\x9f" },
        { "a lead byte without its continuation bytes", "\xc7:\xc7\xc7" },
        { "an overlong form of '<'", "\xc0\xbcPARAM/>" },
        { "a repeated attribute", "<PARAM id=\"tube\" value=\"0.5\" value=\"1e99999999999\"/>" },
        { "a document type", "<!DOCTYPE p [<!ENTITY e \"<a/>\">]>" },
    };

    for (const auto& [name, trap] : traps)
    {
        const auto before = restorer.refusals;
        const auto xml = text.toStdString();
        const auto at = xml.find ("</PARAMETERS>");
        const auto mutated = xml.substr (0, at) + trap + xml.substr (at);

        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) mutated.size());
        chunk.write (mutated.data(), mutated.size());
        chunk.writeByte (0);

        restorer.restoreAndCheck (chunk.getData(), chunk.getDataSize(), name);
        EXPECT_EQ (restorer.refusals, before + 1) << name;
    }

    // Openers that seem to close themselves ("<?>", "<!-->"): the parser looks
    // for the end only after the opener, so the root is not where it seems.
    for (const auto* whole : { "<?><a/>?><PARAMETERS><?p?>x</PARAMETERS>",
                               "<!--><a/>--><PARAMETERS><?p?>x</PARAMETERS>" })
    {
        const auto before = restorer.refusals;
        restorer.restoreAndCheck (chunkOf (whole), whole);
        EXPECT_EQ (restorer.refusals, before + 1) << whole;
    }
}

TEST (HostileState, randomBytesAreRefusedOrRestoreInRange)
{
    HostileRestorer restorer;
    juce::Random random (31337);

    for (int mutant = 0; mutant < 2000; ++mutant)
    {
        juce::MemoryBlock bytes ((size_t) random.nextInt (600));
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = (char) random.nextInt (256);

        // Half of them get the right magic and a plausible length, to pass the first gates.
        if (mutant % 2 == 1 && bytes.getSize() > 8)
        {
            bytes[0] = 0x56; bytes[1] = 0x43; bytes[2] = 0x32; bytes[3] = 0x21;
            writeLengthField (bytes, (juce::uint32) bytes.getSize() - 9);
        }

        restorer.restoreAndCheck (bytes, "random bytes " + std::to_string (mutant));
    }

    // Random text with an XML shape behind a valid header.
    const juce::StringArray pieces { "<", ">", "/>", "</", "PARAMETERS", "PARAM", " id=\"", "\"", " value=\"", "tube",
                                     "cutoff", "volume", "1e30", "-7", "<?xml version=\"1.0\"?>", "<!--", "-->",
                                     "<![CDATA[", "]]>", "&amp;", "&#x", ";", " presetIndex=\"", "=" };
    for (int mutant = 0; mutant < 2000; ++mutant)
    {
        juce::String text = "<PARAMETERS";
        const int count = random.nextInt (40);
        for (int i = 0; i < count; ++i)
            text << pieces[random.nextInt (pieces.size())];

        restorer.restoreAndCheck (chunkOf (text), "random XML-like text " + std::to_string (mutant));
    }
}

TEST (HostileState, nullDataAndNegativeSizesChangeNothing)
{
    const auto chunk = validChunks().front().second;

    MorvaneAudioProcessor p;
    p.applyFactoryPreset (5);
    const auto before = snapshotOf (p);

    p.setStateInformation (nullptr, 0);
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (chunk.getData(), -1);
    p.setStateInformation (chunk.getData(), std::numeric_limits<int>::min());

    EXPECT_TRUE (snapshotOf (p) == before);
}

// Inputs that once broke the plug-in, kept as they were found. Every file
// there but its README is run, whatever its name (the fuzzer gives its
// findings none); one whose name says no kind this test knows fails it.
TEST (HostileState, everyFindingIsRefusedOrRestoresInRange)
{
    HostileRestorer restorer;
    const auto findings = juce::File (MORVANE_FINDINGS_DIR).findChildFiles (juce::File::findFiles, false, "*");
    int run = 0;

    for (const auto& finding : findings)
    {
        const auto name = finding.getFileName();

        if (name == "README.md")
            continue;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (finding.loadFileAsData (bytes)) << finding.getFullPathName();

        if (name.startsWith ("state-"))
            restorer.restoreAndCheck (bytes, name.toStdString());
        else
            ADD_FAILURE() << "no check for a finding named " << name << ": name it state-* if it is a saved state";

        ++run;
    }

    EXPECT_GT (run, 0);
}

// The fuzzer's chunk with a PARAM child carrying two "value" attributes, each
// with an exponent hundreds of digits long: the guard used to drop only the
// first, and JUCE's number reading overflowed an int on the second. The chunk
// is refused whole, and so is the same child inside an otherwise valid save:
// a repeated attribute is not XML.
TEST (HostileState, aChildWithTwoOverlongExponentValuesIsRefused)
{
    juce::MemoryBlock finding;
    ASSERT_TRUE (juce::File (MORVANE_FINDINGS_DIR).getChildFile ("state-duplicate-value-exponent.bin").loadFileAsData (finding));

    const auto hugeExponent = "0.240e+1" + juce::String::repeatedString ("4", 300);
    const auto text = xmlTextOf (validChunks().front().second);
    const int child = text.indexOf ("<PARAM id=\"res\"");
    ASSERT_GE (child, 0);
    const auto repeatedValues = text.substring (0, child) + "<PARAM id=\"res\" value=\"" + hugeExponent + "\" value=\""
                              + hugeExponent + "\"" + text.substring (text.indexOf (child, "/>"));

    HostileRestorer restorer;
    restorer.restoreAndCheck (finding, "the fuzzer's chunk");
    restorer.restoreAndCheck (chunkOf (repeatedValues), "a valid save with the child's two values");
    EXPECT_EQ (restorer.refusals, 2);
}
