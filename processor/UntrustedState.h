#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  Guards for restoring a saved state, which comes from a project file and so
    from outside: what JUCE's XML parser and the parameter state would take
    from it without complaint but should not.
*/

/** The deepest element nesting that a restored chunk may have. The state
    written by this plug-in nests two deep; the allowance is for whatever a
    later version might add. */
inline constexpr int maximumStateNesting = 64;

/** True when the XML text of a state chunk (as getXmlFromBinary decodes it)
    is one that JUCE's XML parser cannot be trusted with, so the chunk must be
    refused before parsing. The text is first read by expat, a parser made
    for untrusted input, and is trusted only when it is well-formed XML in
    UTF-8 up to the end of its root element, because JUCE's parser
    - steps past the end of a cut-off UTF-8 sequence and reads some stray
      bytes as markup;
    - keeps both of two attributes of one name, so a later check could see
      one and the parameter state read the other;
    - lets a malformed '&' swallow the markup after it.
    Of well-formed XML it refuses what JUCE's parser still mishandles:
    - elements nested deeper than maximumStateNesting: the parser recurses
      once per level, as do the trees built from its result, so a chunk
      nested some ten thousand deep overflows the stack of the thread
      restoring it;
    - a processing instruction inside an element, which followed by text
      sends the parser round the same characters for ever;
    - a document type, whose entities the parser expands as markup without
      a limit.
    Every JUCE writer, this plug-in's included, writes plain XML that passes. */
bool stateIsUnsafeToParse (const void* data, int sizeInBytes);

/** Removes every "value" of a child that JUCE's reading of numbers cannot
    be trusted with, so that its parameter takes its default, as for a
    missing value:
    - a value that reads as NaN passes the parameters' range clamping
      untouched (every comparison with it fails) and would leave the
      parameter, the host and the audio chain with NaN;
    - an exponent of more than nine digits overflows an int inside JUCE's
      reading of numbers, which is undefined behaviour.
    Any other text is kept and read as JUCE reads it, as any JUCE plug-in
    restoring the same state would: the number it starts with, or 0 where
    it starts with none ("abc"), which the parameter then clamps into its
    range. */
void dropValuesJuceCannotReadSafely (juce::ValueTree& restoredState);
